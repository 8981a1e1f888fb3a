// The page: its parts set up on their controls, and the worker that runs
// the engine started. Every text from the engine or from a table goes into
// the page as text (textContent, value), never as markup.
'use strict';

import { setUpCalculator } from './calculator.js';
import { setUpDiagrams } from './diagrams.js';
import { $ } from './dom.js';
import { setUpDownloads } from './downloads.js';
import { startEngine } from './engine-client.js';
import { setUpHeating } from './heating.js';
import { missingFromPage } from './options.js';
import { setUpReverse } from './reverse.js';
import { setUpTable, showTableError } from './table.js';
import { setUpTableView } from './table-view.js';

setUpCalculator();
setUpReverse();
setUpHeating();
setUpTable();
setUpTableView();
setUpDiagrams();
setUpDownloads();

startEngine((engineOptions) => {
  // A table option of the engine the page has no control for is a fault of
  // the page: said where its tests look.
  const missing = missingFromPage(engineOptions);
  if (missing.length > 0) console.error('The page has no control for the table options ' + missing.join(', '));
  $('calculate').disabled = false;
  $('find-temperatures').disabled = false;
  document.body.dataset.ready = 'true';
}, (message) => showTableError('The calculation engine could not start: ' + message));
