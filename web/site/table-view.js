// The result table and the summary on the page: a page of rows at a time
// (and of columns, for a very wide table), the identity columns and the
// results first; the texts that say what the table holds.
'use strict';

import { $, count, optionElement } from './dom.js';
import { ask } from './engine-client.js';
import { current } from './state.js';

const PAGE_ROWS = 100;
const PAGE_COLUMNS = 50;

let pageStart = 0;
let columnStart = 0;

// The columns in the order shown: the identity columns (the group column,
// and the others before the first measurement), then the results, then
// the rest in the table's order. `roles` has a letter for each output
// column: 'r' a result, 'm' a measurement read, 'o' another column.
export function columnOrder(roles, header, group) {
  const firstMeasured = roles.indexOf('m');
  const identity = [], results = [], rest = [];
  for (let i = 0; i < roles.length; ++i) {
    if (roles[i] === 'r') results.push(i);
    else if (roles[i] === 'o' && (i < firstMeasured || (group !== '' && header[i] === group))) identity.push(i);
    else rest.push(i);
  }
  return { pinned: identity.concat(results), rest };
}

const countResults = (roles) => roles.split('').filter((r) => r === 'r').length;

// A row's reason as the page says it: the batch tool's options by the
// page's own controls.
function pageWords(text) {
  return text.replace(/--no-decimal-comma/g, 'Decimal mark: point')
    .replace(/--decimal-comma/g, 'Decimal mark: comma');
}

export function rowsText(rows, rejected) {
  const marked = ' (marked, with the reason under Warning)';
  if (rows === 0) return 'The table has a header and no rows: nothing to compute.';
  if (rows === 1) return '1 row, ' + (rejected === 0 ? 'computed.' : 'not computed' + marked + '.');
  if (rejected === 0) return count(rows) + ' rows, all computed.';
  return count(rows) + ' rows: ' + count(rows - rejected) + ' computed, ' + count(rejected) +
    ' not computed' + marked + '.';
}

// "N rows, comma-separated, decimal point" (a workbook: its worksheet
// for the delimiter): how the open table was read.
export function dialectText(rows, [delimiter, mark]) {
  const cells = current.table.workbook ? 'worksheet “' + $('worksheet').value + '”' : delimiter + '-separated';
  return (rows === 1 ? '1 row' : count(rows) + ' rows') + ', ' + cells + ', decimal ' + mark;
}

// A table's row and cells, with their roles: a narrow screen stacks each
// row (display: block), and some browsers (WebKit's) then leave a screen
// reader no table to read unless the roles are said.
function row() {
  const tr = document.createElement('tr');
  tr.setAttribute('role', 'row');
  return tr;
}
function cell(header) {
  const c = document.createElement(header ? 'th' : 'td');
  c.setAttribute('role', header ? 'columnheader' : 'cell');
  if (header) c.scope = 'col';
  return c;
}

// The summary's cells as the engine wrote them, the header first.
export function showSummary(rows) {
  const headRow = row();
  for (const name of rows[0]) {
    const th = cell(true);
    th.textContent = name;
    headRow.append(th);
  }
  $('summary-table').tHead.replaceChildren(headRow);
  const body = document.createDocumentFragment();
  for (const cells of rows.slice(1)) {
    const tr = row();
    cells.forEach((text, i) => {
      const td = cell(false);
      td.dataset.label = rows[0][i];
      td.textContent = text;
      tr.append(td);
    });
    body.append(tr);
  }
  $('summary-table').tBodies[0].replaceChildren(body);
  const paper = $('summary-style').value === 'paper';
  $('summary-hint-paper').hidden = !paper;
  $('summary-hint-full').hidden = paper;
  $('summary-area').hidden = false;
}

// The columns each list (by its id) holds now.
const listed = new Map();
// Columns listed in one task: a header of thousands fills three lists (one
// of them shown whole, Also summarise) without holding up the page.
const LIST_AT_ONCE = 250;

// Lists the header's columns as choices of the select `id` (a column
// option, such as the Group column, or a datalist of the names a field
// offers), after one that reads `noneText` unless it is null, LIST_AT_ONCE
// at a time. The columns chosen stay chosen when the new header has them.
// The list is a new element in place of the old (whose change events the
// page takes at its fieldset): emptying a select of thousands of options
// one by one takes the browser time that grows as their square.
export async function fillColumnChoices(id, columns, noneText) {
  // The same header again (other options): not listed anew.
  const before = listed.get(id) || [];
  if (columns.length === before.length && columns.every((c, i) => c === before[i])) return;
  listed.set(id, columns);
  // A task of its own for each list: letting a long one go takes long too.
  if (before.length > LIST_AT_ONCE) {
    await new Promise((resolve) => setTimeout(resolve, 0));
    if (listed.get(id) !== columns) return;  // another header meanwhile
  }
  const old = document.getElementById(id);
  const chosen = old.selectedOptions ? [...old.selectedOptions].map((o) => o.value) : [];
  const select = old.cloneNode(false);
  if (noneText !== null) select.append(optionElement('', noneText));
  old.replaceWith(select);
  for (let at = 0; at < columns.length; at += LIST_AT_ONCE) {
    if (at > 0) await new Promise((resolve) => setTimeout(resolve, 0));
    if (listed.get(id) !== columns) return;  // another header meanwhile
    select.append(...columns.slice(at, at + LIST_AT_ONCE).map((name) => optionElement(name)));
  }
  if (!select.selectedOptions) return;  // a datalist: names offered, none chosen
  for (const option of select.options) option.selected = chosen.includes(option.value) && option.value !== '';
  if (select.selectedIndex < 0 && noneText !== null) select.value = '';
}

