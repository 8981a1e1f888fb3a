// The page in Debian's Chromium, driven by its labels as a person would,
// against quenwell-batch on the same tables.
//
//   node page.test.js --site build-web/site --batch build/cli/quenwell-batch [--only TEXT]
//   node page.test.js --site build-web --page quenwell.html --screenshots DIR --batch ...
//
// Every test also checks that neither the page nor its worker wrote an error
// or a warning to the console, and that the page asked for nothing outside
// its own folder.
'use strict';

const assert = require('assert/strict');
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { bundle } = require('../tools/bundle.js');

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  if (i < 0 || i + 1 >= args.length) throw new Error('missing ' + name);
  return args[i + 1];
};
const site = path.resolve(option('--site'));
// The page's file in the site's folder: index.html, or the one-file page.
const pageFile = args.includes('--page') ? option('--page') : 'index.html';
const batch = path.resolve(option('--batch'));
// The tool's workbook reader on its own (tests/workbook/workbook_to_csv), and
// the script that writes the test workbooks, for the workbook tests.
const workbookTool = args.includes('--workbook-tool') ? path.resolve(option('--workbook-tool'))
  : path.join(path.dirname(batch), '..', 'tests', 'workbook', 'workbook_to_csv');
const workbookFiles = path.join(__dirname, '..', '..', 'tests', 'workbook', 'workbook_files.py');
const corpus = path.join(__dirname, 'corpus');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quenwell-page-'));

// ---- quenwell-batch ----------------------------------------------------

function runBatch(input, extra = []) {
  const out = path.join(scratch, 'batch-out-' + process.hrtime.bigint());
  const r = spawnSync(batch, [input, '-o', out, ...extra], { encoding: 'buffer' });
  const result = { status: r.status, stderr: r.stderr.toString('utf8') };
  if (fs.existsSync(out)) {
    result.bytes = fs.readFileSync(out);
    fs.unlinkSync(out);
  }
  return result;
}

// The batch tool's fatal message as the page words it: "NAME:LINE: text",
// without the remedy that names a command-line option.
function expectedError(stderr, input, name) {
  const prefix = 'quenwell-batch:' + input + ':';
  const line = stderr.split('\n').filter((l) => l.startsWith(prefix)).pop();
  assert.ok(line, 'no message from quenwell-batch in ' + JSON.stringify(stderr));
  // The page words the same fault without the tool's options: it has no
  // --delimiter, --hh or --ice choice to offer.
  return name + ':' + line.slice(prefix.length).replace('; --delimiter sets another)', ')')
    .replace(/; (name it|choose one) with --(hh|ice) COLUMN/, '');
}

// ---- the browser ---------------------------------------------------------

let browser;

async function startBrowser() {
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-dev-shm-usage'],
  });
}

// A fresh page at `base` (the site's folder as a URL), watched for console
// errors, uncaught exceptions, dialogs and requests outside the folder.
async function openPage(base = 'file://' + site + '/') {
  const page = await browser.newPage();
  // The main thread's long tasks (over 50 ms), in ms, for the tests that
  // look at them: window.longTasks.
  await page.evaluateOnNewDocument(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longTasks.push(Math.round(e.duration));
    }).observe({ type: 'longtask' });
  });
  const problems = [];
  // Errors and warnings, from the page and from its worker (its console
  // calls and the browser's own messages about it, such as a refused fetch).
  const bad = (type) => ['error', 'warn', 'warning', 'assert'].includes(type);
  const shorten = (text) => (text.length > 300 ? text.slice(0, 300) + '…' : text);
  page.on('console', (m) => { if (bad(m.type())) problems.push('console: ' + shorten(m.text())); });
  page.on('workercreated', (worker) => {
    worker.on('console', (m) => { if (bad(m.type())) problems.push('worker console: ' + m.text()); });
    worker.client.on('Log.entryAdded', ({ entry }) => {
      if (bad(entry.level)) problems.push('worker log: ' + shorten(entry.text));
    });
    worker.client.send('Log.enable').catch(() => {});
  });
  page.on('pageerror', (e) => problems.push('exception: ' + e.message));
  page.on('dialog', (d) => { problems.push('a script opened a dialog: ' + d.message()); d.dismiss(); });
  page.on('request', (r) => {
    const url = r.url();
    if (!url.startsWith(base) && !url.startsWith('blob:') && !url.startsWith('data:')) {
      problems.push('request outside the page\'s folder: ' + url);
    }
  });
  const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior',
                 { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  await page.goto(base + pageFile);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
  page.quenwell = { problems, downloads, cdp };
  return page;
}

