// Benchmarks of the page (not a test): for each table length (a million and
// ten million rows unless told), the page's whole path in Chromium, from
// choosing the file to the CSV ready to download (and on to the summary and
// diagrams shown), against native quenwell-batch on the same file, with
// where the page's time went; the longest task on the page's main thread
// meanwhile, the engine's memory (its WebAssembly memory, which only grows,
// after the table) and the renderer's peak memory (its processes' VmHWM);
// then the page's size, and the time from opening the page to its
// first calculation against a blank page. Prints the figures. With
// --heating MODEL, the heating stage on the table bench/heating_vs_batch.sh
// makes (bench/make_table.py --th): the page with Heating stage, that
// Heating model and a trapping temperature of 400 °C against
// quenwell-batch --heating --eos MODEL --trap-t 400.
//   node bench.js --site build-web/site --batch build/cli/quenwell-batch [--rows N[,N...]]
//                 [--heating driesner|bodnar]
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const site = path.resolve(option('--site'));
const batch = path.resolve(option('--batch'));
const rowCounts = option('--rows', '1000000,10000000').split(',').map(Number);
const heating = option('--heating', '');
if (heating && !['driesner', 'bodnar'].includes(heating)) {
  console.error(`--heating must be driesner or bodnar, not '${heating}'`);
  process.exit(2);
}
// The heating run's options, as quenwell-batch takes them and as the page is set.
const heatingTrapT = '400';
const batchExtra = heating ? ['--heating', '--eos', heating, '--trap-t', heatingTrapT] : [];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quenwell-bench-'));
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The peak resident memory (VmHWM, MB) of each of the browser's renderer
// processes, the page's worker included, the largest of them.
function rendererPeakMB(browserPid) {
  const parentOf = (pid) => Number(/PPid:\s+(\d+)/.exec(fs.readFileSync('/proc/' + pid + '/status', 'utf8'))[1]);
  // this browser's, not another's running meanwhile: it is among the ancestors
  const ours = (pid) => {
    for (let p = pid, depth = 0; p > 1 && depth < 6; p = parentOf(p), ++depth) if (p === browserPid) return true;
    return false;
  };
  let peak = 0;
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (!fs.readFileSync('/proc/' + pid + '/cmdline', 'utf8').includes('--type=renderer')) continue;
      if (!ours(Number(pid))) continue;
      const hwm = /VmHWM:\s+(\d+) kB/.exec(fs.readFileSync('/proc/' + pid + '/status', 'utf8'));
      if (hwm) peak = Math.max(peak, Number(hwm[1]) / 1024);
    } catch (error) {
      // a process that ended meanwhile
    }
  }
  return peak;
}

async function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    // a table's run waits as long as it takes (up to the 30 minutes each
    // wait allows), longer than puppeteer's own 3 minutes a call
    protocolTimeout: 1800000,
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-dev-shm-usage'],
  });
}

