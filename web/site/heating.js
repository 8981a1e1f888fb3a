// The heating stage of one inclusion: density, Ph, the isochore's slope and
// the trapping values from Th and a salinity, as a table row gets them.
'use strict';

import { $ } from './dom.js';
import { ask } from './engine-client.js';

const OUTPUTS = ['heating-salinity-out', 'heating-density', 'heating-ph', 'heating-slope',
                 'heating-p-trap', 'heating-t-trap'];

export function setUpHeating() {
  $('heating-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    if ($('calculate').disabled) return;  // the engine is not ready
    const source = Number($('heating-source').value);
    const answer = await ask({
      kind: 'heating', source,
      a: source === 0 ? $('tm-hh').value : source === 1 ? $('heating-salinity').value : $('heating-halite').value,
      b: source === 0 ? $('tm-ice').value : '',
      th: $('heating-th').value, trapT: $('heating-trap-t').value, trapP: $('heating-trap-p').value,
      eos: $('heating-eos').value,
    });
    OUTPUTS.forEach((id, i) => { $(id).value = answer.cells[i]; });
    $('heating-note').textContent = answer.cells[6];
    document.body.dataset.heating = 'done';
  });
}
