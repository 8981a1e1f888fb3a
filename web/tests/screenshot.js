// Renders docs/web.png: the page in headless Chromium with docs/inclusions.csv
// opened, grouped by Sample: its results, from the table's rows to its
// diagram (a calculation, Tm-HH -25 and Tm-ice -10, is made first, as a user
// would).   node screenshot.js --site build-web/site --out docs/web.png
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
const option = (name) => args[args.indexOf(name) + 1];
const site = path.resolve(option('--site'));
const out = path.resolve(option('--out'));
const table = path.resolve(__dirname, '../../docs/inclusions.csv');

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quenwell-shot-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--hide-scrollbars'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1100, height: 1500 });
    await page.goto('file://' + site + '/index.html');
    await page.waitForSelector('body[data-ready="true"]');
    const byLabel = (text) => page.evaluateHandle((t) => [...document.querySelectorAll('label')]
      .find((l) => l.textContent.trim() === t).control, text);
    for (const [label, text] of [['Tm-HH', '-25'], ['Tm-ice', '-10']]) {
      const field = await byLabel(label);
      await field.click({ clickCount: 3 });
      await field.type(text);
    }
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('xnacl').value === '0.61');
    await (await byLabel('Open a table')).uploadFile(table);
    await page.waitForFunction(() => document.body.dataset.table === 'done');
    await page.evaluate(() => { delete document.body.dataset.table; });
    await (await byLabel('Group column')).select('Sample');
    await page.waitForFunction(() => document.body.dataset.table === 'done');
    await page.waitForFunction(() => document.getElementById('diagram').complete);
    await page.evaluate(() => document.activeElement.blur());
    // From the results' first line to the diagram's foot.
    const clip = await page.evaluate(() => {
      const top = document.getElementById('results').getBoundingClientRect().top + window.scrollY - 16;
      const bottom = document.getElementById('diagram').getBoundingClientRect().bottom + window.scrollY + 16;
      return { x: 0, y: Math.max(0, top), width: 1100, height: Math.min(1500, bottom - top) };
    });
    await page.screenshot({ path: out, clip, captureBeyondViewport: true });
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log('wrote ' + path.relative(process.cwd(), out));
})();
