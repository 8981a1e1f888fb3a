// The page's heating stage of one inclusion: the same numbers and notes as
// quenwell-batch --heating gives the same inclusion as a table row, for each
// source of the salinity and each model; texts that are not numbers, and a
// model of no known name, are notes.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "web/engine/heating_part.h"

namespace {

std::vector<std::string> Answer(int source, const std::string& a, const std::string& b,
                                const std::string& th, const std::string& trapT,
                                const std::string& trapP, const std::string& eos)
{
    std::vector<std::string> lines;
    std::istringstream s(qw_heating(source, a.data(), a.size(), b.data(), b.size(), th.data(),
                                    th.size(), trapT.data(), trapT.size(), trapP.data(),
                                    trapP.size(), eos.data(), eos.size()));
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    lines.resize(7);  // trailing empty cells
    return lines;
}

struct Case {
    int source;
    const char *a, *b, *th, *trapT, *trapP;
    std::vector<std::string> expected;  // salinity, then the cells of quenwell-batch --heating
};

// On the empirical set: the cells of quenwell-batch --heating --eos bodnar.
TEST(HeatingEngine, OneInclusionAsATableRow)
{
    const Case cases[] = {
        // the table row "-21.2,-5,250" with --trap-t 400 --trap-p 1000
        {kQwFromCalculator, "-21.2", "-5", "250", "400", "1000",
         {"7.86", "0.8663", "37.56", "13.63", "2081.52", "320.63", ""}},
        {kQwFromCalculator, "-25", "-10", "150", "", "",
         {"14.00", "1.0192", "4.31", "21.44", "", "",
          "NaCl-equivalent salinity (the fluid holds CaCl2): approximate values"}},
        {kQwFromCalculator, "-60", "-10", "150", "", "",
         {"", "", "", "", "", "", "Tm-HH cannot be < -52 oC"}},
        {kQwTyped, "7.864625", "", "250", "400", "",
         {"7.86", "0.8663", "37.56", "13.63", "2081.52", "", ""}},
        {kQwTyped, "-1", "", "250", "", "", {"-1.00", "", "", "", "", "", "salinity < 0 wt.%"}},
        {kQwTyped, "lots", "", "250", "", "",
         {"", "", "", "", "", "", "Salinity 'lots' is not a number"}},
        {kQwFromHalite, "200", "", "300", "", "",
         {"31.87", "1.0291", "63.69", "15.79", "", "",
          "salinity > 26.3 wt.% (halite-bearing): density and Ph less certain"}},
        {kQwFromHalite, "300", "", "250", "", "",
         {"38.16", "", "", "", "", "",
          "Tm-halite >= Th: homogenization by halite dissolution (outside these equations)"}},
        {kQwFromHalite, "", "", "250", "", "",
         {"", "", "", "", "", "", "Tm-halite '' is not a number"}},
        {kQwTyped, "10", "", "", "", "", {"10.00", "", "", "", "", "", "Th is empty"}},
        {kQwTyped, "10", "", "200", "hot", "",
         {"", "", "", "", "", "", "Trapping temperature (°C) must be a number, not 'hot'"}},
        {kQwTyped, "10", "", "200", "800", "",
         {"", "", "", "", "", "",
          "Trapping temperature (°C) must be at most 700 °C, the top of the isochores' range, "
          "not '800'"}},
        // a typed salinity above halite saturation at its Th (29.8 wt.% at 150 oC)
        {kQwTyped, "35", "", "150", "", "",
         {"35.00", "", "", "", "", "",
          "salinity above halite saturation at Th: the liquid would hold halite (outside these "
          "equations)"}},
        // the density's range: salinity 40 at Th 1520 gets no (negative) density
        {kQwTyped, "40", "", "1520", "", "",
         {"40.00", "", "", "", "", "",
          "Th > 821 oC: outside the range of the density and Ph equations (Tc at 30 wt.%)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Answer(c.source, c.a, c.b, c.th, c.trapT, c.trapP, "bodnar"), c.expected)
            << c.source << " " << c.a << " " << c.th;
}

// The Driesner model by default, as quenwell-batch --heating; a model's name
// as --eos reads it; an unknown one is a note.
TEST(HeatingEngine, TheModelAsQuenwellBatchEosReadsIt)
{
    const std::vector<std::string> driesner = {"7.86", "0.8703", "38.00", "14.57",
                                               "2204.17", "317.94", ""};
    for (const char* eos : {"", "driesner", " Driesner "})
        EXPECT_EQ(Answer(kQwFromCalculator, "-21.2", "-5", "250", "400", "1000", eos), driesner)
            << "'" << eos << "'";
    EXPECT_EQ(Answer(kQwFromCalculator, "-21.2", "-5", "250", "400", "1000", "BODNAR")[1],
              "0.8663");
    EXPECT_EQ(Answer(kQwTyped, "10", "", "200", "", "", "iapws"),
              (std::vector<std::string>{"", "", "", "", "", "",
                                        "Model must be driesner (the default) or bodnar, not "
                                        "'iapws'"}));
    // Its trapping temperatures reach 1000 oC, the empirical set's 700.
    const std::vector<std::string> hot = Answer(kQwTyped, "0", "", "350", "720", "", "");
    EXPECT_NE(hot[4], "");
    EXPECT_EQ(hot[6], "");
    EXPECT_EQ(Answer(kQwTyped, "10", "", "200", "1000.5", "", "")[6],
              "Trapping temperature (°C) must be at most 1000 °C, the top of the Driesner "
              "model's range, not '1000.5'");
}

// A decimal comma between digits is the decimal mark in every field, as in
// the calculator's: the same answer as with points.
TEST(HeatingEngine, EveryFieldReadsADecimalComma)
{
    const Case cases[] = {
        {kQwFromCalculator, "-21,2", "-5,0", "250,5", "400,5", "1000,5", {}},
        {kQwTyped, "7,864625", "", "250,5", "", "1000,5", {}},
        {kQwFromHalite, "200,5", "", "300,5", "400,5", "", {}},
    };
    for (const Case& c : cases) {
        const auto points = [](std::string text) {
            for (char& ch : text)
                ch = ch == ',' ? '.' : ch;
            return text;
        };
        const std::vector<std::string> withPoints =
            Answer(c.source, points(c.a), points(c.b), points(c.th), points(c.trapT),
                   points(c.trapP), "");
        EXPECT_EQ(Answer(c.source, c.a, c.b, c.th, c.trapT, c.trapP, ""), withPoints) << c.a;
        EXPECT_FALSE(withPoints[1].empty()) << c.a;  // a density: the fields were read
    }
}

}  // namespace
