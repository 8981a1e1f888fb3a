// The page's worker: runs the engine (QuenwellEngine, the core compiled to
// WebAssembly, and its bytes QuenwellEngineWasm, prepended to this file by
// the build) off the main thread.
// Messages in: {id, kind: 'calc' | 'reverse' | 'heating' | 'table' | 'page' |
// 'figures' | 'screen' | 'paste-mark' | 'workbook', ...}, and {kind: 'stop',
// target: id} for the figures being made; out: the answer with the same id,
// and {kind: 'progress'} while a table or its figures are made.
'use strict';

let engine = null;
const waiting = [];
const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8');

// Copies bytes into the engine's memory; the caller frees the pointer.
function toEngine(bytes) {
  const pointer = engine._malloc(Math.max(bytes.length, 1));
  engine.HEAPU8.set(bytes, pointer);
  return pointer;
}

function withText(texts, use) {
  const encoded = texts.map((t) => encoder.encode(t));
  const pointers = encoded.map(toEngine);
  try {
    return use(pointers, encoded.map((e) => e.length));
  } finally {
    pointers.forEach((p) => engine._free(p));
  }
}

function reverse(message) {
  const answer = withText([message.xNaCl, message.salinity], ([x, s], [xSize, sSize]) =>
    engine.UTF8ToString(engine._qw_reverse(x, xSize, s, sSize)));
  const lines = answer.split('\n');
  return { tmHH: lines[0], tmIce: lines[1], branch: lines[2], reason: lines[3] || '' };
}

// The decimal mark a pasted table is read with when none is chosen.
function pasteMark(message) {
  const mark = withText([message.text], ([text], [size]) => engine._qw_pasted_decimal_mark(text, size));
  return { mark: String.fromCharCode(mark) };
}

function calculate(message) {
  const answer = withText([message.hh, message.ice], ([hh, ice], [hhSize, iceSize]) =>
    engine.UTF8ToString(engine._qw_calculate(hh, hhSize, ice, iceSize)));
  const lines = answer.split('\n');
  return { notANumber: lines[0], xNaCl: lines[1], salinity: lines[2], warnings: lines.slice(3) };
}

// One inclusion's heating stage: the salinity, the five values and the note.
function heating(message) {
  const answer = withText([message.a, message.b, message.th, message.trapT, message.trapP,
                           message.eos || ''],
    ([a, b, th, trapT, trapP, eos], [aSize, bSize, thSize, trapTSize, trapPSize, eosSize]) =>
      engine.UTF8ToString(engine._qw_heating(message.source, a, aSize, b, bSize, th, thSize,
                                             trapT, trapTSize, trapP, trapPSize, eos, eosSize)));
  const cells = answer.split('\n');
  while (cells.length < 7) cells.push('');
  return { cells };
}

// Rows of cells from the engine's page layout: a count, then per row its
// line, flags and cells, each cell a length and its UTF-8 bytes.
function readRows(pointer, size) {
  const bytes = engine.HEAPU8.subarray(pointer, pointer + size);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 0;
  const u32 = () => { const v = view.getUint32(at, true); at += 4; return v; };
  const rows = [];
  for (let count = u32(); count > 0; --count) {
    const line = u32();
    const flags = u32();
    const cells = [];
    for (let n = u32(); n > 0; --n) {
      const length = u32();
      cells.push(decoder.decode(bytes.subarray(at, at + length)));
      at += length;
    }
    rows.push({ line, rejected: (flags & 1) !== 0, cells });
  }
  return rows;
}

// The figures asked to stop (the id of their request): looked at between
// the steps of the figures' pass, which lets the messages in between.
let stopAsked = 0;
const between = new MessageChannel();
const letMessagesIn = () => new Promise((resolve) => {
  between.port1.onmessage = () => resolve();
  between.port2.postMessage(0);
});

// How far the figures are, from 0 to 1: the pass over the table, then the
// summary (which sorts every list of values), then each diagram, in the
// shares of the time they took for a million rows (bench/web_bench.sh:
// about 2.7 s, 3.1 s and 2.1 s).
const FIGURES_PASS = 0.35;
const SUMMARY_DONE = 0.7;

