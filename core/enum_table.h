// Tables of texts indexed by an enum (the range rules, the heating-stage
// rules, the reverse step's reasons): each entry names its enumerator, and
// the table lists them in the enum's order, so that an enumerator's value
// is its entry's index.
#pragma once

#include <array>
#include <cstddef>

namespace quenwell {

/// True when entry i of `table` names enumerator i (`key` is the member
/// that names it). For a static_assert beside each table.
template <typename Entry, std::size_t N, typename Key>
constexpr bool InEnumOrder(const std::array<Entry, N>& table, Key Entry::*key)
{
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(table[i].*key) != i)
            return false;
    return true;
}

}  // namespace quenwell
