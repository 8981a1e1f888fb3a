// The heating stage: of one inclusion, and of a table (quenwell-batch --heating).
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const {
  batch, scratch, runBatch, openPage, closePage, control, button, setText, tableOutcome,
  startTable, downloaded, openTable, test,
} = require('./helpers.js');

// The isochore diagram shows with the heating stage only, and its download
// is quenwell-batch --heating --plot x.svg --plot-type isochores.
test('heating stage: the isochore diagram is quenwell-batch --plot-type isochores', async () => {
  const file = path.join(__dirname, '..', '..', 'docs', 'heating-example.csv');
  const page = await openPage();
  assert.equal(await openTable(page, file), 'done');
  assert.equal(await page.$eval('#isochore-diagram-area', (e) => e.hidden), true, 'none without heating');
  await startTable(page);
  await (await control(page, 'Heating stage')).click();
  assert.equal(await tableOutcome(page), 'done');
  await startTable(page);
  await setText(page, 'Trapping temperature (°C)', '400');
  await page.keyboard.press('Tab');
  assert.equal(await tableOutcome(page), 'done');
  await startTable(page);
  await (await control(page, 'Group column')).select('FIA');
  assert.equal(await tableOutcome(page), 'done');
  assert.equal(await page.$eval('#isochore-diagram-area', (e) => e.hidden), false);
  const svgFile = path.join(scratch, 'batch-isochores.svg');
  const r = spawnSync(batch, [file, '-o', path.join(scratch, 'batch-table.csv'), '--heating', '--trap-t', '400',
                              '--group', 'FIA', '--plot', svgFile, '--plot-type', 'isochores'],
                      { encoding: 'buffer' });
  assert.ok(r.status === 0 || r.status === 1, r.stderr.toString());
  const isochores = await downloaded(page, 'Download isochore SVG');
  assert.equal(isochores.name, 'heating-example-isochores.svg');
  const got = isochores.bytes;
  assert.ok(got.equals(fs.readFileSync(svgFile)), 'the page\'s isochore SVG differs:\n' + got.toString('utf8').slice(0, 2000));
  await closePage(page);
});

