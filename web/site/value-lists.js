// The value lists of a table's summary and diagrams, kept here in the
// worker, outside the engine, whose memory then does not grow with the
// rows: the engine's table::ValueLists in the page (OutsideLists in
// web/engine/table_job.cpp) calls these through its EM_JS functions, with
// pointers into its memory. A list fills chunks of 64 Ki numbers, the last
// one growing to that size, with the values' groups in chunks alike once a
// value of another group than 0 comes. A full chunk becomes a Blob, which
// the browser keeps outside the page's memory (on disk when it must), and is
// read back when needed, the last two read kept at hand. Sorting makes a
// list one array, which goes into Blobs again. Sets of lists by number, one
// set per table.
'use strict';

const CHUNK = 65536;

// The browser has no more room for the table's values: the worker says so
// as of an engine out of memory.
const tooLarge = (cause) => Object.assign(new Error('no room for the table: ' + cause), { tooLarge: true });

// A full chunk out of the page's memory (a worker can read it back).
const keep = (array) => (typeof FileReaderSync === 'undefined' ? array : new Blob([array]));

const empty = () => ({ chunks: [], groups: null, size: 0, cache: [] });

// Chunk c of a list's values (or, with `tags`, of their groups).
function chunkOf(l, c, tags) {
  const chunk = (tags ? l.groups : l.chunks)[c];
  if (!(chunk instanceof Blob)) return chunk;
  const at = l.cache.find((e) => e.c === c && e.tags === tags);
  if (at) return at.array;
  let array;
  try {
    const bytes = new FileReaderSync().readAsArrayBuffer(chunk);
    array = tags ? new Uint32Array(bytes) : new Float64Array(bytes);
  } catch (cause) {
    throw tooLarge(cause);
  }
  l.cache = [{ c, tags, array }, l.cache[0]].filter(Boolean);
  return array;
}

// The lists of the engine `engine`, whose memory (engine.HEAPF64 and
// HEAPU32, read at each call: it may have grown) the pointers point into.
export function valueLists(engine) {
  const sets = new Map();
  let next = 1;
  const list = (set, n) => sets.get(set)[n];

  return {
    open() {
      sets.set(next, []);
      return next++;
    },
    close(set) { sets.delete(set); },
    add(set) {
      const lists = sets.get(set);
      lists.push(empty());
      return lists.length - 1;
    },
    // n values at `values` (doubles), with their groups at `groups`
    // (uint32) unless it is null.
    append(set, which, groups, values, n) {
      const l = list(set, which);
      const g = groups >>> 2, v = values >>> 3;
      const HEAPF64 = engine.HEAPF64, HEAPU32 = engine.HEAPU32;
      if (groups && !l.groups) l.groups = l.chunks.map((chunk) => (chunk instanceof Blob
        ? keep(new Uint32Array(CHUNK)) : new Uint32Array(chunk.length)));
      for (let i = 0; i < n; ++i) {
        const at = l.size % CHUNK;
        let last = l.chunks.length - 1;
        if (at === 0) {
          if (last >= 0) {
            l.chunks[last] = keep(l.chunks[last]);
            if (l.groups) l.groups[last] = keep(l.groups[last]);
          }
          l.chunks.push(new Float64Array(16));
          if (l.groups) l.groups.push(new Uint32Array(16));
          ++last;
        } else if (at === l.chunks[last].length) {
          const size = Math.min(CHUNK, at * 2);
          const grown = new Float64Array(size);
          grown.set(l.chunks[last]);
          l.chunks[last] = grown;
          if (l.groups) {
            const tags = new Uint32Array(size);
            tags.set(l.groups[last]);
            l.groups[last] = tags;
          }
        }
        l.chunks[last][at] = HEAPF64[v + i];
        if (groups) l.groups[last][at] = HEAPU32[g + i];
        ++l.size;
      }
    },
    size(set, n) { return list(set, n).size; },
    // Sorted by group (0 to groups - 1), each group's values in order.
    sortByGroup(set, n, groups) {
      const l = list(set, n);
      let sorted;
      try {
        sorted = new Float64Array(l.size);
      } catch (cause) {
        throw tooLarge(cause);
      }
      const count = (c) => Math.min(CHUNK, l.size - c * CHUNK);
      if (!l.groups) {
        l.chunks.forEach((chunk, c) => sorted.set(chunkOf(l, c, false).subarray(0, count(c)), c * CHUNK));
        sorted.sort();  // numerically, -0 before +0
      } else {
        // A counting sort on the group, then each group's values in order.
        const starts = new Float64Array(groups + 1);
        const each = (use) => l.chunks.forEach((chunk, c) => {
          const values = chunkOf(l, c, false), tags = chunkOf(l, c, true);
          for (let i = 0, end = count(c); i < end; ++i) use(tags[i], values[i]);
        });
        each((g) => { ++starts[g + 1]; });
        for (let g = 0; g < groups; ++g) starts[g + 1] += starts[g];
        const at = starts.slice(0, groups);
        each((g, value) => { sorted[at[g]++] = value; });
        for (let g = 0; g < groups; ++g) {
          if (starts[g + 1] - starts[g] > 1) sorted.subarray(starts[g], starts[g + 1]).sort();
        }
      }
      const size = l.size;
      Object.assign(l, empty());
      l.size = size;
      for (let at = 0; at < size; at += CHUNK) l.chunks.push(keep(sorted.slice(at, at + CHUNK)));
    },
    // n values from `from` into the doubles at `into`.
    read(set, which, from, n, into) {
      const l = list(set, which);
      let to = into >>> 3;
      while (n > 0) {
        const c = Math.floor(from / CHUNK), at = from % CHUNK;
        const chunk = chunkOf(l, c, false);
        const part = chunk.subarray(at, Math.min(chunk.length, at + n));
        engine.HEAPF64.set(part, to);
        to += part.length, from += part.length, n -= part.length;
      }
    },
    clear(set, n) { sets.get(set)[n] = empty(); },
  };
}
