#include "diagram/geometry.h"

#include <algorithm>
#include <cmath>

#include "core/systems/h2o_nacl_cacl2/bounds.h"
#include "core/systems/h2o_nacl_cacl2/composition.h"

namespace quenwell::diagram {
namespace {

// Vertices per isotherm: the ternary salinity is a quadratic in XNaCl at one
// Tm-ice, so this many straight pieces stay far below a line's width.
constexpr int kIsothermPieces = 120;

// A temperature bound in whole tenths of a degree, rounded to the nearest.
constexpr int Tenths(double tm) { return static_cast<int>(tm * 10 + (tm < 0 ? -0.5 : 0.5)); }

// The cotectic and the range border are sampled in Tm-HH every 0.1 degree
// (XNaCl changes fast near the eutectic, where a step in XNaCl would be too
// coarse), from the lowest temperature up to the eutectic.
constexpr int kLowestTenths = Tenths(kLowestTemperature);
constexpr int kTenthsFromLowestToEutectic = Tenths(kEutecticTmHH) - kLowestTenths;
static_assert(kLowestTenths / 10.0 == kLowestTemperature &&
                  (kLowestTenths + kTenthsFromLowestToEutectic) / 10.0 == kEutecticTmHH,
              "the samples must begin and end exactly on the bounds");

double TenthsToTm(int i)
{
    // Integer tenths, so the last sample is exactly the double kEutecticTmHH.
    return (kLowestTenths + i) / 10.0;
}

}  // namespace

Isotherm TernaryIsotherm(double tmIce)
{
    const double xFirst = ComputeXNaCl(kLowestTemperature);
    // With Tm-ice at or below the eutectic, Tm-HH may rise only to Tm-ice:
    // the isotherm ends on the cotectic. Above it, it runs to XNaCl = 1.
    const double xLast = tmIce <= kEutecticTmHH ? ComputeXNaCl(tmIce) : 1.0;

    Isotherm isotherm{tmIce, {}};
    isotherm.points.reserve(kIsothermPieces + 1);
    for (int i = 0; i <= kIsothermPieces; ++i) {
        const double x = i == kIsothermPieces
                             ? xLast
                             : xFirst + (xLast - xFirst) * i / kIsothermPieces;
        isotherm.points.push_back({x, TernarySalinity(tmIce, x)});
    }
    return isotherm;
}

std::vector<Isotherm> TernaryIsotherms()
{
    std::vector<Isotherm> isotherms;
    for (int tm = -5; tm >= kLowestTernaryTmIce; tm -= 5)
        isotherms.push_back(TernaryIsotherm(tm));
    return isotherms;
}

std::vector<DataPoint> CotecticCurve()
{
    // Rising XNaCl means rising Tm-HH.
    std::vector<DataPoint> curve;
    curve.reserve(kTenthsFromLowestToEutectic + 1);
    for (int i = 0; i <= kTenthsFromLowestToEutectic; ++i) {
        const double tm = TenthsToTm(i);
        curve.push_back({ComputeXNaCl(tm), CotecticSalinity(tm)});
    }
    return curve;
}

std::vector<SideMark> NaClH2OSideMarks()
{
    std::vector<SideMark> marks;
    for (double tm : {-5.0, -10.0, -15.0, -20.0, kEutecticTmHH}) {
        const double x = ComputeXNaCl(kEutecticTmHH);
        marks.push_back({tm, {x, ComputeSalinity(kEutecticTmHH, tm, x)}});
    }
    return marks;
}

std::vector<DataPoint> NaClH2OSide()
{
    return {{1.0, 0.0}, {1.0, CotecticSalinity(kEutecticTmHH)}};
}

std::vector<DataPoint> RangeBorder()
{
    const double xLowest = ComputeXNaCl(kLowestTemperature);
    std::vector<DataPoint> border{{xLowest, 0.0}, {1.0, 0.0}};
    // Along the top from the eutectic down to -52. For a given Tm-HH the
    // salinity is highest with Tm-ice at Tm-HH: on the cotectic itself, or,
    // from -35 up, on the ternary branch just above it, which the cotectic
    // undercuts by a few hundredths of a per cent.
    for (int i = kTenthsFromLowestToEutectic; i >= 0; --i) {
        const double tmHH = TenthsToTm(i);
        const double x = ComputeXNaCl(tmHH);
        double top = CotecticSalinity(tmHH);
        if (tmHH >= kLowestTernaryTmIce && tmHH < kEutecticTmHH)
            top = std::max(top, TernarySalinity(tmHH, x));
        border.push_back({x, top});
    }
    return border;
}

PagePoint XNaClSalinityProjection::Map(DataPoint p) const
{
    if (xLow_ == 0.0 && xHigh_ == 1.0 && sLow_ == 0.0 && sHigh_ == kSalinityAxisMax)
        return {frame_.left + p.xNaCl * frame_.width,
                frame_.top + (1.0 - p.salinity / kSalinityAxisMax) * frame_.height};
    return {frame_.left + (p.xNaCl - xLow_) / (xHigh_ - xLow_) * frame_.width,
            frame_.top + (1.0 - (p.salinity - sLow_) / (sHigh_ - sLow_)) * frame_.height};
}

TernaryProjection::TernaryProjection(double centreX, double apexY, double side)
    : apex_{centreX, apexY},
      cacl2_{centreX - side / 2.0, apexY + side * std::sqrt(3.0) / 2.0},
      nacl_{centreX + side / 2.0, apexY + side * std::sqrt(3.0) / 2.0}
{
}

PagePoint TernaryProjection::Map(DataPoint p) const
{
    // Weights of the shown corners: H2O takes what the salts leave.
    const double salt = p.salinity / kSalinityAxisMax;
    const double nacl = salt * p.xNaCl;
    const double cacl2 = salt * (1.0 - p.xNaCl);
    const double water = 1.0 - nacl - cacl2;
    return {water * apex_.x + nacl * nacl_.x + cacl2 * cacl2_.x,
            water * apex_.y + nacl * nacl_.y + cacl2 * cacl2_.y};
}

}  // namespace quenwell::diagram
