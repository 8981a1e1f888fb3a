// The table side of each chemical system (core/systems/registry.h): one row
// per system with the columns its rows are read from, its evaluation of a
// row, and what its results say. Every choice the table layer, the tool
// and the page make by system is made through these rows; adding a system
// is a folder in core/systems/, a row in core/systems/registry.h and a row
// here.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/systems/registry.h"
#include "table/columns.h"
#include "table/record.h"
#include "table/row.h"

namespace quenwell::table {

struct TableRequest;
struct IgnoredColumns;

struct TableSystem {
    FluidSystem system;
    /// Finds the columns a row is read from (`layout.columns`, and
    /// `layout.haliteColumn` where the system reads Tm-halite) by the names
    /// the request gives or their usual names; the error when they are not
    /// there.
    std::optional<HeaderError> (*findColumns)(const Record& header, const TableRequest& request,
                                              TableLayout& layout);
    /// Appends the header's columns that name a temperature the system does
    /// not read (a Tm-halite column in H2O-NaCl-CaCl2, a Tm-HH column in
    /// H2O-NaCl) to `ignored`, as IgnoredColumns.
    void (*ignoredColumns)(const Record& header, std::vector<IgnoredColumns>& ignored);
    /// One row's results from its cells (a row of the header's width).
    RowResult (*evaluate)(const Record& row, const TableLayout& layout);
    /// Appends the columns a row is read from, in order.
    void (*measuredColumns)(const TableLayout& layout, std::vector<std::size_t>& columns);
    bool readsHH;       ///< a Tm-HH column (--hh, --tm-hh-unobserved)
    bool readsHalite;   ///< a Tm-halite column (--halite)
    bool reversible;    ///< a reverse table finds its temperatures (--reverse)
    /// Its fluid has two salts: XNaCl, NaCl_wt% and CaCl2_wt% say something
    /// beside the salinity, and the salinity-XNaCl and ternary diagrams map
    /// it. Without, those columns only restate the salinity and the rows are
    /// drawn against Th.
    bool twoSalts;
};

/// The row of a system.
const TableSystem& TableSystemOf(FluidSystem system);

}  // namespace quenwell::table
