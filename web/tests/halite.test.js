// Homogenization by halite dissolution: the heating stage of one H2O-NaCl
// inclusion whose halite dissolves after its bubble.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { scratch, runBatch, openPage, closePage, control, button, setText, test } = require('./helpers.js');

// An H2O-NaCl inclusion whose halite dissolves after its bubble (Tm-halite
// 300 > Th 200): on the Driesner model the page's heating stage of one
// inclusion gives the cells of quenwell-batch --system h2o-nacl --heating
// for that row, the bulk salinity and the pressure at Tm-halite among them,
// and the note that names the route (it holds commas: the tool quotes it);
// on the empirical set the values are withheld as the tool withholds them.
test('halite dissolution: one inclusion gives the cells of quenwell-batch --system h2o-nacl --heating', async () => {
  const page = await openPage();
  const compute = async () => {
    await page.evaluate(() => { delete document.body.dataset.heating; });
    await (await button(page, 'Compute')).click();
    await page.waitForFunction(() => document.body.dataset.heating === 'done');
    return page.evaluate(() => [
      ...['heating-salinity-out', 'heating-density', 'heating-ph', 'heating-slope', 'heating-p-trap',
          'heating-t-trap'].map((id) => document.getElementById(id).value),
      document.getElementById('heating-note').textContent]);
  };
  // The cells of a CSV line, quoted cells read as CSV reads them.
  const cellsOf = (line) => {
    const cells = [];
    const cell = /("(?:[^"]|"")*"|[^,]*)(,|$)/g;
    for (let m = cell.exec(line); m && m.index < line.length; m = cell.exec(line)) {
      cells.push(m[1].startsWith('"') ? m[1].slice(1, -1).replace(/""/g, '"') : m[1]);
      if (!m[2]) break;
    }
    return cells;
  };
  const batchCells = (extra) => {
    const input = path.join(scratch, 'halite-dissolution.csv');
    fs.writeFileSync(input, 'Tm-ice,Tm-halite,Th\n,300,200\n');
    const r = runBatch(input, ['--system', 'h2o-nacl', '--heating', '--trap-t', '400', '--trap-p', '1000',
                               ...extra]);
    assert.ok(r.bytes, r.stderr);
    const cells = cellsOf(r.bytes.toString('utf8').trim().split('\n')[1]);
    return { branch: cells[7], cells: [cells[4], ...cells.slice(-6)] };
  };
  await (await control(page, 'Salinity from')).select('2');
  await setText(page, 'Tm-halite', '300');
  await setText(page, 'Th', '200');
  await setText(page, 'Trapping temperature', '400');
  await setText(page, 'Trapping pressure', '1000');
  const driesner = batchCells([]);
  assert.equal(driesner.branch, 'halite dissolution');
  assert.deepEqual(await compute(), driesner.cells);
  assert.match(driesner.cells[6], /homogenization by halite dissolution \(Ph is the pressure at Tm-halite\)/);
  await (await control(page, 'Model')).select('bodnar');
  const bodnar = batchCells(['--eos', 'bodnar']);
  assert.deepEqual(await compute(), bodnar.cells);
  assert.match(bodnar.cells[6], /Tm-halite >= Th/);
  await closePage(page);
});
