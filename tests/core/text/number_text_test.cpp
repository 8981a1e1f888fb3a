#include "core/text/number_text.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/text/detail/number_text_detail.h"

#include <gtest/gtest.h>

namespace quenwell {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct LenientCase {
    std::string text;
    double value;
};

// The Calculate command's reading: never a complaint, a number at the start
// or zero.
const LenientCase kLenientCases[] = {
    {"", 0.0},
    {"   -25", -25.0},
    {"\t\n\v\f\r-25", -25.0},    // all six white-space characters
    {"-25abc", -25.0},           // trailing text ignored
    {"-25 oC", -25.0},
    {"-21,2", -21.2},            // a comma between digits is the decimal mark
    {"-10,5", -10.5},
    {"1,5e1", 15.0},
    {"1,5,3", 1.5},              // a second mark ends the number
    {"1.5,3", 1.5},
    {"-21, 2", -21.0},           // any other comma ends it
    {"12,", 12.0},
    {",5", 0.0},
    {"-21.2", -21.2},            // the nearest double: equals the bound exactly
    {"-1e1", -10.0},
    {"-1d1", -10.0},             // d and D are exponent letters too
    {"-1D+1", -10.0},
    {"25E-1", 2.5},
    {"1E+05", 100000.0},
    {"-.5e+1", -5.0},
    {"-2.5e", -2.5},             // exponent letter without digits ends the number
    {"-2.5e+", -2.5},
    {"-2.5d-x", -2.5},
    {"1e1e1", 10.0},
    {".5", 0.5},
    {"-.5", -0.5},
    {"5.", 5.0},
    {"+7", 7.0},
    {"1.2.3", 1.2},              // one point only
    {".", 0.0},                  // no digit at all
    {"+", 0.0},
    {"-", 0.0},
    {"-.e1", 0.0},
    {"++1", 0.0},
    {"- 1", 0.0},                // nothing may stand between sign and digits
    {"0x10", 0.0},               // no hexadecimal: the 0 before the x
    {"inf", 0.0},                // no words
    {"-infinity", 0.0},
    {"nan", 0.0},
    {"\xc2\xa0" "5", 0.0},       // a no-break space is not white space
    {"1e999", kInf},             // overflow: an infinity of the sign
    {"-1e999", -kInf},
    {"1" + std::string(400, '0'), kInf},
    {"1e99999999999999999999999", kInf},
    {"1e-999", 0.0},             // underflow: zero
    {"0.000000001e-99999999999999999999", 0.0},
    {"0e99999999999999999999", 0.0},
    {"1" + std::string(400, '0') + "e-400", 1.0},
    {"0." + std::string(400, '0') + "1e401", 1.0},
    {"0.1000000000000000055511151231257827", 0.1},
    {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
    {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    {std::string("12\0" "34", 5), 12.0},  // an embedded NUL ends the number
};

TEST(ParseLenient, ReadsTheNumberAtTheStartOrZero)
{
    for (const LenientCase& c : kLenientCases) {
        SCOPED_TRACE(testing::Message() << "text=\"" << c.text.substr(0, 40) << '"');
        const double v = ParseLenient(c.text);
        EXPECT_EQ(v, c.value);
        EXPECT_FALSE(std::isnan(v));
    }
}

TEST(ParseLenient, SignOfZeroAndOfUnderflowIsKept)
{
    EXPECT_TRUE(std::signbit(ParseLenient("-0")));
    EXPECT_TRUE(std::signbit(ParseLenient("-1e-999")));
    EXPECT_FALSE(std::signbit(ParseLenient("1e-999")));
    EXPECT_FALSE(std::signbit(ParseLenient("abc")));
}

// Short decimals take a path of their own (an exact integer over an exact
// power of ten); every length around its limit of 15 digits must give the
// correctly rounded value, as strtod does in the C locale.
TEST(ParseNumber, DecimalsOfEveryLengthAreCorrectlyRounded)
{
    std::srand(20261215);
    for (int n = 0; n < 200000; ++n) {
        const int digits = 1 + n % 18;
        std::string text = n % 3 == 0 ? "-" : n % 7 == 0 ? "+" : "";
        const int point = std::rand() % (digits + 1);
        for (int k = 0; k < digits; ++k) {
            if (k == point)
                text += '.';
            text += static_cast<char>('0' + std::rand() % 10);
        }
        SCOPED_TRACE(text);
        const double expected = std::strtod(text.c_str(), nullptr);
        const double read = ParseLenient(text);
        ASSERT_EQ(read, expected);
        ASSERT_EQ(std::signbit(read), std::signbit(expected));
        // The strict reading, whose short decimals take a path of their own.
        const std::optional<double> strict = ParseNumber(text);
        ASSERT_TRUE(strict.has_value());
        ASSERT_EQ(*strict, expected);
        ASSERT_EQ(std::signbit(*strict), std::signbit(expected));
    }
}

struct StrictCase {
    std::string text;
    bool accepted;
    double value;  // read only when accepted
};

// The reading of a field when the dialog closes: one number and blanks.
const StrictCase kStrictCases[] = {
    {" 12.5 ", true, 12.5},
    {"\t12.5\t", true, 12.5},
    {"1e3", true, 1000.0},
    {"1d3", true, 1000.0},
    {"0", true, 0.0},
    {"0.0", true, 0.0},
    {"-0", true, -0.0},
    {"+0", true, 0.0},
    {".5", true, 0.5},
    {"5.", true, 5.0},
    {"1e999", true, kInf},
    {"", false, 0.0},
    {"   ", false, 0.0},
    {"12abc", false, 0.0},
    {"12,5", true, 12.5},        // the decimal comma of a field
    {" -10,25 ", true, -10.25},
    {"1,2,3", false, 0.0},
    {"12,", false, 0.0},
    {",5", false, 0.0},
    {"1,5.", false, 0.0},
    {"1 2", false, 0.0},
    {"+", false, 0.0},
    {"-", false, 0.0},
    {".", false, 0.0},
    {"1e", false, 0.0},          // the exponent letter needs digits here
    {"1e+", false, 0.0},
    {"1d ", false, 0.0},
    {"\n5", false, 0.0},         // only blanks and tabs around the number
    {"5\r", false, 0.0},
    {"0x10", false, 0.0},
    {"inf", false, 0.0},
    {"nan", false, 0.0},
    {"--1", false, 0.0},
    {"1.2.3", false, 0.0},
    {std::string("1\0", 2), false, 0.0},
};

TEST(ParseStrict, AcceptsOneNumberBetweenBlanks)
{
    for (const StrictCase& c : kStrictCases) {
        SCOPED_TRACE(testing::Message() << "text=\"" << c.text << '"');
        const std::optional<double> r = ParseStrict(c.text);
        ASSERT_EQ(r.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(*r, c.value);
            EXPECT_EQ(std::signbit(*r), std::signbit(c.value));
            EXPECT_EQ(*r, ParseLenient(c.text));  // the same value both ways
        }
    }
}

TEST(ParseStrict, LooksAtTheFirst31CharactersOnly)
{
    // 31 characters: the x is the last one looked at.
    EXPECT_FALSE(ParseStrict("1" + std::string(29, ' ') + "x").has_value());
    // 32 characters: the x is beyond the field's reach.
    EXPECT_EQ(ParseStrict("1" + std::string(30, ' ') + "x"), 1.0);
    // A long number is cut after its 31st digit.
    const std::string digits = "1234567890123456789012345678901";
    EXPECT_EQ(ParseStrict(digits + "999"), ParseLenient(digits));
    // The same texts read whole.
    EXPECT_FALSE(ParseNumber("1" + std::string(30, ' ') + "x").has_value());
    EXPECT_EQ(ParseNumber(digits + "999"), ParseLenient(digits + "999"));
}

struct FormatCase {
    double value;
    int decimals;
    const char* text;
};

// Rounding works on the 17-significant-digit expansion, halves away from
// zero; printf would round the exact binary value instead.
const FormatCase kFormatCases[] = {
    {0.125, 2, "0.13"},                            // an exact half goes up
    {std::nextafter(0.125, 0.0), 2, "0.12"},
    {-0.125, 2, "-0.13"},                          // away from zero
    {2.675, 2, "2.67"},                            // 2.6749999999999998
    {0.105, 2, "0.11"},                            // 0.10500000000000000 at 17 digits
    {std::nextafter(0.105, 0.0), 2, "0.10"},
    {1.005, 2, "1.00"},                            // 1.0049999999999999
    {0.995, 2, "1.00"},                            // carry into the integer part
    {9.995, 2, "9.99"},
    {99.995, 2, "100.00"},                         // 99.995000000000005: carry adds a digit
    {0.005, 2, "0.01"},                            // rounding up from below every kept digit
    {0.0049, 2, "0.00"},
    {-0.0049, 2, "-0.00"},                         // as printf: a negative value keeps its sign
    {0.0, 2, "0.00"},
    {-0.0, 2, "0.00"},                             // a zero never shows a sign
    {13.937, 2, "13.94"},
    {0.000793, 2, "0.00"},
    {-0.5, 2, "-0.50"},
    {31.432233, 2, "31.43"},
    {1e23, 2, "99999999999999992000000.00"},       // 17 digits, then zeros
    {std::numeric_limits<double>::denorm_min(), 2, "0.00"},
    {2.5, 0, "3"},
    {-2.5, 0, "-3"},
    {0.49999999999999994, 0, "0"},
    {1.0 / 3.0, 17, "0.33333333333333331"},
    {1.0 / 3.0, 99, "0.33333333333333331"},        // clamped to 17
    {1.0 / 3.0, -1, "0"},                          // clamped to 0
    {kInf, 2, "inf"},
    {-kInf, 2, "-inf"},
};

TEST(FormatFixed, RoundsTheSeventeenDigitExpansion)
{
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(testing::Message() << "value=" << c.value << " decimals=" << c.decimals);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text);
    }
    EXPECT_EQ(FormatFixed(std::nan("")), "nan");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::max()).size(), 309u + 3u);
}

