#include "core/rules.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace quenwell {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<int> FailedTemplates(double tmHH, double tmIce)
{
    std::vector<int> ids;
    for (Rule rule : EvaluateRules(tmHH, tmIce))
        ids.push_back(InfoOf(rule).templateId);
    return ids;
}

TEST(Rules, TableOrderTemplatesAndTexts)
{
    const std::vector<int> order = {129, 130, 133, 132, 131};
    const char* const texts[] = {"Tm-HH cannot be > -21.2 oC", "Tm-HH cannot be < -52 oC",
                                 "Tm-ice cannot be > 0 oC", "Tm-ice cannot be < -52 oC",
                                 "Tm-ice cannot be < Tm-HH"};
    for (std::size_t i = 0; i < kRules.size(); ++i) {
        EXPECT_EQ(kRules[i].templateId, order[i]);
        EXPECT_STREQ(kRules[i].warningText, texts[i]);
        EXPECT_EQ(&InfoOf(kRules[i].rule), &kRules[i]);
    }
}

// Which warnings one pair of temperatures raises, in the order shown.
TEST(Rules, FailedRulesInEvaluationOrder)
{
    struct Case {
        double tmHH, tmIce;
        std::vector<int> templates;
    };
    const Case cases[] = {
        {-21.2, -21.2, {}},             // every bound and the equality are inclusive
        {-52, -52, {}},
        {-30, 0, {}},
        {-21.19, -10, {129}},
        {-30, -31, {131}},
        {0, 0, {129}},                  // two empty fields; rules 3 and 5 hold at 0
        {-10, -60, {129, 132, 131}},
        {-60, -70, {130, 132, 131}},
        {5, 3, {129, 133, 131}},
        {-60, 1, {130, 133}},           // rule 5 holds: 1 >= -60
        {kInf, -10, {129, 131}},        // 1e999 typed as Tm-HH
        {-30, -kInf, {132, 131}},
        {-kInf, kInf, {130, 133}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Tm-HH=" << c.tmHH << " Tm-ice=" << c.tmIce);
        EXPECT_EQ(FailedTemplates(c.tmHH, c.tmIce), c.templates);
        EXPECT_EQ(Accepts(c.tmHH, c.tmIce), c.templates.empty());
    }
}

// Each bound: on it passes, one double beyond it fails.
TEST(Rules, BoundsAreInclusiveToTheLastBit)
{
    struct Case {
        double tmHH, tmIce;
        bool accepted;
    };
    const Case cases[] = {
        {-21.2, -10, true},
        {std::nextafter(-21.2, 0.0), -10, false},
        {-52, -52, true},
        {std::nextafter(-52.0, -100.0), -10, false},
        {-30, 0.0, true},
        {-30, -0.0, true},
        {-30, std::nextafter(0.0, 1.0), false},
        {-30, -30, true},
        {-30, std::nextafter(-30.0, -100.0), false},
        {-52, std::nextafter(-52.0, -100.0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Tm-HH=" << c.tmHH << " Tm-ice=" << c.tmIce);
        EXPECT_EQ(Accepts(c.tmHH, c.tmIce), c.accepted);
        EXPECT_EQ(EvaluateRules(c.tmHH, c.tmIce).empty(), c.accepted);
    }
}

// Rules 1 and 2 exclude each other, as do 3 and 4, and 5 cannot fail with
// 2 and 3, so no pair of temperatures raises more than three warnings.
TEST(Rules, AtMostThreeWarningsOverAGrid)
{
    const double values[] = {-kInf, -100, -52.5, -52, -40, -21.2, -10, 0, 5, kInf};
    for (double hh : values)
        for (double ice : values) {
            const FailedRules failed = EvaluateRules(hh, ice);
            EXPECT_LE(failed.size(), 3u) << hh << " " << ice;
            EXPECT_EQ(failed.empty(), Accepts(hh, ice));
        }
}

}  // namespace
}  // namespace quenwell
