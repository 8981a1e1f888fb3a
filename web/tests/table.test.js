// Tables opened, dropped or pasted: the CSV quenwell-batch writes, its errors,
// the table view and the options.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const http = require('http');
const {
  option, site, batch, corpus, scratch, runBatch, openPage, closePage, control, button, setText,
  value, tableOutcome, startTable, downloaded, openTable, pasteTable, setOptions, test,
  calculate, generateCorpus, corpusFile, checkTable,
} = require('./helpers.js');

// Each corpus file through "Open a table" against quenwell-batch, with the
// options given.
const fileCases = [
  ['comma.csv'], ['comma.csv', { digits: '0' }], ['comma.csv', { digits: '17' }],
  ['comma.csv', { digits: '5', sigma: '0.5' }], ['semicolon-decimal-comma.csv'],
  ['semicolon-decimal-comma.csv', { sigma: '1,5' }], ['semicolon-decimal-comma.csv', { sigma: '1.5' }],
  ['tab.tsv'], ['crlf.csv'], ['bom.csv'], ['quoted.csv'], ['ragged.csv'],
  ['cr-and-blank-lines.csv'], ['aliases.csv'], ['rejected-cells.csv', { digits: '3' }],
  ['malformed-quote.csv'], ['unclosed-quote.csv'], ['quote-in-header.csv'],
  ['no-tmhh-column.csv'], ['delimiter-guess.csv'], ['empty.csv'], ['only-blank-lines.csv'],
  ['hostile.csv'], ['long-field.csv'], ['field--2.csv'], ['field--1.csv'], ['field-0.csv'], ['long-record.csv'], ['long-last-record.csv'],
  ['random.csv', { sigma: '0.3' }], ['random-semicolon.csv'],
  // a table quenwell-batch wrote: its result columns are filled in where they stand
  ['results-in-place.csv'], ['results-in-place.csv', { digits: '4', sigma: '0.5' }],
];

test('table: the corpus through "Open a table" gives quenwell-batch\'s bytes and errors', async () => {
  generateCorpus();
  const page = await openPage();
  for (const [name, opts = {}] of fileCases) {
    const input = corpusFile(name);
    await setOptions(page, opts);
    const extra = [];
    if (opts.digits) extra.push('--digits', opts.digits);
    if (opts.sigma) extra.push('--sigma', opts.sigma);
    const expected = runBatch(input, extra);
    if (opts.sigma === '1,5') {
      // the batch tool refuses a decimal comma in its option; so does the page
      assert.equal(expected.status, 2);
      assert.equal(await openTable(page, input), 'error');
      assert.match(await page.$eval('#table-error', (e) => e.textContent), /±σ must be a number/);
      continue;
    }
    await checkTable(page, input, name, await openTable(page, input), expected);
  }
  await closePage(page);
});

test('table: "Paste a table" finds the delimiter and decimal mark as quenwell-batch does for a file', async () => {
  const page = await openPage();
  // [pasted text, Decimal mark choice, quenwell-batch's options for the same bytes]
  const pasted = [
    ['Sample\tTm-HH\tTm-ice\tNote\nP1\t-30\t-10\tcomma, inside\nP2\t-21.2\t-5\t"quoted"\nP3\t-60\t-70\t\n', '', []],
    ['Sample\tTm-HH\tTm-ice\n"bad"x\t-30\t-10\n', '', []],           // malformed quoting
    ['Sample,Tm-HH,Tm-ice\nA,-30,-10\nB,-25,-5\n', '', []],          // commas
    ['Sample;Tm-HH;Tm-ice\nA;-30,5;-10\nB;-25;-5,25\n', '', []],     // semicolons, decimal commas
    ['Tm-HH\tTm-ice\n-30,5\t-10\n', '', ['--decimal-comma']],        // a tab table: its cells' mark ...
    ['Tm-HH\tTm-ice\n-30,5\t-10.5\n', '', []],                       // ... points where there are any
    ['Tm-HH\tTm-ice\n-30.5\t-10\n-25\t-5\n', 'comma', ['--decimal-comma']],  // ... unless told
    ['Sample;Tm-HH;Tm-ice\nA;-30.5;-10\n', 'point', ['--no-decimal-comma']],
  ];
  for (const [i, [text, mark, extra]] of pasted.entries()) {
    const file = path.join(scratch, 'pasted-' + i + '.txt');
    fs.writeFileSync(file, text);
    const expected = runBatch(file, extra);
    if (mark !== await value(page, 'Decimal mark')) {
      await (await control(page, 'Decimal mark')).select(mark);
    }
    const outcome = await pasteTable(page, text);
    await checkTable(page, file, 'pasted table', outcome, expected);
  }
  await closePage(page);
});

