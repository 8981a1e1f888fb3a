// Finding columns in the header line: the two temperatures and a grouping
// column. Every search goes through FindColumn, so a name given by the user
// is matched the same way whatever it names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "table/record.h"

namespace quenwell::table {

/// Where a name was found in the header.
struct ColumnMatch {
    enum Outcome { Found, Missing, Several } outcome = Missing;
    std::size_t index = 0;  ///< Found: the column; Several: the first of them
    std::size_t other = 0;  ///< Several: the second of them
};

using quenwell::EqualNoCase;
using quenwell::TrimBlanks;

/// Finds the column called `name`: blanks around the name and around each
/// header cell do not count; a cell equal to the name as written wins, and
/// failing that a cell equal to it in another letter case. Two cells that
/// match equally well are Several.
ColumnMatch FindColumn(const Record& header, std::string_view name);

struct TemperatureColumns {
    std::size_t hh = 0;   ///< index of the Tm-HH column
    std::size_t ice = 0;  ///< index of the Tm-ice column
};

/// How a front end names the user's choices in its messages: the batch
/// tool by its options (the default), the page by its labels. Null: the
/// front end has no such choice, and the message does not offer it.
struct ChoiceNames {
    const char* hh = "--hh";  ///< choosing the Tm-HH column
    const char* ice = "--ice";
    const char* group = "--group";
    const char* stat = "--stat";
    const char* consistency = "--consistency";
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

/// Finds the temperature columns: by the names given (--hh, --ice; see
/// FindColumn) or else by the usual spellings. A name that matches no column
/// or more than one is an error.
ColumnSearch FindTemperatureColumns(const Record& header,
                                    const std::optional<std::string>& hhName,
                                    const std::optional<std::string>& iceName,
                                    const ChoiceNames& names = {});

/// Finds the group column (see FindColumn); the error names the choice.
struct GroupSearch {
    std::optional<std::size_t> column;
    std::string error;
};
GroupSearch FindGroupColumn(const Record& header, std::string_view name,
                            const ChoiceNames& names = {});

}  // namespace quenwell::table
