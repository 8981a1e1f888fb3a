// The chemical systems Quenwell computes, one row each: the name a user
// gives it (quenwell-batch --system, the page's choice), its formula as the
// documents write it, and the temperatures a row of it is read from. Every
// list of systems in a front end is read from kSystems.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/enum_table.h"
#include "core/text/words.h"

namespace quenwell {

enum class FluidSystem {
    H2ONaClCaCl2,  ///< Tm-HH and Tm-ice; the default
    H2ONaCl,       ///< Tm-ice or Tm-halite; XNaCl is 1
};

struct SystemInfo {
    FluidSystem system;
    const char* name;     ///< as the user gives it: "h2o-nacl-cacl2"
    const char* formula;  ///< as the documents write it: "H2O-NaCl-CaCl2"
    const char* inputs;   ///< the temperatures a row is read from, for messages
};

inline constexpr std::array<SystemInfo, 2> kSystems = {{
    {FluidSystem::H2ONaClCaCl2, "h2o-nacl-cacl2", "H2O-NaCl-CaCl2", "Tm-HH and Tm-ice"},
    {FluidSystem::H2ONaCl, "h2o-nacl", "H2O-NaCl", "Tm-ice or Tm-halite"},
}};
static_assert(InEnumOrder(kSystems, &SystemInfo::system));

/// The first row of kSystems is the default system.
inline constexpr FluidSystem kDefaultSystem = kSystems[0].system;

inline constexpr const SystemInfo& InfoOf(FluidSystem system)
{
    return kSystems[static_cast<std::size_t>(system)];
}

/// The system a user's name stands for (blanks around it and case ignored).
inline std::optional<FluidSystem> FindSystem(std::string_view name)
{
    name = TrimBlanks(name);
    for (const SystemInfo& info : kSystems)
        if (EqualNoCase(name, info.name))
            return info.system;
    return std::nullopt;
}

}  // namespace quenwell
