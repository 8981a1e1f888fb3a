// The table's diagrams on the page: their printed SVG (downloaded, the
// bytes of quenwell-batch --plot), and the one the screen shows, laid out
// again for a narrow screen.
'use strict';

import { $ } from './dom.js';
import { ask } from './engine-client.js';
import { DIAGRAM_TYPES } from './options.js';
import { current } from './state.js';

// By the key of the worker's messages: the diagram type (DIAGRAM_TYPES),
// the printed SVG's URL and the one shown.
export const diagrams = Object.fromEntries(DIAGRAM_TYPES.map((d) => [d.key, Object.assign({
  url: null, shownUrl: null, pdfUrl: null,
}, d)]));

export function clearDiagrams() {
  for (const d of Object.values(diagrams)) {
    for (const url of new Set([d.url, d.shownUrl, d.pdfUrl])) if (url) URL.revokeObjectURL(url);
    d.url = d.shownUrl = d.pdfUrl = null;
    d.pageWidth = 0;
    $(d.img).removeAttribute('src');
    $(d.area).hidden = true;
  }
}

// A diagram the worker made, {key, svg}: shown, unless it is empty.
export function showDiagram({ key, svg, pdf }) {
  if (svg === '') return;
  const d = diagrams[key];
  d.url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
  d.pdfUrl = pdf && pdf.byteLength > 0 ? URL.createObjectURL(new Blob([pdf], { type: 'application/pdf' })) : null;
  d.shownUrl = d.url;
  [, d.printedWidth, d.printedHeight] = /viewBox="0 0 ([0-9.]+) ([0-9.]+)"/.exec(svg).map(Number);
  $(d.img).src = d.url;
  $(d.area).hidden = false;
  $('diagram-section').hidden = false;
  fitDiagram(key);
}

// A diagram is laid out for print, on a page a column wide (its SVG's
// viewBox, in points) with text of 6 to 8 points. Shown so narrow that
// 6 points would be under 10 CSS pixels, it is shown laid out on a
// narrower page instead (the engine keeps it wide enough for its axes),
// with the same point sizes, so larger for its width. The download stays
// the printed diagram.
const SCREEN_TEXT_RATIO = 0.6;  // points of page per CSS pixel shown: 6 pt text at 10 px

function screenPageWidth(d) {
  const fitting = Math.floor(SCREEN_TEXT_RATIO * d.shownPx / 10) * 10;
  return fitting >= d.printedWidth || !d.shownPx ? d.printedWidth : fitting;
}

async function fitDiagram(key) {
  const d = diagrams[key];
  const shown = current.result;
  if (!d.url || !shown) return;
  const pageWidth = screenPageWidth(d);
  if (pageWidth === (d.pageWidth || d.printedWidth)) return;
  d.pageWidth = pageWidth;
  let url = d.url;
  if (pageWidth !== d.printedWidth) {
    const answer = await ask({ kind: 'screen', diagram: key, pageWidth, name: current.table.name }, null, true);
    if (current.result !== shown || d.pageWidth !== pageWidth || answer.svg === '') return;
    url = URL.createObjectURL(new Blob([answer.svg], { type: 'image/svg+xml' }));
  }
  if (d.shownUrl !== d.url) URL.revokeObjectURL(d.shownUrl);
  d.shownUrl = url;
  $(d.img).src = url;
  $(d.img).dataset.pageWidth = String(pageWidth);
}

// How wide each diagram is shown (as the style makes it, whatever its
// picture), told after the page is laid out, so that asking forces no
// layout of its own: when it first shows, and when the window changes.
export function setUpDiagrams() {
  const shownWidths = new ResizeObserver((entries) => {
    for (const entry of entries) {
      const key = Object.keys(diagrams).find((k) => diagrams[k].img === entry.target.id);
      diagrams[key].shownPx = entry.contentRect.width;
      fitDiagram(key);
    }
  });
  for (const d of Object.values(diagrams)) shownWidths.observe($(d.img));
}
