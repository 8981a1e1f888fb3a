// Workbooks: the page's .xlsx and .ods reader against the tool's.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { bundle } = require('../tools/bundle.js');
const {
  workbookTool, runBatch, blankPage, openPage, closePage, control, tableOutcome, startTable,
  openTable, test, checkTable, workbooks,
} = require('./helpers.js');

test('workbooks: the page\'s reader gives the cells of quenwell-batch\'s, row for row', async () => {
  const folder = workbooks();
  const page = await blankPage();
  const root = path.join(__dirname, '..');
  await page.setContent('<!doctype html><title>reader</title>');
  // The worker's workbook module as the build joins it, its exports as QuenwellWorkbook.
  await page.addScriptTag({ content: fs.readFileSync(path.join(root, 'node_modules/sax/lib/sax.js'), 'utf8') +
                                     ';\n' + bundle(path.join(root, 'site/workbook.js'), 'QuenwellWorkbook') });
  // The records as workbook_to_csv lists them: the row, then the cells.
  const listing = (file, worksheet) => page.evaluate(async (base64, name, worksheet) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const cell = (c) => /[",\n\r]/.test(c) ? '"' + c.replace(/"/g, '""') + '"' : c;
    let out = '';
    try {
      await QuenwellWorkbook.records(new Blob([bytes]), name, { worksheet }, (row, cells) => {
        out += row + (cells.length ? ',' : '') + cells.map(cell).join(',') + '\n';
      });
    } catch (error) {
      return { out, error: error.message, row: error.row };
    }
    return { out };
  }, fs.readFileSync(file).toString('base64'), path.basename(file), worksheet);
  const cases = [['table.xlsx', ''], ['table.xlsx', 'other'], ['table-openpyxl.xlsx', ''],
                 ['table-openpyxl.xlsx', 'Other'], ['table.ods', ''], ['table.ods', 'Other']];
  for (const [name, worksheet] of cases) {
    const file = path.join(folder, name);
    const tool = spawnSync(workbookTool, worksheet ? [file, worksheet] : [file], { encoding: 'utf8' });
    assert.equal(tool.status, 0, name + ': ' + tool.stderr);
    const got = await listing(file, worksheet);
    assert.equal(got.error, undefined, name + ': ' + got.error);
    assert.equal(got.out, tool.stdout, name + ' ' + worksheet + ': the page reads other cells than the tool');
  }
  // Each hostile file is refused by both, on the same row.
  for (const line of fs.readFileSync(path.join(folder, 'hostile', 'hostile.tsv'), 'utf8').trim().split('\n')) {
    const name = line.split('\t')[0];
    if (!/\.(xlsx|ods)$/.test(name)) continue;
    const file = path.join(folder, 'hostile', name);
    const tool = spawnSync(workbookTool, [file], { encoding: 'utf8' });
    const got = await listing(file, '');
    assert.ok(got.error, name + ': the page read a file the tool refuses');
    assert.notEqual(tool.status, 0, name);
    const toolRow = Number(tool.stderr.split(':')[0]);
    if (!Number.isNaN(toolRow)) assert.equal(got.row, toolRow, name + ': ' + got.error + ' / ' + tool.stderr);
  }
  await page.close();
});

test('workbooks: "Open a table" with an .xlsx or .ods gives quenwell-batch\'s bytes; a worksheet is chosen', async () => {
  const folder = workbooks();
  const page = await openPage();
  for (const name of ['table.xlsx', 'table.ods', 'table-openpyxl.xlsx']) {
    const input = path.join(folder, name);
    await checkTable(page, input, name, await openTable(page, input), runBatch(input));
  }
  // The second worksheet, chosen on the page.
  const input = path.join(folder, 'table.ods');
  assert.equal(await openTable(page, input), 'done');
  await startTable(page);
  await (await control(page, 'Worksheet')).select('Other');
  await checkTable(page, input, 'table.ods Other', await tableOutcome(page), runBatch(input, ['--sheet', 'Other']));
  // A file that is not what its name says gets the page's message, no table.
  assert.equal(await openTable(page, path.join(folder, 'hostile', 'csv.xlsx')), 'error');
  assert.match(await page.$eval('#table-error', (e) => e.textContent),
               /^csv\.xlsx: not readable as an \.xlsx workbook: it is not a zip archive/);
  await closePage(page);
});
