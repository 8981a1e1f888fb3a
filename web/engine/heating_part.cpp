/*
 * Computes the heating values of one inclusion from the texts of the page's fields and returns
 * them as lines of text. qw_heating settles the model first, since ReadTrap checks the trapping
 * values against it, then builds a row from one of three salinity sources and passes it through
 * the table library's heating stage. An input that is refused still gives the full set of lines,
 * with the reason carried in the row's heating result. The answer stays in one string that the
 * next call overwrites.
 */
#include "web/engine/heating_part.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/systems/h2o_nacl/h2o_nacl.h"
#include "core/text/number_text.h"
#include "core/text/words.h"
#include "table/heating_columns.h"
#include "table/options.h"
#include "table/output.h"
#include "table/row.h"
#include "web/engine/header_message.h"

namespace quenwell::web {

// Blank text succeeds and leaves `value` as the caller had it; a refusal sets `error` and leaves
// `value` alone too.
bool ReadTrap(std::string_view text, bool temperature, HeatingModel model,
              std::optional<double>& value, std::string& error)
{
    if (TrimBlanks(text).empty())
        return true;
    // As a table's trapping value is read (table/options.h), in the page's words.
    table::TableOptions options;
    // Set before the check below, which needs the model to know how high a trapping temperature
    // may go.
    options.eos = model;
    std::optional<table::OptionError> refused = table::SetTableOption(
        options, temperature ? table::OptionId::kTrapT : table::OptionId::kTrapP, text);
    if (!refused)
        refused = table::CheckTableOptions(options);
    if (refused) {
        error = OptionMessage(*refused);
        return false;
    }
    value = temperature ? options.trapT : options.trapP;
    return true;
}

}  // namespace quenwell::web

namespace {

std::string g_answer;
constexpr int kDigits = 2;

}  // namespace

extern "C" {

const char* qw_heating(int source, const char* a, std::size_t aSize, const char* b,
                       std::size_t bSize, const char* th, std::size_t thSize, const char* trapT,
                       std::size_t trapTSize, const char* trapP, std::size_t trapPSize,
                       const char* eos, std::size_t eosSize)
{
    namespace table = quenwell::table;
    // Each field with its decimal commas as points, as every field of the
    // calculator is read; the messages show the text as typed.
    const std::string_view typed(a, aSize);
    // A text that is no number either way is kept as typed, for its message.
    const auto field = [](std::string_view text) {
        return quenwell::ParseField(text) ? quenwell::WithFieldDecimalPoints(text) : std::string(text);
    };
    const std::string firstField = field(typed);
    const std::string secondField = field(std::string_view(b, bSize));
    const std::string thField = field(std::string_view(th, thSize));
    const std::string_view first(firstField), second(secondField);
    table::HeatingLayout layout;
    layout.digits = kDigits;
    std::string error;
    table::RowResult r;
    const std::string_view model = quenwell::TrimBlanks(std::string_view(eos, eosSize));
    if (!model.empty()) {
        // As a table's --eos is read (table/options.h), in the page's words.
        table::TableOptions options;
        if (const std::optional<table::OptionError> refused =
                table::SetTableOption(options, table::OptionId::kEos, model))
            error = quenwell::web::OptionMessage(*refused);
        else
            layout.model = options.model();
    }
    // The order matters: a failed step stops the chain, so ReadTrap never runs with a model that
    // was refused, and `error` holds one message.
    if (!error.empty() ||
        !quenwell::web::ReadTrap(std::string_view(trapT, trapTSize), true, layout.model,
                                 layout.trapT, error) ||
        !quenwell::web::ReadTrap(std::string_view(trapP, trapPSize), false, layout.model,
                                 layout.trapP, error)) {
        r.status = table::RowStatus::Unreadable;
        r.heating.unread = error;
    } else {
        if (source == kQwFromCalculator) {
            r = table::EvaluateRow(first, second, false, std::nullopt);
        } else if (source == kQwFromHalite) {
            if (table::ReadTemperature(first, false))
                r = table::EvaluateNaClRow("", first, false, std::nullopt);
            else
                r.reason = "Tm-halite '" + std::string(typed) + "' is not a number";
        } else {
            // Any source value other than the two above ends up here.
            const std::optional<double> s = table::ReadTemperature(first, false);
            if (s && std::isfinite(*s)) {
                r.status = table::RowStatus::Computed;
                r.branch = quenwell::Branch::NaClH2O;
                r.branchText = quenwell::BranchName(quenwell::Branch::NaClH2O);
                // A typed salinity is taken as NaCl alone: XNaCl is 1, so "10" gives the
                // composition (1, 10).
                r.SetComposition(1.0, *s);
            } else {
                r.reason = "Salinity '" + std::string(typed) + "' is not a number";
            }
        }
        // Run for a row without a salinity too; that row's own reason is put in afterwards, so
        // that the stage cannot overwrite it.
        table::EvaluateHeatingStage(thField, layout, false, r);
        // Without a salinity, its own reason says more than "see Warning".
        if (!r.computed())
            r.heating.unread = r.reason;
    }
    g_answer.clear();
    if (r.computed())
        table::AppendNumber(g_answer, r[table::Quantity::kSalinity], kDigits, false);
    // Each cell brings its line break in front, so an empty value keeps its line and the caller
    // can go by line number.
    for (std::size_t h = 0; h < std::size(table::kHeatingColumns); ++h) {
        g_answer += '\n';
        table::AppendHeatingCell(g_answer, h, r.heating, kDigits, false);
    }
    return g_answer.c_str();
}

}  // extern "C"
