// CSV out: the one cell writer. A cell is quoted only when it must be (it
// holds the delimiter, a quote or a line break), with its quotes doubled.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "csv/scan.h"

namespace quenwell::csv {

/// The UTF-8 byte-order mark: the parser passes over it at the start of the
/// input (Parser::hadByteOrderMark), and a table or summary written from
/// such an input starts with it again, before its first field.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Whether `cell` must be quoted to be read back as one cell.
bool NeedsQuotes(std::string_view cell, char delimiter);

/// The most bytes WriteCell writes for a cell of `size` bytes.
constexpr std::size_t MaxWrittenSize(std::size_t size) { return 2 * size + 2; }

/// Writes `cell` at `out`, which has room for MaxWrittenSize bytes, quoted
/// only when it must be; returns the end of what it wrote.
char* WriteCell(char* out, std::string_view cell, char delimiter);

/// Writes a cell known to need no quotes (see Record::PlainWith) at `out`,
/// which has room for it; returns the end of what it wrote.
inline char* WritePlainCell(char* out, std::string_view cell)
{
    detail::CopyBytes(out, cell.data(), cell.size());
    return out + cell.size();
}

/// Appends `cell` to `out`, quoted only when it must be. The delimiter
/// before it, if any, is the caller's.
void AppendCell(std::string& out, std::string_view cell, char delimiter);

/// Appends a whole record: the cells with `delimiter` between them and the
/// line end (CRLF or LF).
template <typename Cells>
void AppendRecord(std::string& out, const Cells& cells, char delimiter, bool crlf)
{
    bool first = true;
    for (const auto& cell : cells) {
        if (!first)
            out += delimiter;
        first = false;
        AppendCell(out, cell, delimiter);
    }
    out += crlf ? "\r\n" : "\n";
}

}  // namespace quenwell::csv