// One table length: native best of three, then the page in a fresh browser
// (its peak memory is this table's alone).
async function benchRows(rows) {
  const table = path.join(scratch, 'table.csv');
  if (heating) makeHeatingTable(table, rows);
  else makeTable(table, rows);
  const size = fs.statSync(table).size;
  console.log(`== ${rows.toLocaleString('en')} rows, ${(size / 1e6).toFixed(1)} MB` +
              (heating ? `, ${batchExtra.join(' ')}` : ''));
  const nativeOut = path.join(scratch, 'native.csv');
  const nativeTimes = [];
  for (let i = 0; i < 3; ++i) {
    const t0 = process.hrtime.bigint();
    spawnSync(batch, [table, '-o', nativeOut, ...batchExtra], { stdio: 'ignore' });
    nativeTimes.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  const native = Math.min(...nativeTimes);
  console.log(`quenwell-batch: ${native.toFixed(0)} ms (best of 3)`);

  const browser = await launch();
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longTasks.push(e.duration);
    }).observe({ type: 'longtask' });
  });
  const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto('file://' + site + '/index.html');
  await page.waitForSelector('body[data-ready="true"]');
  if (heating) {
    // The table's options before the table: they hold for the next one.
    await page.evaluate((model, trapT) => {
      const control = (text) => [...document.querySelectorAll('label')]
        .find((l) => l.textContent.trim() === text).control;
      const set = (text, value) => {
        const e = control(text);
        if (e.type === 'checkbox') e.checked = value;
        else e.value = value;
        e.dispatchEvent(new Event('change', { bubbles: true }));
      };
      set('Heating stage', true);
      set('Heating model', model);
      set('Trapping temperature (°C)', trapT);
    }, heating, heatingTrapT);
  }
  // From choosing the file to the CSV ready to download, with the first
  // page of results shown (reading the file, the worker, the CSV); and to
  // the summary and diagrams shown as well.
  const pageTimes = [], allTimes = [];
  const stages = new Map();  // stage: its time in each run (ms)
  let outcome = 'done';
  for (let i = 0; i < (rows > 2000000 ? 1 : 3) && outcome === 'done'; ++i) {
    await page.evaluate(() => {
      delete document.body.dataset.table;
      delete document.body.dataset.csv;
      window.longTasks = [];
    });
    const input = await page.evaluateHandle(() => [...document.querySelectorAll('label')]
      .find((l) => l.textContent.trim() === 'Open a table').control);
    const t0 = Date.now();
    await input.uploadFile(table);
    await page.waitForFunction(() => document.body.dataset.csv === 'ready' ||
                               ['done', 'error'].includes(document.body.dataset.table),
                               { timeout: 1800000, polling: 20 });
    pageTimes.push(Date.now() - t0);
    await page.waitForFunction(() => ['done', 'error'].includes(document.body.dataset.table),
                               { timeout: 1800000, polling: 20 });
    allTimes.push(Date.now() - t0);
    outcome = await page.evaluate(() => document.body.dataset.table);
    // Where the time went: the performance measures the worker ('table: …')
    // and the page ('page: …') leave.
    const measures = () => performance.getEntriesByType('measure')
      .map((m) => [m.name, m.duration]);
    const found = (await page.evaluate(measures)).concat(
      ...(await Promise.all(page.workers().map((w) => w.evaluate(measures)))));
    for (const [name, ms] of found) {
      if (!stages.has(name)) stages.set(name, []);
      stages.get(name).push(ms);
    }
  }
  if (outcome !== 'done') {
    const error = await page.$eval('#table-error', (e) => e.textContent);
    console.log(`page: failed after ${pageTimes[pageTimes.length - 1]} ms: ${error}`);
  } else {
    const inPage = Math.min(...pageTimes);
    console.log(`page, to the CSV ready to download (Chromium, WebAssembly in a worker): ${inPage} ms (best of ${pageTimes.length}), ` +
                `${(inPage / native).toFixed(2)}x native; median ${median(pageTimes)} ms, ` +
                `${(median(pageTimes) / median(nativeTimes)).toFixed(2)}x the native median ` +
                `(${median(nativeTimes).toFixed(0)} ms)`);
    console.log(`  with the summary and diagrams shown too: median ${median(allTimes)} ms, ` +
                `${(median(allTimes) / median(nativeTimes)).toFixed(2)}x the native median`);
    console.log('  where the page\'s time went (medians, ms):');
    for (const [name, times] of [...stages].sort()) {
      console.log(`    ${name}: ${median(times).toFixed(0)}`);
    }
    const link = await page.evaluateHandle(() => [...document.querySelectorAll('button')]
      .find((b) => b.textContent.trim() === 'Download CSV'));
    await link.click();
    let same = false;
    for (let i = 0; i < 3000 && !same; ++i) {
      await new Promise((r) => setTimeout(r, 100));
      const f = fs.readdirSync(downloads).filter((n) => !n.endsWith('.crdownload'));
      if (f.length === 1) {
        await new Promise((r) => setTimeout(r, 300));
        same = fs.readFileSync(path.join(downloads, f[0])).equals(fs.readFileSync(nativeOut));
        break;
      }
    }
    console.log(`downloaded CSV equal to quenwell-batch's: ${same ? 'yes' : 'NO'}`);
  }
  // Each of the workers that share a table has an engine of its own.
  const engineBytes = await Promise.all(page.workers().map(
    (w) => w.evaluate(() => (self.quenwellEngine ? self.quenwellEngine.HEAPU8.length : 0))));
  console.log(`engine memory (WebAssembly, after the table, each worker): ` +
              `${engineBytes.map((b) => (b / 2 ** 20).toFixed(0)).join(', ')} MiB`);
  const tasks = await page.evaluate(() => window.longTasks);
  console.log(`longest main-thread task (the last run, the download included): ` +
              `${tasks.length ? Math.round(Math.max(...tasks)) : 'none over 50'} ms`);
  console.log(`renderer peak memory (VmHWM): ${rendererPeakMB(browser.process().pid).toFixed(0)} MB`);
  await browser.close();
  fs.rmSync(table);
  fs.rmSync(nativeOut, { force: true });
}


