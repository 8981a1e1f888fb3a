// The table part: a table opened, dropped or pasted, computed by the two
// workers with the options chosen, and its results, summary and diagrams
// shown as they come; Stop.
'use strict';

import { $, megabytes } from './dom.js';
import { clearDiagrams, showDiagram } from './diagrams.js';
import { ask, stopFigures, stopFiguresStage, stopTable } from './engine-client.js';
import { TABLE_OPTIONS, markControls, optionPairs } from './options.js';
import { current } from './state.js';
import { columnOrder, dialectText, fillColumnChoices, rowsText, showPage, showSummary } from './table-view.js';

// The controls that choose among the header's columns, and what each says
// for none (null: no such choice): the Group column, Also summarise, and
// the names the column fields offer (header-columns).
const COLUMN_CONTROLS = { group: 'none', stat: null, 'header-columns': null };

// Where a table is split between the two workers, as a share of its
// bytes: the second also parses the rows before it (to find where its
// rows start), then makes the diagrams and summary in a pass of its own.
const SPLIT_AT = 0.55;

export function showTableError(text) {
  const box = $('table-error');
  box.textContent = text;
  box.hidden = false;
}

// Which table is open, and how it was read once it was.
function showOpenTable(details) {
  $('open-name').textContent = current.table.pasted ? 'the pasted table' : current.table.name;
  $('open-details').textContent = details === '' ? '' : '— ' + details;
  $('open-table-info').hidden = false;
}

// The options set on the page for the table: the pairs the engine reads
// (options.js), and what the page itself needs of them.
function options() {
  const pairs = optionPairs($);
  const table = current.table;
  // A workbook's worksheet comes comma-separated unless a delimiter is chosen.
  if (table && table.workbook && !pairs.some(([n]) => n === 'delimiter')) pairs.push(['delimiter', 'comma']);
  // A pasted table's decimal mark, as its cells are written, unless one is chosen.
  if ($('decimal-mark').value === '' && table && table.decimalMark === ',') pairs.push(['decimal-comma', '1']);
  const given = (name) => pairs.some(([n]) => n === name);
  const valueOf = (name) => (pairs.find(([n]) => n === name) || ['', ''])[1];
  return {
    options: pairs,
    reverse: given('reverse'),
    group: valueOf('group'),
    consistency: pairs.filter(([n]) => n === 'consistency').map(([, v]) => v).join(', '),
    decimalMark: given('decimal-comma') ? ',' : given('no-decimal-comma') ? '.' : '',
  };
}

function clearResults() {
  $('results').hidden = true;
  $('diagram-section').hidden = true;
  $('summary-area').hidden = true;
  $('table-error').hidden = true;
  $('table-notice').hidden = true;
  for (const url of [current.csvUrl, current.summaryUrl]) if (url) URL.revokeObjectURL(url);
  current.csvUrl = current.summaryUrl = null;
  clearDiagrams();
  current.result = null;
  current.order = null;
}

// Options chosen for the last table that the new one has no column for
// are taken away, and the page says which.
function dropOptions(dropped, chosen) {
  const said = [];
  if (dropped.group) {
    $('group').value = '';
    said.push('Group column “' + chosen.group + '”');
  }
  if (dropped.heating) {
    $('heating').checked = false;
    said.push('Heating stage');
  }
  if (dropped.consistency.length > 0) {
    const kept = chosen.consistency.split(/[,;]/).map((w) => w.trim())
      .filter((w) => w !== '' && !dropped.consistency.includes(w));
    $('consistency').value = kept.join(', ');
    for (const width of dropped.consistency) said.push('Consistency “' + width + '”');
  }
  const note = $('options-note');
  note.textContent = said.length === 0 ? ''
    : 'Cleared, as this table has no column for it: ' + said.join('; ') + '.';
  note.hidden = said.length === 0;
}

// The stage being shown: the progress bar and Stop, or neither.
function showStage(running) {
  $('progress').hidden = !running;
  $('stop').hidden = !running;
}

// Why a table's request failed, in the page's words.
function failureText(error) {
  const size = megabytes(current.table.blob.size);
  if (error.engineLost) {
    return 'this table (' + size + ') is too large for the ' +
      'page: the browser gives it too little memory. quenwell-batch, installed with the desktop ' +
      'calculator, computes tables of any length.';
  }
  if (error.unreadable) {
    return 'the browser could not read this file (' + size + '). ' +
      'quenwell-batch, installed with the desktop calculator, computes tables of any length.';
  }
  return error.message;
}

// The figures stage so far: its progress, and the summary and diagrams
// made, each shown as it comes.
function showFiguresSoFar(state) {
  $('progress').value = state.fraction;
  for (const m of state.arrived.splice(0)) {
    if (m.summary) {
      current.summaryUrl = URL.createObjectURL(new Blob([m.summaryCsv], { type: 'text/csv' }));
      showSummary(m.summary);
    } else {
      showDiagram(m.diagram);
    }
  }
}

