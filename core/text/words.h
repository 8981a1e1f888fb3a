// Small text helpers for names typed by people (column names, option
// values): ASCII only, whatever the locale, so a name matches the same way
// in every program and on the page.
#pragma once

#include <cstddef>
#include <string_view>

namespace quenwell {

/// The text without the blanks and tabs around it.
constexpr std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

/// True when both are the same but for ASCII letter case.
constexpr bool EqualNoCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

}  // namespace quenwell
