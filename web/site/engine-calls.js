// The worker's calls into the WebAssembly engine (QuenwellEngine, the core
// compiled by emscripten): texts and bytes into its memory and back, and the
// one-line answers of the calculator, the reverse calculation and the
// heating stage of one inclusion.
'use strict';

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8');

// The calls on the engine `engine` (the module emscripten made).
export function engineCalls(engine) {
  // Copies bytes into the engine's memory; the caller frees the pointer.
  function toEngine(bytes) {
    const pointer = engine._malloc(Math.max(bytes.length, 1));
    engine.HEAPU8.set(bytes, pointer);
    return pointer;
  }

  // Calls use(pointers, sizes) with the texts in the engine's memory as
  // UTF-8, freed after.
  function withText(texts, use) {
    const encoded = texts.map((t) => encoder.encode(t));
    const pointers = encoded.map(toEngine);
    try {
      return use(pointers, encoded.map((e) => e.length));
    } finally {
      pointers.forEach((p) => engine._free(p));
    }
  }

  const text = (pointer) => engine.UTF8ToString(pointer);

  function reverse(message) {
    const answer = withText([message.xNaCl, message.salinity], ([x, s], [xSize, sSize]) =>
      text(engine._qw_reverse(x, xSize, s, sSize)));
    const lines = answer.split('\n');
    return { tmHH: lines[0], tmIce: lines[1], branch: lines[2], reason: lines[3] || '' };
  }

  // The decimal mark a pasted table is read with when none is chosen.
  function pasteMark(message) {
    const mark = withText([message.text], ([t], [size]) => engine._qw_pasted_decimal_mark(t, size));
    return { mark: String.fromCharCode(mark) };
  }

  function calculate(message) {
    const answer = withText([message.hh, message.ice], ([hh, ice], [hhSize, iceSize]) =>
      text(engine._qw_calculate(hh, hhSize, ice, iceSize)));
    const lines = answer.split('\n');
    return { notANumber: lines[0], xNaCl: lines[1], salinity: lines[2], warnings: lines.slice(3) };
  }

  // One inclusion's heating stage: the salinity, the five values and the note.
  function heating(message) {
    const answer = withText([message.a, message.b, message.th, message.trapT, message.trapP,
                             message.eos || ''],
      ([a, b, th, trapT, trapP, eos], [aSize, bSize, thSize, trapTSize, trapPSize, eosSize]) =>
        text(engine._qw_heating(message.source, a, aSize, b, bSize, th, thSize,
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

  return { toEngine, withText, text, readRows, reverse, pasteMark, calculate, heating };
}