async function closePage(page) {
  await page.close();
  assert.deepEqual(page.quenwell.problems, [], 'the page had problems');
}

// The control a label names, found as a person finds it: by the label's text.
async function control(page, label) {
  const handle = await page.evaluateHandle((text) => {
    const found = [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === text);
    return found ? found.control : null;
  }, label);
  const element = handle.asElement();
  assert.ok(element, 'no control labelled ' + label);
  return element;
}

async function button(page, text) {
  const handle = await page.evaluateHandle((t) =>
    [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === t) || null, text);
  const element = handle.asElement();
  assert.ok(element, 'no button ' + text);
  return element;
}

async function setText(page, label, text) {
  const field = await control(page, label);
  await field.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  if (text !== '') await field.type(text);
}

const value = async (page, label) => (await control(page, label)).evaluate((e) => e.value);

// Waits for the table to be computed or refused; returns 'done' or 'error'.
async function tableOutcome(page) {
  await page.waitForFunction(() => ['done', 'error'].includes(document.body.dataset.table),
                             { timeout: 120000 });
  return page.evaluate(() => document.body.dataset.table);
}

async function startTable(page) {
  await page.evaluate(() => { delete document.body.dataset.table; });
}

// Clicks the button and returns the file it downloads, once Chromium reports
// the download completed (the file is then whole and under its name).
async function downloaded(page, buttonText) {
  const { downloads: dir, cdp } = page.quenwell;
  for (const f of fs.readdirSync(dir)) fs.unlinkSync(path.join(dir, f));
  let begin;
  let progress;
  const name = new Promise((resolve, reject) => {
    let suggested;
    begin = (e) => { suggested = e.suggestedFilename; };
    progress = (e) => {
      if (e.state === 'completed') resolve(suggested);
      else if (e.state === 'canceled') reject(new Error('the download by ' + buttonText + ' was canceled'));
    };
    cdp.on('Browser.downloadWillBegin', begin);
    cdp.on('Browser.downloadProgress', progress);
  });
  let guard;
  const nothing = new Promise((resolve, reject) => {
    guard = setTimeout(() => reject(new Error('nothing was downloaded by ' + buttonText)), 20000);
  });
  try {
    await (await button(page, buttonText)).click();
    const file = await Promise.race([name, nothing]);
    return { name: file, bytes: fs.readFileSync(path.join(dir, file)) };
  } finally {
    clearTimeout(guard);
    cdp.off('Browser.downloadWillBegin', begin);
    cdp.off('Browser.downloadProgress', progress);
  }
}

async function openTable(page, file) {
  await startTable(page);
  await (await control(page, 'Open a table')).uploadFile(file);
  return tableOutcome(page);
}

async function pasteTable(page, text) {
  await startTable(page);
  const box = await control(page, 'Paste a table');
  await box.evaluate((e, t) => { e.value = t; }, text);
  await (await button(page, 'Compute the pasted table')).click();
  return tableOutcome(page);
}

async function setOptions(page, { digits = '2', sigma = '' } = {}) {
  await setText(page, 'Digits', digits);
  await setText(page, '±σ (°C)', sigma);
  await page.keyboard.press('Tab');  // the change event, which computes a loaded table again
  await page.waitForFunction(() => document.body.dataset.table !== 'computing', { timeout: 120000 });
}

// ---- the tests -----------------------------------------------------------

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

async function calculate(page, hh, ice) {
  await setText(page, 'Tm-HH', hh);
  await setText(page, 'Tm-ice', ice);
  await page.evaluate(() => { delete document.body.dataset.calculated; });
  await (await button(page, 'Calculate')).click();
  await page.waitForFunction(() => document.body.dataset.calculated === 'true');
  const dialogOpen = await page.$eval('#warnings', (d) => d.open);
  const warnings = dialogOpen
    ? await page.$$eval('#warning-list li', (items) => items.map((i) => i.textContent)) : [];
  return { xNaCl: await value(page, 'XNaCl'), salinity: await value(page, 'Salinity'), warnings };
}

