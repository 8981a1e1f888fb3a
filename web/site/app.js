// The page: moves text between the controls and the worker, which runs the
// engine. Every text from the engine or from a table goes into the page as
// text (textContent, value), never as markup.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const PAGE_ROWS = 100;
  const PAGE_COLUMNS = 50;
  // Where a table is split between the two workers, as a share of its
  // bytes: the second also parses the rows before it (to find where its
  // rows start), then makes the diagrams and summary in a pass of its own.
  const SPLIT_AT = 0.55;

  // The worker comes from a blob, so the page also works from file://,
  // where a browser refuses to start a worker from a file. A table being
  // computed is stopped by ending its worker and starting another: the
  // engine works through a table without looking up.
  const workerUrl = URL.createObjectURL(new Blob([self.QuenwellWorkerSource], { type: 'text/javascript' }));
  const pending = new Map();
  let nextId = 1;
  let worker = null;
  let tableRequest = 0;   // the id of the table being computed, 0 when none
  // A second worker makes a table's diagrams and summary meanwhile.
  let figuresWorker = null;
  let figuresRequest = 0;

  function startWorker() {
    worker = new Worker(workerUrl);
    worker.onmessage = onAnswer;
  }

  // Asks the worker, or the figures' worker when `toFigures`.
  function ask(request, onProgress, toFigures = false) {
    const id = nextId++;
    if (request.kind === 'table') tableRequest = id;
    if (toFigures) {
      if (request.kind === 'figures') figuresRequest = id;
      if (!figuresWorker) {
        figuresWorker = new Worker(workerUrl);
        figuresWorker.onmessage = onAnswer;
      }
    }
    const message = Object.assign({ id }, request);
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject, onProgress, message, toFigures });
      (toFigures ? figuresWorker : worker).postMessage(message);
    });
  }

  // Ends the figures' worker while it makes a table's figures, or when
  // `always`, idle too.
  function stopFigures(always = false) {
    if (!figuresRequest && !always) return;
    if (figuresRequest) {
      pending.get(figuresRequest).reject(new Error('stopped'));
      pending.delete(figuresRequest);
      figuresRequest = 0;
    }
    if (figuresWorker) figuresWorker.terminate();
    figuresWorker = null;
  }

  // Ends the table being computed, if any, with both its workers; true when
  // there was one (the first worker's part may be done, the second's not).
  function stopTable() {
    const running = tableRequest !== 0 || figuresRequest !== 0;
    stopFigures(tableRequest !== 0);
    if (!tableRequest) return running;
    pending.get(tableRequest).reject(new Error('stopped'));
    pending.delete(tableRequest);
    restartWorker();
    return true;
  }

  function restartWorker() {
    worker.terminate();
    tableRequest = 0;
    startWorker();
    // Anything else asked meanwhile (a calculation) goes to the new worker.
    for (const waiter of pending.values()) if (!waiter.toFigures) worker.postMessage(waiter.message);
  }

  function onAnswer(event) {
    const m = event.data;
    if (m.kind === 'ready') {
      $('calculate').disabled = false;
      $('find-temperatures').disabled = false;
      document.body.dataset.ready = 'true';
      return;
    }
    if (m.kind === 'broken') {
      showTableError('The calculation engine could not start: ' + m.message);
      return;
    }
    const waiter = pending.get(m.id);
    if (!waiter) return;
    if (m.kind === 'progress') {
      if (waiter.onProgress) waiter.onProgress(m);
      return;
    }
    pending.delete(m.id);
    if (m.id === tableRequest) tableRequest = 0;
    if (m.id === figuresRequest) figuresRequest = 0;
    if (m.failed) {
      const error = new Error(m.failed);
      error.engineLost = m.engineLost;
      error.unreadable = m.unreadable;
      if (m.engineLost && waiter.toFigures) {
        figuresWorker.terminate();
        figuresWorker = null;
      } else if (m.engineLost) {
        restartWorker();
      }
      waiter.reject(error);
    } else {
      waiter.resolve(m);
    }
  }

  startWorker();

  // ---- Calculator -------------------------------------------------------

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

  // ---- From a composition -----------------------------------------------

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

  // ---- Heating stage of one inclusion -----------------------------------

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
    const ids = ['heating-salinity-out', 'heating-density', 'heating-ph', 'heating-slope',
                 'heating-p-trap', 'heating-t-trap'];
    ids.forEach((id, i) => { $(id).value = answer.cells[i]; });
    $('heating-note').textContent = answer.cells[6];
    document.body.dataset.heating = 'done';
  });

  // ---- Table ------------------------------------------------------------

  let table = null;       // {blob, name, delimiter} of the table last given
  let result = null;      // the engine's answer for it
  let csvUrl = null, svgUrl = null, summaryUrl = null, thSvgUrl = null, isochoreSvgUrl = null;
  let pageStart = 0;
  let columnStart = 0;
  let run = 0;            // the latest computation; older answers are dropped

  function showTableError(text) {
    const box = $('table-error');
    box.textContent = text;
    box.hidden = false;
  }

  function options() {
    const digitsText = $('digits').value.trim();
    if (!/^[0-9]{1,2}$/.test(digitsText) || Number(digitsText) > 17) {
      return { error: "Digits must be a whole number from 0 to 17, not '" + digitsText + "'" };
    }
    // The heating stage as quenwell-batch --heating [--eos MODEL] [--trap-t T] [--trap-p P].
    const heating = $('heating').checked;
    return { digits: Number(digitsText), sigma: $('sigma').value, group: $('group').value,
             consistency: $('consistency').value, reverse: $('reverse-table').checked, heating,
             tmHHMaximum: $('tm-hh-maximum').checked,
             trapT: heating ? $('trap-t').value.trim() : '', trapP: heating ? $('trap-p').value.trim() : '',
             eos: heating ? $('eos').value : '',
             decimalMark: { point: '.', comma: ',' }[$('decimal-mark').value] ||
                          (table && table.decimalMark) || '',
             summaryStyle: $('summary-style').value };
  }

  function clearResults() {
    $('results').hidden = true;
    $('diagram-section').hidden = true;
    $('summary-area').hidden = true;
    $('th-diagram-area').hidden = true;
    $('isochore-diagram-area').hidden = true;
    $('table-error').hidden = true;
    $('table-notice').hidden = true;
    for (const url of [csvUrl, svgUrl, summaryUrl, thSvgUrl, isochoreSvgUrl]) if (url) URL.revokeObjectURL(url);
    csvUrl = svgUrl = summaryUrl = thSvgUrl = isochoreSvgUrl = null;
    result = null;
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

  // `fresh`: a new table, which the options of the last may not fit.
  async function compute(fresh = false) {
    if (!table) return;
    const thisRun = ++run;
    delete document.body.dataset.csv;
    stopTable();
    clearResults();
    $('options-note').hidden = true;
    const chosen = options();
    if (chosen.error) {
      showTableError(chosen.error);
      document.body.dataset.table = 'error';
      return;
    }
    const progress = $('progress');
    const status = $('table-status');
    document.body.dataset.table = 'computing';
    progress.hidden = false;
    $('stop').hidden = false;
    progress.value = 0;
    if (table.workbook && !await readWorksheet(chosen, thisRun)) return;
    status.textContent = 'Computing ' + table.name + ' …';
    let answer;
    // Performance measures 'page: …', for bench/web_bench.sh.
    performance.clearMeasures();
    const asked = performance.now();
    // A pasted table's diagrams are titled with what it is, "pasted table".
    const request = Object.assign({ blob: table.blob, delimiter: table.delimiter,
                                    name: table.name, fit: fresh }, chosen);
    // Two workers share the table: the first makes the CSV's rows that start
    // before `split` (a byte offset), the second the rest, then the diagrams
    // and summary. Its part comes first (`partReady`), or its failure.
    let partReady = null, figuresAsked = null;
    if (!chosen.reverse) {
      request.split = Math.floor(table.blob.size * SPLIT_AT);
      let takePart;
      partReady = new Promise((resolve) => { takePart = resolve; });
      figuresAsked = ask(Object.assign({ kind: 'figures' }, request), (m) => takePart(m.part), true)
        .catch((error) => ({ ok: false, line: 0, error: failureText(error) }))
        .then((made) => {
          if (!made.ok) takePart({ failed: made });
          return made;
        });
    }
    try {
      answer = await ask(Object.assign({ kind: 'table' }, request),
        (m) => {
          if (thisRun !== run) return;
          progress.value = m.total > 0 ? m.done / m.total : 0;
          status.textContent = 'Computing ' + table.name + ': ' + m.rows.toLocaleString('en') + ' rows …';
        });
    } catch (error) {
      answer = { ok: false, line: 0, error: failureText(error) };
    }
    const part = answer.ok && partReady ? await partReady : null;
    if (part && part.failed) answer = part.failed;  // an error in the second part's rows
    if (thisRun !== run) return;
    progress.hidden = true;
    $('stop').hidden = true;
    if (answer.dropped) dropOptions(answer.dropped, chosen);
    if (!answer.ok) {
      stopFigures();
      status.textContent = '';
      showTableError(answer.line > 0 ? table.name + ':' + answer.line + ': ' + answer.error
                                     : table.name + ': ' + answer.error);
      document.body.dataset.table = 'error';
      return;
    }
    result = part === null ? answer : Object.assign({}, answer, {
      rows: answer.rows + part.rows,
      rejected: answer.rejected + part.rejected,
      csv: new Blob([answer.csv, part.csv], { type: 'text/csv' }),
      firstRows: answer.rows,  // those the first worker pages, the rest the second
    });
    const answered = performance.now();
    performance.measure('page: asked to answered', { start: asked, end: answered });
    status.textContent = '';
    const notices = answer.notices || [];
    $('table-notice').textContent = notices.map((n) => table.name + ': ' + n).join('\n');
    $('table-notice').hidden = notices.length === 0;
    await fillGroupChoices(answer.header.slice(0, answer.width));
    if (thisRun !== run) return;
    // The table first, ready to download; its summary and diagrams after.
    $('result-summary').textContent = rowsText(result.rows, result.rejected);
    csvUrl = URL.createObjectURL(new Blob([result.csv], { type: 'text/csv' }));
    $('results').hidden = false;
    await showPage(0, 0);
    if (thisRun !== run) return;
    document.body.dataset.csv = 'ready';
    const shown = performance.now();
    performance.measure('page: choices and first rows shown', { start: answered, end: shown });
    if (!chosen.reverse) {
      status.textContent = 'Drawing the diagrams and the summary …';
      const made = await figuresAsked;
      if (thisRun !== run) return;
      status.textContent = '';
      if (!made.ok) {
        showTableError(table.name + ': ' + made.error);
        document.body.dataset.table = 'error';
        return;
      }
      showFigures(made);
      performance.measure('page: summary and diagrams shown', { start: shown });
    }
    document.body.dataset.table = 'done';
  }

  // Why a table's request failed, in the page's words.
  function failureText(error) {
    if (error.engineLost) {
      return 'this table (' + megabytes(table.blob.size) + ') is too large for the ' +
        'page: the browser gives it too little memory. quenwell-batch, installed with the desktop ' +
        'calculator, computes tables of any length.';
    }
    if (error.unreadable) {
      return 'the browser could not read this file (' + megabytes(table.blob.size) + '). ' +
        'quenwell-batch, installed with the desktop calculator, computes tables of any length.';
    }
    return error.message;
  }

  function showFigures(made) {
    svgUrl = URL.createObjectURL(new Blob([made.svg], { type: 'image/svg+xml' }));
    $('diagram').src = svgUrl;
    summaryUrl = URL.createObjectURL(new Blob([made.summaryCsv], { type: 'text/csv' }));
    showSummary(made.summary);
    if (made.thSvg) {
      thSvgUrl = URL.createObjectURL(new Blob([made.thSvg], { type: 'image/svg+xml' }));
      $('th-diagram').src = thSvgUrl;
      $('th-diagram-area').hidden = false;
    }
    if (made.isochoreSvg) {
      isochoreSvgUrl = URL.createObjectURL(new Blob([made.isochoreSvg], { type: 'image/svg+xml' }));
      $('isochore-diagram').src = isochoreSvgUrl;
      $('isochore-diagram-area').hidden = false;
    }
    $('diagram-section').hidden = false;
  }

  const count = (n) => n.toLocaleString('en');
  const marked = ' (marked, with the reason under Warning)';

  // A row's reason as the page says it: the batch tool's options by the
  // page's own controls.
  function pageWords(text) {
    return text.replace(/--no-decimal-comma/g, 'Decimal mark: point')
      .replace(/--decimal-comma/g, 'Decimal mark: comma');
  }

  function rowsText(rows, rejected) {
    if (rows === 0) return 'The table has a header and no rows: nothing to compute.';
    if (rows === 1) return '1 row, ' + (rejected === 0 ? 'computed.' : 'not computed' + marked + '.');
    if (rejected === 0) return count(rows) + ' rows, all computed.';
    return count(rows) + ' rows: ' + count(rows - rejected) + ' computed, ' + count(rejected) +
      ' not computed' + marked + '.';
  }

  // The summary's cells as the engine wrote them, the header first.
  function showSummary(rows) {
    const headRow = document.createElement('tr');
    for (const name of rows[0]) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = name;
      headRow.append(th);
    }
    $('summary-table').tHead.replaceChildren(headRow);
    const body = document.createDocumentFragment();
    for (const cells of rows.slice(1)) {
      const tr = document.createElement('tr');
      for (const cell of cells) {
        const td = document.createElement('td');
        td.textContent = cell;
        tr.append(td);
      }
      body.append(tr);
    }
    $('summary-table').tBodies[0].replaceChildren(body);
    const paper = $('summary-style').value === 'paper';
    $('summary-hint-paper').hidden = !paper;
    $('summary-hint-full').hidden = paper;
    $('summary-area').hidden = false;
  }

  let groupChoices = [];

  // Lists the header's columns as Group choices, a thousand at a time, so
  // that a header of thousands of columns does not hold up the page.
  async function fillGroupChoices(columns) {
    const select = $('group');
    const chosen = select.value;
    // The same header again (other options): not listed anew.
    if (columns.length === groupChoices.length && columns.every((c, i) => c === groupChoices[i])) return;
    groupChoices = columns;
    const none = document.createElement('option');
    none.value = '';
    none.textContent = 'none';
    select.replaceChildren(none);
    for (let at = 0; at < columns.length; at += 1000) {
      if (at > 0) await new Promise((resolve) => setTimeout(resolve, 0));
      if (groupChoices !== columns) return;  // another header meanwhile
      select.append(...columns.slice(at, at + 1000).map((name) => {
        const option = document.createElement('option');
        option.value = name;
        option.textContent = name;
        return option;
      }));
    }
    select.value = columns.includes(chosen) ? chosen : '';
  }

  // A table wider than PAGE_COLUMNS is shown PAGE_COLUMNS columns at a time,
  // with its Warning column: thousands of cells a row would hold up the page.
  function shownColumns(first) {
    const width = result.header.length;
    if (width <= PAGE_COLUMNS) return null;
    const columns = [];
    for (let i = first; i < Math.min(first + PAGE_COLUMNS, width); ++i) columns.push(i);
    const warning = result.header.indexOf('Warning');
    if (warning >= 0 && !columns.includes(warning)) columns.push(warning);
    return columns;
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

  async function showPage(start, firstColumn = columnStart) {
    const shown = result;
    if (!shown) return;
    const columns = shownColumns(firstColumn);
    const answer = await pageOf(shown, start, columns);
    if (result !== shown) return;  // another table or other options meanwhile
    pageStart = start;
    columnStart = firstColumn;
    const warningColumn = answer.header.indexOf('Warning');  // where the results put it
    const headRow = document.createElement('tr');
    for (const name of ['Line'].concat(answer.header)) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = name;
      headRow.append(th);
    }
    $('result-table').tHead.replaceChildren(headRow);
    const body = document.createDocumentFragment();
    for (const row of answer.rows) {
      const tr = document.createElement('tr');
      if (row.rejected) tr.className = 'rejected';
      const line = document.createElement('td');
      line.className = 'line';
      line.textContent = String(row.line);
      tr.append(line);
      row.cells.forEach((cell, i) => {
        const td = document.createElement('td');
        if (i === warningColumn) td.className = 'warning';
        td.textContent = i === warningColumn ? pageWords(cell) : cell;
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
    const width = shown.header.length;
    $('column-pager').hidden = columns === null;
    if (columns !== null) {
      const lastColumn = Math.min(firstColumn + PAGE_COLUMNS, width);
      $('column-info').textContent = 'columns ' + count(firstColumn + 1) + '–' + count(lastColumn) +
        ' of ' + count(width);
      $('previous-columns').disabled = firstColumn === 0;
      $('next-columns').disabled = lastColumn >= width;
    }
  }

  $('previous-columns').addEventListener('click',
    () => showPage(pageStart, Math.max(0, columnStart - PAGE_COLUMNS)));
  $('next-columns').addEventListener('click', () => showPage(pageStart, columnStart + PAGE_COLUMNS));

  $('previous-page').addEventListener('click', () => showPage(Math.max(0, pageStart - PAGE_ROWS)));
  $('next-page').addEventListener('click', () => showPage(pageStart + PAGE_ROWS));

  function download(url, name) {
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
  }

  function resultName(extension) {
    const base = table.name.replace(/\.[^.]*$/, '');
    return (table.pasted ? 'pasted-table' : base) + '-results.' + extension;
  }

  $('download-csv').addEventListener('click', () => { if (csvUrl) download(csvUrl, resultName('csv')); });
  $('download-svg').addEventListener('click', () => { if (svgUrl) download(svgUrl, resultName('svg')); });
  $('download-summary').addEventListener('click', () => {
    if (summaryUrl) download(summaryUrl, resultName('csv').replace(/-results\.csv$/, '-summary.csv'));
  });
  $('download-th-svg').addEventListener('click', () => {
    if (thSvgUrl) download(thSvgUrl, resultName('svg').replace(/-results\.svg$/, '-th-salinity.svg'));
  });
  $('download-isochore-svg').addEventListener('click', () => {
    if (isochoreSvgUrl) download(isochoreSvgUrl, resultName('svg').replace(/-results\.svg$/, '-isochores.svg'));
  });

  $('stop').addEventListener('click', () => {
    ++run;
    if (!stopTable()) return;
    clearResults();
    $('progress').hidden = true;
    $('stop').hidden = true;
    $('table-status').textContent = 'Stopped.';
    document.body.dataset.table = 'stopped';
  });

  // A workbook's worksheet becomes the table's CSV in the worker, read
  // again when another worksheet or decimal mark is chosen; false when it
  // cannot be read (the page says why) or another table came meanwhile.
  async function readWorksheet(chosen, thisRun) {
    const wanted = { worksheet: $('worksheet').value, decimalComma: chosen.decimalMark === ',' };
    const key = JSON.stringify(wanted);
    if (table.workbook.key === key) return true;
    $('table-status').textContent = 'Reading ' + table.name + ' …';
    let read;
    try {
      read = await ask(Object.assign({ kind: 'workbook', blob: table.workbook.file, name: table.name }, wanted));
    } catch (error) {
      read = { ok: false, line: 0, error: failureText(error) };
    }
    if (thisRun !== run) return false;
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

  const megabytes = (bytes) => (bytes / 1e6).toLocaleString('en', { maximumFractionDigits: 1 }) + ' MB';

  async function openFile(file) {
    if (!file) return;
    // The worker reads the file itself, a slice at a time: no copy here. A
    // workbook's worksheet comes as comma-separated CSV (readWorksheet).
    const workbook = /\.(xlsx|ods)$/i.test(file.name);
    table = { blob: file, name: file.name, delimiter: workbook ? ','.charCodeAt(0) : 0, pasted: false,
              workbook: workbook ? { file, key: null } : null };
    $('worksheet').replaceChildren();
    $('worksheet-field').hidden = true;
    $('mark-note').hidden = true;
    await compute(true);
  }

  $('open-table').addEventListener('change', (event) => {
    const file = event.target.files[0];
    // Emptied, so that opening the same file again (edited, say) reads it again.
    event.target.value = '';
    openFile(file);
  });

  $('compute-pasted').addEventListener('click', async () => {
    const text = $('paste-table').value;
    if (text.trim() === '') {
      clearResults();
      showTableError('The box is empty: paste cells copied from a spreadsheet, header row first.');
      return;
    }
    // Its delimiter is found from its header as a file's is; its decimal
    // mark, unless chosen, as its delimiter says or, with tabs, as its
    // cells are written (a spreadsheet in a comma locale copies "-28,4").
    table = { blob: new Blob([text]), name: 'pasted table', delimiter: 0, pasted: true };
    $('worksheet-field').hidden = true;
    // The table running now ends first: the worker answers the question
    // below only after it, and it is no longer wanted.
    ++run;
    stopTable();
    const note = $('mark-note');
    note.hidden = true;
    if ($('decimal-mark').value === '') {
      const { mark } = await ask({ kind: 'paste-mark', text: text.slice(0, 1 << 16) });
      if (mark === ',') {
        table.decimalMark = ',';
        note.textContent = 'Read with decimal commas, as the pasted cells are written; ' +
          'Decimal mark chooses another.';
        note.hidden = false;
      }
    }
    compute(true);
  });

  $('worksheet').addEventListener('change', () => compute(true));

  for (const id of ['digits', 'sigma', 'group', 'consistency', 'reverse-table', 'heating', 'eos',
                    'trap-t', 'trap-p', 'tm-hh-maximum', 'summary-style']) {
    $(id).addEventListener('change', () => compute());
  }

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
}());