test('table: a spreadsheet pasted in a comma locale is read with its decimal commas', async () => {
  const page = await openPage();
  const text = 'FIA\tTm-HH\tTm-ice\nA\t-28,4\t-10,5\nA\t-30\t-5,25\nB\t-25\tx\n';
  const file = path.join(scratch, 'comma-locale.txt');
  fs.writeFileSync(file, text);
  await checkTable(page, file, 'pasted table', await pasteTable(page, text),
                   runBatch(file, ['--decimal-comma']));
  assert.match(await page.$eval('#result-summary', (e) => e.textContent), /2 computed/);
  assert.match(await page.$eval('#mark-note', (e) => (e.hidden ? '' : e.textContent)),
               /decimal commas.*Decimal mark/);
  // The diagram is titled with what was pasted.
  const svg = (await downloaded(page, 'Download SVG')).bytes.toString('utf8');
  assert.doesNotMatch(svg, /standard input/);
  assert.match(svg, /pasted table/);
  // Read with points, a comma cell's reason names the page's control.
  await pasteTable(page, 'Tm-HH\tTm-ice\n-28,4\t-10.5\n-30\t-10\n');
  assert.equal(await page.$eval('#mark-note', (e) => e.hidden), true);
  const reasons = await page.$$eval('#result-table td.warning', (cells) => cells.map((c) => c.textContent));
  assert.ok(reasons.some((r) => /Decimal mark/.test(r)), reasons.join('\n'));
  for (const r of reasons) assert.doesNotMatch(r, /--[a-z]/, r);
  await closePage(page);
});

// A table's rows are shared by two workers, the second from about 60 % of
// its bytes on: the pages show every row once, in order, with its input line
// (quoted line ends counted), across the row where the second worker's begin.
test('paging: every row once, in order, with its line, across both workers\' rows', async () => {
  const input = path.join(scratch, 'two-parts.csv');
  const rows = ['Sample,Tm-HH,Tm-ice,Note'];
  const expected = [];
  for (let i = 0, line = 2; i < 250; ++i) {
    rows.push('S' + i + ',-30,-' + (i % 20) + ',' + (i % 7 === 0 ? '"two\nlines"' : 'x'));
    expected.push([String(line), 'S' + i]);
    line += i % 7 === 0 ? 2 : 1;
  }
  fs.writeFileSync(input, rows.join('\n') + '\n');
  const page = await openPage();
  assert.equal(await openTable(page, input), 'done');
  const seen = [];
  for (const first of [1, 101, 201]) {
    if (first > 1) {
      await (await button(page, 'Next page')).click();
      await page.waitForFunction((text) => document.getElementById('page-info').textContent.startsWith(text),
                                 {}, 'rows ' + first + '–');
    }
    seen.push(...await page.$$eval('#result-table tbody tr',
                                   (trs) => trs.map((tr) => [tr.cells[0].textContent, tr.cells[1].textContent])));
  }
  assert.deepEqual(seen, expected);
  assert.ok((await downloaded(page, 'Download CSV')).bytes.equals(runBatch(input).bytes));
  await closePage(page);
});

