// The table options: every one quenwell-batch takes is on the page, and
// each gives the tool's bytes.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const {
  batch, scratch, runBatch, openPage, closePage, control, setText, tableOutcome, startTable, downloaded,
  openTable, test,
} = require('./helpers.js');

// The options of quenwell-batch that are not table options: its files, and
// what it says of itself.
const NOT_TABLE_OPTIONS = ['output OUT', 'plot FILE', 'summary FILE', 'help', 'version'];

// The options --help lists: {name, argument}.
function toolOptions() {
  const help = spawnSync(batch, ['--help'], { encoding: 'utf8' }).stdout;
  const start = help.indexOf('\nOptions:\n');
  assert.ok(start > 0, 'no Options: in quenwell-batch --help');
  const section = help.slice(start, help.indexOf('\n\n', start + 1));
  return [...section.matchAll(/^ {2}(?:-[A-Za-z], | {4})--([a-z][a-z-]*)(?: ([A-Za-z][A-Za-z=]*))?/gm)]
    .map((m) => ({ name: m[1], argument: m[2] || '' }));
}

// The values the tool takes for an option of fixed choices, as its message
// for a value it does not take lists them ("must be a, b or c, not 'x'");
// null for any other option.
function toolChoices(name) {
  const input = path.join(scratch, 'choices.csv');
  fs.writeFileSync(input, 'Tm-HH,Tm-ice\n-30,-10\n');
  const r = spawnSync(batch, [input, '-o', path.join(scratch, 'choices-out.csv'), '--' + name, 'no such value'],
                      { encoding: 'utf8' });
  const m = /--[a-z-]+ must be (.*), not 'no such value'/.exec(r.stderr);
  if (!m) return null;
  const choices = m[1].replace(/ \([^)]*\)/g, '').split(/, | or /);
  return choices.every((c) => /^[a-z][a-z0-9-]*$/.test(c)) ? choices : null;
}

test('options: the page has every table option of quenwell-batch --help, and every choice of each', async () => {
  const options = toolOptions().filter((o) => !NOT_TABLE_OPTIONS.includes((o.name + ' ' + o.argument).trim()));
  // The tool's options as the page must know them, so that a new one fails here.
  assert.ok(options.length >= 20, 'quenwell-batch --help lists only ' + options.map((o) => o.name).join(', '));
  const page = await openPage();
  const lacking = await page.evaluate((names) =>
    names.filter((n) => !document.querySelector('[data-option~="' + n + '"]')), options.map((o) => o.name));
  assert.deepEqual(lacking, [], 'the page has no control for these options of quenwell-batch');
  for (const o of options.filter((option) => option.argument !== '')) {
    const choices = toolChoices(o.name);
    if (!choices) continue;
    // Each choice a value of the option's control; each diagram type a diagram.
    const offered = await page.evaluate((name) => {
      if (name === 'plot-type') return [...document.querySelectorAll('[data-plot-type]')].map((e) => e.dataset.plotType);
      const control = document.querySelector('[data-option~="' + name + '"]');
      return control.options ? [...control.options].map((e) => e.value) : [control.value];
    }, o.name);
    assert.deepEqual(choices.filter((c) => !offered.includes(c)), [], '--' + o.name + ': choices the page lacks');
  }
  await closePage(page);
});

// Tables for the options below: H2O-NaCl inclusions (Tm-ice, or Tm-halite
// where measured; one homogenizing by halite dissolution, Tm-halite > Th),
// and a table whose columns have names the tool does not find by itself.
const TABLES = {
  'h2o-nacl.csv': ['Sample,Tm-ice,Tm-halite,Th,Depth', 'A1,-5.2,,180.5,10', 'A2,-10.4,,210,12',
                   'H1,-22.0,250.5,320,14', 'H2,,180,240.2,15', 'H3,,300,200,16', 'bad,n.d.,,150,17'],
  'halite-named.csv': ['Sample,Tm-ice,Halite melt,T homog', 'A1,-5.2,,180.5', 'H1,,250.5,320',
                       'H3,,300,200'],
  'named.csv': ['FIA,HH first,Ice last,T homog,Depth', 'F1,-30.2,-10.1,150,3', 'F1,-29.8,-9.7,155,4',
                'F2,-25,-5,,5', 'F2,-60,-5,210,6'],
  'semicolon.csv': ['Tm-HH;Tm-ice;Note', '-30;-10;a,b', '-25.5;-5.5;c'],
};

