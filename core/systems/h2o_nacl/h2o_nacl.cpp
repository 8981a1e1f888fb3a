/*
 * Evaluates fitted polynomials that turn melting temperatures into salinity, and salinity with Th
 * into density, pressure, isochore slope and critical point. Most of them first tabulate powers
 * with Powers8 and then sum coefficients against that table. Pressure takes a longer path:
 * PressureAtTh picks an equation, its coefficient table is summed to a base-10 logarithm, and Pow
 * undoes the logarithm. The resulting pressure and slope are what the two linear isochore
 * functions take as arguments. The only shared state is constant tables, so calls depend on each
 * other only through the values passed.
 */
#include "core/systems/h2o_nacl/h2o_nacl.h"

#include <cstddef>
#include <iterator>
#include <utility>

#include "core/systems/h2o_nacl_cacl2/composition.h"
#include "core/numeric/portable_math.h"

namespace quenwell {
namespace {

// A term b * T^i * X^j of a pressure equation.
struct Term {
    // Both index Powers8::of, so they must stay within 0 to 7.
    int i, j;
    double b;
};

// Atkinson (2002): log10(P / bar) as a sum of terms in T = (Th + 273.15)/100
// and X = salinity/100, the three equations by Th. Where transcriptions of
// the thesis differ in a digit, b(2,4) of the first and b(0,3) of the second
// are those HokieFlincs_H2O-NaCl (Steele-MacInnis et al. 2012) computes with.
constexpr Term kPressureEq1[] = {
    {0, 0, -27.2444260945847},   {1, 0, 19.6752698743832},    {2, 0, -6.03987279418686},
    {3, 0, 1.05318996126294},    {4, 0, -0.107523830798341},  {5, 0, 0.0063216048751384},
    {6, 0, -0.000201391014431089}, {7, 0, 2.9370853393422e-6}, {0, 1, -3.43823854919821},
    {1, 1, 2.94599944070388},    {2, 1, -1.02712250242286},   {3, 1, 0.132241696257544},
    {5, 1, -0.000792743415349166}, {1, 2, -5.05958726370657}, {2, 2, 5.3605248349362},
    {3, 2, -1.43460393380215},   {4, 2, 0.115824432759682},   {0, 3, 49.6470810423974},
    {1, 3, -78.057932502234},    {2, 3, 18.9371135629599},    {3, 3, -0.517812895404853},
    {4, 3, -0.147543794540513},  {0, 4, 284.920532084465},    {2, 4, -27.5731923339991},
    {3, 4, 4.28981312806579},    {0, 5, -671.468924936888},   {1, 5, 272.541674619991},
    {2, 5, -43.6261697756668},   {0, 6, -306.420824097701},   {1, 6, 191.281847960897},
    {0, 7, -476.391283161769},
};

// Grouped by the power of T, where the first table is grouped by the power of X. Row order is
// summation order, so sorting the rows could change the last bits of the result.
constexpr Term kPressureEq2[] = {
    {0, 0, -7.25091694178014},   {0, 1, 52.7356253268118},    {0, 2, -95.139589091999},
    {0, 3, 237.00133358832},     {0, 4, -270.853923550159},   {0, 6, -645.843502315573},
    {0, 7, 411.125432162485},    {1, 0, 2.91847163119225},    {1, 1, -30.0742277771278},
    {1, 2, 41.0055099275695},    {1, 3, -82.6121950337547},   {1, 4, 86.8864476861164},
    {1, 5, 85.0303689746524},    {1, 6, -24.1431916305905},   {2, 0, -0.282727704099067},
    {2, 1, 5.98143068258883},    {2, 2, -5.87588111777108},   {2, 3, 7.89995198785004},
    {2, 4, -10.886118260654},    {3, 0, 0.00898343968706551}, {3, 1, -0.436696998416016},
    {3, 2, 0.27654361988714},    {4, 3, -0.0074586977134027}, {5, 1, 0.000828114542697018},
    {6, 0, 1.5228510009732e-6},
};

// Tiny coefficients still count because T is large here: at 484 degrees C, T = 7.5715 and the last
// row adds about 0.0128 to log10(P), roughly 3% in pressure.
constexpr Term kPressureEq3[] = {
    {0, 0, -10.1708289018151},   {0, 2, 11.2757426837744},    {0, 3, -36.8724870227751},
    {0, 4, 194.960961125252},    {0, 5, -412.422321803683},   {0, 6, 386.510614816185},
    {0, 7, -139.824224670799},   {1, 0, 4.7809083340614},     {1, 1, -0.40967075242513},
    {1, 2, -4.54787095348135},   {1, 4, 7.95552629364737},    {1, 5, -6.37018268058654},
    {1, 6, 0.988511643702363},   {2, 0, -0.739844995911952},  {2, 1, 0.253297767997384},
    {2, 2, 0.47135407604605},    {2, 3, -0.945923182349318},  {2, 4, 0.546929925768266},
    {3, 0, 0.0610381966266658},  {3, 1, -0.0345961482768031}, {3, 2, 0.0366507031096144},
    {3, 3, -0.0221690359176769}, {4, 0, -0.00273833143331212}, {4, 1, 0.000309690020876693},
    {4, 3, 0.000111317870749135}, {5, 0, 8.04057534572992e-5}, {5, 1, -5.651762407103e-6},
    {6, 0, -1.277595020522e-6},  {7, 0, 8.9750622073e-9},
};

// Powers 0 to 7 of x by repeated multiplication: the same bits everywhere.
struct Powers8 {
    // of[k] is x^k. of[0] is 1 even for x = 0, so at zero salinity just the rows with j = 0
    // contribute.
    double of[8];
    explicit Powers8(double x)
    {
        of[0] = 1.0;
        for (int k = 1; k < 8; ++k)
            of[k] = of[k - 1] * x;
    }
};

// The sum of the terms in their order, each term's powers known when it
// is compiled: the loop's additions, one by one, without its lookups.
template <const auto& Terms, std::size_t... K>
double SumOfTerms(const Powers8& t, const Powers8& x, std::index_sequence<K...>)
{
    // A fold over the comma operator runs strictly left to right, which fixes the order of the
    // additions.
    double sum = 0.0;
    ((sum += Terms[K].b * t.of[Terms[K].i] * x.of[Terms[K].j]), ...);
    return sum;
}

// Scales the inputs as the tables expect: th = 300 becomes T = 5.7315 and 20 wt.% becomes X = 0.2.
// The index sequence takes its length from the table, so a row can be added without touching this
// code.
template <const auto& Terms>
double Log10Pressure(double th, double salinity)
{
    const Powers8 t((th + 273.15) / 100.0);
    const Powers8 x(salinity / 100.0);
    return SumOfTerms<Terms>(t, x, std::make_index_sequence<std::size(Terms)>());
}

// Sterner et al. (1988), in powers of Tm-halite/100.
constexpr double kHalite[] = {26.242, 0.4928,    1.42,      -0.223,
                              0.04129, 0.006295, -0.001967, 0.0001112};

}  // namespace

double SalinityFromTmIce(double tmIce) { return NaClH2OSalinity(tmIce); }

// At 100 degrees C psi is 1, so the result is the plain sum of the coefficients, about 27.98 wt.%.
double SalinityFromTmHalite(double tmHalite)
{
    const Powers8 psi(tmHalite / 100.0);
    double s = 0.0;
    for (int k = 0; k < 8; ++k)
        s += kHalite[k] * psi.of[k];
    return s;
}

// Differentiates the polynomial of SalinityFromTmHalite term by term from the same coefficients,
// so the two stay in step; the constant term drops out, hence k starts at 1.
double SalinitySlopeTmHalite(double tmHalite)
{
    const Powers8 psi(tmHalite / 100.0);
    double slope = 0.0;
    for (int k = 1; k < 8; ++k)
        slope += k * kHalite[k] * psi.of[k - 1];
    // Chain rule for psi = Tm/100: at 100 degrees C the sum is about 2.849, giving 0.0285 wt.% per
    // degree.
    return slope / 100.0;
}

// Note the different scales, th/100 but salinity/10. Pure water at 200 degrees C keeps just the
// first three terms: 0.9923 - 0.1220 - 0.0035 = 0.8667 g/cm3. The product t.of[7] * t.of[1] forms
// t^8, one power beyond what Powers8 holds.
double DensityAtTh(double salinity, double th)
{
    const Powers8 t(th / 100.0);
    const Powers8 s(salinity / 10.0);
    return 0.9923 - 0.030512 * t.of[2] - 0.00021977 * t.of[4] + 0.086241 * s.of[1] -
           0.041768 * t.of[1] * s.of[1] + 0.014825 * t.of[2] * s.of[1] +
           0.0014460 * t.of[3] * s.of[1] - 3.0852e-9 * t.of[7] * t.of[1] * s.of[1] +
           0.013051 * t.of[1] * s.of[2] - 0.0061402 * t.of[2] * s.of[2] -
           0.0012843 * s.of[3] + 0.00037604 * t.of[2] * s.of[3] -
           9.9594e-9 * t.of[2] * s.of[7];
}

// An equation number other than 1 or 2 selects the third.
double PressureAtThByEquation(int equation, double salinity, double th)
{
    const double log10P = equation == 1   ? Log10Pressure<kPressureEq1>(th, salinity)
                          : equation == 2 ? Log10Pressure<kPressureEq2>(th, salinity)
                                          : Log10Pressure<kPressureEq3>(th, salinity);
    return Pow(10.0, log10P);
}

double PressureAtTh(double salinity, double th)
{
    // Each split belongs to the equation above it: exactly 300 uses the second, exactly 484 the
    // third.
    const int equation = th < kPressureEq2Th ? 1 : th < kPressureEq3Th ? 2 : 3;
    return PressureAtThByEquation(equation, salinity, th);
}

// A quadratic in th whose coefficients a, b and c are quartics in salinity. Salinity goes in as
// plain wt.%, unscaled, unlike in DensityAtTh. For pure water at 200 degrees C: 18.28 + 3.808 -
// 6.395 = 15.69 bar per degree.
double IsochoreSlope(double salinity, double th)
{
    const Powers8 s(salinity);
    const double a = 18.28 + 1.4413 * s.of[1] + 0.0047241 * s.of[2] - 0.0024213 * s.of[3] +
                     0.000038064 * s.of[4];
    const double b = 0.019041 - 0.015268 * s.of[1] + 0.000566012 * s.of[2] -
                     4.2329e-6 * s.of[3] - 3.0354e-8 * s.of[4];
    const double c = -1.5988e-4 + 3.6892e-5 * s.of[1] - 1.9473e-6 * s.of[2] +
                     4.1674e-8 * s.of[3] - 3.3008e-10 * s.of[4];
    return a + b * th + c * th * th;
}

double IsochorePressure(double th, double ph, double slope, double t)
{
    // From th = 200, ph = 15 and slope 16, t = 300 gives 1615 bar.
    return ph + slope * (t - th);
}

double IsochoreTemperature(double th, double ph, double slope, double p)
{
    // The inverse of IsochorePressure, so 1615 bar on that line leads back to 300 degrees C; slope
    // must not be zero.
    return th + (p - ph) / slope;
}

CriticalPoint CriticalPointOf(double salinity)
{
    const Powers8 s(salinity);
    const double tc = 374.1 + 8.8 * s.of[1] + 0.1771 * s.of[2] - 0.02113 * s.of[3] +
                      0.0007334 * s.of[4];
    // The pressure fit takes the critical temperature, not the salinity, so tc has to be computed
    // first. At zero salinity tc = 374.1 and terms in the thousands cancel down to about 218 bar,
    // so rounding these coefficients further would shift the result noticeably.
    const Powers8 t(tc);
    const double pc = 2094.0 - 20.56 * t.of[1] + 0.06896 * t.of[2] - 8.903e-5 * t.of[3] +
                      4.214e-8 * t.of[4];
    return {tc, pc};
}

}  // namespace quenwell
