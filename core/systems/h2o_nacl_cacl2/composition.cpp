#include "core/systems/h2o_nacl_cacl2/composition.h"

#include <cmath>

#include "core/systems/h2o_nacl_cacl2/bounds.h"
#include "core/numeric/portable_math.h"

namespace quenwell {
namespace {

constexpr double kXBase0 = 0.33124402;
constexpr double kXBase1 = 0.031518028;
constexpr double kXExponent = -4.360578694142731;  // nearest double to -1/0.22932736

// Ternary coefficients by power of t = Tm-ice * 0.1: the term alone (powers
// 0 to 6), times XNaCl (1 to 4), times XNaCl squared (2 to 6). Entries below
// a sum's first power are placeholders and never added.
constexpr double kS0[] = {0.000793,    -23.60559803, -14.28248382, -6.28485097,
                          -1.63493939, -0.22344814,  -0.0123308};
constexpr double kS1[] = {0.0, 5.93722121, 8.52707977, 3.58341351, 0.50474224};
constexpr double kS2[] = {0.0, 0.0, 1.46447853, 1.42997903, 0.0, -0.34061248, -0.08075286};

// Adds coefficient[i] * t^i for i = first..N-1, starting from zero, in
// ascending powers; power[i] holds pow(t, i).
template <int N>
double AscendingSum(const double (&coefficient)[N], int first, const double (&power)[7])
{
    double sum = 0.0;
    for (int i = first; i < N; ++i)
        sum += coefficient[i] * power[i];
    return sum;
}

}  // namespace

const char* BranchName(Branch branch)
{
    switch (branch) {
    case Branch::Ternary: return "ternary";
    case Branch::NaClH2O: return "NaCl-H2O";
    case Branch::Cotectic: return "cotectic";
    }
    return "";
}

double ComputeXNaCl(double tmHH)
{
    if (tmHH == kEutecticTmHH)
        return 1.0;
    return Pow(kXBase0 - kXBase1 * tmHH, kXExponent);
}

Branch SalinityBranch(double tmHH, double tmIce, double xNaCl)
{
    if (tmIce == tmHH)
        return Branch::Cotectic;
    if (tmIce < kLowestTernaryTmIce)
        return Branch::Cotectic;
    if (xNaCl == 1.0)
        return Branch::NaClH2O;
    return Branch::Ternary;
}

TernaryPowers TernaryPowersOf(double tmIce)
{
    const double t = tmIce * 0.1;
    TernaryPowers made;
    for (int i = 0; i < 7; ++i)
        made.of[i] = Pow(t, i);
    return made;
}

double TernarySalinityFrom(const TernaryPowers& powers, double xNaCl, double xNaClSquared)
{
    // Each power is taken once with pow and shared by the three sums; the
    // sums are the same to the last bit as with a pow call per term.
    const double s0 = AscendingSum(kS0, 0, powers.of);
    const double s1 = AscendingSum(kS1, 1, powers.of);
    const double s2 = AscendingSum(kS2, 2, powers.of);
    return s2 * xNaClSquared + s1 * xNaCl + s0;
}

double TernarySalinity(double tmIce, double xNaCl)
{
    return TernarySalinityFrom(TernaryPowersOf(tmIce), xNaCl, Pow(xNaCl, 2));
}

double NaClH2OSalinity(double tmIce)
{
    const double theta = -tmIce;  // freezing-point depression
    const double salinity =
        1.78 * theta - 0.0442 * Pow(theta, 2) + 0.000557 * Pow(theta, 3);
    // At theta = 0 the sum may be a negative zero; the result is shown as
    // text, where a sign on zero would read as "-0.00".
    return salinity == 0.0 ? 0.0 : salinity;
}

double CotecticSalinity(double tmIce)
{
    return 1.0 / (5.7262766e-06 * Pow(tmIce, 2) + 0.00078565757 * tmIce + 0.057184817);
}

double SalinityOnBranch(Branch branch, double tmIce, double xNaCl)
{
    switch (branch) {
    case Branch::Ternary: return TernarySalinity(tmIce, xNaCl);
    case Branch::NaClH2O: return NaClH2OSalinity(tmIce);
    case Branch::Cotectic: return CotecticSalinity(tmIce);
    }
    return 0.0;
}

double ComputeSalinity(double tmHH, double tmIce, double xNaCl)
{
    return SalinityOnBranch(SalinityBranch(tmHH, tmIce, xNaCl), tmIce, xNaCl);
}

}  // namespace quenwell