// The columns shown: the identity columns and the results always, and of
// the others, when there are more than PAGE_COLUMNS of them, PAGE_COLUMNS
// at a time from `first` (thousands of cells a row would hold up the page).
function shownColumns(first) {
  const order = current.order;
  if (order.rest.length <= PAGE_COLUMNS) return order.pinned.concat(order.rest);
  return order.pinned.concat(order.rest.slice(first, first + PAGE_COLUMNS));
}

// A page of rows, from the worker that made them: the second worker's
// rows are counted from its first.
async function pageOf(shown, start, columns) {
  const split = shown.firstRows === undefined ? Infinity : shown.firstRows;
  const end = start + PAGE_ROWS;
  const first = await ask({ kind: 'page', first: start, count: Math.max(0, Math.min(end, split) - start),
                            columns });
  if (end <= split) return first;
  const from = Math.max(start, split);
  const second = await ask({ kind: 'page', first: from - split, count: end - from, columns }, null, true);
  return { header: first.header, rows: first.rows.concat(second.rows) };
}

export async function showPage(start, firstColumn = columnStart) {
  const shown = current.result;
  if (!shown) return;
  const order = current.order;
  const columns = shownColumns(firstColumn);
  const answer = await pageOf(shown, start, columns);
  if (current.result !== shown) return;  // another table or other options meanwhile
  pageStart = start;
  columnStart = firstColumn;
  const results = new Set(order.pinned.slice(order.pinned.length - countResults(shown.columns)));
  const names = ['Line'].concat(answer.header);
  const headRow = row();
  names.forEach((name, i) => {
    const th = cell(true);
    if (i > 0 && results.has(columns[i - 1])) th.className = 'result';
    th.textContent = name;
    headRow.append(th);
  });
  $('result-table').tHead.replaceChildren(headRow);
  const warningColumn = answer.header.indexOf('Warning');  // where the results put it
  const body = document.createDocumentFragment();
  for (const shownRow of answer.rows) {
    const tr = row();
    if (shownRow.rejected) tr.className = 'rejected';
    const line = cell(false);
    line.className = 'line';
    line.dataset.label = 'Line';
    line.textContent = String(shownRow.line);
    tr.append(line);
    shownRow.cells.forEach((text, i) => {
      const td = cell(false);
      if (results.has(columns[i])) td.className = i === warningColumn ? 'result warning' : 'result';
      else if (i === warningColumn) td.className = 'warning';
      td.dataset.label = answer.header[i];
      td.textContent = i === warningColumn ? pageWords(text) : text;
      tr.append(td);
    });
    body.append(tr);
  }
  $('result-table').tBodies[0].replaceChildren(body);
  const last = Math.min(start + PAGE_ROWS, shown.rows);
  $('page-info').textContent = shown.rows === 0 ? 'no rows'
    : start + 1 === last ? 'row ' + count(last) + ' of ' + count(shown.rows)
      : 'rows ' + count(start + 1) + '–' + count(last) + ' of ' + count(shown.rows);
  $('previous-page').disabled = start === 0;
  $('next-page').disabled = last >= shown.rows;
  const others = order.rest.length;
  $('column-pager').hidden = others <= PAGE_COLUMNS;
  if (others > PAGE_COLUMNS) {
    const lastColumn = Math.min(firstColumn + PAGE_COLUMNS, others);
    $('column-info').textContent = 'other columns ' + count(firstColumn + 1) + '–' + count(lastColumn) +
      ' of ' + count(others);
    $('previous-columns').disabled = firstColumn === 0;
    $('next-columns').disabled = lastColumn >= others;
  }
}

export function setUpTableView() {
  $('previous-columns').addEventListener('click',
    () => showPage(pageStart, Math.max(0, columnStart - PAGE_COLUMNS)));
  $('next-columns').addEventListener('click', () => showPage(pageStart, columnStart + PAGE_COLUMNS));
  $('previous-page').addEventListener('click', () => showPage(Math.max(0, pageStart - PAGE_ROWS)));
  $('next-page').addEventListener('click', () => showPage(pageStart + PAGE_ROWS));
}
