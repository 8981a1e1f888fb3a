// Prints the core's IAPWS-95 values for the comparison with python3-iapws
// (iapws95_check.py). Reads lines from standard input:
//   "d T p"  ->  the stable density at T (K) and p (MPa)
//   "s T"    ->  the Maxwell saturation at T: "ps rho' rho''"
//   "t p"    ->  the saturation temperature at p (MPa)
// and answers each with one line of numbers to 17 digits (nan where the
// function answers NaN).
#include <cstdio>

#include "core/eos/water/iapws95.h"

int main()
{
    namespace w = quenwell::eos::iapws95;
    char kind = 0;
    while (std::scanf(" %c", &kind) == 1) {
        double a = 0, b = 0;
        if (kind == 'd' && std::scanf("%lf %lf", &a, &b) == 2) {
            std::printf("%.17g\n", w::Density(a, b));
        } else if (kind == 's' && std::scanf("%lf", &a) == 1) {
            const w::Saturation s = w::SaturationAt(a);
            std::printf("%.17g %.17g %.17g\n", s.p, s.rhoL, s.rhoV);
        } else if (kind == 't' && std::scanf("%lf", &a) == 1) {
            std::printf("%.17g\n", w::SaturationTemperature(a));
        } else {
            std::fprintf(stderr, "unreadable query\n");
            return 2;
        }
    }
    return 0;
}
