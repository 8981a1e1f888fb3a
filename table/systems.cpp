/*
 * Gives each fluid system one row of function pointers and flags, picked through TableSystemOf, so
 * that a caller can run either system without testing which it is. Finding columns comes first: it
 * writes header indices into a TableLayout, and row evaluation and the list of measured columns
 * read them back. The functions keep no state between calls.
 */
#include "table/systems.h"

#include <array>
#include <utility>

#include "table/output.h"

namespace quenwell::table {
namespace {

// The columns of `header` that `match` accepts, as ignored columns of `kind`
// (none when there are none).
template <typename Match>
void AddIgnored(const Record& header, IgnoredColumns::Kind kind, Match match,
                std::vector<IgnoredColumns>& ignored)
{
    IgnoredColumns found{kind, {}};
    // All matches are kept, not just the first: matching cells 1 and 4 give one entry with columns
    // {1, 4}.
    for (std::size_t i = 0; i < header.size(); ++i)
        if (match(header[i]))
            found.columns.push_back(i);
    if (!found.columns.empty())
        ignored.push_back(std::move(found));
}

// H2O-NaCl-CaCl2: Tm-HH and Tm-ice.

std::optional<HeaderError> TernaryColumns(const Record& header, const TableRequest& request,
                                          TableLayout& layout)
{
    const ColumnSearch search = FindTemperatureColumns(header, request.hhName, request.iceName);
    if (!search.columns)
        return search.error;
    layout.columns = *search.columns;
    return std::nullopt;
}

void TernaryIgnored(const Record& header, std::vector<IgnoredColumns>& ignored)
{
    AddIgnored(header, IgnoredColumns::Kind::kHaliteInTernary, IsTmHaliteName, ignored);
}

RowResult TernaryRow(const Record& row, const TableLayout& layout)
{
    // The indices come from the header and no length is tested here, so the row must already have
    // the header's width.
    return EvaluateRow(row[layout.columns.hh], row[layout.columns.ice], layout.decimalComma,
                       layout.sigma, layout.unobservedHH);
}

void TernaryMeasured(const TableLayout& layout, std::vector<std::size_t>& columns)
{
    columns.push_back(layout.columns.hh);
    columns.push_back(layout.columns.ice);
}

// H2O-NaCl: Tm-ice, or Tm-halite where its cell is not empty.

std::optional<HeaderError> NaClColumns(const Record& header, const TableRequest& request,
                                       TableLayout& layout)
{
    const ColumnSearch search = FindNaClColumns(header, request.iceName);
    if (!search.columns)
        return search.error;
    const HaliteSearch halite = FindHaliteColumn(header, request.haliteName);
    if (halite.error)
        return halite.error;
    // Both searches finish before the layout is touched, so an error in either leaves it as it
    // was. No Tm-halite column and no error is allowed: haliteColumn is then empty.
    layout.columns = *search.columns;
    layout.haliteColumn = halite.column;
    return std::nullopt;
}

void NaClIgnored(const Record& header, std::vector<IgnoredColumns>& ignored)
{
    AddIgnored(header, IgnoredColumns::Kind::kHHInNaCl, IsTmHHName, ignored);
}

RowResult NaClRow(const Record& row, const TableLayout& layout)
{
    // A table without a Tm-halite column passes nullopt, which is distinct from a column whose
    // cell is empty in this row.
    return EvaluateNaClRow(row[layout.columns.ice],
                           layout.haliteColumn
                               ? std::optional<std::string_view>(row[*layout.haliteColumn])
                               : std::nullopt,
                           layout.decimalComma, layout.sigma);
}

void NaClMeasured(const TableLayout& layout, std::vector<std::size_t>& columns)
{
    columns.push_back(layout.columns.ice);
    if (layout.haliteColumn)
        columns.push_back(*layout.haliteColumn);
}

// In the order of kSystems.
constexpr std::array<TableSystem, 2> kTableSystems = {{
    {FluidSystem::H2ONaClCaCl2, TernaryColumns, TernaryIgnored, TernaryRow, TernaryMeasured,
     /*readsHH=*/true, /*readsHalite=*/false, /*reversible=*/true, /*twoSalts=*/true},
    {FluidSystem::H2ONaCl, NaClColumns, NaClIgnored, NaClRow, NaClMeasured,
     /*readsHH=*/false, /*readsHalite=*/true, /*reversible=*/false, /*twoSalts=*/false},
}};
// TableSystemOf uses the enum value as an index, so a row left out or out of order would hand one
// system's functions to another. These checks stop the build instead.
static_assert(kTableSystems.size() == kSystems.size());
static_assert(InEnumOrder(kTableSystems, &TableSystem::system));

}  // namespace

const TableSystem& TableSystemOf(FluidSystem system)
{
    return kTableSystems[static_cast<std::size_t>(system)];
}

}  // namespace quenwell::table
