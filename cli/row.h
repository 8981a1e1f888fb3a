// One table row in, one result out: the cells are read strictly, the range
// rules applied and, when they all hold, XNaCl and the salinity computed with
// the calculator's own steps. The result carries the numbers, not their text,
// so that other consumers (the table writer, a diagram) can use them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/composition.h"
#include "core/rules.h"

namespace quenwell::cli {

enum class RowStatus {
    Computed,    ///< every rule held; the numbers are set
    Rejected,    ///< a range rule failed; failedRules says which
    Unreadable,  ///< a cell was not a number or the row had the wrong shape
};

struct Uncertainty {
    double xNaCl = 0.0;     ///< standard deviation of XNaCl
    double salinity = 0.0;  ///< standard deviation of the salinity (wt.%)
};

struct RowResult {
    RowStatus status = RowStatus::Unreadable;
    double tmHH = 0.0, tmIce = 0.0;  ///< degrees C; set unless Unreadable
    FailedRules failedRules;
    Branch branch = Branch::Ternary;  ///< set when Computed
    double xNaCl = 0.0, salinity = 0.0;
    std::optional<Uncertainty> sd;    ///< when Computed and a sigma was given
    std::string reason;  ///< why there are no results: the Warning text

    bool computed() const { return status == RowStatus::Computed; }
    double naclWt() const { return salinity * xNaCl; }
    double cacl2Wt() const { return salinity - naclWt(); }
};

/// Reads a temperature cell: one number, blanks around it allowed, with a
/// decimal point, or with a decimal comma when `decimalComma` (then a point
/// is refused, so a grouped "1.234" is never taken for a decimal).
std::optional<double> ReadTemperature(std::string_view cell, bool decimalComma);

/// Computes a row from its two cells. `sigma` (degrees C), when given, is
/// propagated into the result's standard deviations.
RowResult EvaluateRow(std::string_view hhCell, std::string_view iceCell, bool decimalComma,
                      std::optional<double> sigma);

/// A row that cannot be computed for a reason of its own shape.
RowResult UnreadableRow(std::string reason);

/// First-order propagation of one standard uncertainty `sigma` (degrees C) of
/// each temperature, independent of each other, through the given branch:
/// the derivatives are taken on that branch's own equation, also next to a
/// branch border. On the NaCl-H2O branch XNaCl is 1 by definition (no CaCl2)
/// and has no spread.
Uncertainty Propagate(Branch branch, double tmHH, double tmIce, double xNaCl, double sigma);

}  // namespace quenwell::cli
