// Opens a table in the page's engine as its worker does: the options as
// name and value pairs (qw_table_options), then the table (qw_table_open).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

#include "web/engine/table_job.h"

namespace quenwell::test {

using OptionPairs = std::initializer_list<std::pair<std::string, std::string>>;

/// The pairs as the engine reads them: "name\0value\0" each.
inline std::string PairsText(OptionPairs pairs)
{
    std::string text;
    for (const auto& [name, value] : pairs) {
        text += name;
        text += '\0';
        text += value;
        text += '\0';
    }
    return text;
}

/// Sets the options, then opens `input` (null: in slices of `size` bytes in
/// all); returns what qw_table_open returns.
inline int OpenTable(const char* input, std::size_t size, OptionPairs pairs = {})
{
    const std::string text = PairsText(pairs);
    qw_table_options(text.data(), text.size());
    return qw_table_open(input, size);
}

inline int OpenTable(const std::string& input, OptionPairs pairs = {})
{
    return OpenTable(input.data(), input.size(), pairs);
}

}  // namespace quenwell::test
