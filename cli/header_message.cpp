#include "cli/header_message.h"

namespace quenwell::cli {
namespace {

using table::Choice;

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

}  // namespace

std::string HeaderMessage(const table::HeaderError& e)
{
    using Kind = table::HeaderError::Kind;
    const std::string what = table::Describe(e);
    const std::string option = OptionOf(e.choice);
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
        return what + (e.kind == Kind::kSeveralColumns ? "; choose one with " : "; name it with ") +
               option + " COLUMN";
    case Choice::kNone:
        break;
    }
    return what;
}

}  // namespace quenwell::cli