// Time spent per stage of the last table, for bench/web_bench.sh: summed
// here, then left as performance measures named 'table: STAGE'.
let spent = null;
function timed(stage, start) {
  spent[stage] = (spent[stage] || 0) + performance.now() - start;
}

// Bytes of the table read from its file at a time: the file is never
// copied whole, neither here nor in the engine.
const SLICE_BYTES = 1 << 22;
// The first is smaller: nothing overlaps its reading.
const FIRST_SLICE_BYTES = 1 << 18;

// The result table, taken out of the engine after every step into a Blob
// of its own (which the browser may keep on disk; the Blob copies the
// engine's bytes once), so that neither the engine nor this worker holds a
// long table's output at once. With it, what the table view needs to find
// a row: where each step's rows begin (a few numbers a megabyte) and every
// row's input line.
let output = null;  // {parts: Blobs, blob: the whole table once done, index, held, heldSize}

// The steps' bytes are gathered here and go into a Blob a few megabytes at a
// time: making a Blob costs more the more of them there are.
const PART_BYTES = 8 << 20;

// The bytes gathered so far go into a Blob of their own.
function partOut() {
  if (output.heldSize > 0) output.parts.push(new Blob([output.held.subarray(0, output.heldSize)]));
  output.heldSize = 0;
}

// A row index that grows as the rows come: steps [{row, start}] and lines.
function newRowIndex() {
  return { stepRows: [], stepStarts: [], lines: new Uint32Array(1 << 16), rows: 0 };
}

function takeOutput() {
  const start = performance.now();
  const at = engine._qw_table_output();
  const size = engine._qw_table_output_size();
  // The table's first bytes stay here too: its first rows are shown
  // without reading them back from a Blob.
  if (output.taken === 0 && size > 0) output.head = engine.HEAPU8.slice(at, at + size);
  output.taken += size;
  if (size > 0) {
    if (output.heldSize + size > PART_BYTES) partOut();
    if (size > PART_BYTES) {
      output.parts.push(new Blob([engine.HEAPU8.subarray(at, at + size)]));
    } else {
      if (!output.held) output.held = new Uint8Array(PART_BYTES);
      output.held.set(engine.HEAPU8.subarray(at, at + size), output.heldSize);
      output.heldSize += size;
    }
  }
  const index = output.index;
  const rows = engine._qw_table_step_rows();
  if (rows > 0) {
    index.stepRows.push(index.rows);
    index.stepStarts.push(engine._qw_table_step_start());
    if (index.rows + rows > index.lines.length) {
      const grown = new Uint32Array(Math.max(index.lines.length * 2, index.rows + rows));
      grown.set(index.lines.subarray(0, index.rows));
      index.lines = grown;
    }
    index.lines.set(new Uint32Array(engine.HEAPU8.buffer, engine._qw_table_step_lines(), rows), index.rows);
    index.rows += rows;
  }
  engine._qw_table_output_taken();
  timed('output parts taken out', start);
}

// Rows [first, first + count) in the page layout, from the output kept:
// the steps that hold them are read back, and the engine passes over the
// rows before `first`.
function pageRows(first, count) {
  const index = output.index;
  const begin = Math.min(first, index.rows);
  const end = begin + Math.min(count, index.rows - begin);
  // the last step that begins at or before `row`
  const stepOf = (row) => {
    let low = 0, high = index.stepRows.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (index.stepRows[middle] <= row) low = middle; else high = middle - 1;
    }
    return low;
  };
  let bytes = new Uint8Array(0), skip = 0;
  if (begin < end) {
    const from = stepOf(begin), to = stepOf(end - 1) + 1;
    skip = begin - index.stepRows[from];
    const first = index.stepStarts[from];
    const last = to < index.stepStarts.length ? index.stepStarts[to] : output.blob.size;
    bytes = output.head && last <= output.head.length
      ? output.head.subarray(first, last)
      : new Uint8Array(new FileReaderSync().readAsArrayBuffer(output.blob.slice(first, last)));
  }
  const lines = index.lines.subarray(begin, end);
  const pointer = toEngine(bytes);
  const linesPointer = engine._malloc(Math.max(lines.byteLength, 4));
  try {
    new Uint32Array(engine.HEAPU8.buffer, linesPointer, lines.length).set(lines);
    return readRows(engine._qw_table_page_of(pointer, bytes.length, skip, end - begin, linesPointer),
                    engine._qw_table_page_size());
  } finally {
    engine._free(pointer);
    engine._free(linesPointer);
  }
}