const W1 = 'Tm-HH cannot be > -21.2 oC';
const W2 = 'Tm-HH cannot be < -52 oC';
const W3 = 'Tm-ice cannot be > 0 oC';
const W4 = 'Tm-ice cannot be < -52 oC';
const W5 = 'Tm-ice cannot be < Tm-HH';
const NAN = 'Please enter a number.';

test('calculator: results, every warning order, lenient reading', async () => {
  const page = await openPage();
  const cases = [
    // accepted: two decimals as the desktop writes them
    ['-25', '-10', '0.61', '14.00', []],
    ['-21.2', '-10', '1.00', '13.94', []],
    ['-52', '-40', '0.05', '28.64', []],
    ['-52', '-52', '0.05', '31.43', []],
    ['-25', '-25', '0.61', '24.32', []],
    ['-21.2', '0', '1.00', '0.00', []],
    // every combination of failed rules that can occur, in the desktop's order
    ['-10', '-5', '0.00', '0.00', [W1]],
    ['-60', '-40', '0.00', '0.00', [W2]],
    ['-25', '5', '0.00', '0.00', [W3]],
    ['-30', '-31', '0.00', '0.00', [W5]],
    ['-10', '-15', '0.00', '0.00', [W1, W5]],
    ['-10', '3', '0.00', '0.00', [W1, W3]],
    ['5', '3', '0.00', '0.00', [W1, W3, W5]],
    ['-10', '-60', '0.00', '0.00', [W1, W4, W5]],
    ['-60', '-55', '0.00', '0.00', [W2, W4]],
    ['-60', '-70', '0.00', '0.00', [W2, W4, W5]],
    ['-53', '1', '0.00', '0.00', [W2, W3]],
    ['-30', '-60', '0.00', '0.00', [W4, W5]],
    // lenient reading: up to the first character that is not part of a number
    ['-25 oC', '-10°C', '0.61', '14.00', []],
    ['   -33.25 oC', '  -12.5e0', '0.25', '16.16', []],
    ['-2.5d1', '-1e1', '0.61', '14.00', []],
    ['-21,2', '-5', '1.00', '7.86', []],            // a comma between digits is the decimal mark
    ['-25', '-10,5', '0.61', '14.48', []],
    ['-21, 2', '-5', '0.00', '0.00', [W1]],         // reads -21
    ['-25', '1d1', '0.00', '0.00', [W3]],
    ['-1e999', '-10', '0.00', '0.00', [W2]],        // -inf
    ['.5e1', '-10', '0.00', '0.00', [W1, W5]],
    // the minus sign of typeset text (as the page itself prints it) is a minus
    ['\u221230', '\u221210', '0.34', '14.05', []],
    [' \u22122.5e1', '-1e\u22121', '0.61', '0.20', []],
    // a field with no number at its start: no result, whatever the other field
    ['-30', '', '', '', [NAN]],
    ['-30', 'abc', '', '', [NAN]],
    ['-30', '.', '', '', [NAN]],
    ['-30', '-', '', '', [NAN]],
    ['-30', '- 10', '', '', [NAN]],
    ['-30', '-.e1', '', '', [NAN]],
    ['+-25', '-10', '', '', [NAN]],
    ['oC -25', '-10', '', '', [NAN]],
  ];
  for (const [hh, ice, x, s, warnings] of cases) {
    const r = await calculate(page, hh, ice);
    assert.deepEqual(r, { xNaCl: x, salinity: s, warnings }, `Tm-HH '${hh}', Tm-ice '${ice}'`);
    if (warnings.length > 0) {
      await page.keyboard.press('Escape');
      assert.equal(await page.$eval('#warnings', (d) => d.open), false, 'Esc closes the dialog');
    }
  }
  await closePage(page);
});