struct DigitsCase {
    double value;
    const char* digits;  // 17 significant digits, to nearest, ties to even
    int exponent;
};

// Where a 17-digit expansion by integers could go wrong: exact ties at the
// 17th digit, values around x.xx5, powers of ten, the edges of the integer
// path's range (about 1e-6 to 2^127) and of the doubles.
const DigitsCase kDigitsCases[] = {
    {std::ldexp(1.0, -25), "29802322387695312", -8},          // 2.98023223876953125e-08: tie, even
    {1.0 + std::ldexp(1.0, -17), "10000076293945312", 0},     // 1.00000762939453125: tie, even down
    {1.0 + std::ldexp(3.0, -17), "10000228881835938", 0},     // 1.00002288818359375: tie, even up
    {10.0 + std::ldexp(1.0, -17), "10000007629394531", 1},    // ...3125: below the half
    {std::ldexp(3.0, -20), "28610229492187500", -6},
    {2.675, "26749999999999998", 0},
    {0.125, "12500000000000000", -1},
    {std::nextafter(0.125, 0.0), "12499999999999999", -1},
    {1.005, "10049999999999999", 0},
    {99.995, "99995000000000005", 1},
    {0.61198820660000003, "61198820660000008", -1},
    {1e-7, "99999999999999995", -8},
    {1e-6, "99999999999999995", -7},
    {std::nextafter(1e-6, 0.0), "99999999999999974", -7},
    {1e-5, "10000000000000001", -5},
    {0.1, "10000000000000001", -1},
    {1.0, "10000000000000000", 0},
    {std::nextafter(1.0, 0.0), "99999999999999989", -1},
    {1e15, "10000000000000000", 15},
    {1e16, "10000000000000000", 16},
    {std::nextafter(1e16, 0.0), "99999999999999980", 15},
    {1e17, "10000000000000000", 17},
    {std::nextafter(1e17, 1e300), "10000000000000002", 17},
    {1e22, "10000000000000000", 22},
    {1e23, "99999999999999992", 22},
    {std::nextafter(1e23, 1e300), "10000000000000001", 23},
    {9007199254740993.0, "90071992547409920", 15},            // 2^53 + 1 reads as 2^53
    {std::ldexp(1.0, 53) + 2, "90071992547409940", 15},
    {std::ldexp(1.0, 64), "18446744073709552", 19},
    {std::nextafter(std::ldexp(1.0, 127), 0.0), "17014118346046921", 38},
    {std::ldexp(1.0, 127), "17014118346046923", 38},
    {DBL_MAX, "17976931348623157", 308},
    {DBL_MIN, "22250738585072014", -308},
    {std::nextafter(DBL_MIN, 0.0), "22250738585072009", -308},  // the largest subnormal
    {DBL_TRUE_MIN, "49406564584124654", -324},
};

