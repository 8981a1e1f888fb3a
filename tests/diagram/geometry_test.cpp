// The diagrams' curves and mappings against the core: every curve must pass
// through what the core computes for the inclusions that lie on it, and the
// page mappings must put each composition where its wt.% say.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diagram/geometry.h"
#include "core/systems/h2o_nacl_cacl2/bounds.h"
#include "core/systems/h2o_nacl_cacl2/composition.h"
#include "core/systems/h2o_nacl_cacl2/rules.h"

namespace {

using quenwell::diagram::DataPoint;
using quenwell::diagram::PagePoint;

struct Composition {
    double xNaCl;
    double salinity;
};

Composition Core(double tmHH, double tmIce)
{
    const double x = quenwell::ComputeXNaCl(tmHH);
    return {x, quenwell::ComputeSalinity(tmHH, tmIce, x)};
}

// The polyline's salinity at x, by straight pieces, as the painter draws it.
double SalinityAt(const std::vector<DataPoint>& line, double x)
{
    for (std::size_t i = 1; i < line.size(); ++i) {
        const DataPoint& a = line[i - 1];
        const DataPoint& b = line[i];
        if (x >= a.xNaCl && x <= b.xNaCl)
            return a.salinity + (x - a.xNaCl) / (b.xNaCl - a.xNaCl) * (b.salinity - a.salinity);
    }
    ADD_FAILURE() << "x " << x << " is outside the line";
    return NAN;
}

const quenwell::diagram::Isotherm& IsothermOf(const std::vector<quenwell::diagram::Isotherm>& all,
                                           double tmIce)
{
    for (const auto& iso : all)
        if (iso.tmIce == tmIce)
            return iso;
    ADD_FAILURE() << "no isotherm at " << tmIce;
    return all.front();
}

TEST(PlotGeometry, IsothermsPassThroughTheCoresInclusions)
{
    // Inclusions on the ternary branch, across each isotherm's width: at the
    // lowest Tm-HH, in the middle, and next to where the isotherm ends.
    constexpr struct {
        double tmHH, tmIce;
    } kRows[] = {
        {-52, -5},   {-30, -5},    {-21.3, -5},  {-25, -10},  {-30, -15},  {-40, -20}, {-22, -20},
        {-52, -25},  {-25.1, -25}, {-31, -30},   {-30.05, -30},
        {-52, -35},  {-36, -35},   {-35.02, -35},
    };
    const auto isotherms = quenwell::diagram::TernaryIsotherms();
    for (const auto& row : kRows) {
        SCOPED_TRACE(testing::Message() << "Tm-HH " << row.tmHH << ", Tm-ice " << row.tmIce);
        const Composition c = Core(row.tmHH, row.tmIce);
        ASSERT_EQ(quenwell::SalinityBranch(row.tmHH, row.tmIce, c.xNaCl), quenwell::Branch::Ternary);
        // A hundredth of a per cent is about a twentieth of a point on the page.
        EXPECT_NEAR(SalinityAt(IsothermOf(isotherms, row.tmIce).points, c.xNaCl), c.salinity, 1e-2);
    }
}

TEST(PlotGeometry, IsothermsEndOnTheCotecticOrTheNaClH2OSide)
{
    const double xLowest = quenwell::ComputeXNaCl(-52.0);
    for (const auto& iso : quenwell::diagram::TernaryIsotherms()) {
        SCOPED_TRACE(testing::Message() << "isotherm " << iso.tmIce);
        EXPECT_EQ(iso.points.front().xNaCl, xLowest);
        const DataPoint end = iso.points.back();
        // The branches do not meet exactly: an end may miss the curve it runs
        // into by the jump between the branches, at most 0.135 (at -35).
        if (iso.tmIce <= -21.2) {
            EXPECT_EQ(end.xNaCl, quenwell::ComputeXNaCl(iso.tmIce));
            EXPECT_NEAR(end.salinity, quenwell::CotecticSalinity(iso.tmIce), 0.15);
        } else {
            EXPECT_EQ(end.xNaCl, 1.0);
            EXPECT_NEAR(end.salinity, Core(-21.2, iso.tmIce).salinity, 0.15);
        }
    }
}

TEST(PlotGeometry, CotecticAndNaClH2OSideHoldTheCoresValues)
{
    const std::vector<DataPoint> cotectic = quenwell::diagram::CotecticCurve();
    for (double tm : {-52.0, -40.0, -35.0, -25.0, -21.2}) {
        SCOPED_TRACE(testing::Message() << "Tm-ice = Tm-HH = " << tm);
        const Composition c = Core(tm, tm);
        bool found = false;
        for (const DataPoint& p : cotectic)
            found = found || (p.xNaCl == c.xNaCl && p.salinity == c.salinity);
        EXPECT_TRUE(found);
    }

    std::vector<double> marked;
    for (const auto& mark : quenwell::diagram::NaClH2OSideMarks()) {
        SCOPED_TRACE(testing::Message() << "Tm-ice " << mark.tmIce);
        const Composition c = Core(-21.2, mark.tmIce);
        EXPECT_EQ(mark.point.xNaCl, 1.0);
        EXPECT_EQ(mark.point.salinity, c.salinity);
        marked.push_back(mark.tmIce);
    }
    EXPECT_EQ(marked, (std::vector<double>{-5, -10, -15, -20, -21.2}));

    const std::vector<DataPoint> side = quenwell::diagram::NaClH2OSide();
    ASSERT_EQ(side.size(), 2u);
    EXPECT_EQ(side.front().salinity, 0.0);
    EXPECT_EQ(side.back().salinity, Core(-21.2, -21.2).salinity);
}

// True when p is inside the polygon or within `slack` of its edges.
bool InsideOrOn(const std::vector<DataPoint>& polygon, DataPoint p, double slack)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const DataPoint a = polygon[i], b = polygon[j];
        const double dx = b.xNaCl - a.xNaCl, dy = b.salinity - a.salinity;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((p.xNaCl - a.xNaCl) * dx + (p.salinity - a.salinity) * dy) / len2 : 0;
        t = std::fmin(1.0, std::fmax(0.0, t));
        if (std::hypot(a.xNaCl + t * dx - p.xNaCl, a.salinity + t * dy - p.salinity) <= slack)
            return true;
        if ((a.salinity > p.salinity) != (b.salinity > p.salinity) &&
            p.xNaCl < a.xNaCl + (p.salinity - a.salinity) / dy * dx)
            inside = !inside;
    }
    return inside;
}

