// Long tables: read in slices, stopped, the engine's memory, the figures stage.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const {
  batch, scratch, runBatch, openPage, closePage, control, button, value, tableOutcome,
  startTable, downloaded, openTable, pasteTable, setOptions, test, calculate, corpusFile,
  checkTable,
} = require('./helpers.js');

test('table: a file read in many slices, the engine\'s memory growing, gives quenwell-batch\'s bytes', async () => {
  // Larger than several of the worker's slices, with records across their ends.
  const input = path.join(scratch, 'slices.csv');
  const lines = ['Sample,Tm-HH,Tm-ice,Note'];
  for (let i = 0; i < 400000; ++i) {
    lines.push('S' + i + ',-' + (22 + i % 30) + '.' + (i % 10) + ',-' + (1 + i % 20) + ',"n' + i + '\n, ""q"""');
  }
  fs.writeFileSync(input, lines.join('\n') + '\n');
  const page = await openPage();
  await checkTable(page, input, 'slices.csv', await openTable(page, input), runBatch(input));
  await closePage(page);
});

test('stopping: a new file, a paste, an option change or Stop ends the running table at once', async () => {
  // Long enough to be computing still when the next thing comes.
  const big = path.join(scratch, 'big.csv');
  const rows = ['Tm-HH,Tm-ice'];
  for (let i = 0; i < 1500000; ++i) rows.push('-30,-' + (i % 20));
  fs.writeFileSync(big, rows.join('\n') + '\n');
  const small = corpusFile('comma.csv');
  const page = await openPage();
  let stopped = 0;
  page.on('workerdestroyed', () => { ++stopped; });
  const startBig = async () => {
    await startTable(page);
    await (await control(page, 'Open a table')).uploadFile(big);
    await page.waitForFunction(() => document.body.dataset.table === 'computing' &&
                               / rows /.test(document.getElementById('table-status').textContent));
  };
  const interruptions = [
    ['a new file', async () => openTable(page, small), 'done'],
    ['a paste', async () => pasteTable(page, 'Tm-HH,Tm-ice\n-30,-10\n'), 'done'],
    ['an option change', async () => { await setOptions(page, { digits: '3' }); return tableOutcome(page); }, 'done'],
    ['Stop', async () => {
      await (await button(page, 'Stop')).click();
      await page.waitForFunction(() => document.body.dataset.table === 'stopped');
      return 'stopped';
    }, 'stopped'],
  ];
  for (const [what, interrupt, outcome] of interruptions) {
    const before = stopped;
    await startBig();
    assert.equal(await interrupt(), outcome, what);
    // the browser tells of the ended workers (the table's and its figures') a little later
    for (let i = 0; i < 200 && stopped < before + 2; ++i) await new Promise((r) => setTimeout(r, 25));
    assert.equal(stopped, before + 2, what + ': the running table was not stopped');
    if (what === 'a new file') {
      assert.ok((await downloaded(page, 'Download CSV')).bytes.equals(runBatch(small).bytes));
    }
  }
  assert.equal(await page.$eval('#table-status', (e) => e.textContent), 'Stopped.');
  assert.equal(await page.$eval('#results', (e) => e.hidden), true);
  // the calculator still answers, from the worker started in its place
  assert.deepEqual(await calculate(page, '-25', '-10'), { xNaCl: '0.61', salinity: '14.00', warnings: [] });
  assert.equal(await (await button(page, 'Stop')).evaluate((b) => b.hidden), true);
  await closePage(page);
});