TEST(SeventeenDigits, IntegersAndFmtGiveTheCorrectlyRoundedDigits)
{
    for (const DigitsCase& c : kDigitsCases) {
        SCOPED_TRACE(testing::Message() << "value=" << c.value << " expected " << c.digits << "e"
                                        << c.exponent);
        const detail::SeventeenDigits reference = detail::SeventeenDigitsByFmt(c.value);
        EXPECT_EQ(std::string(reference.digits, 17), c.digits);
        EXPECT_EQ(reference.exponent, c.exponent);
        detail::SeventeenDigits fast;
        if (detail::SeventeenDigitsByIntegers(c.value, fast)) {
            EXPECT_EQ(std::string(fast.digits, 17), c.digits);
            EXPECT_EQ(fast.exponent, c.exponent);
        }
        const detail::SeventeenDigits chosen = detail::ToSeventeenDigits(c.value);
        EXPECT_EQ(std::string(chosen.digits, 17), c.digits);
        EXPECT_EQ(chosen.exponent, c.exponent);
    }
}

TEST(SeventeenDigits, IntegerPathCoversTheBatchMagnitudes)
{
    // The fast path must not quietly fall back for the numbers a table holds.
    detail::SeventeenDigits d;
    for (double v : {1e-5, 0.005, 0.61198820660000003, 13.937, 99.995, 1e15, 1e23, 1e38})
        EXPECT_TRUE(detail::SeventeenDigitsByIntegers(v, d)) << v;
    for (double v : {1e-7, 1e39, DBL_MIN, DBL_TRUE_MIN, DBL_MAX})
        EXPECT_FALSE(detail::SeventeenDigitsByIntegers(v, d)) << v;
}

