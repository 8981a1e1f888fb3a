/*
 * Keeps lists of numbers in memory, each number's group beside it only once a batch names groups.
 * Add gives the index that the other methods take; batches are appended, SortByGroup runs once,
 * and Read then copies slices in group order. Sorting discards the group numbers and reports no
 * borders, so the caller must know how many values each group has.
 */
#include "table/value_lists.h"

#include <algorithm>
#include <vector>

#include "table/statistics.h"

namespace quenwell::table {
namespace {

class Memory final : public ValueLists {
public:
    std::uint32_t Add() override
    {
        lists_.emplace_back();
        return static_cast<std::uint32_t>(lists_.size() - 1);
    }
    void Append(std::uint32_t list, const std::uint32_t* groups, const double* values,
                std::size_t n) override
    {
        List& l = lists_[list];
        // Must run before the values are inserted: it gives group 0 to those that came without
        // groups. Three such values, then two of group 1, make 0 0 0 1 1.
        if (groups != nullptr)
            l.groups.resize(l.values.size(), 0);
        l.values.insert(l.values.end(), values, values + n);
        if (groups != nullptr)
            l.groups.insert(l.groups.end(), groups, groups + n);
        else if (!l.groups.empty())
            l.groups.resize(l.values.size(), 0);
    }
    std::size_t Size(std::uint32_t list) const override { return lists_[list].values.size(); }
    void SortByGroup(std::uint32_t list, std::size_t groups) override
    {
        List& l = lists_[list];
        std::vector<double> sorted;
        std::vector<std::size_t> starts(groups + 1, 0);
        if (l.groups.empty()) {
            sorted.swap(l.values);
            // Everything is in group 0, so the later groups are empty ranges: five values and
            // three groups give starts 0 5 5 5.
            starts.assign(groups + 1, sorted.size());
            starts[0] = 0;
        } else {
            // A counting sort on the group: stable, and linear in the values.
            for (std::uint32_t g : l.groups)
                ++starts[g + 1];
            // Turns counts into first positions: groups 1 0 1 count as 0 1 2 and sum to 0 1 3.
            // Every group number must be below `groups`.
            for (std::size_t g = 0; g < groups; ++g)
                starts[g + 1] += starts[g];
            // A copy moves forward as values are placed, because `starts` is still needed to sort
            // within each group.
            std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
            sorted.resize(l.values.size());
            for (std::size_t i = 0; i < l.values.size(); ++i)
                sorted[next[l.groups[i]]++] = l.values[i];
            // Swapping with a temporary frees the storage, which clear() would keep.
            std::vector<double>().swap(l.values);
            std::vector<std::uint32_t>().swap(l.groups);
        }
        for (std::size_t g = 0; g < groups; ++g)
            SortValues(sorted.data() + starts[g], sorted.data() + starts[g + 1]);
        l.values.swap(sorted);
    }
    void Read(std::uint32_t list, std::size_t from, std::size_t n, double* into) const override
    {
        std::copy_n(lists_[list].values.begin() + static_cast<std::ptrdiff_t>(from), n, into);
    }
    // The emptied slot stays in place, so the indices of the other lists remain valid.
    void Clear(std::uint32_t list) override { lists_[list] = List(); }

private:
    struct List {
        std::vector<double> values;
        std::vector<std::uint32_t> groups;  // of each value; empty while all are of group 0
    };
    std::vector<List> lists_;
};

}  // namespace

std::shared_ptr<ValueLists> MemoryValueLists() { return std::make_shared<Memory>(); }

}  // namespace quenwell::table
