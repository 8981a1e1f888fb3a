// quenwell-batch --heating as a user runs it: the heating columns after the
// freezing-stage results, a note for every row without heating values, the
// H2O-NaCl system, both models (--eos: the Driesner model by default, the
// empirical set of Bodnar and others), and clear refusals of options that
// do not fit.
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/cli_test_support.h"

namespace {

using quenwell::test::ReadFile;
using quenwell::test::WriteFile;
using Result = quenwell::test::CommandResult;
using testing::HasSubstr;

class Heating : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return scratch_.Path(name); }

    Result Run(const std::vector<std::string>& args, const std::string& input)
    {
        WriteFile(Path("in.csv"), input);
        std::vector<std::string> all = args;
        all.push_back(Path("in.csv"));
        return quenwell::test::RunProgram(QUENWELL_BATCH_PATH, all, "/dev/null", scratch_.path());
    }

    quenwell::test::ScratchDir scratch_{"quenwell-heating-test"};
};

using quenwell::test::Lines;

// The appended cells of one row: what follows "id,Tm-HH,Tm-ice,Th," and the
// row's own four cells. On the empirical set (--eos bodnar): values from the
// published check values (HokieFlincs runs HF08, HF21, HF22) and the heating
// rules.
struct RowCase {
    const char* row;       // id,Tm-HH,Tm-ice,Th
    const char* appended;  // the result cells after the row's own
};

TEST_F(Heating, EachRowGetsItsHeatingValuesOrItsNote)
{
    const RowCase cases[] = {
        {"hf08,-21.2,-5,250",
         "1.00,7.86,7.86,0.00,NaCl-H2O,,0.8663,37.56,13.63,2081.52,320.63,"},
        {"cacl2,-25,-10,150",
         "0.61,14.00,8.57,5.43,ternary,,1.0192,4.31,21.44,5364.76,196.44,NaCl-equivalent "
         "salinity (the fluid holds CaCl2): approximate values"},
        {"low,-21.2,-5,50",
         "1.00,7.86,7.86,0.00,NaCl-H2O,,1.0416,0.12,25.54,,89.15,trapping pressure > 6000 "
         "bar: beyond the isochores' calibration; Th < 100 oC: the linear isochore is less "
         "accurate (trapping T off by up to 15 oC)"},
        {"tc,-21.2,-5,450", "1.00,7.86,7.86,0.00,NaCl-H2O,,,,,,,Th >= Tc (the critical "
                            "temperature at this salinity): no homogenization to liquid"},
        {"empty,-21.2,-5,", "1.00,7.86,7.86,0.00,NaCl-H2O,,,,,,,Th is empty"},
        {"text,-21.2,-5,n.d.", "1.00,7.86,7.86,0.00,NaCl-H2O,,,,,,,Th 'n.d.' is not a number"},
        {"nan,-21.2,-5,nan", "1.00,7.86,7.86,0.00,NaCl-H2O,,,,,,,Th 'nan' is not a number"},
        {"inf,-21.2,-5,inf", "1.00,7.86,7.86,0.00,NaCl-H2O,,,,,,,Th 'inf' is not a number"},
        {"huge,-21.2,-5,1e999", "1.00,7.86,7.86,0.00,NaCl-H2O,,,,,,,Th '1e999' is out of range"},
        {"big,-21.2,-5,1e300", "1.00,7.86,7.86,0.00,NaCl-H2O,,,,,,,Th >= Tc (the critical "
                               "temperature at this salinity): no homogenization to liquid"},
        {"rejected,-60,-5,250",
         ",,,,,Tm-HH cannot be < -52 oC,,,,,,no salinity (see Warning)"},
    };
    std::string input = "id,Tm-HH,Tm-ice,Th\n";
    for (const RowCase& c : cases)
        input += std::string(c.row) + "\n";
    const Result r = Run({"--heating", "--eos", "bodnar", "--trap-t", "400", "--trap-p=1000"}, input);
    EXPECT_EQ(r.status, 1);  // the rejected row, and only it, is reported
    EXPECT_EQ(Lines(r.err), std::vector<std::string>{"quenwell-batch:" + Path("in.csv") +
                                                     ":12: Tm-HH cannot be < -52 oC"});
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    EXPECT_EQ(lines[0], "id,Tm-HH,Tm-ice,Th,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning,"
                        "Density_g/cm3,Ph_bar,dPdT_bar/C,P_trap_bar,T_trap_C,Heating_note");
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[i + 1], std::string(cases[i].row) + "," + cases[i].appended);
}