TEST(FormatFixed, SameTextAsTheFmtFormatting)
{
    // Every decimal count on the hard cases, their neighbours and their
    // negatives; the 17-digit rounding and the layout both show here.
    for (const DigitsCase& c : kDigitsCases)
        for (double v : {c.value, std::nextafter(c.value, 0.0), std::nextafter(c.value, DBL_MAX)})
            for (double signedValue : {v, -v})
                for (int decimals = -1; decimals <= 18; ++decimals) {
                    SCOPED_TRACE(testing::Message() << "value=" << signedValue
                                                    << " decimals=" << decimals);
                    const std::string reference =
                        detail::FormatFixedByFmt(signedValue, decimals);
                    EXPECT_EQ(FormatFixed(signedValue, decimals), reference);
                    std::string appended = "x;";
                    AppendFixed(appended, signedValue, decimals);
                    EXPECT_EQ(appended, "x;" + reference);
                }
    // The magnitudes of a table's results, each count of whole digits.
    std::srand(20261216);
    for (int n = 0; n < 100000; ++n) {
        const double value = (std::rand() - RAND_MAX / 2) / static_cast<double>(RAND_MAX) *
                             std::pow(10.0, n % 6);
        for (int decimals : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "value=" << value << " decimals=" << decimals);
            ASSERT_EQ(FormatFixed(value, decimals), detail::FormatFixedByFmt(value, decimals));
        }
    }
}

TEST(FormatGeneral, ShortestTextWithFifteenDigits)
{
    EXPECT_EQ(FormatGeneral(0.0), "0");
    EXPECT_EQ(FormatGeneral(-21.2), "-21.2");
    EXPECT_EQ(FormatGeneral(0.1 + 0.2), "0.3");            // 15 digits hide the last bits
    EXPECT_EQ(FormatGeneral(0.1 + 0.2, 17), "0.30000000000000004");
    EXPECT_EQ(FormatGeneral(1e21), "1e+21");
    EXPECT_EQ(FormatGeneral(123456789012345678.0), "1.23456789012346e+17");
}

TEST(FormatGeneral, SameTextAsPrintf)
{
    // %.*g's choice between fixed and exponent form, and its dropped zeros.
    for (double v : {0.0001, 0.00001, 123456.0, 1234567.0, 1e15, 1e16, 0.5, 100.0, 1e-300,
                     DBL_MAX, DBL_TRUE_MIN, 9.9999999999999995, 99999.95})
        for (double signedValue : {v, -v})
            for (int precision = 1; precision <= 17; ++precision) {
                char expected[64];
                std::snprintf(expected, sizeof expected, "%.*g", precision, signedValue);
                EXPECT_EQ(FormatGeneral(signedValue, precision), expected)
                    << signedValue << " precision " << precision;
            }
}

// Exists for one fault: number text must read and write the same under a
// user locale whose decimal separator is a comma, where strtod and printf
// would change their behaviour.
class UnderCommaLocale : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = std::setlocale(LC_ALL, nullptr);
        if (!SetCommaLocale()) {
            // The machine may not have the locale compiled: build one.
            const std::string dir = testing::TempDir() + "quenwell-locales";
            const std::string command = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" +
                                        dir + "/de_DE.UTF-8' >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0) {
                setenv("LOCPATH", dir.c_str(), 1);
                SetCommaLocale();
            }
        }
        if (std::string(std::localeconv()->decimal_point) != ",")
            GTEST_SKIP() << "no locale with a decimal comma could be set";
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    static bool SetCommaLocale()
    {
        return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr ||
               std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    }
    std::string saved_;
};

TEST_F(UnderCommaLocale, FullStopStaysTheDecimalPoint)
{
    // The locale really is active: the C library now stops at the point.
    EXPECT_EQ(std::strtod("-21.2", nullptr), -21.0);

    EXPECT_EQ(ParseLenient("-21.2"), -21.2);
    EXPECT_EQ(ParseLenient("-21,2"), -21.2);
    EXPECT_EQ(ParseStrict(" 12.5 "), 12.5);
    EXPECT_EQ(ParseStrict("12,5"), 12.5);
    EXPECT_EQ(FormatFixed(13.937), "13.94");
    EXPECT_EQ(FormatGeneral(0.5), "0.5");
}

}  // namespace
}  // namespace quenwell
