// Downloads: the diagrams and summaries quenwell-batch writes, byte for byte.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const {
  batch, scratch, openPage, closePage, control, setText, tableOutcome, startTable, downloaded,
  openTable, test, corpusFile,
} = require('./helpers.js');

test('diagrams: the SVG and PDF the page downloads are those quenwell-batch --plot writes', async () => {
  // More than 5000 inclusions: the points are one image layer, a PNG the
  // engine encodes, which must come out the same in WebAssembly too.
  const dense = path.join(scratch, 'dense.csv');
  const rows = ['FIA,Tm-HH,Tm-ice,Th'];
  for (let i = 0; i < 6000; ++i) {
    const hh = -52 + 30 * ((i * 7919) % 1000) / 1000;
    rows.push(`F${i % 9},${hh.toFixed(2)},${(hh / 2).toFixed(2)},${150 + (i % 251)}`);
  }
  fs.writeFileSync(dense, rows.join('\n') + '\n');
  const tables = [
    { file: path.join(__dirname, '..', '..', 'docs', 'assemblages.csv'), group: 'FIA', th: true },
    { file: corpusFile('hostile.csv'), group: '<img src=x onerror=alert(1)>', th: false },
    { file: dense, group: 'FIA', th: true },
  ];
  for (const { file, group, th } of tables) {
    // A fresh page: a group column chosen for one table is kept for the next.
    const page = await openPage();
    assert.equal(await openTable(page, file), 'done');
    await startTable(page);
    await (await control(page, 'Group column')).select(group);
    assert.equal(await tableOutcome(page), 'done');
    const kinds = [['Download SVG', []], ['Download ternary SVG', ['--plot-type', 'ternary']]];
    if (th) kinds.push(['Download Th–salinity SVG', ['--plot-type', 'th-salinity']]);
    for (const [svgButton, extra] of kinds) {
      // The SVG, and the PDF that the same code writes in WebAssembly.
      for (const format of ['SVG', 'PDF']) {
        const buttonText = svgButton.replace('SVG', format);
        const plotFile = path.join(scratch, 'batch-diagram.' + format.toLowerCase());
        const r = spawnSync(batch, [file, '-o', path.join(scratch, 'batch-table.csv'), '--group', group,
                                    '--plot', plotFile, ...extra], { encoding: 'buffer' });
        assert.ok(r.status === 0 || r.status === 1, r.stderr.toString());
        const got = (await downloaded(page, buttonText)).bytes;
        const expected = fs.readFileSync(plotFile);
        assert.ok(got.equals(expected), path.basename(file) + ', ' + buttonText + ': the page\'s ' + format +
                  ' differs:\n' + got.toString('latin1').slice(0, 2000) + '\nquenwell-batch:\n' +
                  expected.toString('latin1').slice(0, 2000));
      }
    }
    // The PNG: the SVG drawn by the browser, 1050 pixels wide.
    const png = (await downloaded(page, 'Download PNG')).bytes;
    assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
    assert.equal(png.readUInt32BE(16), 1050);
    await closePage(page);
  }
});

