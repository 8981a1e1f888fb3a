// The calculator: its results, warnings and keys.
'use strict';

const assert = require('assert/strict');
const {
  openPage, closePage, button, setText, value, test, calculate,
} = require('./helpers.js');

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
