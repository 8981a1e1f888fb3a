// The page's side of the worker protocol (worker.js): requests to the
// worker that runs the engine, their answers and progress, and the ending
// of a table being computed.
//
// The worker comes from a blob, so the page also works from file://, where
// a browser refuses to start a worker from a file. A table being computed
// is stopped by ending its worker and starting another: the engine works
// through a table without looking up. A second worker makes a table's
// diagrams and summary meanwhile (the figures' worker).
'use strict';

const pending = new Map();
let workerUrl = null;
let nextId = 1;
let worker = null;
let tableRequest = 0;   // the id of the table being computed, 0 when none
let figuresWorker = null;
let figuresRequest = 0;
let events = { ready() {}, broken() {} };

function newWorker() {
  const started = new Worker(workerUrl);
  started.onmessage = onAnswer;
  return started;
}

// Starts the worker; `onReady(options)` once its engine is ready, with the
// names of the engine's table options,
// `onBroken(message)` when it could not start.
export function startEngine(onReady, onBroken) {
  events = { ready: onReady, broken: onBroken };
  workerUrl = URL.createObjectURL(new Blob([self.QuenwellWorkerSource], { type: 'text/javascript' }));
  worker = newWorker();
}

// Asks the worker, or the figures' worker when `toFigures`; the answer, or
// an Error (with engineLost or unreadable set as the worker says).
export function ask(request, onProgress, toFigures = false) {
  const id = nextId++;
  if (request.kind === 'table') tableRequest = id;
  if (toFigures) {
    if (request.kind === 'figures') figuresRequest = id;
    if (!figuresWorker) figuresWorker = newWorker();
  }
  const message = Object.assign({ id }, request);
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject, onProgress, message, toFigures });
    (toFigures ? figuresWorker : worker).postMessage(message);
  });
}

// Ends the figures' worker while it makes a table's figures, or when
// `always`, idle too.
export function stopFigures(always = false) {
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
export function stopTable() {
  const running = tableRequest !== 0 || figuresRequest !== 0;
  stopFigures(tableRequest !== 0);
  if (!tableRequest) return running;
  pending.get(tableRequest).reject(new Error('stopped'));
  pending.delete(tableRequest);
  restartWorker();
  return true;
}

// The figures stage alone (the table's rows are made): its worker is asked
// to stop between two steps, and keeps the rows it pages; true when asked.
export function stopFiguresStage() {
  if (tableRequest || !figuresRequest || !figuresWorker) return false;
  figuresWorker.postMessage({ kind: 'stop', target: figuresRequest });
  return true;
}

function restartWorker() {
  worker.terminate();
  tableRequest = 0;
  worker = newWorker();
  // Anything else asked meanwhile (a calculation) goes to the new worker.
  for (const waiter of pending.values()) if (!waiter.toFigures) worker.postMessage(waiter.message);
}

function onAnswer(event) {
  const m = event.data;
  if (m.kind === 'ready') {
    events.ready(m.options);
    return;
  }
  if (m.kind === 'broken') {
    events.broken(m.message);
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
