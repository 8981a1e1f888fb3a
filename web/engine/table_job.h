// The page's table as the worker calls it (and the native tests): one table
// at a time, opened, stepped through a slice of rows at a time, read back,
// closed. Texts returned stay valid until the next call.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

/// The options of the tables opened from now on (until the next call):
/// `size` bytes of pairs "name\0value\0", the table options by their names
/// as quenwell-batch reads them (--digits 3: "digits\03\0"; the rows are
/// qw_table_options_schema's), a flag with "", 1 or 0, and "fit" 1 for a
/// group column, a consistency width or the heating stage the header has
/// no column for to be dropped (and named by qw_table_dropped) rather than
/// refused, as when another table comes with the options chosen for the
/// last one. An empty value (but a flag's) is an option not given; a
/// repeatable option may come again. Returns how many were refused
/// (qw_table_option_errors); qw_table_open then fails with the first one's
/// message.
int qw_table_options(const char* pairs, std::size_t size);
/// The options the last qw_table_options refused, as a JSON array of
/// {"option", "code" ("unknown-option", "needs-value", "invalid",
/// "above-model-top"), "value", "text" (the page's message)}.
const char* qw_table_option_errors();
/// Every table option's row as a JSON array of {"name", "kind" ("flag",
/// "column", "text", "choice", "number", "whole", "list"), "argument",
/// "choices" (an array or null), "repeatable", "default", "help"}.
const char* qw_table_options_schema();
/// Starts a table with the options of the last qw_table_options: `input`
/// (kept by the caller until qw_table_close), or null for input that comes
/// in slices (qw_table_prepare, qw_table_commit, qw_table_finish) of
/// `inputSize` bytes in all. With the option "reverse": compositions in,
/// temperatures out, no diagram nor summary. Returns 0, or 1 with
/// qw_table_message and qw_table_error_line saying why.
int qw_table_open(const char* input, std::size_t inputSize);
/// The decimal mark of a table pasted from a spreadsheet when none is
/// chosen: ',' when it is read with decimal commas
/// (table::PastedDecimalComma: its delimiter's, or its cells' with tabs),
/// else '.'.
int qw_pasted_decimal_mark(const char* text, std::size_t size);
/// For the next qw_table_open only: whether it makes the CSV (and the row
/// index qw_table_page reads) and the figures (the diagrams and the
/// summary), both by default, so that two engines can share a table's work.
/// Either way the header is set up, refused and reported alike.
void qw_table_next_parts(int csv, int figures);
/// For the next qw_table_open only: the CSV has the rows whose records
/// start at input offsets [from, until) (until < 0: to the end), and the
/// header only when that range holds offset 0; an engine without figures
/// ends at `until`.
/// Two engines fed alike, one with [0, s) and one with [s, end), make the
/// CSV in two parts that join into the whole; the second counts its own
/// rows (qw_table_rows, qw_table_rejected) and pages them from its part.
void qw_table_next_csv_rows(double from, double until);
/// The options dropped once the header was read, one a line: "group",
/// "heating", or "consistency", a tab and the width as given.
const char* qw_table_dropped();
/// The columns of the table's header that are not read (a Tm-halite column,
/// composition columns beside those read), each a notice on a line of its
/// own, as quenwell-batch names them on standard error; empty when none.
const char* qw_table_notices();
char* qw_table_prepare(std::size_t size);
void qw_table_commit(std::size_t size);
void qw_table_finish();
int qw_table_step(int rows);
const char* qw_table_message();
long qw_table_error_line();
std::size_t qw_table_bytes_read();
/// The output written and not yet taken (see qw_table_output_taken).
const char* qw_table_output();
std::size_t qw_table_output_size();
/// The caller has copied qw_table_output: the engine lets it go, so that its
/// memory does not grow with the output, however long the table.
void qw_table_output_taken();
/// The data rows written so far.
std::size_t qw_table_rows();
/// The rows in the output not yet taken, which the caller keeps with it for
/// qw_table_page_of (the engine keeps nothing per row): where the first of
/// them begins in the whole output, from its first byte (the output's length
/// when there is none), how many there are, and each one's input line, the
/// top bit set when the row was not computed.
double qw_table_step_start();
std::size_t qw_table_step_rows();
const std::uint32_t* qw_table_step_lines();
std::size_t qw_table_rejected();
std::size_t qw_table_width();
/// Once the header is read: the delimiter's name, a line end, and "comma" or
/// "point", the numbers' decimal mark.
const char* qw_table_dialect();
/// Once the header is read: one letter for each output column, 'r' a
/// result, 'm' a measurement the table reads, 'o' another column.
const char* qw_table_columns();
const char* qw_table_svg(const char* name, std::size_t nameSize);
const char* qw_table_ternary_svg(const char* name, std::size_t nameSize);
const char* qw_table_th_svg(const char* name, std::size_t nameSize);
const char* qw_table_isochore_svg(const char* name, std::size_t nameSize);
/// A diagram laid out for a screen, on a page pageWidthPt wide (kept
/// from kMinScreenPageWidthPt to kPageWidthPt): kind 0 salinity-XNaCl, 1
/// Th-salinity, 2 isochores; empty when the table has none.
const char* qw_table_screen_svg(int kind, const char* name, std::size_t nameSize, double pageWidthPt);
const char* qw_table_pdf(int kind, const char* name, std::size_t nameSize);
std::size_t qw_table_pdf_size();
const char* qw_table_summary_csv();
std::size_t qw_table_summary_csv_size();
const char* qw_table_summary_page();
std::size_t qw_table_summary_page_size();
/// The header and `count` rows in the page layout, read from the output's
/// bytes the caller kept: `rowsText` begins where a row begins, and the
/// first `skip` rows in it are passed over; `lines` holds the `count` rows'
/// lines from qw_table_step_lines.
const char* qw_table_page_of(const char* rowsText, std::size_t rowsSize, std::size_t skip,
                             std::size_t count, const std::uint32_t* lines);
std::size_t qw_table_page_size();
void qw_table_close();

}  // extern "C"
