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
    $(d.pdfButton).addEventListener('click', () => { if (d.pdfUrl) download(d.pdfUrl, downloadName(d.type, 'pdf')); });
    $(d.pngButton).addEventListener('click', async () => {
      if (!d.url) return;
      const url = await pngOf(d);
      download(url, downloadName(d.type, 'png'));
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    });
  }
}

// The printed SVG drawn by the browser on a canvas of the diagram size
// (Diagram size, else 1050 px wide: a 3.5-inch column at 300 dpi), its
// height by the page's shape; white behind it, as the tool's PNG.
async function pngOf(d) {
  const size = /^\s*(\d+)\s*[xX]\s*(\d+)\s*$/.exec($('plot-size').value);
  const width = size ? Number(size[1]) : 1050;
  const height = Math.round(width * d.printedHeight / d.printedWidth);
  const image = new Image();
  image.src = d.url;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, width, height);
  context.drawImage(image, 0, 0, width, height);
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  return URL.createObjectURL(blob);
}