// The table of bench/heating_vs_batch.sh, by the same script.
function makeHeatingTable(file, rows) {
  const script = path.join(__dirname, '..', '..', 'bench', 'make_table.py');
  const r = spawnSync('python3', [script, file, String(rows), '--th'], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error('make_table.py: ' + r.stderr);
}

function makeTable(file, rows) {
  let seed = 42;
  const rand = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
  const out = fs.openSync(file, 'w');
  let chunk = 'Sample,Tm-HH,Tm-ice,FIA\n';
  for (let i = 0; i < rows; ++i) {
    // inclusions as measured: within the ranges, one in fifty not
    const hh = -52 + 30.8 * rand();
    const ice = rand() < 0.02 ? hh - 5 * rand() : hh + -hh * rand();
    chunk += 'S' + i + ',' + hh.toFixed(1) + ',' + ice.toFixed(1) + ',F' + (i % 1000) + '\n';
    if (chunk.length > 1 << 20) { fs.writeSync(out, chunk); chunk = ''; }
  }
  fs.writeSync(out, chunk);
  fs.closeSync(out);
}

(async () => {
  for (const rows of rowCounts) await benchRows(rows);

  const browser = await launch();
  const page = await browser.newPage();
  const url = 'file://' + site + '/index.html';

  // Size of what a browser loads.
  let total = 0, gzipped = 0;
  for (const f of fs.readdirSync(site)) {
    const bytes = fs.readFileSync(path.join(site, f));
    total += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`  ${f}: ${(bytes.length / 1024).toFixed(1)} KiB`);
  }
  console.log(`page size: ${(total / 1024).toFixed(0)} KiB (${(gzipped / 1024).toFixed(0)} KiB gzipped)`);

  // Opening to the first calculation, against a blank page in the same folder.
  const blank = path.join(site, 'blank-bench.html');
  fs.writeFileSync(blank, '<!doctype html><title>blank</title>');
  const first = [], blankLoad = [], loaded = [];
  try {
    for (let i = 0; i < 7; ++i) {
      await page.goto('file://' + blank);
      blankLoad.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
      await page.goto(url);
      await page.waitForSelector('body[data-ready="true"]', { polling: 'mutation' });
      first.push(await page.evaluate(async () => {
        document.getElementById('tm-hh').value = '-25';
        document.getElementById('tm-ice').value = '-10';
        const out = document.getElementById('xnacl');
        const done = new Promise((resolve) => {
          const o = new MutationObserver(() => { if (out.value === '0.61') { o.disconnect(); resolve(); } });
          o.observe(out, { childList: true, characterData: true, subtree: true });
        });
        document.getElementById('calculator-form').requestSubmit();
        await done;
        return performance.now();
      }));
      loaded.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    }
  } finally {
    fs.unlinkSync(blank);
  }
  console.log(`blank page loaded: ${median(blankLoad).toFixed(0)} ms; Quenwell page loaded: ` +
              `${median(loaded).toFixed(0)} ms; first calculation shown: ${median(first).toFixed(0)} ms ` +
              '(medians of 7, from the start of navigation)');
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
})();
