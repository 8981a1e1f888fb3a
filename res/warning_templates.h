// Which warning template shows which range rule: the one table from a rule
// (core/rules.h, which also owns the texts) to its dialog template.
#pragma once

#include <array>
#include <cstddef>

#include "core/systems/h2o_nacl_cacl2/rules.h"
#include "res/resource_ids.h"

namespace quenwell::res {

struct RuleTemplate {
    Rule rule;
    unsigned templateId;
};

/// In the rules' evaluation order (templates 129, 130, 133, 132, 131).
inline constexpr std::array<RuleTemplate, 5> kWarningTemplates = {{
    {Rule::TmHHAbove, IDD_WARN_TMHH_ABOVE},
    {Rule::TmHHBelow, IDD_WARN_TMHH_BELOW},
    {Rule::TmIceAbove, IDD_WARN_TMICE_ABOVE},
    {Rule::TmIceBelow, IDD_WARN_TMICE_BELOW},
    {Rule::TmIceBelowTmHH, IDD_WARN_TMICE_BELOW_TMHH},
}};

static_assert([] {
    for (std::size_t i = 0; i < kWarningTemplates.size(); ++i)
        if (kWarningTemplates[i].rule != kRules[i].rule)
            return false;
    return true;
}());

/// The template of the warning that a failed rule raises.
constexpr unsigned WarningTemplateOf(Rule rule)
{
    return kWarningTemplates[static_cast<std::size_t>(rule)].templateId;
}

}  // namespace quenwell::res
