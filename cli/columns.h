// Finding the two temperature columns in the header line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/csv_reader.h"

namespace quenwell::cli {

struct TemperatureColumns {
    std::size_t hh = 0;   ///< index of the Tm-HH column
    std::size_t ice = 0;  ///< index of the Tm-ice column
};

struct ColumnSearch {
    std::optional<TemperatureColumns> columns;
    std::string error;  ///< why the columns were not found
};

/// True when a header cell is one of the usual spellings of Tm-HH (Tm-HH,
/// TmHH, Tm_HH, Tm(HH), Tm HH) in any letter case, blanks around allowed.
bool IsTmHHName(std::string_view cell);
/// The same for Tm-ice (Tm-ice, Tmice, Tm_ice, Tm(ice), Tm ice).
bool IsTmIceName(std::string_view cell);

/// Finds the columns: by the names given (compared without letter case,
/// blanks around a header cell ignored) or else by the usual spellings. A
/// name that matches no column or more than one is an error.
ColumnSearch FindTemperatureColumns(const Record& header,
                                    const std::optional<std::string>& hhName,
                                    const std::optional<std::string>& iceName);

}  // namespace quenwell::cli
