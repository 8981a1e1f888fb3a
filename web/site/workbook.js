// Workbooks in, for the page's worker: one worksheet of an .xlsx or .ods
// file as the CSV text of its cells, which the engine then reads as it reads
// any table, so that the page's table from a workbook is quenwell-batch's
// from the same file. The cells are those quenwell-batch's reader
// (workbook/reader.h) gives, by the same rules: each cell as stored (a
// formula's last value, numbers in their shortest round-trip form in the
// table's decimal mark, dates in ISO 8601, TRUE and FALSE, text as it is),
// rows with nothing in them passed over; on the CSV's line N is the
// worksheet's row N, so that
// messages name the worksheet's rows; a row's cells run to the header's
// width at least. The browser's DecompressionStream
// inflates the archive's parts and sax (an XML parser from npm, locked in
// web/package-lock.json and bundled by the build) parses them as they
// come; a document type declaration is refused, parts are capped at their
// declared sizes and at limits of their own, and so are rows, columns and
// a row's bytes.
'use strict';

const LIMITS = {
  worksheetBytes: 2 ** 30, sharedStringBytes: 64 * 2 ** 20, otherPartBytes: 16 * 2 ** 20,
  rows: 1048576, columns: 16384, recordBytes: 2 ** 20,
};
const NS = {
  table: 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
  office: 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
  text: 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',
  calcext: 'urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0',
};
const ODS_MIME = 'application/vnd.oasis.opendocument.spreadsheet';

export class WorkbookError extends Error {
  constructor(message, row = 0) {
    super(message);
    this.row = row;
  }
}
const fail = (message, row = 0) => { throw new WorkbookError(message, row); };

// ---- cell text (workbook/cell_text.cpp) ----------------------------------

// JavaScript's own shortest round-trip text, which the tool lays out alike.
function numberText(value, decimalComma) {
  const text = value === 0 ? '0' : String(value);
  return decimalComma ? text.replace('.', ',') : text;
}
function storedNumber(stored) {
  const s = stored.replace(/^[ \t\n\r]+|[ \t\n\r]+$/g, '').replace(/^\+/, '');
  if (!/^-?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(s)) return null;
  const value = Number(s);
  return Number.isFinite(value) ? value : null;
}
function storedNumberText(stored, decimalComma) {
  const value = storedNumber(stored);
  return value === null ? null : numberText(value, decimalComma);
}