test('table: drag and drop, paging, options recompute, diagram SVG well-formed', async () => {
  const page = await openPage();
  const input = corpusFile('random.csv');
  const bytes = fs.readFileSync(input).toString('latin1');
  await startTable(page);
  await page.evaluate((text) => {
    const data = new DataTransfer();
    const raw = Uint8Array.from(text, (c) => c.charCodeAt(0));
    data.items.add(new File([raw], 'random.csv', { type: 'text/csv' }));
    document.getElementById('drop-zone').dispatchEvent(
      new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, bytes);
  assert.equal(await tableOutcome(page), 'done');
  assert.ok((await downloaded(page, 'Download CSV')).bytes.equals(runBatch(input).bytes));
  assert.equal(await page.$eval('#page-info', (e) => e.textContent), 'rows 1–100 of 3000');
  assert.equal(await page.$$eval('#result-table tbody tr', (r) => r.length), 100);
  await (await button(page, 'Next page')).click();
  await page.waitForFunction(() => document.getElementById('page-info').textContent.startsWith('rows 101–200'));
  const firstCell = await page.$eval('#result-table tbody tr td:nth-child(2)', (e) => e.textContent);
  assert.equal(firstCell, 'S100');

  // grouped by a column: a legend with its groups; error bars with sigma
  await startTable(page);
  await (await control(page, 'Group column')).select('Group');
  assert.equal(await tableOutcome(page), 'done');
  await startTable(page);
  await setText(page, '±σ (°C)', '0.5');
  await page.keyboard.press('Tab');
  assert.equal(await tableOutcome(page), 'done');
  const svg = (await downloaded(page, 'Download SVG')).bytes.toString('utf8');
  const check = await page.evaluate((text) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    return { wellFormed: !doc.querySelector('parsererror'), root: doc.documentElement.nodeName,
             texts: [...doc.querySelectorAll('text')].map((t) => t.textContent),
             markers: doc.querySelectorAll('circle, polygon').length };
  }, svg);
  assert.ok(check.wellFormed, 'the SVG is not well-formed');
  assert.equal(check.root, 'svg');
  assert.ok(check.texts.includes('Group') && check.texts.includes('FIA-0'), 'legend missing');
  assert.ok(check.markers > 100, 'points missing');
  assert.ok(svg.includes('<line') && svg.includes('stroke="#'), 'error bars missing');
  await closePage(page);
});

test('options from the last table: dropped with a note when the next table lacks them', async () => {
  const withFia = path.join(scratch, 'with-fia.csv');
  fs.writeFileSync(withFia, 'FIA,Tm-HH,Tm-ice,Th\nA,-30,-10,150\nA,-30,-11,152\nB,-25,-10,200\n');
  const plain = path.join(scratch, 'plain.csv');
  fs.writeFileSync(plain, 'Site,Tm-HH,Tm-ice\nX,-30,-10\n');
  const page = await openPage();
  const groupChoices = () => page.$$eval('#group option', (o) => o.map((e) => e.value));
  const note = () => page.$eval('#options-note', (e) => (e.hidden ? '' : e.textContent));
  assert.equal(await openTable(page, withFia), 'done');
  await startTable(page);
  await (await control(page, 'Group column')).select('FIA');
  assert.equal(await tableOutcome(page), 'done');
  await startTable(page);
  await setText(page, 'Consistency', 'Th=15, Tm-ice=1.5');
  await page.keyboard.press('Tab');
  assert.equal(await tableOutcome(page), 'done');
  assert.equal(await note(), '');

  // Another file without FIA or Th: both dropped, said so, the table computed.
  assert.equal(await openTable(page, plain), 'done');
  assert.deepEqual(await groupChoices(), ['', 'Site', 'Tm-HH', 'Tm-ice']);
  assert.equal(await value(page, 'Group column'), '');
  assert.equal(await value(page, 'Consistency'), 'Tm-ice=1.5');
  const said = await note();
  assert.match(said, /FIA/);
  assert.match(said, /Th=15/);
  const csv = await downloaded(page, 'Download CSV');
  assert.ok(csv.bytes.equals(runBatch(plain).bytes));

  // On the table itself, an option that does not fit is still an error.
  await startTable(page);
  await setText(page, 'Consistency', 'Th=15');
  await page.keyboard.press('Tab');
  assert.equal(await tableOutcome(page), 'error');
  // to which the next table it fits puts an end, with the note
  assert.equal(await openTable(page, withFia), 'done');
  assert.equal(await note(), '');
  assert.equal(await value(page, 'Consistency'), 'Th=15');

  // the heating stage, on for a table with Th, is turned off for one without
  await setText(page, 'Consistency', '');
  await startTable(page);
  await (await control(page, 'Heating stage')).click();
  assert.equal(await tableOutcome(page), 'done');
  assert.equal(await openTable(page, plain), 'done');
  assert.match(await note(), /Heating stage/);
  assert.equal(await (await control(page, 'Heating stage')).evaluate((e) => e.checked), false);
  assert.ok((await downloaded(page, 'Download CSV')).bytes.equals(runBatch(plain).bytes));
  await closePage(page);
});

test('hostile cells, group and column names show literally and run nothing', async () => {
  const page = await openPage();
  // the one-file page has its own scripts inline; none may come from a table
  const ownScripts = await page.evaluate(() => document.querySelectorAll('script:not([src])').length);
  const input = corpusFile('hostile.csv');
  assert.equal(await openTable(page, input), 'done');
  await startTable(page);
  await (await control(page, 'Group column')).select('<img src=x onerror=alert(1)>');
  assert.equal(await tableOutcome(page), 'done');
  const seen = await page.evaluate((own) => ({
    images: document.querySelectorAll('#result-table img, #group img').length +
            document.querySelectorAll('script:not([src])').length - own,
    headers: [...document.querySelectorAll('#result-table th')].map((t) => t.textContent),
    cells: [...document.querySelectorAll('#result-table td')].map((t) => t.textContent),
    options: [...document.querySelectorAll('#group option')].map((o) => o.textContent),
  }), ownScripts);
  assert.equal(seen.images, 0);
  assert.ok(seen.headers.includes('<img src=x onerror=alert(1)>'));
  assert.ok(seen.cells.includes('<img src=x onerror=alert(1)>'));
  assert.ok(seen.cells.includes('</script><script>alert(2)</script>'));
  assert.ok(seen.cells.includes('</script>'));
  assert.ok(seen.cells.includes('<svg onload=alert(3)>'));
  assert.ok(seen.options.includes('<img src=x onerror=alert(1)>'));
  const csv = await downloaded(page, 'Download CSV');
  assert.ok(csv.bytes.equals(runBatch(input).bytes));
  const svg = (await downloaded(page, 'Download SVG')).bytes.toString('utf8');
  const legend = await page.evaluate((text) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    return { wellFormed: !doc.querySelector('parsererror'),
             texts: [...doc.querySelectorAll('text')].map((t) => t.textContent),
             elements: [...doc.querySelectorAll('*')].map((e) => e.localName) };
  }, svg);
  assert.ok(legend.wellFormed, 'the SVG is not well-formed');
  // long names are cut with an ellipsis, but what shows is the literal text
  const literal = (text) => legend.texts.some((t) => t.replace(/\u2026$/, '').length >= 8 &&
                                                  text.startsWith(t.replace(/\u2026$/, '')));
  assert.ok(literal('<img src=x onerror=alert(1)>'), 'legend title not literal');
  assert.ok(literal('</script><script>alert(2)</script>'), 'group name not literal');
  assert.ok(legend.texts.includes('&amp; &lt;b&gt;'), 'group name not literal');
  assert.ok(!legend.elements.includes('img') && !legend.elements.includes('script'));
  await closePage(page);
});

