// The table options: every one quenwell-batch takes is on the page, and
// each gives the tool's bytes.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { batch, scratch, openPage, closePage, test } = require('./helpers.js');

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