// `fresh`: a new table, which the options of the last may not fit.
async function compute(fresh = false) {
  const table = current.table;
  if (!table) return;
  const thisRun = ++current.run;
  const stale = () => thisRun !== current.run;
  delete document.body.dataset.csv;
  stopTable();
  clearResults();
  $('options-note').hidden = true;
  showOpenTable('');
  const chosen = options();
  const progress = $('progress');
  const status = $('table-status');
  document.body.dataset.table = 'computing';
  showStage(true);
  progress.value = 0;
  if (table.workbook && !await readWorksheet(chosen, thisRun)) return;
  status.textContent = 'Computing the table …';
  let answer;
  // Performance measures 'page: …', for bench/web_bench.sh.
  performance.clearMeasures();
  const asked = performance.now();
  // A pasted table's diagrams are titled with what it is, "pasted table".
  const request = { blob: table.blob, name: table.name, fit: fresh, options: chosen.options };
  // Two workers share the table: the first makes the CSV's rows that start
  // before `split` (a byte offset), the second the rest, then the summary
  // and the diagrams. Its part comes first (`partReady`), or its failure;
  // then how far its figures are, and each one as it is made, which wait
  // in `arrived` until the table is shown.
  let partReady = null, figuresAsked = null;
  const figuresState = { fraction: 0, arrived: [], shown: false };
  if (!chosen.reverse) {
    request.split = Math.floor(table.blob.size * SPLIT_AT);
    let takePart;
    partReady = new Promise((resolve) => { takePart = resolve; });
    figuresAsked = ask(Object.assign({ kind: 'figures' }, request), (m) => {
      if (m.part) takePart(m.part);
      if (stale()) return;
      if (m.fraction !== undefined) figuresState.fraction = m.fraction;
      if (m.summary || m.diagram) figuresState.arrived.push(m);
      if (figuresState.shown) showFiguresSoFar(figuresState);
    }, true)
      .catch((error) => ({ ok: false, line: 0, error: failureText(error) }))
      .then((made) => {
        if (!made.ok && !made.stopped) takePart({ failed: made });
        return made;
      });
  }
  try {
    answer = await ask(Object.assign({ kind: 'table' }, request),
      (m) => {
        if (stale()) return;
        progress.value = m.total > 0 ? m.done / m.total : 0;
        status.textContent = 'Computing the table: ' + String(m.rows) + ' rows …';
      });
  } catch (error) {
    answer = { ok: false, line: 0, error: failureText(error) };
  }
  const part = answer.ok && partReady ? await partReady : null;
  if (part && part.failed) answer = part.failed;  // an error in the second part's rows
  if (stale()) return;
  showStage(false);
  if (answer.dropped) dropOptions(answer.dropped, chosen);
  if (!answer.ok) {
    stopFigures();
    status.textContent = '';
    showOpenTable('not computed, see the message below');
    showTableError(answer.line > 0 ? table.name + ':' + answer.line + ': ' + answer.error
                                   : table.name + ': ' + answer.error);
    document.body.dataset.table = 'error';
    return;
  }
  const result = part === null ? answer : Object.assign({}, answer, {
    rows: answer.rows + part.rows,
    rejected: answer.rejected + part.rejected,
    csv: new Blob([answer.csv, part.csv], { type: 'text/csv' }),
    firstRows: answer.rows,  // those the first worker pages, the rest the second
  });
  current.result = result;
  current.order = columnOrder(answer.columns, answer.header, chosen.group);
  const answered = performance.now();
  performance.measure('page: asked to answered', { start: asked, end: answered });
  status.textContent = '';
  showOpenTable(dialectText(result.rows, answer.dialect));
  const notices = answer.notices || [];
  $('table-notice').textContent = notices.map((n) => table.name + ': ' + n).join('\n');
  $('table-notice').hidden = notices.length === 0;
  // The header's columns, for the options that name one.
  for (const [id, none] of Object.entries(COLUMN_CONTROLS)) {
    await fillColumnChoices(id, answer.header.slice(0, answer.width), none);
    if (stale()) return;
  }
  // The table first, ready to download; its summary and diagrams after.
  $('result-summary').textContent = rowsText(result.rows, result.rejected);
  current.csvUrl = URL.createObjectURL(new Blob([result.csv], { type: 'text/csv' }));
  $('results').hidden = false;
  await showPage(0, 0);
  if (stale()) return;
  document.body.dataset.csv = 'ready';
  const shown = performance.now();
  performance.measure('page: choices and first rows shown', { start: answered, end: shown });
  if (!chosen.reverse) {
    // The figures stage: how far it is, and Stop, as for the table.
    document.body.dataset.table = 'figures';
    status.textContent = 'Making the summary and the diagrams …';
    showStage(true);
    figuresState.shown = true;
    showFiguresSoFar(figuresState);
    const made = await figuresAsked;
    if (stale()) return;
    showStage(false);
    status.textContent = '';
    if (made.stopped) {
      status.textContent = 'Stopped: the table is whole; the summary and diagrams not shown were not made.';
      document.body.dataset.table = 'figures-stopped';
      return;
    }
    if (!made.ok) {
      showTableError(table.name + ': ' + made.error);
      document.body.dataset.table = 'error';
      return;
    }
    performance.measure('page: summary and diagrams shown', { start: shown });
  }
  document.body.dataset.table = 'done';
}