test('a page message names the page\'s own choices, never a command-line option', async () => {
  const input = path.join(scratch, 'two-g.csv');
  fs.writeFileSync(input, 'G,G,Tm-HH,Tm-ice\nA,B,-30,-10\n');
  const page = await openPage();
  assert.equal(await openTable(page, input), 'done');
  await startTable(page);
  await (await control(page, 'Group column')).select('G');
  assert.equal(await tableOutcome(page), 'error');
  const group = await page.$eval('#table-error', (e) => e.textContent);
  assert.match(group, /Group column 'G': columns 1 and 2 both have that name/);
  await startTable(page);
  await (await control(page, 'Group column')).select('');
  await setText(page, 'Consistency', 'Q=1');
  await page.keyboard.press('Tab');
  assert.equal(await tableOutcome(page), 'error');
  const consistency = await page.$eval('#table-error', (e) => e.textContent);
  assert.match(consistency, /Consistency 'Q': the summary has no such quantity/);
  // the heating stage on a table without Th: the page's Th column field names it
  await startTable(page);
  await setText(page, 'Consistency', '');
  await page.keyboard.press('Tab');
  assert.equal(await tableOutcome(page), 'done');
  await startTable(page);
  await (await control(page, 'Heating stage')).click();
  assert.equal(await tableOutcome(page), 'error');
  const heating = await page.$eval('#table-error', (e) => e.textContent);
  assert.match(heating, /: no Th column in the header \(looked for Th, Th\(LV\), Th_tot, Th tot, Thtot, Th-tot\); name it in Th column \(the header was read as comma-separated; Delimiter sets another\)/);
  for (const shown of [group, consistency, heating]) assert.doesNotMatch(shown, /--[a-z]/, shown);
  await closePage(page);
});

