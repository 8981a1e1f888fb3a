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
    void Append(const std::uint32_t* lists, const double* values, std::size_t n) override
    {
        for (std::size_t i = 0; i < n; ++i)
            lists_[lists[i]].push_back(values[i]);
    }
    std::size_t Size(std::uint32_t list) const override { return lists_[list].size(); }
    void Sort(std::uint32_t list) override { SortValues(lists_[list]); }
    void Read(std::uint32_t list, std::size_t from, std::size_t n, double* into) const override
    {
        std::copy_n(lists_[list].begin() + static_cast<std::ptrdiff_t>(from), n, into);
    }
    void Clear(std::uint32_t list) override { std::vector<double>().swap(lists_[list]); }

private:
    std::vector<std::vector<double>> lists_;
};

}  // namespace

std::shared_ptr<ValueLists> MemoryValueLists() { return std::make_shared<Memory>(); }

}  // namespace quenwell::table