// The Driesner model is the default: the same columns, its own values and
// rules. Pure water (Tm-ice 0) against IAPWS-95 as the model gives it, to
// the printed digits of the model's check values: at Th 200 Ph 15.549279
// bar, 864.658102 kg/m3, the isochore at 809.8030 bar 50 oC above Th and
// at 3253.2549 bar 200 oC above; at Th 350 Ph 165.294151 bar and 574.706518
// kg/m3. Then a brine trapped at Th (P_trap = Ph) and the model's limits.
TEST_F(Heating, TheDriesnerModelIsTheDefault)
{
    const RowCase cases[] = {
        {"w200,-21.2,0,200",
         "1.0000,0.0000,0.0000,0.0000,NaCl-H2O,,0.864658,15.5493,15.6117,809.8030,250.0000,"},
        {"w350,-21.2,0,350",
         "1.0000,0.0000,0.0000,0.0000,NaCl-H2O,,0.574707,165.2942,6.1913,,446.0795,trapping "
         "temperature < Th: the inclusion was not homogeneous there"},
        {"hf08,-21.2,-5,250",
         "1.0000,7.8646,7.8646,0.0000,NaCl-H2O,,0.870317,37.9968,14.5685,37.9968,304.6444,"},
        {"tc,-21.2,-5,450", "1.0000,7.8646,7.8646,0.0000,NaCl-H2O,,,,,,,Th >= Tc (the critical "
                            "temperature at this salinity): no homogenization to liquid"},
        {"hot,-21.2,-5,1200", "1.0000,7.8646,7.8646,0.0000,NaCl-H2O,,,,,,,Th > 1000 oC: "
                              "outside the range of the Driesner model"},
    };
    std::string input = "id,Tm-HH,Tm-ice,Th\n";
    for (const RowCase& c : cases)
        input += std::string(c.row) + "\n";
    const Result byDefault = Run({"--heating", "--digits", "4", "--trap-t", "250", "--trap-p",
                                  "809.803"},
                                 input);
    EXPECT_EQ(byDefault.status, 0) << byDefault.err;
    const std::vector<std::string> lines = Lines(byDefault.out);
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    EXPECT_EQ(lines[0], "id,Tm-HH,Tm-ice,Th,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning,"
                        "Density_g/cm3,Ph_bar,dPdT_bar/C,P_trap_bar,T_trap_C,Heating_note");
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[i + 1], std::string(cases[i].row) + "," + cases[i].appended);
    const Result named = Run({"--heating", "--digits", "4", "--trap-t", "250", "--trap-p",
                              "809.803", "--eos", " Driesner "},
                             input);
    EXPECT_EQ(named.out, byDefault.out);
    // The isochore 200 oC above Th, and the other model differs from it.
    const Result above = Run({"--heating", "--trap-t", "400"}, "Tm-HH,Tm-ice,Th\n-21.2,0,200\n");
    EXPECT_THAT(above.out, HasSubstr(",0.8647,15.55,15.61,3253.25,\n"));
    const Result bodnar = Run({"--heating", "--eos", "bodnar", "--trap-t", "400"},
                              "Tm-HH,Tm-ice,Th\n-21.2,0,200\n");
    EXPECT_THAT(bodnar.out, HasSubstr(",0.8667,15.51,15.69,3154.11,\n"));
}

// Only the trapping column asked for is added; --th names the column; the
// density takes two decimals more than --digits; a decimal comma applies.
TEST_F(Heating, ColumnsFollowTheOptions)
{
    const std::string input = "Tm-HH;Tm-ice;T hom\n-21,2;-5;250\n";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{"--heating", "--eos=bodnar", "--th", "t hom"},
         {"Tm-HH;Tm-ice;T hom;XNaCl;Salinity_wt%;NaCl_wt%;CaCl2_wt%;Branch;Warning;"
          "Density_g/cm3;Ph_bar;dPdT_bar/C;Heating_note",
          "-21,2;-5;250;1,00;7,86;7,86;0,00;NaCl-H2O;;0,8663;37,56;13,63;"}},
        {{"--heating", "--th=T hom", "--trap-p", "1000", "--digits", "3", "--eos", "BODNAR"},
         {"Tm-HH;Tm-ice;T hom;XNaCl;Salinity_wt%;NaCl_wt%;CaCl2_wt%;Branch;Warning;"
          "Density_g/cm3;Ph_bar;dPdT_bar/C;T_trap_C;Heating_note",
          "-21,2;-5;250;1,000;7,865;7,865;0,000;NaCl-H2O;;0,86632;37,561;13,626;320,631;"}},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args, input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(r.out), c.lines);
    }
}

