/*
 * Puts the table library's words for a refused header or option into the page's terms, by adding
 * the label of the field concerned. The kind of error decides the form: the label stands before
 * the words or after them, and some errors carry no label. OptionErrorJson wraps the text that
 * OptionMessage builds, with a fixed code beside it that does not depend on the wording.
 */
#include "web/engine/header_message.h"

#include "core/text/number_text.h"
#include "table/heating_columns.h"

namespace quenwell::web {

std::string HeaderMessage(const table::HeaderError& e)
{
    using table::Choice;
    using Kind = table::HeaderError::Kind;
    const std::string what = table::Describe(e);
    // The page's label of the field that makes each choice.
    const char* label = nullptr;
    // Three choices put their label and the column's name in front and return; the temperature
    // columns only pick a label, used after the switch. There is no default, so a new Choice needs
    // a case here, or label stays null.
    switch (e.choice) {
    case Choice::kGroup: return "Group column " + table::QuotedName(e.name) + ": " + what;
    case Choice::kConsistency: return "Consistency " + table::QuotedName(e.name) + ": " + what;
    case Choice::kStat: return "Statistics " + table::QuotedName(e.name) + ": " + what;
    case Choice::kHH: label = "Tm-HH column"; break;
    case Choice::kIce: label = "Tm-ice column"; break;
    case Choice::kHalite: label = "Tm-halite column"; break;
    case Choice::kTh: label = "Th column"; break;
    case Choice::kNone: return what;
    }
    // A temperature column: its field names it.
    if (e.kind == Kind::kNoSuchColumn)
        return what + " (" + label + ")";
    // For Th, several matching columns end in "; choose one in Th column", the remaining kinds in
    // "; name it in Th column".
    return what + (e.kind == Kind::kSeveralColumns ? "; choose one in " : "; name it in ") + label;
}

namespace {

using table::OptionId;

// The page's label of each option's field; the name for those it has no
// field of.
const char* LabelOf(OptionId id)
{
    switch (id) {
    case OptionId::kDelimiter: return "Delimiter";
    // Two options are set by one field of the page, so they share its label.
    case OptionId::kDecimalComma:
    case OptionId::kNoDecimalComma: return "Decimal mark";
    case OptionId::kDigits: return "Digits";
    case OptionId::kSigma: return "±σ";
    case OptionId::kGroup: return "Group column";
    case OptionId::kConsistency: return "Consistency";
    case OptionId::kSummaryStyle: return "Summary";
    case OptionId::kEos: return "Model";
    case OptionId::kTrapT: return "Trapping temperature (°C)";
    case OptionId::kTrapP: return "Trapping pressure (bar)";
    case OptionId::kTmHHUnobserved: return "Tm-HH not seen";
    case OptionId::kPlotTitle: return "Diagram title";
    case OptionId::kPlotX: return "x axis";
    case OptionId::kPlotY: return "y axis";
    default: return table::DescriptorOf(id).name;
    }
}

const char* CodeOf(table::OptionError::Fault fault)
{
    switch (fault) {
    case table::OptionError::Fault::kUnknownOption: return "unknown-option";
    case table::OptionError::Fault::kNeedsValue: return "needs-value";
    case table::OptionError::Fault::kInvalid: return "invalid";
    case table::OptionError::Fault::kAboveModelTop: return "above-model-top";
    case table::OptionError::Fault::kBeyondDiagram: return "beyond-diagram";
    case table::OptionError::Fault::kDoesNotApply: return "does-not-apply";
    }
    // Reached just for a value outside the enum; a new Fault needs its own case above.
    return "";
}

}  // namespace

std::string OptionMessage(const table::OptionError& e)
{
    using Fault = table::OptionError::Fault;
    // Such an option has no field on the page, so no label is looked up.
    if (e.fault == Fault::kUnknownOption)
        return table::Describe(e);
    const std::string label = LabelOf(e.option);
    const bool trap = e.option == OptionId::kTrapT || e.option == OptionId::kTrapP;
    // A trapping field's label gives its unit: the page says only what the
    // value is not.
    if (trap && e.fault == Fault::kInvalid)
        return label + " must be a number, not '" + e.value + "'";
    if (e.fault == Fault::kAboveModelTop)
        return label + " must be at most " +
               FormatFixed(table::HighestTrapTemperature(e.model), 0) + " °C, " +
               table::HighestTrapTemperatureWhy(e.model) + ", not '" + e.value + "'";
    return label + " " + table::Describe(e);
}

std::string OptionErrorJson(const table::OptionError& e)
{
    // For an unknown option e.value holds the name that was given, so it fills both "option" and
    // "value".
    std::string out = "{\"option\":";
    table::AppendJsonString(out, e.fault == table::OptionError::Fault::kUnknownOption
                        ? std::string_view(e.value)
                        : std::string_view(table::DescriptorOf(e.option).name));
    out += ",\"code\":";
    table::AppendJsonString(out, CodeOf(e.fault));
    out += ",\"value\":";
    table::AppendJsonString(out, e.value);
    out += ",\"text\":";
    table::AppendJsonString(out, OptionMessage(e));
    return out + "}";
}

}  // namespace quenwell::web