// The engine's memory must not grow with the output: the worker takes the
// output out a step at a time and the download is put together outside it.
test('a long table: the engine lets its output go; the download is whole', async () => {
  // Rows with a long note: an output as long as the input, and little else.
  const input = path.join(scratch, 'long-notes.csv');
  const rows = ['Tm-HH,Tm-ice,Note'];
  for (let i = 0; i < 30000; ++i) rows.push('-3' + (i % 10) + ',-1' + (i % 7) + ',' + 'n'.repeat(1000));
  fs.writeFileSync(input, rows.join('\n') + '\n');
  const inputBytes = fs.statSync(input).size;
  const page = await openPage();
  assert.equal(await openTable(page, input), 'done');
  const expected = runBatch(input).bytes;
  // the input is the engines' to read; the output must not stay in one too
  for (const worker of page.workers()) {
    const engineBytes = await worker.evaluate(() => self.quenwellEngine.HEAPU8.length);
    assert.ok(engineBytes < inputBytes + expected.length / 2,
              `an engine holds ${engineBytes} bytes for an input of ${inputBytes} and an output of ${expected.length}`);
  }
  assert.ok((await downloaded(page, 'Download CSV')).bytes.equals(expected));
  // paging reads the rows back from the output kept outside the engine
  await page.$eval('#next-page', (b) => b.click());
  await page.waitForFunction(() => document.getElementById('page-info').textContent.startsWith('rows 101–200'));
  const cells = await page.$$eval('#result-table tbody tr:first-child td', (t) => t.map((c) => c.textContent));
  const line102 = expected.toString('latin1').split('\n')[101].split(',');
  // the results first, then the input's columns
  assert.deepEqual(cells, ['102', ...line102.slice(3), ...line102.slice(0, 3)]);
  await closePage(page);
});

// Nothing per row stays in the engine: the row index, the summary's values
// and the diagrams' points are kept outside it, in the worker. Ten times
// the rows, with the summary by group and both diagrams, the same engine
// memory; and the values read back give quenwell-batch's bytes (lists
// longer than a chunk of the worker's lists, points as an image layer).
test('a long table: the engine\'s memory does not grow with the rows; summary and diagrams whole', async () => {
  const table = (name, count) => {
    const file = path.join(scratch, name);
    const rows = ['FIA,Tm-HH,Tm-ice,Th'];
    for (let i = 0; i < count; ++i) {
      const hh = -52 + 30.8 * ((i * 7919) % 1009) / 1009;
      const ice = i % 50 === 0 ? hh - 3 : hh * ((i * 104729) % 997) / 997;
      // one group for more than a chunk of the worker's lists, then three
      const group = i < 70000 ? 0 : i % 3;
      rows.push(`F${group},${hh.toFixed(1)},${ice.toFixed(2)},${i % 7 ? 100 + (i * 31) % 400 : ''}`);
    }
    fs.writeFileSync(file, rows.join('\n') + '\n');
    return file;
  };
  const small = table('rows-small.csv', 20000);
  const large = table('rows-large.csv', 200000);
  const page = await openPage();
  // the largest of the engines of the workers that share the table
  const engineBytes = async () => Math.max(...await Promise.all(
    page.workers().map((w) => w.evaluate(() => self.quenwellEngine.HEAPU8.length))));
  assert.equal(await openTable(page, small), 'done');
  await startTable(page);
  await (await control(page, 'Group column')).select('FIA');
  assert.equal(await tableOutcome(page), 'done');
  const before = await engineBytes();
  assert.equal(await openTable(page, large), 'done');
  assert.equal(await value(page, 'Group column'), 'FIA');
  const after = await engineBytes();
  assert.ok(after - before < 180000, `the engine grew from ${before} to ${after} bytes for 180,000 more rows`);

  const batchFile = (name, extra) => {
    const file = path.join(scratch, name);
    const r = spawnSync(batch, [large, '-o', path.join(scratch, 'rows-out.csv'), '--group', 'FIA', ...extra(file)],
                        { encoding: 'buffer' });
    assert.equal(r.status, 1, r.stderr.toString());  // rows not computed
    return fs.readFileSync(file);
  };
  assert.ok((await downloaded(page, 'Download summary CSV')).bytes.equals(
    batchFile('rows-summary.csv', (f) => ['--summary', f])), 'the summary differs from quenwell-batch\'s');
  assert.ok((await downloaded(page, 'Download SVG')).bytes.equals(
    batchFile('rows.svg', (f) => ['--plot', f])), 'the diagram differs from quenwell-batch\'s');
  assert.ok((await downloaded(page, 'Download Th–salinity SVG')).bytes.equals(
    batchFile('rows-th.svg', (f) => ['--plot', f, '--plot-type', 'th-salinity'])),
            'the Th–salinity diagram differs from quenwell-batch\'s');
  await closePage(page);
});

