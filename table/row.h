// One table row in, one result out: the cells are read strictly, the range
// rules applied and, when they all hold, XNaCl and the salinity computed with
// the calculator's own steps. The result carries the numbers, not their text,
// so that other consumers (the table's output cells, a diagram, statistics
// per group) can use them.
#pragma once

#include <algorithm>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/systems/h2o_nacl_cacl2/composition.h"
#include "core/systems/h2o_nacl_cacl2/rules.h"
#include "core/systems/h2o_nacl_cacl2/uncertainty.h"
#include "core/systems/registry.h"
#include "table/columns.h"
#include "table/heating.h"
#include "table/record.h"

namespace quenwell::table {

enum class RowStatus {
    Computed,    ///< every rule held; the numbers are set
    Rejected,    ///< a range rule failed; failedRules says which
    Unreadable,  ///< a cell was not a number or the row had the wrong shape
};

struct RowResult {
    RowStatus status = RowStatus::Unreadable;
    double tmHH = 0.0, tmIce = 0.0;  ///< degrees C; set unless Unreadable
    FailedRules failedRules;
    Branch branch = Branch::Ternary;  ///< set when Computed
    double xNaCl = 0.0, salinity = 0.0;
    std::optional<Uncertainty> sd;    ///< when Computed and a sigma was given
    std::string reason;  ///< why there are no results: the Warning text
    /// H2O-NaCl: the salinity came from Tm-halite (the branch is NaCl-H2O
    /// otherwise). Tm-HH is NaN in H2O-NaCl, and so is Tm-ice when the
    /// salinity came from Tm-halite and the Tm-ice cell held no number.
    bool fromHalite = false;
    std::optional<double> tmHalite;  ///< degrees C, when it decided the salinity
    /// The heating stage found homogenization by halite dissolution (Driesner
    /// model): the salinity is that route's bulk value, and has no standard
    /// deviation.
    bool haliteDissolution = false;
    /// Tm-HH was not observed (its cell empty) and was taken as the
    /// calculator's advice says (UnobservedHH::kMaximum): XNaCl and the
    /// salinity are the largest the Tm-ice allows, and the branch says so.
    bool maximum = false;
    /// With the heating stage (TableLayout::heating) only.
    HeatingResult heating;

    bool computed() const { return status == RowStatus::Computed; }
    /// The salinity split into its salts, wt.%.
    /// The salinity split by XNaCl. Just below -21.2 the XNaCl equation
    /// gives a little more than 1 (up to about 1.0025); the split takes the
    /// ratio as at most 1 (and at least 0), so that NaCl never exceeds the
    /// salinity nor CaCl2 falls below zero. xNaCl itself stays as computed.
    double naclWt() const { return salinity * std::clamp(xNaCl, 0.0, 1.0); }
    double cacl2Wt() const { return salinity - naclWt(); }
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
