#include "web/engine/header_message.h"

namespace quenwell::web {

std::string HeaderMessage(const table::HeaderError& e)
{
    using table::Choice;
    const std::string what = table::Describe(e);
    // The page's labels; it has no choice of a temperature column.
    const char* label = e.choice == Choice::kGroup         ? "Group column"
                        : e.choice == Choice::kConsistency ? "Consistency"
                        : e.choice == Choice::kStat        ? "Statistics"
                                                           : nullptr;
    return label ? label + (" " + table::QuotedName(e.name)) + ": " + what : what;
}

}  // namespace quenwell::web