// The options dropped as not fitting the table: {group, heating, consistency: [width]}.
function droppedOptions() {
  const dropped = { group: false, heating: false, consistency: [] };
  for (const line of engine.UTF8ToString(engine._qw_table_dropped()).split('\n')) {
    if (line === 'group') dropped.group = true;
    else if (line === 'heating') dropped.heating = true;
    else if (line.startsWith('consistency\t')) dropped.consistency.push(line.slice(12));
  }
  return dropped;
}

async function computeTable(message) {
  const began = performance.now();
  spent = {};
  performance.clearMeasures();
  const blob = message.blob;
  // Two workers may share a table: this one ('table') makes the CSV's rows
  // that start before the offset `split`; the other ('figures') the rows
  // from there, which it hands over as soon as they are made, and then, in
  // a second pass over the file, the diagrams and summary: the CSV is ready
  // before them.
  const figuresHere = message.kind === 'figures';
  // Opens the table in the engine: with the CSV's rows from `from` to
  // `until` (-1: to the end), with the figures or not, when shared.
  const open = (csv, withFigures, from, until) => {
    engine._qw_table_close();
    // The options as name and value pairs, read by the engine as
    // quenwell-batch reads its options; an empty value is one not given.
    const pairs = [
      ['reverse', message.reverse ? '1' : '0'],
      ['delimiter', message.delimiter ? String.fromCharCode(message.delimiter) : ''],
      ['digits', String(message.digits)],
      [message.decimalMark === '.' ? 'no-decimal-comma' : 'decimal-comma',
       message.decimalMark ? '1' : '0'],
      ['fit', message.fit ? '1' : '0'],
      ['sigma', message.sigma || ''],
      ['group', message.group || ''],
      ['consistency', message.consistency || ''],
      ['tm-hh-unobserved', message.tmHHMaximum ? 'maximum' : ''],
      ['summary-style', message.summaryStyle === 'paper' ? 'paper' : ''],
      ['heating', message.heating ? '1' : '0'],
      ...(message.heating
        ? [['trap-t', message.trapT || ''], ['trap-p', message.trapP || ''], ['eos', message.eos || '']]
        : []),
    ];
    withText([pairs.map(([name, value]) => name + '\0' + value + '\0').join('')],
      ([text], [size]) => engine._qw_table_options(text, size));
    if (message.split !== undefined) {
      engine._qw_table_next_parts(csv, withFigures);
      engine._qw_table_next_csv_rows(from, until);
    }
    return engine._qw_table_open(0, blob.size);
  };
  const failure = () => ({
    ok: false,
    line: engine._qw_table_error_line(),
    error: engine.UTF8ToString(engine._qw_table_message()),
    dropped: droppedOptions(),
  });
  // Feeds the whole file to the table open in the engine, keeping its CSV
  // (takeOutput) or letting it go; null when done, else the failure.
  const run = async (keep) => {
    let lastReport = 0;
    let at = 0;
    // The next two slices are read while the engine works through the last.
    const reads = [];
    let scheduled = 0;  // where the slices asked for end
    const readAhead = () => {
      while (reads.length < 2 && scheduled < blob.size) {
        const size = scheduled === 0 ? FIRST_SLICE_BYTES : SLICE_BYTES;
        const bytes = blob.slice(scheduled, scheduled + size).arrayBuffer();
        bytes.catch(() => {});  // a table that ends in an error does not wait for it
        reads.push(bytes);
        scheduled = Math.min(blob.size, scheduled + size);
      }
    };
    readAhead();
    for (;;) {
      let start = performance.now();
      const step = engine._qw_table_step(20000);
      timed(keep ? 'engine: parse, evaluate, format' : 'engine: parse, evaluate (figures)', start);
      if (keep) takeOutput();
      else engine._qw_table_output_taken();
      if (step === 2) return failure();
      if (step === 1) return null;
      if (step === 3) {
        if (at === blob.size) {
          engine._qw_table_finish();
        } else {
          start = performance.now();
          const slice = new Uint8Array(await reads.shift());
          timed('file read', start);
          start = performance.now();
          if (slice.length === 0) throw new Error('the file could not be read to its end');
          // HEAPU8 only after prepare: the engine's memory may have grown,
          // and a view taken before would be of the old memory.
          const room = engine._qw_table_prepare(slice.length);
          engine.HEAPU8.set(slice, room);
          engine._qw_table_commit(slice.length);
          at += slice.length;
          readAhead();
          timed('engine: feed', start);
        }
      }
      if (!keep) {
        // The figures' pass: its progress at every step, and Stop.
        postMessage({ id: message.id, kind: 'progress',
                      fraction: FIGURES_PASS * engine._qw_table_bytes_read() / Math.max(1, blob.size) });
        await letMessagesIn();
        if (stopAsked === message.id) return { ok: false, stopped: true };
      }
      const now = Date.now();
      if (now - lastReport > 50 && !figuresHere) {
        lastReport = now;
        postMessage({ id: message.id, kind: 'progress',
                      done: engine._qw_table_bytes_read(), total: message.split || blob.size,
                      rows: engine._qw_table_rows() });
      }
    }
  };

  // (A table not shared makes everything in this one pass: the parts are
  // asked for only when it is.)
  if (open(1, 0, figuresHere ? message.split : 0, figuresHere ? -1 : message.split) !== 0)
    return failure();
  output = { parts: [], blob: null, index: newRowIndex(), held: null, heldSize: 0, taken: 0, head: null };
  const failed = await run(true);
  if (failed) return failed;
  const start = performance.now();
  partOut();
  output.blob = new Blob(output.parts, { type: 'text/csv' });
  output.parts = null;
  output.held = null;
  timed('Blob assembly', start);
  if (figuresHere) {
    // Its part of the CSV first, then the figures, from every row.
    postMessage({ id: message.id, kind: 'progress', part: {
      csv: output.blob, rows: engine._qw_table_rows(), rejected: engine._qw_table_rejected() } });
    if (open(0, 1, 0, -1) !== 0) return failure();
    const figuresFailed = await run(false);
    if (figuresFailed) return figuresFailed;
    return await figures(message, began);
  }
  measureSpent('table: ', began);
  performance.measure('table: whole, in the worker', { start: began });
  return {
    ok: true,
    dropped: droppedOptions(),
    // The columns of the header that are not read, as quenwell-batch names them.
    notices: engine.UTF8ToString(engine._qw_table_notices()).split('\n').filter((line) => line !== ''),
    rows: engine._qw_table_rows(),
    rejected: engine._qw_table_rejected(),
    width: engine._qw_table_width(),
    dialect: engine.UTF8ToString(engine._qw_table_dialect()).split('\n'),
    columns: engine.UTF8ToString(engine._qw_table_columns()),
    header: pageRows(0, 0)[0].cells,
    csv: output.blob,
    outputBytes: output.blob.size,
    engineBytes: engine.HEAPU8.length,  // the engine's memory, which only grows
  };
}

