// The page's worker: runs the engine (QuenwellEngine, the core compiled to
// WebAssembly, prepended to this file by the build) off the main thread.
// Messages in: {id, kind: 'calc' | 'reverse' | 'table' | 'page', ...}; out: the answer
// with the same id, and {kind: 'progress'} while a table is computed.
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

function calculate(message) {
  const answer = withText([message.hh, message.ice], ([hh, ice], [hhSize, iceSize]) =>
    engine.UTF8ToString(engine._qw_calculate(hh, hhSize, ice, iceSize)));
  const lines = answer.split('\n');
  return { xNaCl: lines[0], salinity: lines[1], warnings: lines.slice(2) };
}

// One inclusion's heating stage: the salinity, the five values and the note.
function heating(message) {
  const answer = withText([message.a, message.b, message.th, message.trapT, message.trapP],
    ([a, b, th, trapT, trapP], [aSize, bSize, thSize, trapTSize, trapPSize]) =>
      engine.UTF8ToString(engine._qw_heating(message.source, a, aSize, b, bSize, th, thSize,
                                             trapT, trapTSize, trapP, trapPSize)));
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

// Bytes of the table read from its file at a time: the file is never
// copied whole, neither here nor in the engine.
const SLICE_BYTES = 1 << 22;

async function computeTable(message) {
  engine._qw_table_close();
  const blob = message.blob;
  withText([message.trapT || '', message.trapP || ''], ([trapT, trapP], [trapTSize, trapPSize]) =>
    engine._qw_table_heating(message.heating ? 1 : 0, trapT, trapTSize, trapP, trapPSize));
  const opened = message.reverse
    ? engine._qw_table_open_reverse(0, blob.size, message.delimiter, message.digits)
    : withText([message.sigma, message.group, message.consistency || ''],
      ([sigma, group, widths], [sigmaSize, groupSize, widthsSize]) =>
        engine._qw_table_open(0, blob.size, message.delimiter, message.digits,
                              sigma, sigmaSize, group, groupSize, widths, widthsSize));
  const failure = () => ({
    ok: false,
    line: engine._qw_table_error_line(),
    error: engine.UTF8ToString(engine._qw_table_message()),
  });
  if (opened !== 0) return failure();
  let lastReport = 0;
  let at = 0;
  for (;;) {
    const step = engine._qw_table_step(20000);
    if (step === 2) return failure();
    if (step === 1) break;
    if (step === 3) {
      if (at === blob.size) {
        engine._qw_table_finish();
      } else {
        const slice = new Uint8Array(await blob.slice(at, at + SLICE_BYTES).arrayBuffer());
        if (slice.length === 0) throw new Error('the file could not be read to its end');
        // HEAPU8 only after prepare: the engine's memory may have grown,
        // and a view taken before would be of the old memory.
        const room = engine._qw_table_prepare(slice.length);
        engine.HEAPU8.set(slice, room);
        engine._qw_table_commit(slice.length);
        at += slice.length;
      }
    }
    const now = Date.now();
    if (now - lastReport > 50) {
      lastReport = now;
      postMessage({ id: message.id, kind: 'progress',
                    done: engine._qw_table_bytes_read(), total: blob.size,
                    rows: engine._qw_table_rows() });
    }
  }
  const out = engine._qw_table_output();
  const csv = engine.HEAPU8.slice(out, out + engine._qw_table_output_size());
  // Named as the file is, so that the diagrams are quenwell-batch's bytes. A
  // reverse table has no diagram and no summary.
  const [svg, thSvg, isochoreSvg] = message.reverse ? ['', '', ''] : withText([message.name || ''], ([name], [nameSize]) => [
    engine.UTF8ToString(engine._qw_table_svg(name, nameSize)),
    engine.UTF8ToString(engine._qw_table_th_svg(name, nameSize)),
    engine.UTF8ToString(engine._qw_table_isochore_svg(name, nameSize)),
  ]);
  const summaryOut = engine._qw_table_summary_csv();
  const summaryCsv = engine.HEAPU8.slice(summaryOut, summaryOut + engine._qw_table_summary_csv_size());
  const summary = message.reverse ? null
    : readRows(engine._qw_table_summary_page(), engine._qw_table_summary_page_size())
      .map((row) => row.cells);
  return {
    ok: true,
    rows: engine._qw_table_rows(),
    rejected: engine._qw_table_rejected(),
    width: engine._qw_table_width(),
    header: readRows(engine._qw_table_page(0, 0), engine._qw_table_page_size())[0].cells,
    csv: csv.buffer,
    svg,
    thSvg,
    isochoreSvg,
    summaryCsv: summaryCsv.buffer,
    summary,
    transfer: [csv.buffer, summaryCsv.buffer],
  };
}

function page(message) {
  const rows = readRows(engine._qw_table_page(message.first, message.count),
                        engine._qw_table_page_size());
  return { header: rows[0].cells, rows: rows.slice(1) };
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
    else answer = { failed: 'unknown request ' + message.kind };
  } catch (error) {
    answer = { failed: String(error && error.message || error) };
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
  if (engine) enqueue(event.data);
  else waiting.push(event.data);
};

QuenwellEngine().then((module) => {
  engine = module;
  postMessage({ kind: 'ready' });
  waiting.splice(0).forEach(enqueue);
}, (error) => {
  postMessage({ kind: 'broken', message: String(error && error.message || error) });
});