const NONE = 0, DATE = 1, TIME = 2, DATETIME = 3;
function datePartsOfCode(code) {
  let date = false, time = false, month = false;
  for (let i = 0; i < code.length; ++i) {
    const c = code[i];
    if (c === ';') break;
    if (c === '"') {
      const close = code.indexOf('"', i + 1);
      if (close < 0) break;
      i = close;
    } else if (c === '\\' || c === '_' || c === '*') {
      ++i;
    } else if (c === '[') {
      const close = code.indexOf(']', i + 1);
      if (close < 0) break;
      if (/^[hHmMsS]+$/.test(code.slice(i + 1, close))) time = true;
      i = close;
    } else {
      const l = c.toLowerCase();
      if (l === 'y' || l === 'd') date = true;
      else if (l === 'h' || l === 's') time = true;
      else if (l === 'm') month = true;
    }
  }
  if (month && !time) date = true;
  return date && time ? DATETIME : date ? DATE : time ? TIME : NONE;
}
function datePartsOfBuiltIn(id) {
  if (id >= 14 && id <= 17) return DATE;
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return TIME;
  return id === 22 ? DATETIME : NONE;
}
const two = (n) => String(n).padStart(2, '0');
function dateTimeText(seconds, parts) {
  if (parts === TIME) {
    return two(Math.floor(seconds / 3600)) + ':' + two(Math.floor(seconds / 60) % 60) + ':' + two(seconds % 60);
  }
  const day = Math.floor(seconds / 86400);
  const inDay = seconds - day * 86400;
  const d = new Date(day * 86400000);
  const y = d.getUTCFullYear();
  if (y < 1000 || y > 9999) return null;
  const date = y + '-' + two(d.getUTCMonth() + 1) + '-' + two(d.getUTCDate());
  if (parts === DATE) return date;
  return date + ' ' + two(Math.floor(inDay / 3600)) + ':' + two(Math.floor(inDay / 60) % 60) + ':' + two(inDay % 60);
}
const daysFromCivil = (y, m, d) => {
  const t = new Date(0);
  t.setUTCFullYear(y, m - 1, d);  // years below 100 as they are
  return t.getTime() / 86400000;
};
function serialDateText(serial, parts, system1904) {
  if (!(serial >= 0 && serial < 2958466)) return null;
  // llround: half away from zero, as the tool rounds
  const total = Math.round(serial * 86400);
  if (parts === TIME && total < 86400 * 1000000) return dateTimeText(total, TIME);
  let day = Math.floor(total / 86400);
  const inDay = total % 86400;
  let epoch;
  if (system1904) epoch = daysFromCivil(1904, 1, 1);
  else if (day >= 61) epoch = daysFromCivil(1899, 12, 30);
  else if (day >= 1 && day < 60) epoch = daysFromCivil(1899, 12, 31);
  else return null;
  day += epoch;
  return dateTimeText(day * 86400 + inDay, parts);
}
// seconds ("05", "05.5") rounded half up
function seconds(text) {
  const m = /^(\d{1,12})(?:\.(\d+))?$/.exec(text);
  if (!m) return null;
  return Number(m[1]) + (m[2] !== undefined && m[2][0] >= '5' ? 1 : 0);
}
function odsDateText(value) {
  const m = /^(\d{1,4})-(\d{1,2})-(\d{1,2})(?:T(\d{1,2}):(\d{1,2}):([0-9.]+))?$/.exec(value);
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return null;
  let s = 0;
  if (m[4] !== undefined) {
    const sec = seconds(m[6]);
    if (sec === null || Number(m[4]) > 23 || Number(m[5]) > 59 || sec > 60) return null;
    s = (Number(m[4]) * 60 + Number(m[5])) * 60 + sec;
  }
  return dateTimeText(daysFromCivil(y, mo, d) * 86400 + s, m[4] !== undefined ? DATETIME : DATE);
}
function odsTimeText(value) {
  const m = /^P(?:(\d{1,7})D)?T(?:(\d{1,9})H)?(?:(\d{1,9})M)?(?:([0-9.]+)S)?$/.exec(value);
  if (!m || (m[2] === undefined && m[3] === undefined && m[4] === undefined)) return null;
  let total = Number(m[1] || 0) * 86400 + Number(m[2] || 0) * 3600 + Number(m[3] || 0) * 60;
  if (m[4] !== undefined) {
    const s = seconds(m[4]);
    if (s === null) return null;
    total += s;
  }
  return dateTimeText(total, TIME);
}

