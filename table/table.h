// The table library: a table of inclusions in, the same table with XNaCl and
// the salinity appended out, as cells of text. It sits on the core alone,
// reads no files, starts no threads and knows nothing of Qt; every front end
// reads its table with the one CSV library (csv/: the records, the delimiter,
// the cell writer), and this library makes the output cells and the
// summary's lines, so that every front end gives the same results from the
// same cells.
//
//   reader (front end)     -> Record per row (record.h), dialect.h for the
//                             delimiter and the default decimal mark
//   header and options     -> SetUpTable (output.h): FindTemperatureColumns,
//                             FindGroupColumn... (columns.h; one name lookup
//                             for all of them) -> TableLayout, or a
//                             HeaderError: what is wrong, as data, which each
//                             front end words in its own terms
//   each row               -> EvaluateRow (row.h) -> RowResult: the numbers,
//                             the branch, the reason when there are none
//   RowResult              -> RowCells (output.h): the output row's cells as
//                             final text, for any CSV writer that quotes them
//                          -> or straight to a consumer of numbers (a
//                             diagram's points, statistics per group)
//   a reverse table        -> FindCompositionColumns, SetUpReverseTable: the
//                             rows are compositions, EvaluateRow finds their
//                             temperatures (core/reverse.h), RowCells writes
//                             Tm-HH, Tm-ice, Branch and Warning
//   rows and RowResults    -> Summarizer (summary.h): per-group statistics
//                             (statistics.h) -> SummaryCells / SummaryText
#pragma once

#include "table/columns.h"
#include "table/dialect.h"
#include "table/output.h"
#include "table/record.h"
#include "table/row.h"
#include "table/summary.h"
