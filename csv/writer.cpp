/*
 * Writes cells as CSV fields: one scan for the first special byte decides on quoting, and the
 * string version makes room for the longest result before trimming it.
 */
#include "csv/writer.h"

#include <cstring>

#include "csv/scan.h"

namespace quenwell::csv {

bool NeedsQuotes(std::string_view cell, char delimiter)
{
    const char* e = cell.data() + cell.size();
    return detail::FindSpecial(cell.data(), e, delimiter) != e;
}

char* WriteCell(char* out, std::string_view cell, char delimiter)
{
    const char* s = cell.data();
    const char* const e = s + cell.size();
    const char* special = detail::FindSpecial(s, e, delimiter);
    if (special == e) {
        detail::CopyBytes(out, s, cell.size());
        return out + cell.size();
    }
    *out++ = '"';
    while (true) {
        // No quote can lie before the first special byte, so the search starts there; each piece
        // copied ends with its quote, ready for the second one.
        const char* q = static_cast<const char*>(std::memchr(special, '"', static_cast<std::size_t>(e - special)));
        const char* stop = q != nullptr ? q + 1 : e;
        std::memcpy(out, s, static_cast<std::size_t>(stop - s));
        out += stop - s;
        if (q == nullptr)
            break;
        *out++ = '"';  // doubled
        s = special = stop;
    }
    *out++ = '"';
    return out;
}

void AppendCell(std::string& out, std::string_view cell, char delimiter)
{
    if (!NeedsQuotes(cell, delimiter)) {
        out.append(cell);
        return;
    }
    const std::size_t at = out.size();
    // Resizing may move the text, so `cell` must not point into `out`; a"b gets 8 bytes here and
    // keeps 6.
    out.resize(at + MaxWrittenSize(cell.size()));
    out.resize(static_cast<std::size_t>(WriteCell(out.data() + at, cell, delimiter) - out.data()));
}

}  // namespace quenwell::csv
