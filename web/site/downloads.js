// The downloads of a table: its CSV, its summary and its diagrams, named
// after the table.
'use strict';

import { $ } from './dom.js';
import { diagrams } from './diagrams.js';
import { current } from './state.js';

function download(url, name) {
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
}

// A download's name: the table's, without its extension, and what it is
// ("results", "summary", or the diagram's type as quenwell-batch
// --plot-type names it).
function downloadName(what, extension) {
  const table = current.table;
  const base = table.pasted ? 'pasted-table' : table.name.replace(/\.[^.]*$/, '');
  return base + '-' + what + '.' + extension;
}

export function setUpDownloads() {
  $('download-csv').addEventListener('click', () => {
    if (current.csvUrl) download(current.csvUrl, downloadName('results', 'csv'));
  });
  $('download-summary').addEventListener('click', () => {
    if (current.summaryUrl) download(current.summaryUrl, downloadName('summary', 'csv'));
  });
  for (const d of Object.values(diagrams)) {
    $(d.button).addEventListener('click', () => { if (d.url) download(d.url, downloadName(d.type, 'svg')); });
  }
}
