// The calculator: Tm-HH and Tm-ice in, XNaCl and the salinity out, and the
// warnings of a broken range rule in a dialog.
'use strict';

import { $ } from './dom.js';
import { ask } from './engine-client.js';

export function setUpCalculator() {
  const dialog = $('warnings');

  function showWarnings(warnings) {
    $('warning-list').replaceChildren(...warnings.map((text) => {
      const item = document.createElement('li');
      item.textContent = text;
      return item;
    }));
    dialog.showModal();
    $('warnings-ok').focus();
  }

  $('warnings-ok').addEventListener('click', () => dialog.close());

  // A field with no number: once the message is closed, its text is
  // selected for typing over, as the desktop calculator does.
  let refusedField = null;
  dialog.addEventListener('close', () => {
    if (refusedField) refusedField.select();
    refusedField = null;
  });

  $('calculator-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    if ($('calculate').disabled || dialog.open) return;
    const answer = await ask({ kind: 'calc', hh: $('tm-hh').value, ice: $('tm-ice').value });
    $('xnacl').value = answer.xNaCl;
    $('salinity').value = answer.salinity;
    refusedField = answer.notANumber ? $(answer.notANumber) : null;
    if (answer.warnings.length > 0) showWarnings(answer.warnings);
    document.body.dataset.calculated = 'true';
  });
}
