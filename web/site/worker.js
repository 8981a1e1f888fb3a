// The page's worker: runs the engine (QuenwellEngine, the core compiled to
// WebAssembly, and its bytes QuenwellEngineWasm, put before this script by
// the build) off the main thread.
// Messages in: {id, kind: 'calc' | 'reverse' | 'heating' | 'table' | 'page' |
// 'figures' | 'screen' | 'paste-mark' | 'workbook', ...}, and {kind: 'stop',
// target: id} for the figures being made; out: the answer with the same id,
// and {kind: 'progress'} while a table or its figures are made.
'use strict';

import { engineCalls } from './engine-calls.js';
import { tableRuns } from './table-run.js';
import { valueLists } from './value-lists.js';
import { WorkbookError, toCsv } from './workbook.js';

let handlers = null;  // by request kind, once the engine is ready
const waiting = [];

// The figures asked to stop (the id of their request): looked at between
// the steps of the figures' pass, which lets the messages in between.
let stopAsked = 0;
const between = new MessageChannel();
const letMessagesIn = () => new Promise((resolve) => {
  between.port1.onmessage = () => resolve();
  between.port2.postMessage(0);
});

// A workbook's worksheet as CSV (workbook.js): {csv: Blob, worksheetName,
// worksheetNames}, or the fault and the worksheet row it concerns.
async function readWorkbook(message) {
  try {
    const read = await toCsv(message.blob, message.name,
                             { worksheet: message.worksheet, decimalComma: message.decimalComma,
                               delimiter: message.delimiter });
    return { ok: true, csv: read.csv, worksheetName: read.worksheetName, worksheetNames: read.worksheetNames };
  } catch (error) {
    if (!(error instanceof WorkbookError)) throw error;
    return { ok: false, error: error.message, line: error.row };
  }
}

function handlersOf(engine) {
  const calls = engineCalls(engine);
  const tables = tableRuns(engine, calls, () => stopAsked, letMessagesIn);
  return {
    calc: calls.calculate,
    reverse: calls.reverse,
    heating: calls.heating,
    'paste-mark': calls.pasteMark,
    table: tables.computeTable,
    figures: tables.computeTable,
    page: tables.page,
    screen: tables.screenDiagram,
    workbook: readWorkbook,
  };
}

// One request at a time, in order: a table's slices are awaited, and the
// requests after it wait for its answer.
let queue = Promise.resolve();

async function handle(message) {
  let answer;
  try {
    const handler = Object.prototype.hasOwnProperty.call(handlers, message.kind) ? handlers[message.kind] : null;
    answer = handler ? await handler(message) : { failed: 'unknown request ' + message.kind };
  } catch (error) {
    // The engine stops for good (emscripten's abort) when it cannot have
    // the memory it asks for, and a table's values may find no room in the
    // browser (tooLarge, from the engine's value lists); the page then
    // starts another worker.
    answer = { failed: String(error && error.message || error),
               engineLost: error instanceof WebAssembly.RuntimeError || (error && error.tooLarge === true),
               unreadable: error instanceof DOMException || error instanceof RangeError };
  }
  answer.id = message.id;
  answer.kind = 'answer';
  postMessage(answer);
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
  if (handlers) enqueue(event.data);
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

QuenwellEngine({ wasmBinary: engineBytes() }).then((engine) => {
  // Where the engine keeps a table's value lists (its EM_JS calls find them here).
  engine.quenwellLists = valueLists(engine);
  // The engine, for the tests and benchmarks that read the size of its memory.
  self.quenwellEngine = engine;
  handlers = handlersOf(engine);
  // The names of the engine's table options, which the page checks its own against.
  const schema = JSON.parse(engine.UTF8ToString(engine._qw_table_options_schema()));
  postMessage({ kind: 'ready', options: schema.map((o) => o.name) });
  waiting.splice(0).forEach(enqueue);
}, (error) => {
  postMessage({ kind: 'broken', message: String(error && error.message || error) });
});
