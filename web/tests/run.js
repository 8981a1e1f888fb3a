// The page's browser tests in Debian's Chromium, against quenwell-batch on the
// same tables: every test file here, in the order below, on helpers.js.
//
//   node run.js --site build-web/site --batch build/cli/quenwell-batch [--only TEXT]
//   node run.js --site build-web --page quenwell.html --screenshots DIR --batch ...
'use strict';

const fs = require('fs');
const { args, closeBrowser, option, scratch, startBrowser, tests } = require('./helpers.js');

const files = [
  'calculator.test.js',
  'reverse.test.js',
  'heating.test.js',
  'halite.test.js',
  'table.test.js',
  'workbook.test.js',
  'downloads.test.js',
  'long-table.test.js',
  'layout.test.js',
  'options.test.js',
];
for (const file of files) require('./' + file);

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
  await closeBrowser();
  fs.rmSync(scratch, { recursive: true, force: true });
  console.log(failed === 0 ? `all ${tests.length} browser tests passed` : `${failed} of ${tests.length} browser tests failed`);
  process.exit(failed === 0 ? 0 : 1);
})();
