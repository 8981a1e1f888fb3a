// Layout and reading: narrow screens and zoom, the results in sight, main-thread tasks, accessibility.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const {
  batch, scratch, runBatch, openPage, closePage, control, button, setText, value, tableOutcome,
  startTable, downloaded, openTable, pasteTable, setOptions, test, shots,
} = require('./helpers.js');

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

// The page stays responsive with a very wide or a long table: whatever the
// table's size, what it shows is one page of rows and columns, so the work
// of each step does not grow with the table. (How long the main thread's
// tasks take is measured by web/tests/bench.js, not asserted here.)
test('responsive: a very wide or a long table is shown a page of rows and columns at a time', async () => {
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
  // At most a page of rows (and the header) and a page of other columns
  // beside the results, once the last step's frame is drawn.
  const longest = async (what) => {
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
    const shown = await page.evaluate(() => ({
      rows: document.querySelectorAll('#result-table tr').length,
      cells: Math.max(0, ...[...document.querySelectorAll('#result-table tr')].map((r) => r.cells.length)),
    }));
    assert.ok(shown.rows <= 101 && shown.cells <= 57, what + ': ' + shown.rows + ' rows of up to ' +
              shown.cells + ' cells shown');
  };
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
