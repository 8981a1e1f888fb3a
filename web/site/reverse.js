// From a composition: the Tm-HH and Tm-ice that give a target XNaCl and
// salinity, or why there are none.
'use strict';

import { $ } from './dom.js';
import { ask } from './engine-client.js';

export function setUpReverse() {
  $('reverse-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    if ($('find-temperatures').disabled) return;
    const answer = await ask({ kind: 'reverse', xNaCl: $('target-xnacl').value,
                               salinity: $('target-salinity').value });
    $('found-tm-hh').value = answer.tmHH;
    $('found-tm-ice').value = answer.tmIce;
    $('found-branch').value = answer.branch;
    $('reverse-reason').textContent = answer.reason;
    $('reverse-reason').hidden = answer.reason === '';
    document.body.dataset.reverse = answer.reason === '' ? 'found' : 'none';
  });
}
