#include "cli/header_message.h"


namespace quenwell::cli {
namespace {

using table::Choice;
using Kind = table::HeaderError::Kind;

const char* OptionOf(Choice choice)
{
    switch (choice) {
    case Choice::kHH:
        return "--hh";
    case Choice::kIce:
        return "--ice";
    case Choice::kHalite:
        return "--halite";
    case Choice::kTh:
        return "--th";
    case Choice::kGroup:
        return "--group";
    case Choice::kStat:
        return "--stat";
    case Choice::kConsistency:
        return "--consistency";
    case Choice::kNone:
        break;
    }
    return "";
}

// A temperature column, found by its name (--hh, --ice, --halite, --th) or
// by its usual names; the other choices name a column or a quantity.
bool IsTemperature(Choice choice)
{
    return choice == Choice::kHH || choice == Choice::kIce || choice == Choice::kHalite ||
           choice == Choice::kTh;
}

std::string Columns(const table::HeaderError& e)
{
    return "columns " + std::to_string(e.column + 1) + " and " + std::to_string(e.other + 1);
}

}  // namespace

std::string HeaderMessage(const table::HeaderError& e)
{
    const std::string option = OptionOf(e.choice);
    const table::UsualNames usual = table::UsualNamesOf(e.choice);
    // What the message is about: the option and the name it was given, or a
    // Th column the summary found by its name.
    const std::string given = e.choice == Choice::kNone
                                  ? "homogenization temperature " + table::QuotedName(e.name)
                                  : option + " " + table::QuotedName(e.name);
    switch (e.kind) {
    case Kind::kNoSuchColumn:
        if (IsTemperature(e.choice))
            return "no column named " + table::QuotedName(e.name) + " in the header (" + option +
                   ")";
        return given + ": the header has no such column";
    case Kind::kNoUsualColumn:
        return std::string("no ") + usual.what + " column in the header (looked for " +
               usual.spellings + "); name it with " + option + " COLUMN";
    case Kind::kSeveralColumns:
        if (IsTemperature(e.choice))
            return Columns(e) + " could both be " + usual.what + "; choose one with " + option +
                   " COLUMN";
        if (e.choice == Choice::kNone)
            return Columns(e) + " are both named " + table::QuotedName(e.name);
        return given + ": " + Columns(e) + " both have that name";
    case Kind::kSameColumn:
        return "Tm-HH and Tm-ice cannot be the same column (" + std::to_string(e.column + 1) + ")";
    case Kind::kNoComposition:
        return std::string("no ") + table::kXNaClColumn + " and " + table::kSalinityColumn +
               " columns in the header, nor " + table::kNaClColumn + " and " +
               table::kCaCl2Column;
    case Kind::kColumnTwice:
        return given + ": column " + std::to_string(e.column + 1) + " is named twice";
    case Kind::kQuantityTaken:
        return given + ": the summary already has a quantity named " +
               table::QuotedName(e.quantity) + "; its columns would be ambiguous";
    case Kind::kHeatingQuantityTaken:
        return "the summary already has a quantity named " + table::QuotedName(e.quantity) +
               ", which the heating stage adds";
    case Kind::kNoSuchQuantity: {
        std::string text = given + ": the summary has no such quantity (it has ";
        for (std::size_t i = 0; i < e.quantities.size(); ++i)
            text += (i ? ", " : "") + e.quantities[i];
        return text + ")";
    }
    }
    return {};
}

}  // namespace quenwell::cli