test('summary and Th–salinity diagram: the bytes of quenwell-batch --summary, names literal', async () => {
  // Several FIAs with a Th column: rejected rows, blank Th cells, a group
  // named with markup, a comma and quotes, and a group with no computed row.
  const hostile = '<b>&amp;</b>, "x"';
  const input = path.join(scratch, 'fias.csv');
  fs.writeFileSync(input, [
    'FIA,Tm-HH,Tm-ice,Th(LV)',
    'A,-30,-10,150.5', 'A,-30,-11,152.0', 'A,-30,-12,', 'A,-29.5,-10.5,149',
    'B,-21.2,-5,400.1', 'B,-21.2,-6,415.1', 'B,-60,-6,410', 'B,-21.2,-5.5,398',
    '"<b>&amp;</b>, ""x""",-25,-8,250', '"<b>&amp;</b>, ""x""",-25,-9,',
    'C,-40,n/a,300',
  ].join('\n') + '\n');
  const page = await openPage();
  assert.equal(await openTable(page, input), 'done');
  await startTable(page);
  await (await control(page, 'Group column')).select('FIA');
  assert.equal(await tableOutcome(page), 'done');
  await startTable(page);
  await setText(page, 'Consistency', 'Th(LV)=15, Tm-ice=1.5');
  await page.keyboard.press('Tab');
  assert.equal(await tableOutcome(page), 'done');

  const summaryFile = path.join(scratch, 'fias-summary.csv');
  const r = spawnSync(batch, [input, '-o', path.join(scratch, 'fias-out.csv'), '--group', 'FIA',
                              '--summary', summaryFile, '--consistency', 'Th(LV)=15',
                              '--consistency', 'Tm-ice=1.5'], { encoding: 'buffer' });
  assert.equal(r.status, 1, r.stderr.toString());  // rows not computed
  const expected = fs.readFileSync(summaryFile);
  const got = await downloaded(page, 'Download summary CSV');
  assert.ok(got.bytes.equals(expected),
            'summary differs:\n' + got.bytes.toString() + '\nquenwell-batch:\n' + expected.toString());

  // The table shows the same cells, each as text.
  const shown = await page.evaluate(() => ({
    visible: !document.getElementById('summary-area').hidden,
    header: [...document.querySelectorAll('#summary-table th')].map((t) => t.textContent),
    rows: [...document.querySelectorAll('#summary-table tbody tr')]
      .map((tr) => [...tr.cells].map((c) => c.textContent)),
    markup: document.querySelectorAll('#summary-table b').length,
  }));
  assert.ok(shown.visible);
  assert.equal(shown.markup, 0);
  const csvLine = (cells) => cells.map((c) => (/[,"\n\r]/.test(c) ? '"' + c.replace(/"/g, '""') + '"' : c))
    .join(',');
  assert.equal([shown.header, ...shown.rows].map(csvLine).join('\n') + '\n', expected.toString('utf8'));
  assert.deepEqual(shown.rows.map((row) => row[0]), ['A', 'B', hostile, 'C']);
  assert.equal(shown.header[shown.header.length - 1], 'Consistent');
  assert.ok(shown.header.includes('Th(LV)_w90'));

  const svg = (await downloaded(page, 'Download Th–salinity SVG')).bytes.toString('utf8');
  const check = await page.evaluate((text) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    return { wellFormed: !doc.querySelector('parsererror'), root: doc.documentElement.nodeName,
             texts: [...doc.querySelectorAll('text')].map((t) => t.textContent),
             elements: [...doc.querySelectorAll('*')].map((e) => e.localName),
             markers: doc.querySelectorAll('[stroke="#ffffff"][stroke-width="0.35"]').length };
  }, svg);
  assert.ok(check.wellFormed, 'the Th–salinity SVG is not well-formed');
  assert.equal(check.root, 'svg');
  assert.ok(check.texts.includes('Th(LV) (\u00b0C)'), 'Th axis title missing');
  // long names are cut with an ellipsis, but what shows is the literal text
  assert.ok(check.texts.some((t) => t.endsWith('\u2026') && hostile.startsWith(t.slice(0, -1))),
            'hostile group name not literal in the legend');
  // 7 computed rows have a Th; 2 are not computed and 2 have no Th. The
  // legend adds a marker for each of the 3 groups with results.
  assert.equal(check.markers, 7 + 3);
  assert.ok(check.texts.some((t) => t.includes('7 inclusions, 4 not plotted')), check.texts[0]);
  assert.ok(!check.elements.includes('b'));
  await closePage(page);
});

test('summary for a paper: the bytes of quenwell-batch --summary-style paper', async () => {
  const input = path.join(scratch, 'paper.csv');
  fs.writeFileSync(input, ['FIA;Tm-HH;Tm-ice;Th', 'A;-30;-10;150,5', 'A;-30;-11;', 'A;-29,5;-10,5;149',
                           'B;-21,2;-5;400,1', 'C;-60;-6;410'].join('\n') + '\n');
  const page = await openPage();
  assert.equal(await openTable(page, input), 'done');
  await startTable(page);
  await (await control(page, 'Group column')).select('FIA');
  assert.equal(await tableOutcome(page), 'done');
  await startTable(page);
  await (await control(page, 'Summary')).select('paper');
  assert.equal(await tableOutcome(page), 'done');
  const summaryFile = path.join(scratch, 'paper-summary.csv');
  const r = spawnSync(batch, [input, '-o', path.join(scratch, 'paper-out.csv'), '--group', 'FIA',
                              '--summary', summaryFile, '--summary-style', 'paper'], { encoding: 'buffer' });
  assert.equal(r.status, 1, r.stderr.toString());  // C's row is not computed
  const expected = fs.readFileSync(summaryFile);
  assert.match(expected.toString(), /^FIA;n;Tm-HH;Tm-ice;XNaCl;/);
  const got = await downloaded(page, 'Download summary CSV');
  assert.ok(got.bytes.equals(expected), 'summary differs:\n' + got.bytes.toString() + '\nquenwell-batch:\n' + expected.toString());
  await closePage(page);
});
