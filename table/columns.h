// Finding columns in the header line: the two temperatures and a grouping
// column. Every search goes through FindColumn, so a name given by the user
// is matched the same way whatever it names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/words.h"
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

/// A header cell without the blanks around it and without a temperature
/// unit after its name: "Th (°C)", "Th [C]", "Tm-ice/°C" are "Th", "Th",
/// "Tm-ice". The unit is C, °C, ºC, oC, degC or deg C (any letter case), in
/// parentheses, in brackets or after a slash; anything else is part of the
/// name. The one rule by which every column is found with a unit.
std::string_view WithoutTemperatureUnit(std::string_view cell);

/// Finds the column called `name`: blanks around the name and around each
/// header cell do not count; a cell equal to the name as written wins,
/// failing that a cell equal to it in another letter case, and failing that
/// a cell whose name before a temperature unit (WithoutTemperatureUnit) is
/// equal to it in any letter case. Two cells that match equally well are
/// Several.
ColumnMatch FindColumn(const Record& header, std::string_view name);

struct TemperatureColumns {
    std::size_t hh = 0;   ///< index of the Tm-HH column
    std::size_t ice = 0;  ///< index of the Tm-ice column
};

/// The user's choices a header can fail to suit. Each front end names them
/// in its own terms: the batch tool by its options, the page by its labels.
enum class Choice {
    kNone,  ///< none: columns looked for by their fixed or usual names
    kHH,    ///< the Tm-HH column
    kIce,   ///< the Tm-ice column
    kHalite,  ///< the Tm-halite column (H2O-NaCl)
    kTh,      ///< the heating stage's Th column
    kGroup,   ///< the group column
    kStat,    ///< a column the summary describes
    kConsistency,  ///< a quantity a consistency width is given for
};

/// A name as a message quotes it: in single quotes, on one line, with
/// control characters (a NUL would cut the message where it is printed)
/// shown as '?'.
std::string QuotedName(std::string_view name);

/// Why a header does not suit what was asked, as data. Describe says it in
/// words that name no choice; each front end names the choice in its own
/// terms (the batch tool by the option and how to use it, the page by its
/// label).
struct HeaderError {
    enum class Kind {
        /// The input ends before its header line (NoHeaderLine).
        kNoHeaderLine,
        /// `name`, given for `choice`, is no column of the header.
        kNoSuchColumn,
        /// No column has one of the usual names of `choice`'s column.
        kNoUsualColumn,
        /// Columns `column` and `other` both match `name` (given for
        /// `choice`; for kNone a composition column's name) or, for a
        /// temperature column, both could be that column.
        kSeveralColumns,
        /// Tm-HH and Tm-ice are both `column`.
        kSameColumn,
        /// Neither pair of composition columns (reverse table).
        kNoComposition,
        /// `name`, given for kStat, names `column`, which was named before.
        kColumnTwice,
        /// The column `name` (given for kStat; for kNone a homogenization
        /// temperature found by its usual names, `name` its header cell)
        /// would be the summary's quantity `quantity`, which it has already.
        kQuantityTaken,
        /// The heating stage adds the quantity `quantity`, which the summary
        /// has already.
        kHeatingQuantityTaken,
        /// `name`, given for kConsistency, is none of the summary's
        /// `quantities`.
        kNoSuchQuantity,
    };
    Kind kind = Kind::kNoSuchColumn;
    Choice choice = Choice::kNone;
    std::string name;
    std::string quantity;
    std::size_t column = 0;  ///< from 0
    std::size_t other = 0;
    std::vector<std::string> quantities;
    long line = 0;  ///< the header's line
};

/// What is wrong, in words that name no choice: "the header has no such
/// column", "columns 2 and 3 could both be Tm-HH". The front end says which
/// choice it concerns (with the name given, for kGroup, kStat and
/// kConsistency) and what to do.
std::string Describe(const HeaderError& error);

/// The error of an input that ends before its header line: empty, or
/// blank lines only.
HeaderError NoHeaderLine();

struct ColumnSearch {
    std::optional<TemperatureColumns> columns;
    std::optional<HeaderError> error;  ///< why the columns were not found
};

/// True when a header cell is one of the usual spellings of Tm-HH (Tm-HH,
/// TmHH, Tm_HH, Tm(HH), Tm HH) in any letter case, blanks around allowed,
/// with or without a temperature unit (WithoutTemperatureUnit).
bool IsTmHHName(std::string_view cell);
/// The same for Tm-ice (Tm-ice, Tmice, Tm_ice, Tm(ice), Tm ice).
bool IsTmIceName(std::string_view cell);

/// Finds the temperature columns: by the names given (--hh, --ice; see
/// FindColumn) or else by the usual spellings. A name that matches no column
/// or more than one is an error.
ColumnSearch FindTemperatureColumns(const Record& header,
                                    const std::optional<std::string>& hhName,
                                    const std::optional<std::string>& iceName);

/// Finds the Tm-ice column of an H2O-NaCl table, which has no Tm-HH column:
/// the result's hh is the Tm-ice column too.
ColumnSearch FindNaClColumns(const Record& header, const std::optional<std::string>& iceName);

/// The names of the composition columns, written once: the results of a
/// table of temperatures are written under them (output.h), and a reverse
/// table is read from them.
inline constexpr const char* kXNaClColumn = "XNaCl";
inline constexpr const char* kSalinityColumn = "Salinity_wt%";
inline constexpr const char* kNaClColumn = "NaCl_wt%";
inline constexpr const char* kCaCl2Column = "CaCl2_wt%";

/// The composition columns a reverse table is read from: XNaCl and
/// Salinity_wt%, or else NaCl_wt% and CaCl2_wt% (the salts, wt.%).
struct CompositionColumns {
    bool salts = false;      ///< the second pair
    std::size_t first = 0;   ///< XNaCl, or NaCl_wt%
    std::size_t second = 0;  ///< Salinity_wt%, or CaCl2_wt%
};

struct CompositionSearch {
    std::optional<CompositionColumns> columns;
    std::optional<HeaderError> error;  ///< why the columns were not found
};

/// Finds the composition columns by their names (see FindColumn): XNaCl and
/// Salinity_wt% when the header has both, else NaCl_wt% and CaCl2_wt%. A
/// name of the pair in use that matches more than one column is an error.
CompositionSearch FindCompositionColumns(const Record& header);

/// Finds the group column (see FindColumn).
struct GroupSearch {
    std::optional<std::size_t> column;
    std::optional<HeaderError> error;
};
GroupSearch FindGroupColumn(const Record& header, std::string_view name);

/// Finds the Th column: by the name given (--th, see FindColumn) or as the
/// summary finds it (IsThName); one column exactly, or an error that says
/// what to do.
struct ThSearch {
    std::optional<std::size_t> column;
    std::optional<HeaderError> error;
};
ThSearch FindThColumn(const Record& header, const std::optional<std::string>& given);

/// True when a header cell is one of the usual spellings of Tm-halite
/// (Tm-halite, Tm(halite), Tm_halite, Tmhalite, Tm halite) in any letter
/// case, blanks around allowed.
bool IsTmHaliteName(std::string_view cell);

/// Finds the Tm-halite column of an H2O-NaCl table: by the name given
/// (--halite), which must exist, or by the usual spellings, which may be
/// absent (then every salinity comes from Tm-ice).
struct HaliteSearch {
    std::optional<std::size_t> column;
    std::optional<HeaderError> error;
};
HaliteSearch FindHaliteColumn(const Record& header, const std::optional<std::string>& given);

}  // namespace quenwell::table
