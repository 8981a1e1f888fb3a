// The result table's CSV as the worker keeps it, out of the engine: taken
// after every step into a Blob of its own (which the browser may keep on
// disk; the Blob copies the engine's bytes once), so that neither the engine
// nor this worker holds a long table's output at once. With it, what the
// table view needs to find a row: where each step's rows begin (a few
// numbers a megabyte) and every row's input line.
'use strict';

import { timed } from './stage-times.js';

// The steps' bytes are gathered here and go into a Blob a few megabytes at a
// time: making a Blob costs more the more of them there are.
const PART_BYTES = 8 << 20;

// The output of one table, made by the engine `engine` (calls: its
// engineCalls).
export function tableOutput(engine, calls) {
  const parts = [];     // Blobs, until the table is done
  let blob = null;      // the whole table once done
  let held = null, heldSize = 0;
  let taken = 0;
  let head = null;      // the table's first bytes, to show its first rows without a Blob
  // A row index that grows as the rows come: steps [{row, start}] and lines.
  const index = { stepRows: [], stepStarts: [], lines: new Uint32Array(1 << 16), rows: 0 };

  // The bytes gathered so far go into a Blob of their own.
  function partOut() {
    if (heldSize > 0) parts.push(new Blob([held.subarray(0, heldSize)]));
    heldSize = 0;
  }

  // Takes the output of the step just made, and its rows' index, out of the
  // engine, which then lets them go.
  function take() {
    const start = performance.now();
    const at = engine._qw_table_output();
    const size = engine._qw_table_output_size();
    if (taken === 0 && size > 0) head = engine.HEAPU8.slice(at, at + size);
    taken += size;
    if (size > 0) {
      if (heldSize + size > PART_BYTES) partOut();
      if (size > PART_BYTES) {
        parts.push(new Blob([engine.HEAPU8.subarray(at, at + size)]));
      } else {
        if (!held) held = new Uint8Array(PART_BYTES);
        held.set(engine.HEAPU8.subarray(at, at + size), heldSize);
        heldSize += size;
      }
    }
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

  // The table is done: its CSV as one Blob.
  function finish() {
    const start = performance.now();
    partOut();
    blob = new Blob(parts, { type: 'text/csv' });
    parts.length = 0;
    held = null;
    timed('Blob assembly', start);
    return blob;
  }

  // Rows [first, first + count) in the page layout, from the output kept:
  // the steps that hold them are read back, and the engine passes over the
  // rows before `first`.
  function pageRows(first, count) {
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
      const firstByte = index.stepStarts[from];
      const lastByte = to < index.stepStarts.length ? index.stepStarts[to] : blob.size;
      bytes = head && lastByte <= head.length
        ? head.subarray(firstByte, lastByte)
        : new Uint8Array(new FileReaderSync().readAsArrayBuffer(blob.slice(firstByte, lastByte)));
    }
    const lines = index.lines.subarray(begin, end);
    const pointer = calls.toEngine(bytes);
    const linesPointer = engine._malloc(Math.max(lines.byteLength, 4));
    try {
      new Uint32Array(engine.HEAPU8.buffer, linesPointer, lines.length).set(lines);
      return calls.readRows(engine._qw_table_page_of(pointer, bytes.length, skip, end - begin, linesPointer),
                            engine._qw_table_page_size());
    } finally {
      engine._free(pointer);
      engine._free(linesPointer);
    }
  }

  return { take, finish, pageRows };
}