// ---- the archive ---------------------------------------------------------

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();
function crc32(crc, bytes) {
  let c = ~crc >>> 0;
  for (let i = 0; i < bytes.length; ++i) c = CRC_TABLE[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
  return ~c >>> 0;
}

const bytesOf = async (blob, from, to) => new Uint8Array(await blob.slice(from, to).arrayBuffer());

// The central directory: name -> {method, flags, crc, compressed, size, offset}.
async function openArchive(blob) {
  const head = await bytesOf(blob, 0, 8);
  const sig = (b, i) => b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (b[i + 3] << 24);
  if (head.length < 4 || (sig(head, 0) >>> 0) !== 0x04034b50) fail('it is not a zip archive');
  const tailStart = Math.max(0, blob.size - (65535 + 22));
  const tail = await bytesOf(blob, tailStart, blob.size);
  const view = new DataView(tail.buffer);
  let end = -1;
  for (let i = tail.length - 22; i >= 0; --i) {
    if (view.getUint32(i, true) === 0x06054b50) { end = i; break; }
  }
  if (end < 0) fail('it is not a zip archive');
  const count = view.getUint16(end + 10, true);
  const dirSize = view.getUint32(end + 12, true);
  const dirOffset = view.getUint32(end + 16, true);
  if (count === 0xFFFF || dirOffset === 0xFFFFFFFF) fail('its zip archive is a ZIP64 archive, which the page does not read');
  if (dirOffset + dirSize > blob.size || dirSize > 64 * 2 ** 20) fail('its zip archive is damaged (inconsistent)');
  const dir = await bytesOf(blob, dirOffset, dirOffset + dirSize);
  const d = new DataView(dir.buffer);
  const entries = new Map();
  const decoder = new TextDecoder('utf-8');
  let at = 0;
  for (let i = 0; i < count; ++i) {
    if (at + 46 > dir.length || d.getUint32(at, true) !== 0x02014b50) fail('its zip archive is damaged (inconsistent)');
    const nameLength = d.getUint16(at + 28, true), extra = d.getUint16(at + 30, true);
    const comment = d.getUint16(at + 32, true);
    const name = decoder.decode(dir.subarray(at + 46, at + 46 + nameLength));
    entries.set(name, {
      name, flags: d.getUint16(at + 8, true), method: d.getUint16(at + 10, true),
      crc: d.getUint32(at + 16, true), compressed: d.getUint32(at + 20, true),
      size: d.getUint32(at + 24, true), offset: d.getUint32(at + 42, true),
    });
    at += 46 + nameLength + extra + comment;
  }
  return { blob, entries };
}

// Calls `each(bytes)` with the part's inflated bytes as they come; never
// more than its declared size, which must be within `cap`.
async function readPart(archive, name, cap, each) {
  const e = archive.entries.get(name);
  if (!e) fail('it has no part ' + name);
  if (e.flags & 1) fail('its part ' + name + ' is encrypted');
  if (e.method !== 0 && e.method !== 8) fail('its part ' + name + ' is compressed in a way that is not read');
  if (e.size > cap) {
    fail('its part ' + name + ' would inflate to ' + e.size + ' bytes, more than the ' +
         Math.floor(cap / 2 ** 20) + ' MiB read of it');
  }
  const local = new DataView((await bytesOf(archive.blob, e.offset, e.offset + 30)).buffer);
  if (local.byteLength < 30 || local.getUint32(0, true) !== 0x04034b50) fail('its zip archive is damaged (inconsistent)');
  const start = e.offset + 30 + local.getUint16(26, true) + local.getUint16(28, true);
  let stream = archive.blob.slice(start, start + e.compressed).stream();
  if (e.method === 8) stream = stream.pipeThrough(new DecompressionStream('deflate-raw'));
  const reader = stream.getReader();
  let total = 0, crc = 0;
  try {
    for (;;) {
      let step;
      try {
        step = await reader.read();
      } catch (error) {
        fail('its part ' + name + ' is damaged: its compressed data cannot be inflated');
      }
      if (step.done) break;
      total += step.value.length;
      if (total > e.size) fail('its part ' + name + ' inflates to more than the ' + e.size + ' bytes it declares');
      crc = crc32(crc, step.value);
      if (each(step.value) === false) return;
    }
  } finally {
    reader.cancel().catch(() => {});
  }
  if (total !== e.size || crc !== e.crc) fail('its part ' + name + ' is damaged (a checksum does not match)');
}

// Parses a part with sax, namespaces resolved; `handler` gets
// start(uri, local, attributes), end(uri, local), text(text) and may
// return true from start or end to stop.
async function parsePart(archive, name, cap, handler, what = 'its part ' + name) {
  const parser = sax.parser(true, { xmlns: true, position: false });
  let stopped = false;
  parser.onerror = (error) => fail(what + ' holds malformed XML: ' + String(error.message).split('\n')[0]);
  parser.ondoctype = () => fail(what + ' holds a document type declaration, which no workbook part has (it could declare entities)');
  parser.onopentag = (node) => { if (handler.start(node.uri, node.local, node.attributes)) stopped = true; };
  parser.onclosetag = () => {};
  parser.ontext = (t) => handler.text(t);
  parser.oncdata = (t) => handler.text(t);
  const stack = [];
  const open = parser.onopentag;
  parser.onopentag = (node) => { stack.push(node); open(node); };
  parser.onclosetag = () => {
    const node = stack.pop();
    if (handler.end(node.uri, node.local)) stopped = true;
  };
  const decoder = new TextDecoder('utf-8', { fatal: true });
  await readPart(archive, name, cap, (bytes) => {
    let text;
    try {
      text = decoder.decode(bytes, { stream: true });
    } catch (error) {
      fail(what + ' holds malformed XML: not UTF-8');
    }
    parser.write(text);
    return !stopped;
  });
  if (!stopped) parser.close();
}
const attr = (attributes, uri, local) => {
  for (const key in attributes) {
    const a = attributes[key];
    if (a.local === local && a.uri === uri) return a.value;
  }
  return null;
};
const plain = (attributes, local) => attr(attributes, '', local);
const anyNs = (attributes, local) => {
  for (const key in attributes) {
    const a = attributes[key];
    if (a.local === local && a.uri !== '') return a.value;
  }
  return null;
};

// ---- rows -------------------------------------------------------------------

function utf8Length(s) {
  let n = 0;
  for (let i = 0; i < s.length; ++i) {
    const c = s.charCodeAt(i);
    n += c < 0x80 ? 1 : c < 0x800 ? 2 : c >= 0xD800 && c < 0xDC00 ? (++i, 4) : 3;
  }
  return n;
}
const letters = (column) => {
  let s = '';
  for (let c = column + 1; c > 0; c = Math.floor((c - 1) / 26)) s = String.fromCharCode(65 + (c - 1) % 26) + s;
  return s;
};

class Rows {
  constructor(onRecord) {
    this.onRecord = onRecord;
    this.cells = [];
    this.number = 0;
    this.bytes = 0;
    this.headerWidth = -1;  // cells of the first record, the header
  }
  begin(number) { this.number = number; this.cells = []; this.bytes = 0; }
  cell(column, text, repeat = 1) {
    if (text === '') return;
    if (column < this.cells.length) fail('cell ' + letters(column) + this.number + ' comes after a cell to its right', this.number);
    if (column + repeat > LIMITS.columns) {
      fail('row ' + this.number + ' has cells past column ' + letters(LIMITS.columns - 1) + ', the last a worksheet has', this.number);
    }
    while (this.cells.length < column) { this.cells.push(''); this.bytes += 8; }
    const size = utf8Length(text) + 8;
    for (let i = 0; i < repeat; ++i) {
      this.cells.push(text);
      this.bytes += size;
      if (this.bytes > LIMITS.recordBytes) fail('row ' + this.number + ' is longer than 1 MiB', this.number);
    }
  }
  end(repeat = 1) {
    if (this.cells.length === 0) return;
    if (this.number < 1 || this.number > LIMITS.rows - repeat + 1) {
      fail('the worksheet has rows past row ' + LIMITS.rows + ', the last a worksheet has',
           this.number < 1 ? 0 : LIMITS.rows);
    }
    // As wide as the header, as a CSV export of the worksheet is.
    if (this.headerWidth < 0) this.headerWidth = this.cells.length;
    while (this.cells.length < this.headerWidth) this.cells.push('');
    for (let i = 0; i < repeat; ++i) this.onRecord(this.number + i, this.cells);
    this.cells = [];
  }
}

const sameLetters = (a, b) => a.toLowerCase() === b.toLowerCase();
const nameList = (names) => names.length === 0 ? 'none' : names.map((n) => "'" + n + "'").join(', ');

// ---- .xlsx ------------------------------------------------------------------

function resolve(folder, target) {
  const parts = [];
  for (const p of ((target.startsWith('/') ? '' : folder) + target).split('/')) {
    if (p === '..') parts.pop();
    else if (p !== '' && p !== '.') parts.push(p);
  }
  return parts.join('/');
}
const folderOf = (part) => part.slice(0, part.lastIndexOf('/') + 1);
const relsOf = (part) => folderOf(part) + '_rels/' + part.slice(folderOf(part).length) + '.rels';

async function relationships(archive, part) {
  const byId = new Map(), inOrder = [];
  await parsePart(archive, part, LIMITS.otherPartBytes, {
    start(uri, local, a) {
      if (local !== 'Relationship') return;
      const id = plain(a, 'Id'), type = plain(a, 'Type'), target = plain(a, 'Target');
      if (id === null || type === null || target === null || plain(a, 'TargetMode') === 'External') return;
      byId.set(id, { type, target });
      inOrder.push({ type, target });
    },
    end() {}, text() {},
  });
  return { byId, inOrder };
}

async function readXlsx(archive, wanted, decimalComma, rows, info) {
  if (!archive.entries.has('[Content_Types].xml')) {
    fail(archive.entries.has('content.xml') ? 'it is an OpenDocument spreadsheet: name it .ods'
                                            : 'it is a zip archive but not an .xlsx workbook');
  }
  const pkg = await relationships(archive, '_rels/.rels');
  let workbookPart = 'xl/workbook.xml';
  for (const r of pkg.inOrder) if (r.type.endsWith('/officeDocument')) workbookPart = resolve('', r.target);
  const sheets = [];
  let system1904 = false;
  await parsePart(archive, workbookPart, LIMITS.otherPartBytes, {
    start(uri, local, a) {
      if (local === 'sheet') sheets.push({ name: plain(a, 'name') || '', id: anyNs(a, 'id') || '' });
      else if (local === 'workbookPr') system1904 = ['1', 'true'].includes(plain(a, 'date1904'));
    },
    end() {}, text() {},
  });
  const rels = await relationships(archive, relsOf(workbookPart));
  const folder = folderOf(workbookPart);
  info.worksheetNames = sheets.map((s) => s.name);
  let chosen = null;
  for (let pass = 0; pass < 2 && !chosen; ++pass) {
    for (const s of sheets) {
      const r = rels.byId.get(s.id);
      const match = wanted === '' ? r && r.type.endsWith('/worksheet')
        : pass === 0 ? s.name === wanted : sameLetters(s.name, wanted);
      if (match) { chosen = { entry: s, rel: r }; break; }
    }
  }
  if (!chosen) {
    fail(wanted === '' ? 'it has no worksheet'
                       : "it has no worksheet named '" + wanted + "' (it has " + nameList(info.worksheetNames) + ')');
  }
  if (!chosen.rel || !chosen.rel.type.endsWith('/worksheet')) {
    fail("its tab '" + chosen.entry.name + "' is a chart, not a worksheet, and has no cells");
  }
  info.worksheetName = chosen.entry.name;

  const shared = [];
  const styleParts = [];
  for (const r of rels.inOrder) {
    if (r.type.endsWith('/sharedStrings')) {
      let text = null, phonetic = 0, inText = false;
      await parsePart(archive, resolve(folder, r.target), LIMITS.sharedStringBytes, {
        start(uri, local) {
          if (local === 'si') { text = ''; phonetic = 0; }
          else if (local === 'rPh') ++phonetic;
          else if (local === 't' && phonetic === 0) inText = true;
        },
        end(uri, local) {
          if (local === 't') inText = false;
          else if (local === 'rPh') --phonetic;
          else if (local === 'si') shared.push(text);
        },
        text(t) {
          if (!inText) return;
          text += t;
          if (text.length > LIMITS.recordBytes) fail('its part ' + r.target + ' holds a shared string longer than the longest row');
        },
      });
    } else if (r.type.endsWith('/styles')) {
      const custom = new Map(), cellFormats = [];
      let inCellFormats = false;
      await parsePart(archive, resolve(folder, r.target), LIMITS.otherPartBytes, {
        start(uri, local, a) {
          if (local === 'numFmt') {
            const id = plain(a, 'numFmtId'), code = plain(a, 'formatCode');
            if (id !== null && code !== null && /^\d+$/.test(id)) custom.set(Number(id), datePartsOfCode(code));
          } else if (local === 'cellXfs') {
            inCellFormats = true;
          } else if (local === 'xf' && inCellFormats) {
            const id = plain(a, 'numFmtId');
            cellFormats.push(id !== null && /^\d+$/.test(id) ? Number(id) : 0);
          }
        },
        end(uri, local) { if (local === 'cellXfs') inCellFormats = false; },
        text() {},
      });
      for (const id of cellFormats) styleParts.push(custom.has(id) ? custom.get(id) : datePartsOfBuiltIn(id));
    }
  }

  let previous = 0, column = 0, cell = 0, type = 'n', style = 0, text = '';
  let inRow = false, inCell = false, inValue = false, inInline = false, phonetic = 0;
  const columnOf = (ref) => {
    const m = /^([A-Z]{1,4})(\d+)$/.exec(ref);
    if (!m) return null;
    let c = 0;
    for (const ch of m[1]) c = c * 26 + (ch.charCodeAt(0) - 64);
    return c - 1;
  };
  const endCell = () => {
    column = cell + 1;
    let value;
    if (type === 's') {
      const i = /^\d+$/.test(text) ? Number(text) : -1;
      if (i < 0 || i >= shared.length) {
        fail('cell ' + letters(cell) + rows.number + " refers to shared string '" + text +
             "', and the workbook has " + shared.length, rows.number);
      }
      value = shared[i];
    } else if (type === 'b') {
      value = text === '1' ? 'TRUE' : text === '0' ? 'FALSE' : text;
    } else if (type === 'n' && text !== '') {
      const n = storedNumber(text);
      value = n === null ? text : numberText(n, decimalComma);
      const parts = style < styleParts.length ? styleParts[style] : NONE;
      if (n !== null && parts !== NONE) {
        const date = serialDateText(n, parts, system1904);
        if (date !== null) value = date;
      }
    } else if (type === 'd') {
      const date = odsDateText(text);
      value = date === null ? text : date;
    } else {
      value = text;
    }
    rows.cell(cell, value);
  };
  await parsePart(archive, resolve(folder, chosen.rel.target), LIMITS.worksheetBytes, {
    start(uri, local, a) {
      if (local === 'row') {
        const r = plain(a, 'r');
        const n = r === null ? previous + 1 : /^\d+$/.test(r) ? Number(r) : NaN;
        if (!(n >= 1 && n <= LIMITS.rows)) {
          fail(Number.isFinite(n) && n > LIMITS.rows
            ? 'the worksheet has rows past row ' + LIMITS.rows + ', the last a worksheet has'
            : "a row numbered '" + (r || '') + "'");
        }
        rows.begin(n);
        column = 0;
        inRow = true;
      } else if (local === 'c' && inRow) {
        const r = plain(a, 'r');
        const c = r === null ? column : columnOf(r);
        if (c === null) fail("a cell reference '" + r + "'", rows.number);
        cell = c;
        type = plain(a, 't') || 'n';
        const s = plain(a, 's');
        style = s !== null && /^\d+$/.test(s) ? Number(s) : 0;
        text = '';
        inCell = true;
      } else if (inCell) {
        if (local === 'v') inValue = true;
        else if (local === 'is') inInline = true;
        else if (local === 'rPh') ++phonetic;
        else if (local === 't' && inInline && phonetic === 0) inValue = true;
      }
      return false;
    },
    end(uri, local) {
      if (local === 'v' || local === 't') inValue = false;
      else if (local === 'is') inInline = false;
      else if (local === 'rPh') --phonetic;
      else if (local === 'c' && inCell) { inCell = false; endCell(); }
      else if (local === 'row' && inRow) { inRow = false; previous = rows.number; rows.end(); }
      else if (local === 'sheetData') return true;
      return false;
    },
    text(t) {
      if (!inValue) return;
      text += t;
      if (text.length > LIMITS.recordBytes) fail('cell ' + letters(cell) + rows.number + ' is longer than the longest row', rows.number);
    },
  }, 'its worksheet');
}

// ---- .ods ---------------------------------------------------------------------

const MOST_REPEATS = 2 ** 24;
const repeats = (value) => {
  if (value === null || !/^\d+$/.test(value)) return 1;
  const n = Number(value);
  return n < 1 ? 1 : Math.min(n, MOST_REPEATS);
};

async function readOds(archive, wanted, decimalComma, rows, info) {
  if (!archive.entries.has('content.xml')) {
    fail(archive.entries.has('[Content_Types].xml') ? 'it is an .xlsx workbook: name it .xlsx'
                                                    : 'it is a zip archive but not an OpenDocument spreadsheet');
  }
  if (archive.entries.has('mimetype')) {
    let mime = '';
    await readPart(archive, 'mimetype', 256, (b) => { mime += new TextDecoder().decode(b); });
    if (mime !== ODS_MIME) fail('it is an OpenDocument file but not a spreadsheet (' + mime + ')');
  }
  const names = [];
  info.worksheetNames = names;
  let tables = 0, chosen = false, found = false, done = false;
  let inRow = false, inCell = false, inParagraph = false;
  let cellDepth = 0, annotation = 0, paragraphs = 0;
  let nextRow = 1, rowRepeats = 1, cellRepeats = 1, column = 0;
  let value = null, fromText = false, text = '';
  const append = (t) => {
    text += t;
    if (text.length > LIMITS.recordBytes) fail('cell ' + letters(column) + nextRow + ' is longer than the longest row', nextRow);
  };
  const startCell = (a) => {
    inCell = true; cellDepth = 0; paragraphs = 0; inParagraph = false; text = '';
    cellRepeats = repeats(attr(a, NS.table, 'number-columns-repeated'));
    value = null;
    fromText = false;
    const type = attr(a, NS.office, 'value-type');
    if (type === null) return;
    const calc = attr(a, NS.calcext, 'value-type');
    if (type === 'float' || type === 'percentage' || type === 'currency') {
      const v = attr(a, NS.office, 'value');
      if (v !== null) value = storedNumberText(v, decimalComma);
    } else if (type === 'date') {
      const v = attr(a, NS.office, 'date-value');
      if (v !== null) value = odsDateText(v);
    } else if (type === 'time') {
      const v = attr(a, NS.office, 'time-value');
      if (v !== null) value = odsTimeText(v);
    } else if (type === 'boolean') {
      const v = attr(a, NS.office, 'boolean-value');
      if (v !== null) value = v === 'true' ? 'TRUE' : 'FALSE';
    } else if (type === 'string' && calc !== 'error') {
      value = attr(a, NS.office, 'string-value');
    }
    fromText = value === null;
  };
  await parsePart(archive, 'content.xml', LIMITS.worksheetBytes, {
    start(uri, local, a) {
      if (uri === NS.table && local === 'table') {
        if (++tables === 1) {
          const n = attr(a, NS.table, 'name') || '';
          names.push(n);
          chosen = !found && (wanted === '' || n === wanted || sameLetters(n, wanted));
          if (chosen) { found = true; info.worksheetName = n; nextRow = 1; }
        }
        return false;
      }
      if (!chosen || tables !== 1) return false;
      if (annotation > 0) { ++annotation; return false; }
      if (uri === NS.table && local === 'table-row' && !inRow) {
        inRow = true;
        rowRepeats = repeats(attr(a, NS.table, 'number-rows-repeated'));
        rows.begin(nextRow);
        column = 0;
      } else if (inRow && !inCell && uri === NS.table && (local === 'table-cell' || local === 'covered-table-cell')) {
        startCell(a);
      } else if (inCell) {
        ++cellDepth;
        if (uri === NS.office && local === 'annotation') annotation = 1;
        else if (cellDepth === 1 && uri === NS.text && local === 'p') {
          if (paragraphs++ > 0) append('\n');
          inParagraph = true;
        } else if (inParagraph && uri === NS.text && local === 's') {
          append(' '.repeat(Math.min(repeats(attr(a, NS.text, 'c')), 1024)));
        } else if (inParagraph && uri === NS.text && local === 'tab') append('\t');
        else if (inParagraph && uri === NS.text && local === 'line-break') append('\n');
      }
      return false;
    },
    end(uri, local) {
      if (uri === NS.table && local === 'table') {
        // Read on past the worksheet for the names of those after it.
        if (tables-- === 1 && chosen) { chosen = false; done = true; }
        return false;
      }
      if (!chosen || tables !== 1) return false;
      if (annotation > 0) {
        if (--annotation === 0) --cellDepth;
        return false;
      }
      if (inCell && cellDepth > 0) {
        if (cellDepth === 1 && uri === NS.text && local === 'p') inParagraph = false;
        --cellDepth;
      } else if (inCell) {
        inCell = false;
        rows.cell(column, value !== null ? value : fromText ? text : '', cellRepeats);
        column = Math.min(column + cellRepeats, LIMITS.columns + 1);
      } else if (inRow && uri === NS.table && local === 'table-row') {
        inRow = false;
        rows.end(rowRepeats);
        nextRow += rowRepeats;
      }
      return false;
    },
    text(t) { if (inParagraph && annotation === 0) append(t); },
  }, 'its content.xml');
  if (!found) {
    fail(wanted === '' ? 'it has no worksheet'
                       : "it has no worksheet named '" + wanted + "' (it has " + nameList(names) + ')');
  }
  void done;
}

// ---- in ----------------------------------------------------------------------

const formatOfName = (name) => /\.xlsx$/i.test(name) ? 'xlsx' : /\.ods$/i.test(name) ? 'ods' : null;
const formatName = (format) => format === 'xlsx' ? 'an .xlsx workbook' : 'an .ods spreadsheet';

// Calls onRecord(row, cells) for each record of the worksheet `worksheet` (''
// for the first) of the workbook `name`; resolves to {worksheetName,
// worksheetNames}, or rejects with a WorkbookError on the row it concerns
// (0 for the file as a whole).
export async function records(blob, name, { worksheet = '', decimalComma = false } = {}, onRecord) {
  const format = formatOfName(name);
  const info = { worksheetName: '', worksheetNames: [] };
  const head = await bytesOf(blob, 0, 8);
  if (head.length >= 8 && head[0] === 0xD0 && head[1] === 0xCF && head[2] === 0x11 && head[3] === 0xE0) {
    fail('an Excel 97-2003 workbook or an encrypted one, which is not read: save it as .xlsx, .ods or CSV');
  }
  try {
    const archive = await openArchive(blob);
    const rows = new Rows(onRecord);
    if (format === 'xlsx') await readXlsx(archive, worksheet, decimalComma, rows, info);
    else await readOds(archive, worksheet, decimalComma, rows, info);
  } catch (error) {
    if (error instanceof WorkbookError && error.row === 0) {
      throw new WorkbookError('not readable as ' + formatName(format) + ': ' + error.message, 0);
    }
    throw error;
  }
  return info;
}

// One CSV cell, quoted when it must be (it holds the delimiter, a quote or
// a line end), as the tool's writer does.
const csvCell = (cell, delimiter) =>
  cell.includes(delimiter) || /["\n\r]/.test(cell) ? '"' + cell.replace(/"/g, '""') + '"' : cell;

// The worksheet as a CSV Blob, separated by options.delimiter (a comma
// unless it says otherwise: the table quenwell-batch --delimiter writes),
// its line N the worksheet's row N (blank lines stand for the rows passed
// over).
export async function toCsv(blob, name, options) {
  const delimiter = options.delimiter || ',';
  const parts = [];
  let pending = '', line = 1;
  const info = await records(blob, name, options, (row, cells) => {
    if (row > line) pending += '\n'.repeat(row - line);
    const text = cells.map((cell) => csvCell(cell, delimiter)).join(delimiter);
    pending += text + '\n';
    line = Math.max(line, row) + 1 + (text.match(/\n/g) || []).length;
    if (pending.length > 1 << 22) { parts.push(pending); pending = ''; }
  });
  parts.push(pending);
  return Object.assign({ csv: new Blob(parts, { type: 'text/csv' }) }, info);
}