TEST(PlotGeometry, RangeBorderHoldsEveryAcceptedInclusionAndNothingFarOutside)
{
    const std::vector<DataPoint> border = quenwell::diagram::RangeBorder();
    int checked = 0;
    for (int hh = -520; hh <= -212; hh += 4) {
        const double tmHH = hh / 10.0;
        std::vector<double> ices{tmHH, tmHH + 0.01, tmHH + 0.05};
        for (double ice = std::ceil(tmHH); ice <= 0.0; ice += 0.5)
            ices.push_back(ice);
        for (double tmIce : ices) {
            if (!quenwell::Accepts(tmHH, tmIce))
                continue;
            const Composition c = Core(tmHH, tmIce);
            EXPECT_TRUE(InsideOrOn(border, {c.xNaCl, c.salinity}, 1e-9))
                << "Tm-HH " << tmHH << ", Tm-ice " << tmIce << ": XNaCl " << c.xNaCl
                << ", salinity " << c.salinity;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);

    // Above the cotectic, left of XNaCl(-52), right of the NaCl-H2O side.
    for (DataPoint outside : {DataPoint{0.5, 26.0}, DataPoint{0.9, 24.0}, DataPoint{0.2, 29.5},
                              DataPoint{0.03, 10.0}, DataPoint{1.05, 5.0}})
        EXPECT_FALSE(InsideOrOn(border, outside, 0.0))
            << "XNaCl " << outside.xNaCl << ", salinity " << outside.salinity;
}

// Every isotherm drawn belongs to the ternary branch and stays inside the
// range border; only where it runs into another branch may its end miss the
// border by the jump between the branches.
TEST(PlotGeometry, IsothermsLieInsideTheRangeTheyDescribe)
{
    const std::vector<DataPoint> border = quenwell::diagram::RangeBorder();
    const auto isotherms = quenwell::diagram::TernaryIsotherms();
    ASSERT_FALSE(isotherms.empty());
    for (const auto& iso : isotherms) {
        SCOPED_TRACE(testing::Message() << "isotherm " << iso.tmIce);
        EXPECT_GE(iso.tmIce, quenwell::kLowestTernaryTmIce);
        EXPECT_LT(iso.tmIce, quenwell::kHighestTmIce);
        for (std::size_t i = 0; i < iso.points.size(); ++i) {
            const DataPoint p = iso.points[i];
            const double slack = i + 1 == iso.points.size() ? 0.15 : 1e-9;
            EXPECT_TRUE(InsideOrOn(border, p, slack))
                << "point " << i << ": XNaCl " << p.xNaCl << ", salinity " << p.salinity;
        }
    }
}

TEST(PlotGeometry, SalinityXNaClFramePutsTheAxesEndsOnItsCorners)
{
    const quenwell::diagram::XNaClSalinityProjection p({30.0, 20.0, 200.0, 140.0});
    constexpr struct {
        DataPoint data;
        PagePoint page;
    } kRows[] = {
        {{0.0, 0.0}, {30.0, 160.0}},
        {{1.0, 35.0}, {230.0, 20.0}},
        {{0.5, 17.5}, {130.0, 90.0}},
        {{0.25, 7.0}, {80.0, 132.0}},
    };
    for (const auto& row : kRows) {
        const PagePoint got = p.Map(row.data);
        EXPECT_NEAR(got.x, row.page.x, 1e-9) << "XNaCl " << row.data.xNaCl;
        EXPECT_NEAR(got.y, row.page.y, 1e-9) << "salinity " << row.data.salinity;
    }
}

TEST(PlotGeometry, TernaryPositionGivesBackTheWeightPercents)
{
    const quenwell::diagram::TernaryProjection t(120.0, 30.0, 180.0);
    const PagePoint a = t.apex(), l = t.cacl2Corner(), r = t.naclCorner();
    EXPECT_NEAR(std::hypot(a.x - l.x, a.y - l.y), 180.0, 1e-9);
    EXPECT_NEAR(std::hypot(a.x - r.x, a.y - r.y), 180.0, 1e-9);
    EXPECT_NEAR(std::hypot(r.x - l.x, r.y - l.y), 180.0, 1e-9);
    EXPECT_LT(a.y, l.y);  // water at the top
    EXPECT_LT(l.x, r.x);  // CaCl2 left, NaCl right

    for (const Composition c : {Composition{0.3, 0.0}, Composition{0.0, 35.0}, Composition{1.0, 35.0},
                                Composition{0.61, 24.3}, Composition{0.052, 31.4},
                                Composition{1.0, 13.9}}) {
        SCOPED_TRACE(testing::Message() << "XNaCl " << c.xNaCl << ", salinity " << c.salinity);
        const PagePoint p = t.Map({c.xNaCl, c.salinity});
        // Barycentric weights of p in the drawn triangle, each corner being
        // 35 wt.% of its salt (or 100 % water at the apex).
        const double det = (r.y - l.y) * (a.x - l.x) + (l.x - r.x) * (a.y - l.y);
        const double wApex = ((r.y - l.y) * (p.x - l.x) + (l.x - r.x) * (p.y - l.y)) / det;
        const double wNaCl = ((l.y - a.y) * (p.x - l.x) + (a.x - l.x) * (p.y - l.y)) / det;
        const double wCaCl2 = 1.0 - wApex - wNaCl;
        EXPECT_NEAR(35.0 * wNaCl, c.salinity * c.xNaCl, 1e-9);
        EXPECT_NEAR(35.0 * wCaCl2, c.salinity * (1.0 - c.xNaCl), 1e-9);
        EXPECT_NEAR(100.0 - 35.0 * (wNaCl + wCaCl2), 100.0 - c.salinity, 1e-9);
    }
}

}  // namespace
