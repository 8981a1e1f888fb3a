// What the page's table parts share: the table last given, the engine's
// answer for it as shown, and the downloads made of it.
'use strict';

export const current = {
  table: null,     // {blob, name, delimiter, pasted, workbook, decimalMark} of the table last given
  result: null,    // the engine's answer for it
  order: null,     // the result table's columns as shown: {pinned, rest}
  run: 0,          // the latest computation; older answers are dropped
  csvUrl: null,
  summaryUrl: null,
};
