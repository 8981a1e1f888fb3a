// From a composition, and reverse tables: quenwell-batch --reverse.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const {
  batch, scratch, runBatch, openPage, closePage, control, button, setText, value, downloaded,
  openTable, setOptions, test, checkTable,
} = require('./helpers.js');

// "From a composition" against quenwell-batch --reverse on the same
// compositions: the same temperatures, branch and reason.
test('from a composition: the temperatures and reasons of quenwell-batch --reverse', async () => {
  const page = await openPage();
  const compositions = [['0.5', '20'], ['1', '10'], ['0.1', '29'], ['0.6', '24.4'],
                        ['0.01', '5'], ['1', '23.19'], ['0.5', '40'], ['x', '5'], ['0.5', '']];
  const input = path.join(scratch, 'compositions.csv');
  fs.writeFileSync(input, 'XNaCl,Salinity_wt%\n' + compositions.map((c) => c.join(',')).join('\n') + '\n');
  const expected = runBatch(input, ['--reverse']).bytes.toString('utf8').trim().split('\n').slice(1)
    .map((line) => line.split(',').slice(2));
  for (const [i, [x, s]] of compositions.entries()) {
    await setText(page, 'Target XNaCl', x);
    await setText(page, 'Target salinity', s);
    await page.evaluate(() => { delete document.body.dataset.reverse; });
    await (await button(page, 'Find temperatures')).click();
    await page.waitForFunction(() => document.body.dataset.reverse !== undefined);
    const shown = [await value(page, 'Tm-HH needed'), await value(page, 'Tm-ice needed'),
                   await value(page, 'Branch'), await page.$eval('#reverse-reason', (e) => e.textContent)];
    const [hh, ice, branch, warning] = expected[i];
    // The batch tool names the empty or unreadable cell; the page the field.
    const reason = /not a number|is empty/.test(warning) ? shown[3] : warning;
    assert.deepEqual(shown, [hh, ice, branch, reason], `XNaCl '${x}', salinity '${s}'`);
    if (warning !== '') assert.notEqual(shown[3], '', `XNaCl '${x}', salinity '${s}': a reason`);
    // A decimal comma between digits gives the same temperatures.
    if (/^[0-9]+\.[0-9]+$/.test(x) && /^[0-9]+\.[0-9]+$/.test(s)) {
      await setText(page, 'Target XNaCl', x.replace('.', ','));
      await setText(page, 'Target salinity', s.replace('.', ','));
      await page.evaluate(() => { delete document.body.dataset.reverse; });
      await (await button(page, 'Find temperatures')).click();
      await page.waitForFunction(() => document.body.dataset.reverse !== undefined);
      assert.deepEqual([await value(page, 'Tm-HH needed'), await value(page, 'Tm-ice needed')],
                       [hh, ice], `XNaCl '${x}', salinity '${s}' with decimal commas`);
    }
  }
  await closePage(page);
});

test('reverse table: "Download CSV" gives the bytes of quenwell-batch --reverse', async () => {
  const page = await openPage();
  const write = (name, text) => { fs.writeFileSync(path.join(scratch, name), text); return path.join(scratch, name); };
  const files = [
    write('reverse.csv', 'Sample,XNaCl,Salinity_wt%\nA,0.5,20\nB,1,23.19\nC,x,5\nD,0.1,29\nE,0.6,\n'),
    write('reverse-salts.csv', '\uFEFFNaCl_wt%;CaCl2_wt%;Note\r\n12;8;"a; b"\r\n0;0;\r\n10,5;0;\r\n'),
    write('reverse-no-columns.csv', 'Tm-HH,Tm-ice\n-30,-10\n'),
    // a forward run's output: its measured temperatures are kept
    write('reverse-forward.csv', 'Sample,Tm-HH,Tm-ice,XNaCl,Salinity_wt%,Branch,Warning\n' +
                                 'A,-30,-10,0.34,14.05,ternary,\nB,-33.1,n/a,,,,Tm-ice \'n/a\' is not a number\n'),
  ];
  await (await control(page, 'Reverse (compositions in)')).click();
  for (const digits of ['2', '5']) {
    await setOptions(page, { digits });
    for (const input of files) {
      const name = path.basename(input);
      const outcome = await openTable(page, input);
      await checkTable(page, input, name, outcome, runBatch(input, ['--reverse', '--digits', digits]));
      if (name === 'reverse-forward.csv') {
        const csv = (await downloaded(page, 'Download CSV')).bytes.toString();
        assert.match(csv, /^Sample,Tm-HH,Tm-ice,XNaCl,Salinity_wt%,Branch,Warning,Tm-HH_reverse,/);
        assert.match(csv, /\nA,-30,-10,0\.34,14\.05,ternary,,-30\.1/, 'the measured temperatures kept');
      }
      if (outcome === 'done') {
        assert.equal(await page.$eval('#diagram-section', (e) => e.hidden), true, 'no diagram');
        assert.equal(await page.$eval('#summary-area', (e) => e.hidden), true, 'no summary');
      }
    }
  }
  await closePage(page);
});
