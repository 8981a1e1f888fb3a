// quenwell._core: the C++ side of the Python package. Arrays of numbers go
// through the core's own functions in one loop each, without the GIL; tables
// (data frames) go through the batch tool's option parser and table setup
// and the table library's rows, results, summaries and diagrams, so that
// Python gives what quenwell-batch gives for the same table. Every text a
// user reads (warnings, notes, option and header errors) comes from those
// layers; quenwell/__init__.py only shapes arrays and data frames (and checks
// the types of its arguments).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_plot.h"
#include "cli/batch_summary.h"
#include "cli/header_message.h"
#include "cli/options.h"
#include "core/systems/h2o_nacl/heating.h"
#include "core/systems/h2o_nacl_cacl2/calculate.h"
#include "core/systems/h2o_nacl_cacl2/reverse.h"
#include "core/systems/h2o_nacl_cacl2/uncertainty.h"
#include "res/version.h"
#include "table/heating_columns.h"
#include "table/job.h"
#include "table/options.h"
#include "table/output.h"
#include "table/row.h"
#include "table/summary.h"
#include "table/systems.h"

namespace py = pybind11;

namespace quenwell::python {
namespace {

using Doubles = py::array_t<double, py::array::c_style>;

// ---------------------------------------------------------------------------
// Options: the tool's own parser, so that its checks and its wording apply.

cli::Options ParseOptions(const std::vector<std::string>& args)
{
    // Fills the program-name place of a command line, so the caller's arguments start at index 1.
    // The pointers borrow from args, which outlives the parse.
    std::vector<const char*> argv{"quenwell"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    cli::Result<cli::Options> options =
        cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    // The parser's own message becomes the text of a Python ValueError.
    if (!options)
        throw py::value_error(options.error().message);
    return std::move(*options);
}

// ---------------------------------------------------------------------------
// Texts interned: a column of texts goes to Python as codes into a short list.

class TextColumn {
public:
    // Gives each distinct text a code in order of first appearance: adding "a", "b", "a" stores
    // the codes 0, 1, 0 and the texts "a", "b".
    void Add(std::string_view text)
    {
        const auto found = index_.find(std::string(text));
        if (found != index_.end()) {
            codes_.push_back(found->second);
            return;
        }
        // Taken before texts_ grows, so the code is the index the new text is about to get.
        const auto code = static_cast<std::int32_t>(texts_.size());
        texts_.emplace_back(text);
        index_.emplace(texts_.back(), code);
        codes_.push_back(code);
    }
    // Builds Python objects and so needs the GIL, unlike Add, which the row loops may call without
    // it.
    py::tuple ToPython() const
    {
        py::array_t<std::int32_t> codes(static_cast<py::ssize_t>(codes_.size()));
        std::copy(codes_.begin(), codes_.end(), codes.mutable_data());
        return py::make_tuple(codes, texts_);
    }

private:
    // One code per Add call, each an index into texts_; index_ is the way back from a text to its
    // code.
    std::vector<std::int32_t> codes_;
    std::vector<std::string> texts_;
    std::unordered_map<std::string, std::int32_t> index_;
};

// An array of texts (dtype object) from codes into `texts`: one reference to
// each text per element, without numpy's general indexing (a third of the
// time of a million pairs went there).
template <typename Code>
py::array TextArray(const py::array_t<Code>& codes, const std::vector<std::string>& texts)
{
    // Holds one Python string per distinct text; the elements of the result share them.
    std::vector<py::str> strings(texts.begin(), texts.end());
    py::array out(py::dtype("O"), std::vector<py::ssize_t>{codes.size()});
    auto** data = static_cast<PyObject**>(out.mutable_data());
    const Code* c = codes.data();
    for (py::ssize_t i = 0; i < codes.size(); ++i) {
        // A negative code picks the last text, so a caller with codes of -1 must put its "none"
        // entry at the end: with four texts, -1 reads index 3. Other codes are not checked and
        // must lie within the list.
        PyObject* text = strings[static_cast<std::size_t>(c[i] < 0 ? texts.size() - 1 : c[i])].ptr();
        // The object array owns one reference per element, while `strings` gives up its own on
        // return. Without this the elements would point to freed strings.
        Py_INCREF(text);
        data[i] = text;
    }
    return out;
}

// Copies into a new array, so the vector may go away afterwards.
Doubles ToArray(const std::vector<double>& values)
{
    Doubles a(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), a.mutable_data());
    return a;
}

// Compares element counts, not shapes. The loops index raw pointers of several arrays with one
// counter, so a shorter array would be read past its end.
void CheckSameSize(const Doubles& a, const Doubles& b)
{
    if (a.size() != b.size())
        throw py::value_error("the arrays must have one size");
}

// ---------------------------------------------------------------------------
// Freezing stage, H2O-NaCl-CaCl2: the calculator's Evaluate per pair.

// A pair's reason as a code: bit 5 Tm-HH not a number, bit 6 Tm-ice not a
// number, else the failed rules' bits. 0: computed.
constexpr int kHHMissing = 1 << 5, kIceMissing = 1 << 6, kReasonCodes = 1 << 7;

// The texts of the codes, from the table library: a NaN is read as the empty
// cell it is in a data frame, a failed rule as its warning.
std::vector<std::string> CompositionReasons()
{
    // One entry for every value of the seven bits, so a code is used directly as an index. Entry 0
    // stays empty and means computed.
    std::vector<std::string> texts(kReasonCodes);
    for (int code = 1; code < kReasonCodes; ++code) {
        // Codes that mix a missing bit with a rule bit keep an empty text. Composition produces
        // none, because it evaluates the rules only when both temperatures are numbers.
        if (code & (kHHMissing | kIceMissing)) {
            // Asks the table library for the wording by evaluating a row with the empty cell in
            // place: code 32 leaves the first cell empty, code 64 the second, code 96 both. The
            // number in the other cell only keeps it from counting as empty.
            if ((code & ~(kHHMissing | kIceMissing)) == 0)
                texts[code] = table::EvaluateRow(code & kHHMissing ? "" : "-30",
                                                 code & kIceMissing ? "" : "-10", false,
                                                 std::nullopt)
                                  .reason;
            continue;
        }
        // Rebuilds the list of failed rules from the bits: code 5 has bits 0 and 2 set and
        // collects the rules numbered 0 and 2, in the order of kRules.
        FailedRules rules;
        for (const RuleInfo& info : kRules)
            if (code & (1 << static_cast<int>(info.rule)))
                rules.push_back(info.rule);
        texts[code] = table::RejectionReason(rules);
    }
    return texts;
}

std::vector<std::string> BranchNames()
{
    // The position of a name is the branch number that Composition and ReverseArrays store, so
    // this order has to follow the numeric values of Branch.
    return {BranchName(Branch::Ternary), BranchName(Branch::NaClH2O),
            BranchName(Branch::Cotectic)};
}

// Evaluates the pairs one by one into parallel arrays, then turns the branch and reason codes into
// texts. A pair that cannot be computed stays in its place with NaN values, so the outputs line up
// with the inputs.
py::dict Composition(const Doubles& hh, const Doubles& ice, std::optional<double> sigma)
{
    CheckSameSize(hh, ice);
    const py::ssize_t n = hh.size();
    Doubles x(n), s(n), nacl(n), cacl2(n);
    py::array_t<std::int8_t> branch(n);
    py::array_t<std::uint8_t> reason(n);
    // Allocated only when a sigma is given; without one the result has no keys for the standard
    // deviations.
    std::optional<Doubles> xSd, sSd;
    if (sigma) {
        xSd.emplace(n);
        sSd.emplace(n);
    }
    // Raw pointers are taken while the GIL is held, because the loop below must not touch Python
    // objects.
    const double* const h = hh.data();
    const double* const c = ice.data();
    double* const xo = x.mutable_data();
    double* const so = s.mutable_data();
    double* const no = nacl.mutable_data();
    double* const co = cacl2.mutable_data();
    std::int8_t* const bo = branch.mutable_data();
    std::uint8_t* const ro = reason.mutable_data();
    double* const xsd = xSd ? xSd->mutable_data() : nullptr;
    double* const ssd = sSd ? sSd->mutable_data() : nullptr;
    {
        py::gil_scoped_release release;
        table::RowResult row;  // for its split into the salts, as the table writes it
        for (py::ssize_t i = 0; i < n; ++i) {
            // Both flags can be set together, giving 32 + 64 = 96. Any flag skips Evaluate.
            int code = (std::isnan(h[i]) ? kHHMissing : 0) | (std::isnan(c[i]) ? kIceMissing : 0);
            Evaluation e;
            if (code == 0) {
                e = Evaluate(h[i], c[i]);
                // Rules numbered 1 and 3 give 2 + 8 = 10. Rule numbers have to stay below 5, or
                // their bits would run into the missing-value flags.
                for (Rule rule : e.failedRules)
                    code |= 1 << static_cast<int>(rule);
            }
            ro[i] = static_cast<std::uint8_t>(code);
            if (code != 0) {
                xo[i] = so[i] = no[i] = co[i] = NAN;
                // Selects the empty text added after the branch names.
                bo[i] = -1;
                if (xsd)
                    xsd[i] = ssd[i] = NAN;
                continue;
            }
            // The same row object serves every pair, and its salt values are overwritten here
            // before they are read back below.
            row.SetComposition(e.xNaCl, e.salinity);
            xo[i] = e.xNaCl;
            so[i] = e.salinity;
            no[i] = row[table::Quantity::kNaCl];
            co[i] = row[table::Quantity::kCaCl2];
            bo[i] = static_cast<std::int8_t>(e.branch);
            if (xsd) {
                // Reached only for computed pairs, so the uncertainty is propagated from a valid
                // evaluation on its own branch.
                const Uncertainty u = Propagate(e.branch, e.tmHH, e.tmIce, e.xNaCl, *sigma);
                xsd[i] = u.xNaCl;
                ssd[i] = u.salinity;
            }
        }
    }
    // The block above has ended and the GIL is held again, as building the dictionary requires.
    py::dict out;
    out["xnacl"] = x;
    out["salinity"] = s;
    out["nacl"] = nacl;
    out["cacl2"] = cacl2;
    std::vector<std::string> branches = BranchNames();
    branches.emplace_back();  // -1: none
    out["branch"] = TextArray(branch, branches);
    out["warning"] = TextArray(reason, CompositionReasons());
    if (sigma) {
        out["xnacl_sd"] = *xSd;
        out["salinity_sd"] = *sSd;
    }
    return out;
}

// ---------------------------------------------------------------------------
// H2O-NaCl from ice or halite.

// Codes: 0 computed, 1 + a NaClRule, kNaClRuleCount + 1 no temperature.
constexpr int kNaClRuleCount = static_cast<int>(std::size(kNaClRules));

std::vector<std::string> NaClReasons()
{
    // The list position is the code that NaCl stores: the empty text for 0, then the rules in the
    // order of kNaClRules, then the text for no temperature.
    std::vector<std::string> texts{""};
    for (const NaClRuleInfo& info : kNaClRules)
        texts.emplace_back(info.text);
    // Evaluating a row with neither temperature yields the library's own wording for that case.
    texts.push_back(table::EvaluateNaClRow("", std::nullopt, false, std::nullopt).reason);
    return texts;
}

// Needs only one of the two temperatures per element. The reason is returned as a number, to be
// looked up in the list from NaClReasons.
py::dict NaCl(const Doubles& ice, const Doubles& halite)
{
    CheckSameSize(ice, halite);
    const py::ssize_t n = ice.size();
    Doubles s(n);
    py::array_t<std::uint8_t> fromHalite(n), reason(n);
    const double* const c = ice.data();
    const double* const t = halite.data();
    double* const so = s.mutable_data();
    std::uint8_t* const ho = fromHalite.mutable_data();
    std::uint8_t* const ro = reason.mutable_data();
    {
        py::gil_scoped_release release;
        for (py::ssize_t i = 0; i < n; ++i) {
            // NaN means that no halite temperature was measured, which the core expects as an
            // empty optional.
            const std::optional<double> tmHalite =
                std::isnan(t[i]) ? std::nullopt : std::optional<double>(t[i]);
            // Only a pair with both values missing is settled here; a NaN ice temperature beside a
            // halite temperature goes on to the core.
            if (!tmHalite && std::isnan(c[i])) {
                so[i] = NAN;
                ho[i] = 0;
                ro[i] = kNaClRuleCount + 1;
                continue;
            }
            const NaClSalinity r = EvaluateNaClSalinity(c[i], tmHalite);
            ho[i] = r.fromHalite;
            // Shifted by one because 0 means computed: a failed rule numbered 2 gives code 3.
            ro[i] = r.failedRule ? static_cast<std::uint8_t>(1 + static_cast<int>(*r.failedRule)) : 0;
            // A failed rule discards the salinity, so a number in this array has passed the rules.
            so[i] = r.failedRule ? NAN : r.salinity;
        }
    }
    py::dict out;
    out["salinity"] = s;
    out["from_halite"] = fromHalite;
    out["reason"] = reason;
    return out;
}

// ---------------------------------------------------------------------------
// Heating stage: the models by the names the tool's --eos gives them
// (table::kHeatingModels, the default first).

HeatingModel FindHeatingModel(const std::optional<std::string>& name)
{
    // No name selects the default model; an unknown name ends in a ValueError whose text starts
    // with "eos ".
    if (!name)
        return table::kDefaultHeatingModel;
    // As the tool reads --eos (table/options.h), named as the argument is.
    table::TableOptions options;
    if (const std::optional<table::OptionError> error =
            table::SetTableOption(options, table::OptionId::kEos, *name))
        throw py::value_error("eos " + table::Describe(*error));
    return options.model();
}

std::vector<std::string> HeatingModelNames()
{
    std::vector<std::string> names;
    for (const table::HeatingModelName& model : table::kHeatingModels)
        names.emplace_back(model.name);
    return names;
}

// The notes of the rules a model applies.
std::vector<std::string> HeatingNotesTexts(const std::optional<std::string>& eos)
{
    // An unknown name raises here, before any text is collected.
    const HeatingModel model = FindHeatingModel(eos);
    std::vector<std::string> texts;
    // A rule's steps are a bit set, and the rule is listed when the bit of this model is among
    // them.
    for (const HeatingRuleInfo& info : kHeatingRules)
        if (info.steps & ModelBit(model))
            texts.emplace_back(info.text);
    return texts;
}

py::dict Heating(const Doubles& salinity, const Doubles& th, const Doubles& halite,
                 const Doubles& nacl,
                 std::optional<double> trapT, std::optional<double> trapP,
                 const std::optional<std::string>& eos)
{
    // The model name and the array sizes are checked while the GIL is held and before any output
    // is allocated.
    const HeatingModel model = FindHeatingModel(eos);
    CheckSameSize(salinity, th);
    CheckSameSize(salinity, halite);
    CheckSameSize(salinity, nacl);
    const py::ssize_t n = salinity.size();
    Doubles density(n), ph(n), slope(n), pTrap(n), tTrap(n), bulk(n);
    // Codes and notes are collected in plain C++ containers, because they are filled without the
    // GIL.
    std::vector<std::int32_t> noteCodes(static_cast<std::size_t>(n));
    std::vector<std::string> notes;
    const double* const sa = salinity.data();
    const double* const t = th.data();
    const double* const ha = halite.data();
    const double* const na = nacl.data();
    // The order has to match the list of result values inside the loop, since one index k runs
    // through both.
    double* const out[] = {density.mutable_data(), ph.mutable_data(), slope.mutable_data(),
                           pTrap.mutable_data(), tTrap.mutable_data(), bulk.mutable_data()};
    {
        py::gil_scoped_release release;
        // Maps each distinct set of note bits to its place in `notes`, so a note's text is built
        // once per set and not once per element.
        std::unordered_map<std::uint64_t, std::int32_t> codeOf;
        for (py::ssize_t i = 0; i < n; ++i) {
            HeatingInput in;
            in.salinity = sa[i];
            in.th = t[i];
            // A NaN leaves the halite temperature unset.
            if (!std::isnan(ha[i]))
                in.tmHalite = ha[i];
            // As the table's heating stage takes a freezing-stage result
            // (table/row.cpp): a salinity with CaCl2 stands in for NaCl, and
            // halite saturation follows its NaCl alone.
            in.naclEquivalent = !std::isnan(na[i]) && sa[i] - na[i] > 0.0;
            // With salinity 25 and NaCl 20 the difference of 5 marks CaCl2, and 20 is passed on.
            // With both at 25, or with either one NaN, the input is treated as plain NaCl.
            if (in.naclEquivalent)
                in.nacl = na[i];
            // The trapping temperature and pressure are single values applied to every element;
            // either may be absent.
            in.trapT = trapT;
            in.trapP = trapP;
            table::HeatingResult r;
            r.values = EvaluateHeating(in, model);
            const std::optional<double>* values[] = {&r.values.density, &r.values.ph,
                                                     &r.values.slope,   &r.values.trapP,
                                                     &r.values.trapT,   &r.values.salinity};
            // The first star reaches the optional and the second its number. A value the model did
            // not give becomes NaN.
            for (int k = 0; k < 6; ++k)
                out[k][i] = *values[k] ? **values[k] : NAN;
            const std::uint64_t bits = r.values.notes.bits();
            auto found = codeOf.find(bits);
            if (found == codeOf.end()) {
                std::string note;
                table::AppendHeatingNote(note, r);
                // The size is read before the note is appended, so it is the index the note will
                // have. Sets A, B, A get the codes 0, 1, 0.
                found = codeOf.emplace(bits, static_cast<std::int32_t>(notes.size())).first;
                notes.push_back(std::move(note));
            }
            noteCodes[static_cast<std::size_t>(i)] = found->second;
        }
    }
    // Copied into a Python array only now that the GIL is held again.
    py::array_t<std::int32_t> codes(n);
    std::copy(noteCodes.begin(), noteCodes.end(), codes.mutable_data());
    py::dict result;
    result["density"] = density;
    result["ph"] = ph;
    result["slope"] = slope;
    result["trap_p"] = pTrap;
    result["trap_t"] = tTrap;
    result["salinity"] = bulk;
    // A pair of codes and distinct texts, the same form that TextColumn hands over.
    result["note"] = py::make_tuple(codes, notes);
    return result;
}

// ---------------------------------------------------------------------------
// Reverse: compositions to temperatures.

std::vector<std::string> ReverseReasons()
{
    // ReverseArrays returns the reason as its number, so the order of kReverseReasons has to
    // follow those numbers.
    std::vector<std::string> texts;
    for (const ReverseReasonInfo& info : kReverseReasons)
        texts.emplace_back(info.text);
    return texts;
}

// The flag `salts` chooses which core function reads the pair; the outputs are the same for both.
// Branch and reason leave as plain codes, with texts available from BranchNames and
// ReverseReasons.
py::dict ReverseArrays(const Doubles& first, const Doubles& second, bool salts)
{
    CheckSameSize(first, second);
    const py::ssize_t n = first.size();
    Doubles hh(n), ice(n);
    py::array_t<std::int8_t> branch(n);
    py::array_t<std::uint8_t> reason(n);
    const double* const a = first.data();
    const double* const b = second.data();
    double* const ho = hh.mutable_data();
    double* const io = ice.mutable_data();
    std::int8_t* const bo = branch.mutable_data();
    std::uint8_t* const ro = reason.mutable_data();
    {
        py::gil_scoped_release release;
        for (py::ssize_t i = 0; i < n; ++i) {
            const Reversal r = salts ? ReverseSalts(a[i], b[i]) : Reverse(a[i], b[i]);
            ro[i] = static_cast<std::uint8_t>(r.reason);
            // Without a solution both temperatures are NaN and the branch is -1, while the reason
            // code tells why.
            ho[i] = r.found() ? r.tmHH : NAN;
            io[i] = r.found() ? r.tmIce : NAN;
            bo[i] = r.found() ? static_cast<std::int8_t>(r.branch) : -1;
        }
    }
    py::dict out;
    out["tm_hh"] = hh;
    out["tm_ice"] = ice;
    out["branch"] = branch;
    out["reason"] = reason;
    return out;
}

// ---------------------------------------------------------------------------
// Tables: a data frame's columns as the cells the tool would read.

// A column of cells: numbers (written as the shortest text that reads back
// as the same double; NaN as an empty cell) or texts.
struct CellColumn {
    // Tells which of the two members below is filled; the other stays empty.
    bool isNumbers = false;
    Doubles numbers;
    std::vector<std::string> texts;
    // Called from the row loops without the GIL, so it may only read the array's memory and must
    // not create Python objects. The index is not checked here; ReadTable has compared the
    // lengths.
    std::string Cell(std::size_t i) const
    {
        if (!isNumbers)
            return texts[i];
        const double v = numbers.data()[i];
        if (std::isnan(v))
            return {};
        // The shortest form of a double takes at most 24 characters, so 64 are enough. to_chars
        // writes no terminating zero, so the text ends at r.ptr; -21.2 becomes "-21.2".
        char buffer[64];
        const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
        return std::string(buffer, r.ptr);
    }
};

// The cells stay in columns as Python delivered them, and rows are put together one at a time when
// needed.
struct Table {
    table::Record header;
    std::vector<CellColumn> columns;
    std::size_t rows = 0;

