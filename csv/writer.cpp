#include "csv/writer.h"

#include <cstring>

namespace quenwell::csv {

bool NeedsQuotes(std::string_view cell, char delimiter)
{
    for (const char c : cell)
        if (c == delimiter || c == '"' || c == '\n' || c == '\r')
            return true;
    return false;
}

void AppendCell(std::string& out, std::string_view cell, char delimiter)
{
    if (!NeedsQuotes(cell, delimiter)) {
        out.append(cell);
        return;
    }
    out += '"';
    while (true) {
        const void* q = cell.empty() ? nullptr : std::memchr(cell.data(), '"', cell.size());
        if (q == nullptr)
            break;
        const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(q) - cell.data()) + 1;
        out.append(cell.substr(0, n));
        out += '"';
        cell.remove_prefix(n);
    }
    out.append(cell);
    out += '"';
}

}  // namespace quenwell::csv
