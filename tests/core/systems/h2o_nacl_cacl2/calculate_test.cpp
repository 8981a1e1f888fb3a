#include "core/systems/h2o_nacl_cacl2/calculate.h"

#include <cmath>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quenwell {
namespace {

// Short names for the rules in the cases below.
constexpr Rule HHAbove = Rule::TmHHAbove;
constexpr Rule HHBelow = Rule::TmHHBelow;
constexpr Rule IceAbove = Rule::TmIceAbove;
constexpr Rule IceBelow = Rule::TmIceBelow;
constexpr Rule IceBelowHH = Rule::TmIceBelowTmHH;

std::vector<Rule> Failed(const Calculation& c)
{
    return {c.failedRules.begin(), c.failedRules.end()};
}

// From the two field texts to the warnings and the two output texts.
TEST(Calculate, FromFieldTextsToOutputTexts)
{
    struct Case {
        const char* tmHH;
        const char* tmIce;
        std::vector<Rule> warnings;
        const char* xNaCl;
        const char* salinity;
    };
    const Case cases[] = {
        {"", "", {HHAbove}, "0.00", "0.00"},               // both empty read as 0
        {"-30", "", {}, "0.34", "0.00"},
        {"-21.2", "0", {}, "1.00", "0.00"},            // no minus sign on the zero
        {"-21.2", "-0", {}, "1.00", "0.00"},
        {"-52", "-52", {}, "0.05", "31.43"},
        {"   -25", "-10", {}, "0.61", "14.00"},        // leading blanks
        {"-25abc", "-10", {}, "0.61", "14.00"},        // trailing text
        {"-25 oC", "-10 oC", {}, "0.61", "14.00"},
        {"-21,2", "-10", {}, "1.00", "13.94"},         // the decimal comma
        {"-25", "-10,5", {}, "0.61", "14.48"},
        {"-21, 2", "-10", {HHAbove}, "0.00", "0.00"},      // reads as -21
        {"-30", "-1e1", {}, "0.34", "14.05"},
        {"-30", "-1d1", {}, "0.34", "14.05"},
        {"-30", "-2.5e", {}, "0.34", "4.76"},   // same as -2.5
        {"0x10", "", {HHAbove}, "0.00", "0.00"},
        {"inf", "", {HHAbove}, "0.00", "0.00"},
        {"nan", "", {HHAbove}, "0.00", "0.00"},
        {"1e999", "-10", {HHAbove, IceBelowHH}, "0.00", "0.00"},
        {"-30", "-1e999", {IceBelow, IceBelowHH}, "0.00", "0.00"},
        {"-10", "-60", {HHAbove, IceBelow, IceBelowHH}, "0.00", "0.00"},
        {"-21.2", "-21.2", {}, "1.00", "23.20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Tm-HH=\"" << c.tmHH << "\" Tm-ice=\"" << c.tmIce << '"');
        const Calculation r = Calculate(c.tmHH, c.tmIce);
        EXPECT_EQ(Failed(r), c.warnings);
        EXPECT_EQ(r.accepted(), c.warnings.empty());
        EXPECT_EQ(r.xNaClText, c.xNaCl);
        EXPECT_EQ(r.salinityText, c.salinity);
    }
}

TEST(Calculate, RejectedInputKeepsTemperaturesAndZeroesResults)
{
    const Calculation r = Calculate("-10", "-60");
    EXPECT_EQ(r.tmHH, -10.0);
    EXPECT_EQ(r.tmIce, -60.0);
    EXPECT_EQ(r.xNaCl, 0.0);
    EXPECT_FALSE(std::signbit(r.xNaCl));
    EXPECT_EQ(r.salinity, 0.0);
    EXPECT_FALSE(std::signbit(r.salinity));
}

// No state survives a calculation: A, then something else (another branch,
// a rejection), then A again gives A's result each time.
TEST(Calculate, SameTextsGiveTheSameResult)
{
    const Calculation first = Calculate("-33.3", "-12.7");
    ASSERT_EQ(first.branch, Branch::Ternary);
    const auto expectFirst = [&](const Calculation& again) {
        EXPECT_EQ(again.xNaCl, first.xNaCl);
        EXPECT_EQ(again.salinity, first.salinity);
        EXPECT_EQ(again.branch, first.branch);
        EXPECT_TRUE(again.failedRules.empty());
        EXPECT_EQ(again.xNaClText, first.xNaClText);
        EXPECT_EQ(again.salinityText, first.salinityText);
    };
    for (const auto& [hh, ice] : {std::pair<const char*, const char*>{"-21.2", "-5"},
                                  {"-40", "-40"}, {"-10", "-60"}, {"x", ""}}) {
        SCOPED_TRACE(std::string("after ") + hh + " / " + ice);
        const Calculation other = Calculate(hh, ice);
        EXPECT_NE(other.salinityText + other.xNaClText, first.salinityText + first.xNaClText);
        expectFirst(Calculate("-33.3", "-12.7"));
    }
}

// Over the whole accepted range XNaCl shows four characters and every text
// has the two-decimal form.
TEST(Calculate, OutputTextsKeepTheirFormOverTheRange)
{
    const std::regex twoDecimals("-?[0-9]+\\.[0-9][0-9]");
    for (double hh = -52.0; hh <= -21.2; hh += 0.37)
        for (double ice = hh; ice <= 0.0; ice += 0.53) {
            const Calculation r = Calculate(hh, ice);
            ASSERT_TRUE(r.accepted()) << hh << " " << ice;
            EXPECT_EQ(r.xNaClText.size(), 4u) << hh;
            EXPECT_TRUE(std::regex_match(r.salinityText, twoDecimals)) << r.salinityText;
            EXPECT_GE(r.salinity, 0.0) << hh << " " << ice;
            EXPECT_LE(r.salinity, 31.5) << hh << " " << ice;
        }
}

}  // namespace
}  // namespace quenwell