// A workbook's worksheet becomes the table's CSV in the worker, read
// again when another worksheet or decimal mark is chosen; false when it
// cannot be read (the page says why) or another table came meanwhile.
async function readWorksheet(chosen, thisRun) {
  const table = current.table;
  // Its cells as the tool reads them: numbers in the table's decimal mark,
  // which a semicolon makes a comma unless one is chosen.
  const delimiter = { semicolon: ';', tab: '\t' }[$('delimiter').value] || ',';
  const wanted = { worksheet: $('worksheet').value, delimiter,
                   decimalComma: chosen.decimalMark === '' ? delimiter === ';' : chosen.decimalMark === ',' };
  const key = JSON.stringify(wanted);
  if (table.workbook.key === key) return true;
  $('table-status').textContent = 'Reading ' + table.name + ' …';
  let read;
  try {
    read = await ask(Object.assign({ kind: 'workbook', blob: table.workbook.file, name: table.name }, wanted));
  } catch (error) {
    read = { ok: false, line: 0, error: failureText(error) };
  }
  if (thisRun !== current.run) return false;
  if (!read.ok) {
    $('progress').hidden = true;
    $('stop').hidden = true;
    $('table-status').textContent = '';
    showTableError(read.line > 0 ? table.name + ':' + read.line + ': ' + read.error
                                 : table.name + ': ' + read.error);
    document.body.dataset.table = 'error';
    return false;
  }
  table.blob = read.csv;
  table.workbook.key = key;
  const select = $('worksheet');
  select.replaceChildren(...read.worksheetNames.map((name) => {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    return option;
  }));
  select.value = read.worksheetName;
  $('worksheet-field').hidden = false;
  return true;
}

async function openFile(file) {
  if (!file) return;
  // The pasted text is another table's.
  $('paste-table').value = '';
  // The worker reads the file itself, a slice at a time: no copy here. A
  // workbook's worksheet comes as comma-separated CSV (readWorksheet).
  const workbook = /\.(xlsx|ods)$/i.test(file.name);
  current.table = { blob: file, name: file.name, pasted: false, workbook: workbook ? { file, key: null } : null };
  $('worksheet').replaceChildren();
  $('worksheet-field').hidden = true;
  $('mark-note').hidden = true;
  await compute(true);
}

async function computePasted() {
  const text = $('paste-table').value;
  if (text.trim() === '') {
    clearResults();
    showTableError('The box is empty: paste cells copied from a spreadsheet, header row first.');
    return;
  }
  // Its delimiter is found from its header as a file's is; its decimal
  // mark, unless chosen, as its delimiter says or, with tabs, as its
  // cells are written (a spreadsheet in a comma locale copies "-28,4").
  const table = { blob: new Blob([text]), name: 'pasted table', pasted: true };
  current.table = table;
  $('worksheet-field').hidden = true;
  // The table running now ends first: the worker answers the question
  // below only after it, and it is no longer wanted.
  ++current.run;
  stopTable();
  const note = $('mark-note');
  note.hidden = true;
  if ($('decimal-mark').value === '') {
    // The running table ends now (its answer is dropped): the worker
    // answers in turn, not after it.
    ++current.run;
    stopTable();
    const { mark } = await ask({ kind: 'paste-mark', text: text.slice(0, 1 << 16) });
    if (mark === ',') {
      table.decimalMark = ',';
      note.textContent = 'Read with decimal commas, as the pasted cells are written; ' +
        'Decimal mark chooses another.';
      note.hidden = false;
    }
  }
  compute(true);
}

function stop() {
  // The figures stage: its worker stops between two steps and keeps the
  // table's rows it pages; the table stays.
  if (stopFiguresStage()) {
    $('stop').hidden = true;
    $('table-status').textContent = 'Stopping …';
    return;
  }
  ++current.run;
  if (!stopTable()) return;
  clearResults();
  showStage(false);
  $('table-status').textContent = 'Stopped.';
  document.body.dataset.table = 'stopped';
}

export function setUpTable() {
  $('open-table').addEventListener('change', (event) => {
    const file = event.target.files[0];
    // Emptied, so that opening the same file again (edited, say) reads it
    // again; the page names the open table itself.
    event.target.value = '';
    openFile(file);
  });
  $('compute-pasted').addEventListener('click', computePasted);
  $('stop').addEventListener('click', stop);
  $('worksheet').addEventListener('change', () => compute(true));
  markControls($);
  // Another option computes the table again; another worksheet reads it again.
  // (Taken at their fieldset: the lists of columns are new elements for each header.)
  const controls = new Set(TABLE_OPTIONS.filter((o) => o.engine !== false).map((o) => o.control));
  $('table-options').addEventListener('change', (event) => { if (controls.has(event.target.id)) compute(); });

  const zone = $('drop-zone');
  // A file dropped anywhere else must not make the browser leave the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('over');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('over'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('over');
    openFile(event.dataTransfer.files[0]);
  });
}
