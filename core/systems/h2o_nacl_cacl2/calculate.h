// The Calculate step: from the texts of the two input fields to the texts of
// the two output fields. The window only moves text in and out around it and
// turns each failed rule into its warning dialog, in order.
#pragma once

#include <string>
#include <string_view>

#include "core/systems/h2o_nacl_cacl2/composition.h"
#include "core/systems/h2o_nacl_cacl2/rules.h"

namespace quenwell {

/// The calculation on two temperatures, without the output texts.
struct Evaluation {
    double tmHH = 0.0;        ///< Tm-HH (degrees C), kept when a rule fails
    double tmIce = 0.0;       ///< Tm-ice (degrees C), kept when a rule fails
    FailedRules failedRules;  ///< in evaluation order; empty when accepted
    Branch branch = Branch::Ternary;  ///< meaningful only when accepted
    double xNaCl = 0.0;       ///< positive zero when a rule failed
    double salinity = 0.0;    ///< wt.%; positive zero when a rule failed

    bool accepted() const { return failedRules.empty(); }
};

/// The Calculate step's result: the evaluation and its two output texts.
struct Calculation : Evaluation {
    std::string xNaClText;    ///< xNaCl with two decimals
    std::string salinityText; ///< salinity with two decimals
};

/// Applies the rules to two temperatures (degrees C) and, when every rule
/// holds, computes XNaCl and then the salinity; otherwise both are zero.
Evaluation Evaluate(double tmHH, double tmIce);

/// Evaluates two temperatures (degrees C) and formats both results with two
/// decimals.
Calculation Calculate(double tmHH, double tmIce);

/// Converts both texts leniently (ParseLenient) and calculates.
Calculation Calculate(std::string_view tmHHText, std::string_view tmIceText);

}  // namespace quenwell