test('texts: one row, no rows, none or some not computed', async () => {
  const page = await openPage();
  const cases = [
    ['Tm-HH,Tm-ice\n', 'The table has a header and no rows: nothing to compute.', 'no rows'],
    ['Tm-HH,Tm-ice\n-30,-10\n', '1 row, computed.', 'row 1 of 1'],
    ['Tm-HH,Tm-ice\n-30,-10\n-25,-5\n', '2 rows, all computed.', 'rows 1–2 of 2'],
    ['Tm-HH,Tm-ice\n-30,x\n', '1 row, not computed (marked, with the reason under Warning).', 'row 1 of 1'],
    ['Tm-HH,Tm-ice\n-30,-10\n-30,x\n',
     '2 rows: 1 computed, 1 not computed (marked, with the reason under Warning).', 'rows 1–2 of 2'],
  ];
  for (const [text, summary, pageInfo] of cases) {
    assert.equal(await pasteTable(page, text), 'done');
    assert.equal(await page.$eval('#result-summary', (e) => e.textContent), summary);
    assert.equal(await page.$eval('#page-info', (e) => e.textContent), pageInfo);
    // what is hidden does not show (the pager of columns, for one)
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('[hidden]')]
      .filter((e) => e.getClientRects().length > 0).map((e) => e.id || e.className)), []);
  }
  await closePage(page);
});

test('Tm-HH not seen: the row says what to do, and "maximum values" is quenwell-batch --tm-hh-unobserved maximum', async () => {
  const input = path.join(scratch, 'unobserved.csv');
  fs.writeFileSync(input, 'Sample,Tm-HH,Tm-ice\nA,,-10\nB,,-30\nC,-30,-10\nD,,x\n');
  const page = await openPage();
  for (const [click, extra] of [[false, []], [true, ['--tm-hh-unobserved', 'maximum']]]) {
    await startTable(page);
    if (click) await (await control(page, 'Tm-HH not seen: maximum values')).click();
    else await openTable(page, input);
    assert.equal(await tableOutcome(page), 'done');
    const expected = runBatch(input, extra);
    assert.equal(expected.status, 1, expected.stderr);  // row D
    const csv = await downloaded(page, 'Download CSV');
    assert.ok(csv.bytes.equals(expected.bytes), extra.join(' ') + ': the page gives\n' + csv.bytes.toString());
    assert.match(csv.bytes.toString(), click ? /\nA,,-10,1\.00,13\.94,13\.94,0\.00,NaCl-H2O \(maximum\),\n/
                                             : /\nA,,-10,,,,,,Tm-HH is empty: if hydrohalite was not seen to melt/);
  }
  await closePage(page);
});

test('a column the table does not read is named as quenwell-batch names it; headers with units are found', async () => {
  const input = path.join(scratch, 'units-and-halite.csv');
  fs.writeFileSync(input, 'Sample,Tm-HH (°C),Tm-ice/°C,Tm-halite [C],Th (oC)\nA,-30,-10,200,150\n');
  const page = await openPage();
  assert.equal(await openTable(page, input), 'done');
  const expected = runBatch(input);
  assert.equal(expected.status, 0, expected.stderr);
  const csv = await downloaded(page, 'Download CSV');
  assert.ok(csv.bytes.equals(expected.bytes), csv.bytes.toString());
  const notice = expected.stderr.replace(/^quenwell-batch:[^:]*:1: notice: /, '').trim();
  assert.match(notice, /^column 4 'Tm-halite \[C\]' is not read/);
  assert.equal(await page.$eval('#table-notice', (e) => e.hidden), false);
  assert.equal(await page.$eval('#table-notice', (e) => e.textContent), 'units-and-halite.csv: ' + notice);
  // A table with no such column has no notice.
  const plain = path.join(scratch, 'plain.csv');
  fs.writeFileSync(plain, 'Tm-HH,Tm-ice\n-30,-10\n');
  assert.equal(await openTable(page, plain), 'done');
  assert.equal(await page.$eval('#table-notice', (e) => e.hidden), true);
  await closePage(page);
});

test('the page works from a static web server too', async () => {
  const server = http.createServer((req, res) => {
    const name = path.normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = path.join(site, name);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  try {
    const page = await openPage('http://127.0.0.1:' + server.address().port + '/');
    assert.deepEqual(await calculate(page, '-25', '-10'), { xNaCl: '0.61', salinity: '14.00', warnings: [] });
    const input = corpusFile('semicolon-decimal-comma.csv');
    await checkTable(page, input, 'semicolon-decimal-comma.csv', await openTable(page, input), runBatch(input));
    await closePage(page);
  } finally {
    server.close();
  }
});