function measureSpent(prefix, began) {
  for (const [stage, ms] of Object.entries(spent)) {
    performance.measure(prefix + stage, { start: began, duration: ms });
  }
}

// The summary and the diagrams of the table just computed ('figures'), each
// handed to the page as soon as it is made, the summary first: the answer
// then only says they are all made, or that they were stopped.
async function figures(message, began) {
  let start = performance.now();
  const summaryOut = engine._qw_table_summary_csv();
  const summaryCsv = engine.HEAPU8.slice(summaryOut, summaryOut + engine._qw_table_summary_csv_size());
  const summary = readRows(engine._qw_table_summary_page(), engine._qw_table_summary_page_size())
    .map((row) => row.cells);
  timed('summary made', start);
  postMessage({ id: message.id, kind: 'progress', fraction: SUMMARY_DONE,
                summary, summaryCsv: summaryCsv.buffer }, [summaryCsv.buffer]);
  // Named as the file is, so that the diagrams are quenwell-batch's bytes.
  const diagrams = [['svg', engine._qw_table_svg], ['thSvg', engine._qw_table_th_svg],
                    ['isochoreSvg', engine._qw_table_isochore_svg]];
  for (const [i, [key, make]] of diagrams.entries()) {
    await letMessagesIn();
    if (stopAsked === message.id) return { ok: false, stopped: true };
    start = performance.now();
    const svg = withText([message.name || ''], ([name], [nameSize]) => engine.UTF8ToString(make(name, nameSize)));
    timed('diagrams made', start);
    postMessage({ id: message.id, kind: 'progress',
                  fraction: SUMMARY_DONE + (1 - SUMMARY_DONE) * (i + 1) / diagrams.length, diagram: { key, svg } });
  }
  measureSpent('figures: ', began);
  performance.measure('figures: whole, in their worker', { start: began });
  return { ok: true };
}