test('heating stage: Download CSV is quenwell-batch --heating with the same model and trapping values', async () => {
  // Rows with values, cautions, a Th beyond Tc, a Th that is text and a
  // rejected row; the ternary rows carry the NaCl-equivalent caution.
  const input = path.join(scratch, 'heating.csv');
  fs.writeFileSync(input, 'Sample,Tm-HH,Tm-ice,Th\nA,-21.2,-5,250\nB,-25,-10,150\n' +
                          'C,-21.2,-0.5,362.5\nD,-21.2,-0.4,381\nE,-21.2,-5,n.d.\nF,-60,-5,200\n');
  const page = await openPage();
  assert.equal(await openTable(page, input), 'done');
  const steps = [
    { set: async () => (await control(page, 'Heating stage')).click(), extra: ['--heating'] },
    { set: () => setText(page, 'Trapping temperature (°C)', '400'),
      extra: ['--heating', '--trap-t', '400'] },
    { set: () => setText(page, 'Trapping pressure (bar)', '1000'),
      extra: ['--heating', '--trap-t', '400', '--trap-p', '1000'] },
    { set: async () => (await control(page, 'Heating model')).select('bodnar'),
      extra: ['--heating', '--eos', 'bodnar', '--trap-t', '400', '--trap-p', '1000'] },
    { set: async () => (await control(page, 'Heating model')).select('driesner'),
      extra: ['--heating', '--eos', 'driesner', '--trap-t', '400', '--trap-p', '1000'] },
    { set: async () => (await control(page, 'Heating stage')).click(), extra: [] },
  ];
  for (const step of steps) {
    await startTable(page);
    await step.set();
    await page.keyboard.press('Tab');  // the change event of a text field
    assert.equal(await tableOutcome(page), 'done', step.extra.join(' '));
    const expected = runBatch(input, step.extra);
    assert.equal(expected.status, 1, expected.stderr);  // row F
    const csv = await downloaded(page, 'Download CSV');
    assert.ok(csv.bytes.equals(expected.bytes),
              step.extra.join(' ') + ': the page gives\n' + csv.bytes.toString() +
              '\nquenwell-batch gives\n' + expected.bytes.toString());
  }
  // A trapping value that is not a number is refused, as quenwell-batch refuses it.
  await startTable(page);
  await (await control(page, 'Heating stage')).click();
  assert.equal(await tableOutcome(page), 'done');
  await startTable(page);
  await setText(page, 'Trapping pressure (bar)', '1 kbar');
  await page.keyboard.press('Tab');
  assert.equal(await tableOutcome(page), 'error');
  assert.match(await page.$eval('#table-error', (e) => e.textContent),
               /Trapping pressure \(bar\) must be a number, not '1 kbar'/);
  assert.equal(runBatch(input, ['--heating', '--trap-p', '1 kbar']).status, 2);
  // So is a trapping temperature beyond the model's isochores: 1000 °C on
  // the Driesner model, 700 °C on the empirical set.
  await startTable(page);
  await setText(page, 'Trapping pressure (bar)', '');
  await setText(page, 'Trapping temperature (°C)', '1000.5');
  await page.keyboard.press('Tab');
  assert.equal(await tableOutcome(page), 'error');
  assert.match(await page.$eval('#table-error', (e) => e.textContent),
               /Trapping temperature \(°C\) must be at most 1000 °C, the top of the Driesner model's range, not '1000.5'/);
  assert.equal(runBatch(input, ['--heating', '--trap-t', '1000.5']).status, 2);
  await startTable(page);
  await setText(page, 'Trapping temperature (°C)', '800');
  await (await control(page, 'Heating model')).select('bodnar');
  assert.equal(await tableOutcome(page), 'error');
  assert.match(await page.$eval('#table-error', (e) => e.textContent),
               /Trapping temperature \(°C\) must be at most 700 °C, the top of the isochores' range, not '800'/);
  assert.equal(runBatch(input, ['--heating', '--eos', 'bodnar', '--trap-t', '800']).status, 2);
  await closePage(page);
});

test('heating stage of one inclusion: the cells of quenwell-batch --heating for the same row', async () => {
  const page = await openPage();
  const outputs = () => page.evaluate(() => [
    ...['heating-salinity-out', 'heating-density', 'heating-ph', 'heating-slope', 'heating-p-trap',
        'heating-t-trap'].map((id) => document.getElementById(id).value),
    document.getElementById('heating-note').textContent]);
  const compute = async () => {
    await page.evaluate(() => { delete document.body.dataset.heating; });
    await (await button(page, 'Compute')).click();
    await page.waitForFunction(() => document.body.dataset.heating === 'done');
    return outputs();
  };
  // The batch tool's cells of one row: salinity, then the heating columns.
  const batchCells = (header, row, extra) => {
    const input = path.join(scratch, 'one-inclusion.csv');
    fs.writeFileSync(input, header + '\n' + row + '\n');
    const r = runBatch(input, ['--heating', '--trap-t', '400', '--trap-p', '1000', ...extra]);
    const cells = r.bytes.toString('utf8').trim().split('\n')[1].split(',');
    const salinity = cells[header.split(',').length + 1];
    return [salinity, ...cells.slice(-6)];
  };
  await setText(page, 'Tm-HH', '-21.2');
  await setText(page, 'Tm-ice', '-5');
  await setText(page, 'Th', '250');
  await setText(page, 'Trapping temperature', '400');
  await setText(page, 'Trapping pressure', '1000');
  const driesner = await compute();
  assert.deepEqual(driesner, batchCells('Tm-HH,Tm-ice,Th', '-21.2,-5,250', []));
  // The empirical set, as --eos bodnar; then the default again.
  await (await control(page, 'Model')).select('bodnar');
  const bodnar = await compute();
  assert.deepEqual(bodnar, batchCells('Tm-HH,Tm-ice,Th', '-21.2,-5,250', ['--eos', 'bodnar']));
  assert.notDeepEqual(bodnar, driesner);
  await (await control(page, 'Model')).select('driesner');
  await setText(page, 'Tm-HH', '-25');
  await setText(page, 'Tm-ice', '-10');
  await setText(page, 'Th', '150');
  const ternary = await compute();
  assert.deepEqual(ternary, batchCells('Tm-HH,Tm-ice,Th', '-25,-10,150', []));
  assert.match(ternary[6], /NaCl-equivalent/);
  await (await control(page, 'Salinity from')).select('2');
  await setText(page, 'Tm-halite', '200');
  await setText(page, 'Th', '300');
  assert.deepEqual(await compute(), batchCells('Tm-ice,Tm-halite,Th', ',200,300', ['--system', 'h2o-nacl']));
  await (await control(page, 'Salinity from')).select('1');
  await setText(page, 'NaCl-equivalent salinity', '<b>x</b>');
  const refused = await compute();
  assert.equal(refused[6], "Salinity '<b>x</b>' is not a number");
  assert.equal(await page.$$eval('#heating-note b', (b) => b.length), 0);
  await closePage(page);
});