// The output read again gives the same table: the heating columns it
// already has are filled where they stand.
TEST_F(Heating, ASecondRunGivesTheSameTable)
{
    const Result first = Run({"--heating", "--trap-t", "400"},
                             "Tm-HH,Tm-ice,Th\n-21.2,-5,250\n-25,-10,\n");
    ASSERT_EQ(first.status, 0) << first.err;
    const Result second = Run({"--heating", "--trap-t", "400"}, first.out);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
}

// H2O-NaCl: no Tm-HH column; the salinity from Tm-halite when its cell is
// not empty (under any usual spelling, or --halite), else from Tm-ice.
TEST_F(Heating, TheNaClSystemTakesIceOrHalite)
{
    for (const char* halite : {"Tm-halite", "Tm(halite)", "TM_HALITE", "Tmhalite", " Tm halite "}) {
        const Result r = Run({"--system", "h2o-nacl", "--heating", "--eos", "bodnar"},
                             std::string("Tm-ice,") + halite + ",Th\n"
                             "-5,,250\n"
                             "-10,n.d.,150\n"
                             ",200,300\n"
                             ",300,250\n"
                             "-25,,200\n"
                             ",900,200\n");
        EXPECT_EQ(r.status, 1) << halite;
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 7u) << halite << r.err;
        EXPECT_EQ(lines[1], "-5,,250,1.00,7.86,7.86,0.00,NaCl-H2O,,0.8663,37.56,13.63,");
        EXPECT_EQ(lines[2], "-10,n.d.,150,,,,,,Tm-halite 'n.d.' is not a number,,,,no salinity "
                            "(see Warning)");
        EXPECT_EQ(lines[3], ",200,300,1.00,31.87,31.87,0.00,halite,,1.0291,63.69,15.79,"
                            "salinity > 26.3 wt.% (halite-bearing): density and Ph less certain");
        EXPECT_EQ(lines[4], ",300,250,1.00,38.16,38.16,0.00,halite,,,,,Tm-halite >= Th: "
                            "homogenization by halite dissolution (outside these equations)");
        EXPECT_EQ(lines[5], "-25,,200,,,,,,Tm-ice cannot be < -21.2 oC in H2O-NaCl (other "
                            "salts or metastable ice),,,,no salinity (see Warning)");
        EXPECT_EQ(lines[6], ",900,200,,,,,,Tm-halite cannot be > 801 oC,,,,no salinity (see "
                            "Warning)");
    }
    const Result named = Run({"--system=h2o-nacl", "--halite", "dissolution"},
                             "Tm-ice,dissolution\n,200\n");
    EXPECT_EQ(Lines(named.out)[1], ",200,1.00,31.87,31.87,0.00,halite,");
}