// Each: the page's controls set (by label: a field's text or a select's
// choice), the tool's arguments for them, and the downloads compared
// besides the CSV (the button, the tool's option that writes the file, its
// --plot-type, and the options that apply to that file only).
const OPTION_CASES = [
  { table: 'h2o-nacl.csv', set: [['System', 'h2o-nacl']], args: ['--system', 'h2o-nacl'],
    downloads: [['Download summary CSV', '--summary'], ['Download Th–salinity SVG', '--plot']] },
  { table: 'h2o-nacl.csv', set: [['System', 'h2o-nacl'], ['Summary', 'paper']],
    args: ['--system', 'h2o-nacl'], downloads: [['Download summary CSV', '--summary', null, ['--summary-style', 'paper']]] },
  { table: 'h2o-nacl.csv', set: [['System', 'h2o-nacl'], ['Heating stage', true]],
    args: ['--system', 'h2o-nacl', '--heating'], downloads: [['Download isochore SVG', '--plot', 'isochores']] },
  { table: 'halite-named.csv', set: [['System', 'h2o-nacl'], ['Tm-halite column', 'Halite melt'],
                                     ['Th column', 'T homog'], ['Heating stage', true]],
    args: ['--system', 'h2o-nacl', '--halite', 'Halite melt', '--th', 'T homog', '--heating'] },
  { table: 'named.csv', set: [['Tm-HH column', 'HH first'], ['Tm-ice column', 'Ice last'], ['Group column', 'FIA'],
                              ['Also summarise', 'Depth']],
    args: ['--hh', 'HH first', '--ice', 'Ice last'],
    downloads: [['Download summary CSV', '--summary', null, ['--group', 'FIA', '--stat', 'Depth']],
                ['Download ternary SVG', '--plot', 'ternary', ['--group', 'FIA']]] },
  { table: 'named.csv', set: [['Tm-HH column', 'HH first'], ['Tm-ice column', 'Ice last'],
                              ['Diagram size (px)', '1200x700']],
    args: ['--hh', 'HH first', '--ice', 'Ice last'],
    downloads: [['Download SVG', '--plot', null, ['--plot-size', '1200x700']]] },
  { table: 'h2o-nacl.csv', set: [['System', 'h2o-nacl'], ['Diagram title', 'Veins \u2013 Q1'],
                                ["Axes' ranges of", 'th-salinity'], ['x axis (MIN:MAX)', '150:300'],
                                ['y axis (MIN:MAX)', '5:40']],
    args: ['--system', 'h2o-nacl'],
    downloads: [['Download Th–salinity SVG', '--plot', 'th-salinity',
                 ['--plot-title', 'Veins \u2013 Q1', '--plot-x', '150:300', '--plot-y', '5:40']]] },
  { table: 'semicolon.csv', set: [['Delimiter', 'semicolon'], ['Decimal mark', 'point']],
    args: ['--delimiter', 'semicolon', '--no-decimal-comma'] },
];

test('options: each table option set on the page gives the bytes of quenwell-batch with that option', async () => {
  for (const [name, lines] of Object.entries(TABLES)) fs.writeFileSync(path.join(scratch, name), lines.join('\n') + '\n');
  for (const c of OPTION_CASES) {
    const what = c.table + ' ' + c.args.join(' ');
    const input = path.join(scratch, c.table);
    const page = await openPage();
    // Set before the table comes, but for the choices of its columns, which
    // the page lists once it has read its header: set after, and computed again.
    const later = [];
    for (const [label, to] of c.set) {
      const field = await control(page, label);
      const kind = await field.evaluate((e) => e.type);
      if (kind === 'checkbox') await field.click();
      else if (!kind.startsWith('select')) await setText(page, label, to);
      else if (await field.evaluate((e, v) => [...e.options].some((o) => o.value === v), to)) await field.select(to);
      else later.push([label, to]);
    }
    await page.keyboard.press('Tab');
    let outcome = await openTable(page, input);
    for (const [label, to] of later) {
      await startTable(page);
      await (await control(page, label)).select(to);
      outcome = await tableOutcome(page);
    }
    assert.equal(outcome, 'done', what + ': ' + await page.$eval('#table-error', (e) => e.textContent));
    const expected = runBatch(input, c.args);
    assert.ok(expected.status === 0 || expected.status === 1, what + ': ' + expected.stderr);
    assert.ok((await downloaded(page, 'Download CSV')).bytes.equals(expected.bytes), what + ': the CSV differs');
    if (c.downloads) await page.waitForFunction(() => document.body.dataset.table === 'done');
    for (const [buttonText, option, type, more = []] of c.downloads || []) {
      const file = path.join(scratch, 'option-' + option.slice(2) + (option === '--plot' ? '.svg' : '.csv'));
      const r = spawnSync(batch, [input, '-o', path.join(scratch, 'option-table.csv'), ...c.args, option, file,
                                  ...(type ? ['--plot-type', type] : []), ...more], { encoding: 'utf8' });
      assert.ok(r.status === 0 || r.status === 1, what + ' ' + option + ': ' + r.stderr);
      const got = (await downloaded(page, buttonText)).bytes;
      assert.ok(got.equals(fs.readFileSync(file)), what + ': ' + buttonText + ' differs from ' + option);
    }
    // An H2O-NaCl table has none of the maps of the CaCl2-bearing system.
    if (c.args.includes('h2o-nacl')) {
      assert.deepEqual(await page.evaluate(() => ['xnacl-diagram-area', 'ternary-diagram-area']
        .map((id) => document.getElementById(id).hidden)), [true, true], what);
    }
    await closePage(page);
  }
});
