// Lists of numbers kept where their owner is told to keep them: in memory
// (MemoryValueLists), or outside a process whose memory is small, as the web
// page's engine keeps the values of a long table in its worker. A summary's
// values and a diagram's points go into lists, so that what a table costs
// the one who computes it does not grow with its rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quenwell::table {

class ValueLists {
public:
    virtual ~ValueLists() = default;
    /// A new empty list; returns its number.
    virtual std::uint32_t Add() = 0;
    /// Appends `n` values to a list, value i of group groups[i] (every one
    /// of group 0 when `groups` is null).
    virtual void Append(std::uint32_t list, const std::uint32_t* groups, const double* values,
                        std::size_t n) = 0;
    virtual std::size_t Size(std::uint32_t list) const = 0;
    /// Puts a list in order of group (groups below `groups`), and each
    /// group's values in increasing order, -0 before +0 (SortValues).
    virtual void SortByGroup(std::uint32_t list, std::size_t groups) = 0;
    /// Copies values [from, from + n) of a list into `into`.
    virtual void Read(std::uint32_t list, std::size_t from, std::size_t n, double* into) const = 0;
    /// Lets a list's values go; the list is empty from then on.
    virtual void Clear(std::uint32_t list) = 0;
};

/// Lists in this process's memory.
std::shared_ptr<ValueLists> MemoryValueLists();

}  // namespace quenwell::table