test('calculator: Enter calculates; OK, Enter and Esc close the dialog', async () => {
  const page = await openPage();
  for (const close of ['click', 'Enter', 'Escape']) {
    await setText(page, 'Tm-HH', '-30');
    await setText(page, 'Tm-ice', '-31');
    await page.keyboard.press('Enter');  // in the Tm-ice field
    await page.waitForFunction(() => document.getElementById('warnings').open);
    assert.deepEqual(await page.$$eval('#warning-list li', (l) => l.map((i) => i.textContent)), [W5]);
    assert.equal(await value(page, 'XNaCl'), '0.00');
    if (close === 'click') await (await button(page, 'OK')).click();
    else await page.keyboard.press(close);
    assert.equal(await page.$eval('#warnings', (d) => d.open), false, 'closed by ' + close);
  }
  await setText(page, 'Tm-HH', '-25');
  await setText(page, 'Tm-ice', '-10');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('salinity').value === '14.00');
  await closePage(page);
});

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

function generateCorpus() {
  const write = (name, text) => fs.writeFileSync(path.join(scratch, name), text);
  const big = 'x'.repeat((1 << 20) + (1 << 16) + 10);
  write('long-field.csv', 'Tm-HH,Tm-ice,Note\n-30,-10,ok\n-30,-10,"' + big + '"\n');
  // around the end of the batch reader's field buffer: which message comes
  // depends on the exact byte where it runs out
  const capacity = (1 << 20) + (1 << 16);
  for (const n of [capacity - 2, capacity - 1, capacity]) {
    write('field-' + (n - capacity) + '.csv', 'Tm-HH,Tm-ice,Note\n-30,-10,"' + 'q'.repeat(n) + '"\n');
  }
  write('long-record.csv', 'Tm-HH,Tm-ice,A,B\n-30,-10,' + 'y'.repeat(600000) + ',' + 'z'.repeat(600000) + '\n');
  write('long-last-record.csv', 'Tm-HH,Tm-ice,A\n-30,-10,' + 'y'.repeat(1 << 20));
  // pseudo-random rows with every kind of cell, in two dialects
  let seed = 12345;
  const rand = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
  const cell = (comma) => {
    const k = rand();
    if (k < 0.03) return '';
    if (k < 0.05) return 'n/a';
    if (k < 0.07) return '"' + (-60 * rand()).toFixed(1) + '"';
    const v = (-60 * rand() + 5).toFixed(Math.floor(rand() * 5));
    return comma ? v.replace('.', ',') : v;
  };
  for (const [name, d, comma] of [['random.csv', ',', false], ['random-semicolon.csv', ';', true]]) {
    const lines = ['Sample' + d + 'Tm-HH' + d + 'Tm-ice' + d + 'Group'];
    for (let i = 0; i < 3000; ++i) {
      lines.push('S' + i + d + cell(comma) + d + cell(comma) + d + 'FIA-' + Math.floor(rand() * 9));
    }
    write(name, lines.join(d === ';' ? '\r\n' : '\n') + '\n');
  }
}

const corpusFile = (name) => fs.existsSync(path.join(corpus, name)) ? path.join(corpus, name)
                                                                      : path.join(scratch, name);

async function checkTable(page, input, name, outcome, batchResult) {
  if (batchResult.status === 2) {
    assert.equal(outcome, 'error', name + ': quenwell-batch refused it, the page must too');
    assert.equal(batchResult.bytes, undefined);
    const shown = await page.$eval('#table-error', (e) => e.textContent);
    assert.equal(shown, expectedError(batchResult.stderr, input, name), name);
    assert.doesNotMatch(shown, /--[a-z]/, name + ': a page message names a command-line option');
    assert.equal(await page.$eval('#results', (e) => e.hidden), true, name + ': no table after an error');
    return;
  }
  assert.equal(outcome, 'done', name + ': ' + await page.$eval('#table-error', (e) => e.textContent));
  const csv = await downloaded(page, 'Download CSV');
  assert.ok(csv.bytes.equals(batchResult.bytes), name + ': the downloaded CSV differs from quenwell-batch\'s');
  // the rows that were not computed stand out, each with its reason
  const rejected = batchResult.stderr.split('\n').filter((l) => l.startsWith('quenwell-batch:')).length;
  const said = await page.$eval('#result-summary', (e) => e.textContent);
  if (rejected === 0) assert.doesNotMatch(said, /not computed/, name);
  else assert.match(said, new RegExp('(^1 row, | ' + rejected + ' )not computed'), name);
  const shownRejected = await page.$$eval('#result-table tbody tr.rejected td.warning',
                                          (cells) => cells.every((c) => c.textContent !== ''));
  assert.ok(shownRejected, name + ': a rejected row without its message');
}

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