    // Refills one record for every row, so it must be cleared first. Cells follow the column
    // order, which keeps each under its header name.
    void FillRow(std::size_t i, table::Record& row) const
    {
        row.Clear();
        for (const CellColumn& c : columns)
            row.Append(c.Cell(i));
    }
};

Table ReadTable(const std::vector<std::string>& names, const py::list& columns, std::size_t rows)
{
    Table t;
    t.rows = rows;
    for (const std::string& name : names)
        t.header.Append(name);
    // The column count must equal the name count, or the cells of a row would shift against the
    // header.
    if (columns.size() != names.size())
        throw py::value_error("one column of cells per name");
    for (const py::handle& c : columns) {
        CellColumn column;
        // Numpy arrays are taken as numbers; anything else must convert to a list of texts, or the
        // cast raises.
        if (py::isinstance<py::array>(c)) {
            column.isNumbers = true;
            column.numbers = c.cast<Doubles>();
            // This check and the one for texts are what make every index below `rows` valid in
            // Cell.
            if (static_cast<std::size_t>(column.numbers.size()) != rows)
                throw py::value_error("the columns must have one length");
        } else {
            column.texts = c.cast<std::vector<std::string>>();
            if (column.texts.size() != rows)
                throw py::value_error("the columns must have one length");
        }
        t.columns.push_back(std::move(column));
    }
    return t;
}

// The tool's setup of this table for these options, or its message.
table::TableJob SetUpJob(const Table& t, const cli::Options& options)
{
    // The cells arrive already separated, but the setup still takes a separator; PlotTable passes
    // the same comma in its TableStart.
    cli::Result<table::TableJob> job = cli::SetUpBatchJob(t.header, ',', options);
    if (!job)
        throw py::value_error(job.error().message);
    return std::move(*job);
}
table::TableSetup SetUp(const Table& t, const cli::Options& options)
{
    // Evaluating rows needs only the setup. SummarizeTable and PlotTable keep the whole job,
    // because their figures are set up from it.
    return std::move(SetUpJob(t, options).setup);
}
// The tool's figures of this table, or its message.
table::TableFigures SetUpFigures(table::TableJob& job, const Table& t, const cli::Options& options,
                                 const table::FigureParts& parts)
{
    cli::Result<table::TableFigures> figures = cli::SetUpBatchFigures(job, t.header, options, parts);
    // Errors raise here, before the first row is evaluated.
    if (!figures)
        throw py::value_error(figures.error().message);
    return std::move(*figures);
}

// One result column of a data frame: numbers, or texts (as codes).
class ResultColumn final : public table::ResultValueSink {
public:
    ResultColumn(bool text, bool asText, bool decimalComma)
        : text_(text), asText_(asText), decimalComma_(decimalComma)
    {
    }
    // In text mode the number is rounded to the digits as the tool prints it. Otherwise the double
    // is kept in full and digits is ignored.
    void Number(double value, int digits) override
    {
        if (asText_) {
            // Cleared first because AppendNumber adds to the end; reusing the string saves an
            // allocation per number.
            cell_.clear();
            table::AppendNumber(cell_, value, digits, decimalComma_);
            texts_.Add(cell_);
        } else {
            numbers_.push_back(value);
        }
    }
    void Text(std::string_view text) override
    {
        // In a column of numbers the content of the text is dropped and only its place is kept.
        if (text_ || asText_)
            texts_.Add(text);
        else
            numbers_.push_back(NAN);  // an empty cell among numbers
    }
    py::object ToPython() const
    {
        // The same condition as in Text, so the container returned is the one that was filled.
        if (text_ || asText_)
            return texts_.ToPython();
        return ToArray(numbers_);
    }

private:
    // Fixed for the life of the column, since changing them halfway would split its values between
    // numbers_ and texts_.
    bool text_, asText_, decimalComma_;
    std::vector<double> numbers_;
    TextColumn texts_;
    std::string cell_;
};

// evaluate: the result columns, in the order the tool writes them.
py::list EvaluateTable(const std::vector<std::string>& names, const py::list& cells,
                       std::size_t rows, const std::vector<std::string>& args, bool asText)
{
    // Options, table and setup each raise on an error, so nothing is evaluated for a bad call.
    const cli::Options options = ParseOptions(args);
    const Table t = ReadTable(names, cells, rows);
    const table::TableSetup setup = SetUp(t, options);
    std::vector<int> ks;
    // Result columns are coded as negative numbers, with -1 for result 0 and -2 for result 1; -1 -
    // c turns them back. The remaining entries are left out, so the caller gets results only.
    for (int c : table::OutputColumns(setup.format, t.header.size()))
        if (c < 0)
            ks.push_back(-1 - c);
    // Column j belongs to ks[j] throughout: in the row loop and when the names are added at the
    // end.
    std::vector<ResultColumn> columns;
    for (int k : ks)
        columns.emplace_back(table::IsTextResult(setup.format, k), asText,
                             setup.format.decimalComma);
    {
        // The loop works on C++ data only; the Python objects are made after it, with the GIL held
        // again.
        py::gil_scoped_release release;
        table::Record row;
        for (std::size_t i = 0; i < t.rows; ++i) {
            t.FillRow(i, row);
            const table::RowResult r = table::EvaluateRow(row, setup.layout);
            // Each call has to deliver exactly one value, or column j would fall out of step with
            // the rows.
            for (std::size_t j = 0; j < ks.size(); ++j)
                table::ResultValue(setup.format, ks[j], r, columns[j]);
        }
    }
    py::list out;
    // Each entry holds the name, whether the values are texts, and the values. The flag repeats
    // the condition that ResultColumn uses to choose its container.
    for (std::size_t j = 0; j < ks.size(); ++j)
        out.append(py::make_tuple(table::ResultColumnName(setup.format, ks[j]),
                                  table::IsTextResult(setup.format, ks[j]) || asText,
                                  columns[j].ToPython()));
    return out;
}

// summarize: the tool's --summary as columns (name, is text, values).
py::list SummarizeTable(const std::vector<std::string>& names, const py::list& cells,
                        std::size_t rows, const std::vector<std::string>& args, bool asText)
{
    // Feeds every evaluated row to the summarizer and returns one of three forms: a paper-style
    // table of texts, all columns as formatted texts, or numbers with texts only for the group and
    // the consistency.
    const cli::Options options = ParseOptions(args);
    const Table t = ReadTable(names, cells, rows);
    table::TableJob job = SetUpJob(t, options);
    table::FigureParts parts;
    // Requests the summarizer that is dereferenced a few lines below.
    parts.summary = true;
    table::TableFigures figures = SetUpFigures(job, t, options, parts);
    const table::TableSetup& setup = job.setup;
    table::Summarizer& summarizer = *figures.summarizer();
    // As quenwell-batch --summary writes it.
    const bool paper = options.summaryStyle == table::SummaryStyle::kPaper;
    // Left empty at first, because the table is built from the summarizer only after the last row.
    std::optional<table::SummaryTable> table;
    std::vector<table::GroupSummary> groups;
    {
        py::gil_scoped_release release;
        table::Record row;
        for (std::size_t i = 0; i < t.rows; ++i) {
            t.FillRow(i, row);
            figures.Add(row, table::EvaluateRow(row, setup.layout));
        }
        // Built before Finish is called, and both come after the loop so that they cover all rows.
        table.emplace(summarizer, options.summaryStyle, options.system);
        groups = summarizer.Finish();
    }
    table::SummaryFormat format;
    format.decimalComma = setup.layout.decimalComma;
    format.digits = options.digits;
    if (paper) {
        // A paper's table is text ("mean ± sd"), as the tool writes it.
        const std::vector<std::string>& header = table->header();
        std::vector<TextColumn> cellsOut(header.size());
        for (const table::GroupSummary& g : groups) {
            const std::vector<std::string> row = table->Row(g, format);
            // The double bound ignores cells beyond the header if a row should be longer.
            for (std::size_t c = 0; c < row.size() && c < cellsOut.size(); ++c)
                cellsOut[c].Add(row[c]);
        }
        py::list out;
        for (std::size_t c = 0; c < header.size(); ++c)
            out.append(py::make_tuple(header[c], true, cellsOut[c].ToPython()));
        return out;
    }
    const std::vector<std::string>& header = table->header();
    // Columns: the group, n, n_computed, the statistics, Consistent.
    const std::size_t quantities = summarizer.quantityNames().size();
    const std::size_t stats = std::size(table::kStatisticSuffixes);
    // Two counts, then one block of statistics per quantity. With 3 quantities of 4 statistics
    // there are 14 number columns, at header positions 1 to 14, between the group at 0 and the
    // consistency at 15.
    std::vector<std::vector<double>> numbers(2 + quantities * stats);
    TextColumn groupNames, consistent;
    std::vector<TextColumn> textCells(asText ? header.size() : 0);
    for (const table::GroupSummary& g : groups) {
        if (asText) {
            const std::vector<std::string> row = table->Row(g, format);
            for (std::size_t c = 0; c < row.size(); ++c)
                textCells[c].Add(row[c]);
            // Text mode takes the whole formatted row, so the number columns stay empty and are
            // not used below.
            continue;
        }
        groupNames.Add(g.name);
        numbers[0].push_back(static_cast<double>(g.rows));
        numbers[1].push_back(static_cast<double>(g.computedRows));
        for (std::size_t q = 0; q < quantities; ++q) {
            const auto values = table::StatisticValues(g.quantities[q]);
            // With 4 statistics, statistic 2 of quantity 1 goes to 2 + 4 + 2 = 8, which is header
            // position 9. A statistic without a value becomes NaN to keep the column's length.
            for (std::size_t k = 0; k < stats; ++k)
                numbers[2 + q * stats + k].push_back(values[k] ? *values[k] : NAN);
        }
        consistent.Add(g.consistent);
    }
    py::list out;
    for (std::size_t c = 0; c < header.size(); ++c) {
        if (asText) {
            out.append(py::make_tuple(header[c], true, textCells[c].ToPython()));
        } else if (c == 0) {
            out.append(py::make_tuple(header[c], true, groupNames.ToPython()));
        } else if (c <= numbers.size()) {
            // The numbers lack the group column, so they sit one place before their header. What
            // follows the last of them is the consistency.
            out.append(py::make_tuple(header[c], false, ToArray(numbers[c - 1])));
        } else {
            out.append(py::make_tuple(header[c], true, consistent.ToPython()));
        }
    }
    return out;
}

// plot: the tool's --plot, written to the path in the options (a .svg), with
// the messages of its header checks.
void PlotTable(const std::vector<std::string>& names, const py::list& cells, std::size_t rows,
               const std::vector<std::string>& args)
{
    // Runs the plot through its steps in a fixed order: target, header, rows, end, commit. The
    // first step that fails raises its message and the later ones do not run.
    const cli::Options options = ParseOptions(args);
    const Table t = ReadTable(names, cells, rows);
    table::TableJob job = SetUpJob(t, options);
    cli::BatchPlot plot(options);
    const auto check = [](const cli::Status& status) {
        if (!status)
            throw py::value_error(status.error().message);
    };
    // Comes before the figures are set up, so a bad target is reported without evaluating the
    // table.
    check(plot.CheckTarget());
    table::FigureParts parts = cli::BatchFigureParts(options);
    parts.summary = false;  // the diagram's figures only
    table::TableFigures figures = SetUpFigures(job, t, options, parts);
    // Carries the address of the figures while they are still empty; the row loop below fills the
    // same object.
    const cli::TableStart start{t.header, job.setup.layout, ',', false, false, -1, &figures};
    check(plot.OnHeader(start));
    {
        // The status checks stay outside this block, because they raise Python errors and need the
        // GIL.
        py::gil_scoped_release release;
        table::Record row;
        for (std::size_t i = 0; i < t.rows; ++i) {
            t.FillRow(i, row);
            figures.Add(row, table::EvaluateRow(row, job.setup.layout));
        }
    }
    // The commit is reached only when the end step has succeeded.
    check(plot.OnEnd());
    check(plot.OnCommit());
}

// Only the exception matters: a return without one means the options parse, though not yet that
// they fit a table.
void CheckOptions(const std::vector<std::string>& args) { (void)ParseOptions(args); }

std::vector<std::string> RuleTexts()
{
    // Listed in the order of kRules, with no empty first entry, so positions here are not the
    // codes used by Composition.
    std::vector<std::string> texts;
    for (const RuleInfo& info : kRules)
        texts.emplace_back(info.text);
    return texts;
}

}  // namespace
}  // namespace quenwell::python

