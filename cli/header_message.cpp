/*
 * Turns a header error into the tool's message by joining the table library's description with the
 * option that makes the choice concerned. The choice decides where the option stands, before the
 * description or after it.
 */
#include "cli/header_message.h"

namespace quenwell::cli {
namespace {

using table::Choice;

// The option that makes each choice.
constexpr struct {
    Choice choice;
    const char* option;
} kOptions[] = {{Choice::kHH, "--hh"},       {Choice::kIce, "--ice"},
                {Choice::kHalite, "--halite"}, {Choice::kTh, "--th"},
                {Choice::kGroup, "--group"},   {Choice::kStat, "--stat"},
                {Choice::kConsistency, "--consistency"}};

// Choice::kNone has no entry and gives an empty string, which HeaderMessage does not use in that
// case.
std::string OptionOf(Choice choice)
{
    for (const auto& o : kOptions)
        if (o.choice == choice)
            return o.option;
    return "";
}

}  // namespace

std::string HeaderMessage(const table::HeaderError& e)
{
    using Kind = table::HeaderError::Kind;
    const std::string what = table::Describe(e);
    const std::string option = OptionOf(e.choice);
    // Group, stat and consistency errors begin with the option and the name it was given.
    switch (e.choice) {
    case Choice::kGroup:
    case Choice::kStat:
    case Choice::kConsistency:
        return option + " " + table::QuotedName(e.name) + ": " + what;
    case Choice::kHH:
    case Choice::kIce:
    case Choice::kHalite:
    case Choice::kTh:
        // A temperature column: the option names it.
        if (e.kind == Kind::kNoSuchColumn)
            return what + " (" + option + ")";
        // Several matches for Choice::kHH end in "; choose one with --hh COLUMN", other kinds in
        // "; name it with --hh COLUMN".
        return what + (e.kind == Kind::kSeveralColumns ? "; choose one with " : "; name it with ") +
               option + " COLUMN";
    case Choice::kNone:
        break;
    }
    return what;
}

}  // namespace quenwell::cli