// The workbooks the tests write (tests/workbook/workbook_files.py), once.
let workbookFolder = null;
function workbooks() {
  if (!workbookFolder) {
    workbookFolder = path.join(scratch, 'workbooks');
    const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
    execFileSync(python, [workbookFiles, workbookFolder]);
  }
  return workbookFolder;
}

test('workbooks: the page\'s reader gives the cells of quenwell-batch\'s, row for row', async () => {
  const folder = workbooks();
  const page = await browser.newPage();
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

// The page stays responsive: no task on its main thread over 200 ms while a
// wide or a long table is shown, paged, scrolled or computed again.
test('responsive: no main-thread task over 200 ms on a very wide or a long table', async () => {
  const wide = path.join(scratch, 'wide.csv');
  const names = ['Tm-HH', 'Tm-ice'];
  for (let i = 0; i < 9998; ++i) names.push('C' + i);
  const cells = (hh, ice) => [hh, ice].concat(names.slice(2).map((_, i) => String(i))).join(',');
  fs.writeFileSync(wide, [names.join(','), cells(-30, -10), cells(-25, -5), cells(-40, -20)].join('\n') + '\n');
  const long = path.join(scratch, 'long.csv');
  const rows = ['FIA,Tm-HH,Tm-ice,Th'];
  for (let i = 0; i < 300000; ++i) {
    rows.push('F' + (i % 40) + ',' + (-52 + 30 * ((i * 7919) % 1000) / 1000).toFixed(2) + ',-' + (i % 20) +
              ',' + (150 + (i % 251)));
  }
  fs.writeFileSync(long, rows.join('\n') + '\n');
  const page = await openPage();
  const longest = async (what) => {
    // the tasks the last step started, rendering included, are over once a frame is drawn
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
    const tasks = await page.evaluate(() => window.longTasks.splice(0));
    assert.ok(tasks.every((t) => t <= 200), what + ': main-thread tasks of ' + tasks.join(', ') + ' ms');
  };
  await page.evaluate(() => { window.longTasks = []; });
  assert.equal(await openTable(page, wide), 'done');
  await longest('a table of 10,000 columns');
  await page.$eval('.table-wrap', (e) => { e.scrollLeft = e.scrollWidth / 2; });
  await longest('scrolled sideways');
  // the results first, then the other columns 50 at a time
  const columnsShown = () => page.evaluate(() => ({
    info: document.getElementById('column-info').textContent,
    header: [...document.querySelectorAll('#result-table th')].map((t) => t.textContent),
  }));
  let shown = await columnsShown();
  assert.equal(shown.info, 'other columns 1–50 of 10000');
  assert.deepEqual([shown.header.length, shown.header[1], shown.header[6], shown.header[7]],
                   [57, 'XNaCl', 'Warning', 'Tm-HH']);
  await (await button(page, 'Next columns')).click();
  await page.waitForFunction(() => document.getElementById('column-info').textContent.startsWith('other columns 51'));
  shown = await columnsShown();
  assert.deepEqual([shown.header[1], shown.header[7], shown.header[56]], ['XNaCl', 'C48', 'C97']);
  await longest('the next columns');
  await startTable(page);
  await setOptions(page, { digits: '3' });
  assert.equal(await tableOutcome(page), 'done');
  await longest('computed again');
  assert.equal(await openTable(page, long), 'done');
  await page.waitForFunction(() => document.getElementById('diagram').complete);
  await longest('300,000 rows');
  await startTable(page);
  await (await control(page, 'Group column')).select('FIA');
  assert.equal(await tableOutcome(page), 'done');
  await page.waitForFunction(() => document.getElementById('diagram').complete &&
                             document.getElementById('th-diagram').complete);
  await longest('grouped, with its diagrams');
  await downloaded(page, 'Download CSV');
  await longest('downloaded');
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

test('diagrams: the SVG the page downloads is the SVG quenwell-batch --plot writes', async () => {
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
    const kinds = [['Download SVG', []]];
    if (th) kinds.push(['Download Th–salinity SVG', ['--plot-type', 'th-salinity']]);
    for (const [buttonText, extra] of kinds) {
      const svgFile = path.join(scratch, 'batch-diagram.svg');
      const r = spawnSync(batch, [file, '-o', path.join(scratch, 'batch-table.csv'), '--group', group,
                                  '--plot', svgFile, ...extra], { encoding: 'buffer' });
      assert.ok(r.status === 0 || r.status === 1, r.stderr.toString());
      const got = (await downloaded(page, buttonText)).bytes;
      const expected = fs.readFileSync(svgFile);
      assert.ok(got.equals(expected), path.basename(file) + ', ' + buttonText + ': the page\'s SVG differs:\n' +
                got.toString('utf8').slice(0, 2000) + '\nquenwell-batch:\n' + expected.toString('utf8').slice(0, 2000));
    }
    await closePage(page);
  }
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
  // the heating stage on a table without Th: the page has no Th column choice to offer
  await startTable(page);
  await setText(page, 'Consistency', '');
  await page.keyboard.press('Tab');
  assert.equal(await tableOutcome(page), 'done');
  await startTable(page);
  await (await control(page, 'Heating stage')).click();
  assert.equal(await tableOutcome(page), 'error');
  const heating = await page.$eval('#table-error', (e) => e.textContent);
  assert.match(heating, /: no Th column in the header \(looked for Th, Th\(LV\), Th_tot, Th tot, Thtot, Th-tot\) \(the header/);
  for (const shown of [group, consistency, heating]) assert.doesNotMatch(shown, /--[a-z]/, shown);
  await closePage(page);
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

// Screenshots of the layout checks go here, for a person to look at.
const shots = args.includes('--screenshots') ? path.resolve(option('--screenshots'))
                                               : path.join(site, '..', 'screenshots');

test('layout: 360 px wide and 200 % zoom scroll only up and down', async () => {
  fs.mkdirSync(shots, { recursive: true });
  // a phone; a 1280 px window at 200 % (640 CSS pixels); a long cell
  for (const [name, viewport] of [['360px', { width: 360, height: 740, deviceScaleFactor: 1 }],
                                  ['zoom-200', { width: 640, height: 400, deviceScaleFactor: 2 }]]) {
    const page = await openPage();
    await page.setViewport(viewport);
    assert.equal(await openTable(page, path.join(__dirname, '..', '..', 'docs', 'assemblages.csv')), 'done');
    await startTable(page);
    await (await control(page, 'Group column')).select('FIA');
    assert.equal(await tableOutcome(page), 'done');
    await page.waitForFunction(() => document.getElementById('diagram').complete);
    const sideways = await page.evaluate(() => {
      const width = document.documentElement.clientWidth;
      const out = [...document.querySelectorAll('body *')].filter((e) => {
        if (e.closest('.table-wrap') && !e.classList.contains('table-wrap')) return false;
        const r = e.getBoundingClientRect();
        return r.width > 0 && (r.right > width + 0.5 || r.left < -0.5);
      }).map((e) => (e.id || e.className || e.localName) + ':' + Math.round(e.getBoundingClientRect().right) + '/' + width);
      return { scroll: document.documentElement.scrollWidth > width, out: out.slice(0, 8) };
    });
    await page.screenshot({ path: path.join(shots, 'layout-' + name + '.png'), fullPage: true });
    assert.deepEqual(sideways, { scroll: false, out: [] }, name);
    await closePage(page);
  }
});

// A table as people read it, on a desk (1280 px) and on a phone (360 px):
// the results in sight without scrolling sideways, the open table named,
// the diagrams' text readable, the downloads named after the table and
// what they hold, and still quenwell-batch's bytes.
test('reading: results in sight, the open table named, readable diagrams, downloads by type', async () => {
  fs.mkdirSync(shots, { recursive: true });
  // many columns of one's own before the measurements and after them
  const input = path.join(scratch, 'quartz-veins.csv');
  const rows = ['FIA,Inclusion,Host,Stage,Tm-HH,Tm-ice,Th,Observer,Notes on the inclusion as seen'];
  for (let i = 0; i < 12; ++i) {
    rows.push(`V${i % 3},${i + 1},quartz (vein margin),late,-${22 + i},-${4 + i},${150 + 9 * i},A. Person,` +
              '"two-phase, a vapour bubble of about 20 % at room temperature"');
  }
  fs.writeFileSync(input, rows.join('\n') + '\n');
  // what quenwell-batch writes with `extra` to the file `out`
  const batchFile = (extra, out) => {
    const r = spawnSync(batch, [input, '-o', path.join(scratch, 'reading.csv'), '--group', 'FIA', ...extra, out],
                        { encoding: 'buffer' });
    assert.ok(r.status === 0 || r.status === 1, r.stderr.toString());
    return fs.readFileSync(out);
  };
  for (const [name, viewport] of [['1280px', { width: 1280, height: 900, deviceScaleFactor: 1 }],
                                  ['360px', { width: 360, height: 740, deviceScaleFactor: 1 }]]) {
    const reading = await openPage();
    await reading.setBypassCSP(true);  // to read the diagrams shown back, below
    await reading.setViewport(viewport);
    await reading.reload();
    await reading.waitForSelector('body[data-ready="true"]');
    // Text pasted before belongs to no table once a file is opened.
    await (await control(reading, 'Paste a table')).evaluate((e) => { e.value = 'Tm-HH,Tm-ice\n-30,-10\n'; });
    assert.equal(await openTable(reading, input), 'done', name);
    await startTable(reading);
    await (await control(reading, 'Group column')).select('FIA');
    assert.equal(await tableOutcome(reading), 'done', name);
    assert.equal(await reading.$eval('#open-table-info', (e) => e.textContent.replace(/\s+/g, ' ').trim()),
                 'Open: quartz-veins.csv — 12 rows, comma-separated, decimal point', name);
    assert.equal(await value(reading, 'Paste a table'), '', name + ': the pasted text stayed');
    await reading.waitForFunction(() => ['diagram', 'th-diagram'].every((id) => document.getElementById(id).complete &&
                                    document.getElementById(id).naturalWidth > 0));
    const seen = await reading.evaluate(async () => {
      const wrap = document.querySelector('#results .table-wrap').getBoundingClientRect();
      const inSight = (e) => {
        const r = e.getBoundingClientRect();
        return r.width > 0 && r.left >= wrap.left - 0.5 && r.right <= wrap.right + 0.5 &&
               r.right <= document.documentElement.clientWidth + 0.5;
      };
      // the first row's result cells, by their column's name
      const header = [...document.querySelectorAll('#result-table th')].map((t) => t.textContent);
      const first = [...document.querySelector('#result-table tbody tr').cells];
      const results = ['FIA', 'Inclusion', 'XNaCl', 'Salinity_wt%', 'Warning']
        .map((column) => [column, inSight(first[header.indexOf(column)])]);
      // the smallest text of each diagram shown, in CSS pixels
      const smallest = [];
      for (const id of ['diagram', 'th-diagram']) {
        const img = document.getElementById(id);
        const svg = new DOMParser().parseFromString(await (await fetch(img.src)).text(), 'image/svg+xml');
        const pageWidth = Number(svg.documentElement.getAttribute('viewBox').split(' ')[2]);
        const sizes = [...svg.querySelectorAll('[font-size]')].map((t) => Number(t.getAttribute('font-size')));
        smallest.push(Math.min(...sizes) * img.clientWidth / pageWidth);
      }
      return { results, sideways: document.querySelector('#results .table-wrap').scrollLeft, smallest,
               scrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth };
    });
    await reading.evaluate(() => document.activeElement.blur());
    // (the whole page last: its taller window lays the diagrams out anew)
    for (const section of ['table', 'diagram-section']) {
      await (await reading.$('#' + section)).screenshot({ path: path.join(shots, 'reading-' + name + '-' + section + '.png') });
    }
    await reading.screenshot({ path: path.join(shots, 'reading-' + name + '.png'), fullPage: true });
    assert.deepEqual(seen.results, [['FIA', true], ['Inclusion', true], ['XNaCl', true], ['Salinity_wt%', true],
                                    ['Warning', true]], name);
    assert.deepEqual([seen.sideways, seen.scrolls], [0, false], name);
    for (const px of seen.smallest) assert.ok(px >= 9, name + ': diagram text of ' + px.toFixed(1) + ' px');

    // each download named after the table and what it is; the diagrams
    // the printed ones, whatever the screen shows
    const downloads = [
      ['Download CSV', 'quartz-veins-results.csv', null],
      ['Download summary CSV', 'quartz-veins-summary.csv', ['--summary']],
      ['Download SVG', 'quartz-veins-salinity-xnacl.svg', ['--plot']],
      ['Download Th–salinity SVG', 'quartz-veins-th-salinity.svg', ['--plot-type', 'th-salinity', '--plot']],
    ];
    for (const [buttonText, fileName, extra] of downloads) {
      const got = await downloaded(reading, buttonText);
      assert.equal(got.name, fileName, name);
      const expected = extra ? batchFile(extra, path.join(scratch, 'batch-' + fileName))
        : runBatch(input).bytes;
      assert.ok(got.bytes.equals(expected), name + ', ' + buttonText + ': not quenwell-batch\'s bytes');
    }
    // a pasted table: named so, and no file named for it
    assert.equal(await pasteTable(reading, 'Tm-HH,Tm-ice\n-30,-10\n'), 'done');
    assert.equal(await reading.$eval('#open-name', (e) => e.textContent), 'the pasted table');
    assert.equal((await downloaded(reading, 'Download CSV')).name, 'pasted-table-results.csv');
    await closePage(reading);
  }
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

// axe-core (web/package-lock.json) on each state a person meets: its
// source evaluated through the browser's debugging channel, which the page's
// Content-Security-Policy does not govern.
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

async function accessibilityProblems(page, state) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(axeSource);
  const found = await page.evaluate(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'], preload: false });
    return r.violations.map((v) => v.id + ' (' + v.impact + '): ' + v.nodes.map((n) => n.target.join(' ')).join(', '));
  });
  return found.map((v) => state + ': ' + v);
}

test('accessibility: axe-core finds nothing on the calculator, a table, the summary, the diagrams, an error', async () => {
  const page = await openPage();
  const problems = [];
  problems.push(...await accessibilityProblems(page, 'the calculator'));
  await setText(page, 'Tm-HH', '-10');
  await setText(page, 'Tm-ice', '-15');
  await (await button(page, 'Calculate')).click();
  await page.waitForFunction(() => document.getElementById('warnings').open);
  problems.push(...await accessibilityProblems(page, 'the warning dialog'));
  await page.keyboard.press('Escape');
  assert.equal(await openTable(page, path.join(__dirname, '..', '..', 'docs', 'assemblages.csv')), 'done');
  await startTable(page);
  await (await control(page, 'Group column')).select('FIA');
  assert.equal(await tableOutcome(page), 'done');
  await page.waitForFunction(() => document.getElementById('diagram').complete &&
                             document.getElementById('th-diagram').complete);
  problems.push(...await accessibilityProblems(page, 'a table with its summary and diagrams'));
  assert.equal(await pasteTable(page, 'Sample,Tm-HH\nA,-30\n'), 'error');
  problems.push(...await accessibilityProblems(page, 'an error'));
  assert.deepEqual(problems, []);
  await closePage(page);
});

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

(async () => {
  await startBrowser();
  let failed = 0;
  // --only TEXT runs the tests whose name holds TEXT.
  const only = args.includes('--only') ? option('--only') : '';
  for (const t of tests.filter((t) => t.name.includes(only))) {
    const started = Date.now();
    try {
      await t.fn();
      console.log(`ok    ${t.name} (${Date.now() - started} ms)`);
    } catch (error) {
      ++failed;
      console.log(`FAIL  ${t.name}\n      ${String(error.stack || error).split('\n').slice(0, Number(process.env.QUENWELL_TRACE_LINES || 6)).join('\n      ')}`);
    }
  }
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  console.log(failed === 0 ? `all ${tests.length} browser tests passed` : `${failed} of ${tests.length} browser tests failed`);
  process.exit(failed === 0 ? 0 : 1);
})();
