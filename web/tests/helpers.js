// What the page's browser tests share (run.js runs them, *.test.js): the
// options they run with, quenwell-batch, the browser, and the page driven by
// its labels as a person would. Every page openPage opens is checked, when
// closed, for errors or warnings on the console of the page or its worker,
// and for requests outside its own folder.
'use strict';

const assert = require('assert/strict');
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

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
  // The page words the same fault with its fields' labels in place of the
  // tool's options.
  const label = { hh: 'Tm-HH column', ice: 'Tm-ice column', halite: 'Tm-halite column', th: 'Th column' };
  return name + ':' + line.slice(prefix.length).replace('; --delimiter sets another)', '; Delimiter sets another)')
    .replace(/; (name it|choose one) with --(hh|ice|halite|th) COLUMN/, (_, advice, o) => '; ' + advice + ' in ' + label[o])
    .replace(/\(--(hh|ice|halite|th)\)/, (_, o) => '(' + label[o] + ')');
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

// A page with nothing in it yet, not watched.
const blankPage = () => browser.newPage();

const closeBrowser = () => browser.close();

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

// The tests in the order their files define them (run.js runs them).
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

// Screenshots of the layout checks go here, for a person to look at.
const shots = args.includes('--screenshots') ? path.resolve(option('--screenshots'))
                                               : path.join(site, '..', 'screenshots');

module.exports = {
  args, option, site, pageFile, batch, workbookTool, workbookFiles, corpus, scratch, runBatch,
  expectedError, startBrowser, closeBrowser, blankPage, openPage, closePage, control, button,
  setText, value, tableOutcome, startTable, downloaded, openTable, pasteTable, setOptions,
  tests, test, calculate, generateCorpus, corpusFile, checkTable, workbooks, shots,
};
