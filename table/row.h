// One table row in, one result out: the cells are read strictly, the range
// rules applied and, when they all hold, XNaCl and the salinity computed with
// the calculator's own steps. The result carries the numbers, not their text,
// so that other consumers (the table's output cells, a diagram, statistics
// per group) can use them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/systems/h2o_nacl_cacl2/composition.h"
#include "core/systems/h2o_nacl_cacl2/rules.h"
#include "core/systems/h2o_nacl_cacl2/uncertainty.h"
#include "core/systems/registry.h"
#include "table/columns.h"
#include "table/heating_columns.h"
#include "table/record.h"

namespace quenwell::table {

enum class RowStatus {
    Computed,    ///< every rule held; the numbers are set
    Rejected,    ///< a range rule failed; failedRules says which
    Unreadable,  ///< a cell was not a number or the row had the wrong shape
};

/// The quantities of a row, measured or computed, whatever its system: which
/// ones a row has is its system's (table/systems.h). The first six are the
/// summary's fixed quantities, in its order.
enum class Quantity : std::uint8_t {
    kTmHH,      ///< degrees C, as measured (not one taken for an unobserved Tm-HH)
    kTmIce,     ///< degrees C
    kXNaCl,     ///< mass ratio NaCl/(NaCl+CaCl2)
    kSalinity,  ///< wt.% of the salts
    kNaCl,      ///< wt.% NaCl
    kCaCl2,     ///< wt.% CaCl2
    kTmHalite,  ///< degrees C, when it decided the salinity
};
inline constexpr std::size_t kQuantityCount = 7;

struct RowResult {
    RowStatus status = RowStatus::Unreadable;
    /// The row's quantities by Quantity; NaN where it has none. A computed
    /// row has its composition (SetComposition); a reverse table's row the
    /// composition read and, computed, the temperatures found.
    std::array<double, kQuantityCount> values = {
        kNoValue, kNoValue, kNoValue, kNoValue, kNoValue, kNoValue, kNoValue};
    FailedRules failedRules;
    Branch branch = Branch::Ternary;  ///< set when Computed
    /// The Branch cell of a computed row: the branch's name, or the method's
    /// (Tm-halite, halite dissolution), or the branch of a Tm-HH taken as
    /// the advice says, marked so (kMaximumMark). Static text.
    std::string_view branchText;
    std::optional<Uncertainty> sd;    ///< when Computed and a sigma was given
    std::string reason;  ///< why there are no results: the Warning text
    /// With the heating stage (TableLayout::heating) only.
    HeatingResult heating;

    static constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