// Only heating_notes has a default argument. Everywhere else the caller must pass each value, with
// None for an absent sigma, eos, trap_t or trap_p.
PYBIND11_MODULE(_core, m)
{
    using namespace quenwell::python;
    m.doc() = "The C++ core of quenwell: use the functions of the quenwell package.";
    m.attr("__version__") = QUENWELL_VERSION_STRING;
    m.def("composition", &Composition, py::arg("tm_hh"), py::arg("tm_ice"), py::arg("sigma"));
    m.def("composition_reasons", &CompositionReasons);
    m.def("branch_names", &BranchNames);
    m.def("rule_texts", &RuleTexts);
    m.def("h2o_nacl", &NaCl, py::arg("tm_ice"), py::arg("tm_halite"));
    m.def("h2o_nacl_reasons", &NaClReasons);
    m.def("heating", &Heating, py::arg("salinity"), py::arg("th"), py::arg("tm_halite"),
          py::arg("nacl"), py::arg("trap_t"), py::arg("trap_p"), py::arg("eos"));
    m.def("heating_models", &HeatingModelNames);
    m.def("heating_notes", &HeatingNotesTexts, py::arg("eos") = py::none());
    m.def("reverse", &ReverseArrays, py::arg("first"), py::arg("second"), py::arg("salts"));
    m.def("reverse_reasons", &ReverseReasons);
    // Lets Python test options without a table; it returns None or raises ValueError.
    m.def("check_options", &CheckOptions, py::arg("args"));
    m.def("evaluate", &EvaluateTable, py::arg("names"), py::arg("cells"), py::arg("rows"),
          py::arg("args"), py::arg("as_text"));
    m.def("summarize", &SummarizeTable, py::arg("names"), py::arg("cells"), py::arg("rows"),
          py::arg("args"), py::arg("as_text"));
    m.def("plot", &PlotTable, py::arg("names"), py::arg("cells"), py::arg("rows"),
          py::arg("args"));
}