// On the empirical set, the values a user could take for results are
// withheld beyond the equations' range, with the note: no density of zero or
// less (the density polynomial's at high Th), no trapping temperature past
// the isochores' 700 degrees C; and the halite-bearing caution follows the
// NaCl content, so a CaCl2 brine of 28 wt.% with 2.5 wt.% NaCl gets none.
TEST_F(Heating, NothingBeyondTheEquationsRange)
{
    const Result nacl = Run({"--system", "h2o-nacl", "--heating", "--eos", "bodnar"},
                            "Tm-ice,Tm-halite,Th\n,205,905\n,205,821\n");
    EXPECT_EQ(nacl.status, 0) << nacl.err;
    EXPECT_EQ(Lines(nacl.out).at(1),
              ",205,905,1.00,32.13,32.13,0.00,halite,,,,,Th > 821 oC: outside the range of the "
              "density and Ph equations (Tc at 30 wt.%)");
    EXPECT_THAT(Lines(nacl.out).at(2), testing::StartsWith(",205,821,1.00,32.13,32.13,0.00,halite,,0."));

    const Result trap = Run({"--heating", "--eos", "bodnar", "--trap-p", "5999"},
                            "Tm-HH,Tm-ice,Th\n-21.2,-5,300\n-21.2,-5,200\n");
    EXPECT_EQ(trap.status, 0) << trap.err;
    EXPECT_EQ(Lines(trap.out).at(1), "-21.2,-5,300,1.00,7.86,7.86,0.00,NaCl-H2O,,0.7958,81.63,"
                                     "11.01,,trapping temperature > 700 oC: beyond the isochores' "
                                     "range");
    EXPECT_EQ(Lines(trap.out).at(2), "-21.2,-5,200,1.00,7.86,7.86,0.00,NaCl-H2O,,0.9257,14.69,"
                                     "16.39,565.17,");

    const Result brine = Run({"--heating", "--eos", "bodnar"}, "Tm-HH,Tm-ice,Th\n-44.71,-37.67,200\n");
    EXPECT_EQ(brine.status, 0) << brine.err;
    EXPECT_THAT(Lines(brine.out).at(1),
                testing::EndsWith(",2.50,25.50,cotectic,,1.0896,11.91,19.66,NaCl-equivalent "
                                  "salinity (the fluid holds CaCl2): approximate values"));
}

// A Tm-halite cell that is not empty is read as strictly as a temperature
// cell: what it holds is never passed over for the Tm-ice salinity, and the
// row's message says what is wrong with it.
TEST_F(Heating, ATmHaliteCellIsReadStrictly)
{
    const struct {
        const char* cell;
        const char* warning;
    } cases[] = {
        {"200 oC", "Tm-halite '200 oC' is not a number"},
        {"\"200,5\"", "Tm-halite '200,5' is not a number (a decimal comma? see --decimal-comma)"},
        {"200\u00b0C", "Tm-halite '200\u00b0C' is not a number: it holds the character '\u00b0' "
                       "(U+00B0)"},
        {"n.d.", "Tm-halite 'n.d.' is not a number"},
        {"inf", "Tm-halite 'inf' is not a number"},
        {"nan", "Tm-halite 'nan' is not a number"},
        {"1e999", "Tm-halite cannot be > 801 oC"},
    };
    std::string input = "Tm-ice,Tm-halite\n";
    for (const auto& c : cases)
        input += std::string("-5,") + c.cell + "\n";
    input += "-5, \n";  // blank: the salinity from Tm-ice
    const Result r = Run({"--system", "h2o-nacl"}, input);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.out);
    const std::vector<std::string> errors = Lines(r.err);
    ASSERT_EQ(lines.size(), std::size(cases) + 2);
    ASSERT_EQ(errors.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].cell);
        const std::string warning = cases[i].warning;
        const std::string quoted =
            warning.find(',') == std::string::npos ? warning : '"' + warning + '"';
        EXPECT_EQ(lines[i + 1], std::string("-5,") + cases[i].cell + ",,,,,," + quoted);
        EXPECT_THAT(errors[i], testing::EndsWith(":" + std::to_string(i + 2) + ": " +
                                                 cases[i].warning));
    }
    EXPECT_EQ(lines.back(), "-5, ,1.00,7.86,7.86,0.00,NaCl-H2O,");
}

