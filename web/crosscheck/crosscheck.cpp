// Prints what the core makes of pseudo-random temperature texts, one line
// per pair, from a seed: the same program built natively and to WebAssembly
// must print the same bytes (scripts/test-web.sh compares them).
//
//   crosscheck SEED COUNT
//
// Each line: the two texts, the Calculate step's output texts and failed
// rules, the lenient and strict values as bits, the unrounded results and a
// random value formatted with a random number of decimals, %g texts, and
// the output cells the table library makes of the same two texts as a row
// (random digits, decimal comma and sigma), and the reverse step's answer
// for the composition (or, after a failed rule, for a random one) as bits;
// then, on every fourth line, IAPWS-95 water at a random state (density on each branch, pressure
// and its derivatives) and on the saturation line (ps, rho', rho'', Tsat),
// and the portable exp and log of random arguments, as bits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/eos/water/iapws95.h"
#include "core/numeric/portable_math.h"
#include "core/systems/h2o_nacl_cacl2/calculate.h"
#include "core/text/number_text.h"
#include "core/systems/h2o_nacl_cacl2/reverse.h"
#include "table/table.h"

namespace {

// xorshift64*: the same sequence on every platform.
struct Random {
    std::uint64_t state;
    std::uint64_t Next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
};

void AppendDigits(std::string& s, Random& r, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        s += static_cast<char>('0' + r.Below(10));
}

// A temperature text as people and spreadsheets write them, and as they
// should not: mostly plain decimals around the valid range, with exponents,
// blanks, units, commas, long digit runs, huge and tiny exponents, junk.
std::string TemperatureText(Random& r)
{
    static const char* const kOdd[] = {"",     "-",      ".",     "-.",   "e5",   "inf",
                                       "nan",  "0x10",   "1e400", "-1e400", "1e-400",
                                       "-0",   "+-1",    "--5",   " ",    "\t-21.2",
                                       "-21,2", "-21.2.5", "1d1",  "-2.5e", "-2.5e+"};
    std::string s;
    if (r.Below(16) == 0)
        return kOdd[r.Below(sizeof kOdd / sizeof *kOdd)];
    for (unsigned blanks = r.Below(8) == 0 ? 1 + r.Below(3) : 0; blanks > 0; --blanks)
        s += r.Below(2) ? ' ' : '\t';
    const unsigned sign = r.Below(20);
    if (sign < 16)
        s += '-';
    else if (sign == 16)
        s += '+';
    const unsigned form = r.Below(10);
    if (form < 6) {  // -52.0 .. -0.0 and a little beyond, 0 to 4 decimals
        const unsigned whole = r.Below(61);
        s += std::to_string(whole);
        const unsigned decimals = r.Below(5);
        if (decimals > 0 || r.Below(8) == 0)
            s += '.';
        AppendDigits(s, r, decimals);
    } else if (form < 8) {  // long fractions, at times more than 17 digits
        s += std::to_string(r.Below(60));
        s += '.';
        AppendDigits(s, r, 5 + r.Below(30));
    } else {  // exponent forms
        if (r.Below(3) == 0)
            s += '.';
        AppendDigits(s, r, 1 + r.Below(6));
        static const char kLetters[] = "eEdD";
        s += kLetters[r.Below(4)];
        const unsigned expSign = r.Below(3);
        if (expSign == 0)
            s += '-';
        else if (expSign == 1)
            s += '+';
        AppendDigits(s, r, 1 + r.Below(r.Below(10) == 0 ? 4 : 2));
    }
    const unsigned tail = r.Below(12);
    if (tail == 0)
        s += " oC";
    else if (tail == 1)
        s += ",5";
    else if (tail == 2)
        s += "  ";
    return s;
}

void AppendBits(std::string& line, double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    static const char kHex[] = "0123456789abcdef";
    for (int shift = 60; shift >= 0; shift -= 4)
        line += kHex[(bits >> shift) & 15];
}

void AppendOptional(std::string& line, const std::optional<double>& v)
{
    if (v)
        AppendBits(line, *v);
    else
        line += "none";
}

// Appends cells to a line, '|' before each.
struct LineCells final : quenwell::table::CellSink {
    std::string* line;
    void Cell(std::string_view text) override
    {
        *line += '|';
        line->append(text);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: crosscheck SEED COUNT\n");
        return 2;
    }
    Random r{std::strtoull(argv[1], nullptr, 10) * 2 + 1};
    const unsigned long count = std::strtoul(argv[2], nullptr, 10);
    std::string line;
    for (unsigned long i = 0; i < count; ++i) {
        const std::string hh = TemperatureText(r), ice = TemperatureText(r);
        const quenwell::Calculation c = quenwell::Calculate(hh, ice);
        line.clear();
        line += hh;
        line += '|';
        line += ice;
        line += '|';
        line += c.xNaClText;
        line += '|';
        line += c.salinityText;
        line += '|';
        for (quenwell::Rule rule : c.failedRules)
            line += static_cast<char>('0' + static_cast<int>(rule));
        line += '|';
        AppendBits(line, quenwell::ParseLenient(hh));
        line += '|';
        AppendOptional(line, quenwell::ParseStrict(ice));
        line += '|';
        line += quenwell::FormatFixed(c.xNaCl, 17);
        line += '|';
        line += quenwell::FormatFixed(c.salinity, 17);
        line += '|';
        // Any double at all, for the formatting's fallback path too.
        std::uint64_t bits = r.Next();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        line += quenwell::FormatFixed(any, static_cast<int>(r.Below(18)));
        line += '|';
        line += quenwell::FormatGeneral(c.salinity, 1 + static_cast<int>(r.Below(17)));
        line += '|';
        line += quenwell::FormatGeneral(any, 1 + static_cast<int>(r.Below(17)));

        quenwell::table::Record row;
        row.Append(hh);
        row.Append(ice);
        quenwell::table::TableLayout layout;
        layout.width = 2;
        layout.columns = {0, 1};
        layout.decimalComma = r.Below(4) == 0;
        if (r.Below(3) == 0)
            layout.sigma = r.Below(101) / 10.0;
        quenwell::table::ResultFormat format;
        format.digits = static_cast<int>(r.Below(18));
        format.decimalComma = layout.decimalComma;
        format.sigma = layout.sigma.has_value();
        LineCells cells;
        cells.line = &line;
        quenwell::table::RowCells(row, layout.width, quenwell::table::EvaluateRow(row, layout),
                                  format, cells);

        const double x = c.accepted() ? c.xNaCl : r.Below(1001) / 1000.0;
        const double s = c.accepted() ? c.salinity : r.Below(3301) / 100.0;
        const quenwell::Reversal back = quenwell::Reverse(x, s);
        line += '|';
        line += std::to_string(static_cast<int>(back.reason));
        line += '|';
        AppendBits(line, back.tmHH);
        line += '|';
        AppendBits(line, back.tmIce);

        if (i % 4 != 0) {  // water on every fourth line: its solves cost more than the rest
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
            continue;
        }
        namespace water = quenwell::eos::iapws95;
        const double tK = 273.15 + r.Below(100001) / 100.0;  // 0-1000 oC
        const double pMPa = 0.1 + r.Below(1000001) / 1000.0;  // 1 bar-10 kbar
        for (water::Branch branch :
             {water::Branch::Stable, water::Branch::Liquid, water::Branch::Vapour}) {
            line += '|';
            AppendBits(line, water::Density(tK, pMPa, branch));
        }
        const water::State state = water::StateAt(r.Below(1200001) / 1000.0, tK);
        for (double v : {state.p, state.dpdrho, state.dpdT}) {
            line += '|';
            AppendBits(line, v);
        }
        const water::Saturation sat = water::SaturationAt(water::kTt + r.Below(373937) / 1000.0);
        for (double v : {sat.p, sat.rhoL, sat.rhoV, water::SaturationTemperature(sat.p)}) {
            line += '|';
            AppendBits(line, v);
        }
        const double expArg = (static_cast<double>(r.Below(2000001)) - 1000000) / 1400.0;
        const double mantissa = 1.0 + r.Below(1000000) / 1e6;
        const double logArg = std::ldexp(mantissa, static_cast<int>(r.Below(200)) - 100);
        for (double v : {quenwell::Exp(expArg), quenwell::Log(logArg)}) {
            line += '|';
            AppendBits(line, v);
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return 0;
}