    bool computed() const { return status == RowStatus::Computed; }
    double operator[](Quantity q) const { return values[static_cast<std::size_t>(q)]; }
    double& operator[](Quantity q) { return values[static_cast<std::size_t>(q)]; }
    /// The row has the quantity (it is not NaN).
    bool has(Quantity q) const { return !std::isnan((*this)[q]); }
    /// The Tm-halite of a row that homogenizes by halite dissolution (its
    /// salinity is that route's bulk value), where its L+H path ends; none
    /// for any other row.
    std::optional<double> DissolutionTmHalite() const
    {
        if (!heating.values.salinity || !has(Quantity::kTmHalite))
            return std::nullopt;
        return (*this)[Quantity::kTmHalite];
    }
    /// Sets XNaCl and the salinity, and the salts they split into. Just
    /// below -21.2 the XNaCl equation gives a little more than 1 (up to
    /// about 1.0025); the split takes the ratio as at most 1 (and at least
    /// 0), so that NaCl never exceeds the salinity nor CaCl2 falls below
    /// zero. XNaCl itself stays as computed.
    void SetComposition(double xNaCl, double salinity)
    {
        (*this)[Quantity::kXNaCl] = xNaCl;
        (*this)[Quantity::kSalinity] = salinity;
        const double nacl = salinity * std::clamp(xNaCl, 0.0, 1.0);
        (*this)[Quantity::kNaCl] = nacl;
        (*this)[Quantity::kCaCl2] = salinity - nacl;
    }
};

/// The text with the minus sign of typeset text (U+2212, as copied from a
/// paper) as '-' and no-break spaces (U+00A0) as blanks; other characters
/// unchanged.
std::string WithAsciiSigns(std::string_view cell);

/// Reads a temperature cell: one number, blanks around it allowed, with a
/// decimal point, or with a decimal comma when `decimalComma` (then a point
/// is refused, so a grouped "1.234" is never taken for a decimal). The minus
/// sign U+2212 reads as '-' and the no-break space U+00A0 as a blank; any
/// other character outside ASCII makes the cell unreadable.
std::optional<double> ReadTemperature(std::string_view cell, bool decimalComma);

/// The reason of a row that breaks range rules: their warnings in order,
/// joined by "; ".
std::string RejectionReason(const FailedRules& failedRules);

/// What a row with an empty Tm-HH cell and a Tm-ice gets.
enum class UnobservedHH {
    kReport,   ///< no results, and the calculator's advice in the reason
    kMaximum,  ///< the advice taken: Tm-HH = Tm-ice at or below -21.2, else -21.2
};

/// The reason of a row whose Tm-HH cell is empty and whose Tm-ice is read:
/// what to enter when hydrohalite was not seen to melt.
inline constexpr const char* kUnobservedHHReason =
    "Tm-HH is empty: if hydrohalite was not seen to melt enter Tm-HH = Tm-ice (for Tm-ice at "
    "or below -21.2 oC) or -21.2 (above it) for the largest possible XNaCl and salinity";

/// The Branch text of a row computed from an unobserved Tm-HH
/// (RowResult::maximum): the branch's name and this mark.
inline constexpr const char* kMaximumMark = " (maximum)";
/// BranchName(branch) followed by kMaximumMark.
std::string_view MaximumBranchName(Branch branch);

/// Computes a row from its two cells. `sigma` (degrees C), when given, is
/// propagated into the result's standard deviations.
RowResult EvaluateRow(std::string_view hhCell, std::string_view iceCell, bool decimalComma,
                      std::optional<double> sigma,
                      UnobservedHH unobserved = UnobservedHH::kReport);

/// Finds the temperatures of a row of a reverse table from its two
/// composition cells, read as ReadTemperature reads a cell: XNaCl and the
/// salinity, or NaCl and CaCl2 (wt.%) when `salts`. Computed rows have
/// tmHH, tmIce and the branch; Rejected rows (no temperatures) the reason.
/// xNaCl and salinity are the composition read.
RowResult EvaluateReverseRow(std::string_view firstCell, std::string_view secondCell, bool salts,
                             bool decimalComma);

/// How the rows of one table are read, settled once its header is known.
struct TableLayout {
    std::size_t width = 0;        ///< cells in the header
    TemperatureColumns columns;
    /// Set for a reverse table: the rows are compositions, and the results
    /// their temperatures; `columns` and `sigma` are not used then.
    std::optional<CompositionColumns> composition;
    bool decimalComma = false;
    std::optional<double> sigma;  ///< degrees C
    /// Whose row it is (table/systems.h): the columns read, the evaluation.
    FluidSystem system = kDefaultSystem;
    std::optional<std::size_t> haliteColumn;         ///< a system that reads Tm-halite
    std::optional<HeatingLayout> heating;            ///< when the heating stage is asked for
    UnobservedHH unobservedHH = UnobservedHH::kReport;  ///< a system that reads Tm-HH
};

/// Computes a row of an H2O-NaCl table from its Tm-ice cell and, when the
/// table has one, its Tm-halite cell: the salinity comes from Tm-halite when
/// that cell is not empty (blanks only), else from Tm-ice. A Tm-halite cell
/// that is not empty is read as a temperature cell is: one that holds no
/// number makes the row Unreadable, with the reason.
RowResult EvaluateNaClRow(std::string_view iceCell, std::optional<std::string_view> haliteCell,
                          bool decimalComma, std::optional<double> sigma);

/// The heating stage of a computed row, from its Th cell: fills
/// result.heating (a row without results gets only its note).
void EvaluateHeatingStage(std::string_view thCell, const HeatingLayout& heating,
                          bool decimalComma, RowResult& result);

/// Computes a whole row: a row with another number of cells than the header
/// is Unreadable, whatever its temperature cells hold.
RowResult EvaluateRow(const Record& row, const TableLayout& layout);

}  // namespace quenwell::table