// With --heating the summary describes the heating numbers too, after the
// Th column, the density with its two more decimals; --consistency takes
// them. Withheld values are left out; an H2O-NaCl table has no Tm-HH.
TEST_F(Heating, SummaryDescribesTheHeatingNumbers)
{
    const Result r = Run({"--heating", "--eos", "bodnar", "--trap-p", "1000", "--group", "FIA",
                          "--summary", "-",
                          "-o", Path("out.csv"), "--consistency", "ph_bar=1.3",
                          "--consistency", "T_trap_C=0.1"},
                         "FIA,Tm-HH,Tm-ice,Th\n"
                         "A,-21.2,-5,250\nA,-21.2,-5.2,252\nA,-21.2,-5.1,251\nA,-21.2,-5,\n"
                         "B,-21.2,-5,250\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], HasSubstr(",Th_w90,Density_g/cm3_mean,"));
    EXPECT_THAT(lines[0], testing::EndsWith(",dPdT_bar/C_w90,T_trap_C_mean,T_trap_C_sd,"
                                            "T_trap_C_median,T_trap_C_min,T_trap_C_max,"
                                            "T_trap_C_range,T_trap_C_w90,Consistent"));
    EXPECT_THAT(lines[0], testing::Not(HasSubstr("P_trap_bar")));
    // Group A: three Th, so three of each heating number; Ph 37.56 to 38.78.
    EXPECT_THAT(lines[1], HasSubstr(",0.8663,"));
    EXPECT_THAT(lines[1], HasSubstr(",37.56,38.78,1.21,1.21,"));
    EXPECT_THAT(lines[1], testing::EndsWith(",no"));
    EXPECT_THAT(lines[2], testing::StartsWith("B,1,1,"));
    EXPECT_THAT(lines[2], testing::EndsWith(",320.63,,320.63,320.63,320.63,0.00,0.00,too few"));

    const Result nacl = Run({"--system", "h2o-nacl", "--summary", "-", "-o", Path("out.csv")},
                            "Tm-ice,Tm-halite\n-5,\n,200\n");
    EXPECT_EQ(nacl.status, 0) << nacl.err;
    EXPECT_THAT(Lines(nacl.out).at(1),
                testing::StartsWith("all,2,2,,,,,,,,-5.00,,-5.00,-5.00,-5.00,0.00,0.00,"
                                    "1.00,0.00,1.00,1.00,1.00,0.00,0.00,19.87,16.98,"));
}

TEST_F(Heating, OptionsThatDoNotFitAreRefused)
{
    const std::string table = "Tm-HH,Tm-ice,Th,Th(LV)\n-21.2,-5,250,251\n";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--trap-t", "400"}, "--trap-t only applies to the heating stage: add --heating"},
        {{"--th", "Th"}, "--th only applies to the heating stage: add --heating"},
        {{"--eos", "driesner"}, "--eos only applies to the heating stage: add --heating"},
        {{"--heating", "--th", "Th", "--eos", "iapws-95"},
         "--eos must be driesner (the default) or bodnar, not 'iapws-95'"},
        {{"--heating", "--th", "Th", "--eos="}, "--eos must be driesner (the default) or bodnar, not ''"},
        {{"--heating", "--trap-p", "1 kbar"},
         "--trap-p must be a trapping pressure in bar, not '1 kbar'"},
        {{"--heating", "--trap-t", "1e999"},
         "--trap-t must be a trapping temperature in degrees C, not '1e999'"},
        {{"--heating", "--th", "Th", "--trap-t", "700.01", "--eos", "bodnar"},
         "--trap-t must be at most 700 degrees C, the top of the isochores' range, not "
         "'700.01'"},
        {{"--heating", "--th", "Th", "--trap-t", "1000.01"},
         "--trap-t must be at most 1000 degrees C, the top of the Driesner model's range, not "
         "'1000.01'"},
        {{"--system", "ternary"}, "--system must be h2o-nacl-cacl2 (the default) or h2o-nacl"},
        {{"--halite", "H"}, "--halite only applies to --system h2o-nacl"},
        {{"--system", "h2o-nacl", "--hh", "Tm-HH"}, "--hh does not apply to --system h2o-nacl"},
        {{"--heating"}, "columns 3 and 4 could both be Th; choose one with --th COLUMN"},
        {{"--heating", "--th", "Thx"}, "no column named 'Thx' in the header (--th)"},
        {{"--system", "h2o-nacl", "--halite", "H"}, "no column named 'H' in the header (--halite)"},
        {{"--reverse", "--heating"}, "--heating does not apply to --reverse"},
        {{"--system", "h2o-nacl", "--reverse"}, "--system h2o-nacl does not apply to --reverse"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args, table);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "") << c.message;
    }
    // A summarised column named as a number the heating stage adds.
    const Result taken = Run({"--heating", "--th", "Th", "--summary", "-", "-o", Path("out.csv"),
                              "--stat", "Ph_bar"},
                             "Tm-HH,Tm-ice,Th,Ph_bar\n-21.2,-5,250,1\n");
    EXPECT_EQ(taken.status, 2);
    EXPECT_THAT(taken.err, HasSubstr(":1: the summary already has a quantity named 'Ph_bar', "
                                     "which the heating stage adds\n"));
}

}  // namespace