// The figures stage of a long table: a progress value that rises, the
// summary before the diagrams; Stop ends it and keeps the table.
test('figures stage: progress rises, the summary comes first, Stop keeps the table', async () => {
  const input = path.join(scratch, 'figures-long.csv');
  const rows = ['FIA,Tm-HH,Tm-ice,Th'];
  for (let i = 0; i < 200000; ++i) {
    const hh = -52 + 30 * ((i * 7919) % 1000) / 1000;
    rows.push(`F${i % 12},${hh.toFixed(2)},${(hh / 2).toFixed(2)},${150 + (i % 251)}`);
  }
  fs.writeFileSync(input, rows.join('\n') + '\n');
  const page = await openPage();
  // What the figures stage shows, in order, as it shows it.
  await page.evaluate(() => {
    window.figuresSeen = [];
    const progress = document.getElementById('progress');
    new MutationObserver(() => {
      if (document.body.dataset.table === 'figures' && !progress.hidden) window.figuresSeen.push(progress.value);
    }).observe(progress, { attributes: true, attributeFilter: ['value'] });
    new MutationObserver(() => {
      if (!document.getElementById('summary-area').hidden && !window.figuresSeen.includes('summary')) {
        window.figuresSeen.push('summary');
      }
    }).observe(document.getElementById('summary-area'), { attributes: true, attributeFilter: ['hidden'] });
    new MutationObserver(() => { if (document.getElementById('diagram').getAttribute('src')) window.figuresSeen.push('diagram'); })
      .observe(document.getElementById('diagram'), { attributes: true, attributeFilter: ['src'] });
  });
  await (await control(page, 'Heating stage')).click();
  await (await control(page, 'Group column')).evaluate((e) => {
    const o = document.createElement('option');
    o.value = o.textContent = 'FIA';
    e.append(o);
    e.value = 'FIA';
  });
  assert.equal(await openTable(page, input), 'done');
  const seen = await page.evaluate(() => window.figuresSeen);
  const values = seen.filter((v) => typeof v === 'number');
  assert.ok(values.length >= 2, 'progress values seen: ' + JSON.stringify(seen));
  for (let i = 1; i < values.length; ++i) assert.ok(values[i] >= values[i - 1], JSON.stringify(values));
  assert.ok(values[values.length - 1] > values[0] && values[values.length - 1] <= 1, JSON.stringify(values));
  assert.ok(seen.indexOf('summary') >= 0 && seen.indexOf('summary') < seen.indexOf('diagram'),
            'the summary after a diagram: ' + JSON.stringify(seen));

  // Stop in the figures stage: the table stays, whole.
  await startTable(page);
  await (await control(page, 'Open a table')).uploadFile(input);
  await page.waitForFunction(() => document.body.dataset.table === 'figures', { timeout: 120000 });
  await (await button(page, 'Stop')).click();
  await page.waitForFunction(() => document.body.dataset.table === 'figures-stopped', { timeout: 120000 });
  assert.equal(await page.$eval('#results', (e) => e.hidden), false);
  assert.equal(await page.$eval('#progress', (e) => e.hidden), true);
  assert.match(await page.$eval('#table-status', (e) => e.textContent), /^Stopped: the table is whole/);
  const expected = runBatch(input, ['--heating']).bytes;
  assert.ok((await downloaded(page, 'Download CSV')).bytes.equals(expected));
  await closePage(page);
});