// A diagram of the table laid out for a screen pageWidth points wide:
// 'svg', 'thSvg' or 'isochoreSvg' (empty when the table has none).
function screenDiagram(message) {
  const kind = { svg: 0, thSvg: 1, isochoreSvg: 2 }[message.diagram];
  const svg = withText([message.name || ''], ([name], [nameSize]) =>
    engine.UTF8ToString(engine._qw_table_screen_svg(kind, name, nameSize, message.pageWidth)));
  return { svg };
}

// Rows of the result table; only the columns `columns` lists, when it does
// (a table too wide to show whole), so the page gets no more than it shows.
function page(message) {
  const rows = pageRows(message.first, message.count);
  const pick = message.columns
    ? (cells) => message.columns.map((i) => (i < cells.length ? cells[i] : ''))
    : (cells) => cells;
  for (const row of rows) row.cells = pick(row.cells);
  return { header: rows[0].cells, rows: rows.slice(1) };
}

// A workbook's worksheet as CSV (workbook.js): {csv: Blob, worksheetName,
// worksheetNames}, or the fault and the worksheet row it concerns.
async function readWorkbook(message) {
  try {
    const read = await QuenwellWorkbook.toCsv(message.blob, message.name,
                                              { worksheet: message.worksheet, decimalComma: message.decimalComma });
    return { ok: true, csv: read.csv, worksheetName: read.worksheetName, worksheetNames: read.worksheetNames };
  } catch (error) {
    if (!(error instanceof QuenwellWorkbook.WorkbookError)) throw error;
    return { ok: false, error: error.message, line: error.row };
  }
}

// One request at a time, in order: a table's slices are awaited, and the
// requests after it wait for its answer.
let queue = Promise.resolve();

async function handle(message) {
  let answer;
  try {
    if (message.kind === 'calc') answer = calculate(message);
    else if (message.kind === 'reverse') answer = reverse(message);
    else if (message.kind === 'heating') answer = heating(message);
    else if (message.kind === 'table') answer = await computeTable(message);
    else if (message.kind === 'page') answer = page(message);
    else if (message.kind === 'figures') answer = await computeTable(message);
    else if (message.kind === 'screen') answer = screenDiagram(message);
    else if (message.kind === 'paste-mark') answer = pasteMark(message);
    else if (message.kind === 'workbook') answer = await readWorkbook(message);
    else answer = { failed: 'unknown request ' + message.kind };
  } catch (error) {
    // The engine stops for good (emscripten's abort) when it cannot have
    // the memory it asks for, and a table's values may find no room in the
    // browser (tooLarge, from the engine's value lists); the page then
    // starts another worker.
    answer = { failed: String(error && error.message || error),
               engineLost: error instanceof WebAssembly.RuntimeError || (error && error.tooLarge === true),
               unreadable: error instanceof DOMException || error instanceof RangeError };
  }
  const transfer = answer.transfer || [];
  delete answer.transfer;
  answer.id = message.id;
  answer.kind = 'answer';
  postMessage(answer, transfer);
}

function enqueue(message) {
  queue = queue.then(() => handle(message));
}

self.onmessage = (event) => {
  // Not queued: the figures it stops are the request being handled.
  if (event.data.kind === 'stop') {
    stopAsked = event.data.target;
    return;
  }
  if (engine) enqueue(event.data);
  else waiting.push(event.data);
};

// The engine's module, handed over as bytes: left to itself, the engine
// would fetch() them, which the page's Content-Security-Policy refuses.
function engineBytes() {
  const text = atob(QuenwellEngineWasm);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

QuenwellEngine({ wasmBinary: engineBytes() }).then((module) => {
  engine = module;
  postMessage({ kind: 'ready' });
  waiting.splice(0).forEach(enqueue);
}, (error) => {
  postMessage({ kind: 'broken', message: String(error && error.message || error) });
});
