// Shared helpers of the fuzz targets: a failed invariant aborts, so libFuzzer
// keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quenwell::fuzz {

inline void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

/// True for -?[0-9]+\.[0-9][0-9], the form of every output text.
inline bool IsTwoDecimalText(const std::string& text)
{
    std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    const std::size_t integerBegin = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i > integerBegin && text.size() == i + 3 && text[i] == '.' &&
           text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] >= '0' && text[i + 2] <= '9';
}

}  // namespace quenwell::fuzz
