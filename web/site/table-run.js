// A table in the worker: its file fed to the engine a slice at a time, the
// CSV kept (table-output.js), and the summary and diagrams made; the pages
// of rows the table view asks for.
'use strict';

import { DIAGRAM_TYPES } from './options.js';
import { measureTimes, startTimes, timed } from './stage-times.js';
import { tableOutput } from './table-output.js';

// Bytes of the table read from its file at a time: the file is never
// copied whole, neither here nor in the engine.
const SLICE_BYTES = 1 << 22;
// The first is smaller: nothing overlaps its reading.
const FIRST_SLICE_BYTES = 1 << 18;

// How far the figures are, from 0 to 1: the pass over the table, then the
// summary (which sorts every list of values), then each diagram, in the
// shares of the time they took for a million rows (bench/web_bench.sh:
// about 2.7 s, 3.1 s and 2.1 s).
const FIGURES_PASS = 0.35;
const SUMMARY_DONE = 0.7;


// The table runs on the engine `engine` (calls: its engineCalls).
// stopAsked() is the id of the figures asked to stop, looked at between
// the steps of the figures' pass; letMessagesIn() lets the messages sent
// meanwhile in.
export function tableRuns(engine, calls, stopAsked, letMessagesIn) {
  const { withText, readRows, text } = calls;
  let output = null;  // the last table's (tableOutput)

  // The options dropped as not fitting the table: {group, heating, consistency: [width]}.
  function droppedOptions() {
    const dropped = { group: false, heating: false, consistency: [] };
    for (const line of text(engine._qw_table_dropped()).split('\n')) {
      if (line === 'group') dropped.group = true;
      else if (line === 'heating') dropped.heating = true;
      else if (line.startsWith('consistency\t')) dropped.consistency.push(line.slice(12));
    }
    return dropped;
  }

  // Opens a table of `size` bytes, to come in slices, with the options
  // [name, value] (optionPairs in options.js), which the engine reads as
  // quenwell-batch reads its options; `fit`: the options the header has no
  // column for are dropped (qw_table_dropped), as when a new table comes
  // with the options of the last. 0, or 1 when refused (an option's value
  // too: qw_table_open then fails with its message).
  function openWith(pairs, fit, size) {
    const all = pairs.concat([['fit', fit ? '1' : '0']]);
    withText([all.map(([name, value]) => name + '\0' + value + '\0').join('')],
      ([text], [textSize]) => engine._qw_table_options(text, textSize));
    return engine._qw_table_open(0, size);
  }

  async function computeTable(message) {
    const began = performance.now();
    startTimes();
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
      if (message.split !== undefined) {
        engine._qw_table_next_parts(csv, withFigures);
        engine._qw_table_next_csv_rows(from, until);
      }
      return openWith(message.options, message.fit, blob.size);
    };
    const failure = () => ({
      ok: false,
      line: engine._qw_table_error_line(),
      error: text(engine._qw_table_message()),
      dropped: droppedOptions(),
    });
    // Feeds the whole file to the table open in the engine, keeping its CSV
    // (output.take) or letting it go; null when done, else the failure.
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
        if (keep) output.take();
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
          if (stopAsked() === message.id) return { ok: false, stopped: true };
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
    output = tableOutput(engine, calls);
    const failed = await run(true);
    if (failed) return failed;
    const csv = output.finish();
    if (figuresHere) {
      // Its part of the CSV first, then the figures, from every row.
      postMessage({ id: message.id, kind: 'progress', part: {
        csv, rows: engine._qw_table_rows(), rejected: engine._qw_table_rejected() } });
      if (open(0, 1, 0, -1) !== 0) return failure();
      const figuresFailed = await run(false);
      if (figuresFailed) return figuresFailed;
      return await figures(message, began);
    }
    measureTimes('table: ', began);
    performance.measure('table: whole, in the worker', { start: began });
    return {
      ok: true,
      dropped: droppedOptions(),
      // The columns of the header that are not read, as quenwell-batch names them.
      notices: text(engine._qw_table_notices()).split('\n').filter((line) => line !== ''),
      rows: engine._qw_table_rows(),
      rejected: engine._qw_table_rejected(),
      width: engine._qw_table_width(),
      dialect: text(engine._qw_table_dialect()).split('\n'),
      columns: text(engine._qw_table_columns()),
      header: output.pageRows(0, 0)[0].cells,
      csv,
      outputBytes: csv.size,
      engineBytes: engine.HEAPU8.length,  // the engine's memory, which only grows
    };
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
    for (const [i, { key, draw, screenKind }] of DIAGRAM_TYPES.entries()) {
      await letMessagesIn();
      if (stopAsked() === message.id) return { ok: false, stopped: true };
      start = performance.now();
      const svg = withText([message.name || ''], ([name], [nameSize]) => text(engine[draw](name, nameSize)));
      // Its PDF too, the bytes of quenwell-batch --plot x.pdf.
      const pdf = withText([message.name || ''], ([name], [nameSize]) => {
        const at = engine._qw_table_pdf(screenKind, name, nameSize);
        return engine.HEAPU8.slice(at, at + engine._qw_table_pdf_size());
      });
      timed('diagrams made', start);
      postMessage({ id: message.id, kind: 'progress', diagram: { key, svg, pdf: pdf.buffer },
                    fraction: SUMMARY_DONE + (1 - SUMMARY_DONE) * (i + 1) / DIAGRAM_TYPES.length },
                  [pdf.buffer]);
    }
    measureTimes('figures: ', began);
    performance.measure('figures: whole, in their worker', { start: began });
    return { ok: true };
  }

  // A diagram of the table laid out for a screen pageWidth points wide:
  // 'svg', 'thSvg' or 'isochoreSvg' (empty when the table has none).
  function screenDiagram(message) {
    const kind = DIAGRAM_TYPES.find((d) => d.key === message.diagram).screenKind;
    const svg = withText([message.name || ''], ([name], [nameSize]) =>
      text(engine._qw_table_screen_svg(kind, name, nameSize, message.pageWidth)));
    return { svg };
  }

  // Rows of the result table; only the columns `columns` lists, when it does
  // (a table too wide to show whole), so the page gets no more than it shows.
  function page(message) {
    const rows = output.pageRows(message.first, message.count);
    const pick = message.columns
      ? (cells) => message.columns.map((i) => (i < cells.length ? cells[i] : ''))
      : (cells) => cells;
    for (const row of rows) row.cells = pick(row.cells);
    return { header: rows[0].cells, rows: rows.slice(1) };
  }

  return { computeTable, screenDiagram, page };
}
