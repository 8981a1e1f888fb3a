#include "web/engine/header_message.h"

namespace quenwell::web {
namespace {

using table::Choice;
using Kind = table::HeaderError::Kind;

// The page's label of a choice it has; a column or quantity of a choice it
// does not have is named as what it is.
const char* LabelOf(Choice choice)
{
    switch (choice) {
    case Choice::kGroup:
        return "Group column";
    case Choice::kConsistency:
        return "Consistency";
    case Choice::kNone:
        return "homogenization temperature";
    default:
        return "column";
    }
}

}  // namespace

std::string HeaderMessage(const table::HeaderError& e)
{
    const std::string columns =
        "columns " + std::to_string(e.column + 1) + " and " + std::to_string(e.other + 1);
    const std::string named = std::string(LabelOf(e.choice)) + " " + table::QuotedName(e.name);
    const char* what = table::UsualNamesOf(e.choice).what;
    switch (e.kind) {
    case Kind::kNoSuchColumn:
        return named + ": the header has no such column";
    case Kind::kNoUsualColumn:
        return std::string("no ") + what + " column in the header (looked for " +
               table::UsualNamesOf(e.choice).spellings + ")";
    case Kind::kSeveralColumns:
        if (*what)
            return columns + " could both be " + what;
        if (e.choice == Choice::kNone)
            return columns + " are both named " + table::QuotedName(e.name);
        return named + ": " + columns + " both have that name";
    case Kind::kSameColumn:
        return "Tm-HH and Tm-ice cannot be the same column (" + std::to_string(e.column + 1) + ")";
    case Kind::kNoComposition:
        return std::string("no ") + table::kXNaClColumn + " and " + table::kSalinityColumn +
               " columns in the header, nor " + table::kNaClColumn + " and " +
               table::kCaCl2Column;
    case Kind::kColumnTwice:
        return named + ": column " + std::to_string(e.column + 1) + " is named twice";
    case Kind::kQuantityTaken:
        return named + ": the summary already has a quantity named " +
               table::QuotedName(e.quantity) + "; its columns would be ambiguous";
    case Kind::kHeatingQuantityTaken:
        return "the summary already has a quantity named " + table::QuotedName(e.quantity) +
               ", which the heating stage adds";
    case Kind::kNoSuchQuantity: {
        std::string text = named + ": the summary has no such quantity (it has ";
        for (std::size_t i = 0; i < e.quantities.size(); ++i)
            text += (i ? ", " : "") + e.quantities[i];
        return text + ")";
    }
    }
    return {};
}

}  // namespace quenwell::web
