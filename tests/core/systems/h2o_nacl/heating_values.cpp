// Prints the heating-stage values of the core for the pure-water check
// (iapws_check.py): reads lines "SALINITY TH TRAP_P" from standard input and
// answers each with "DENSITY PH SLOPE T_TRAP" and the cautions that apply to
// the density and the isochore, as 0 or 1: DensityUncertain NearCritical
// IsochoreLowTh IsochoreNearTc. A withheld value prints as nan.
#include <cstdio>
#include <limits>
#include <optional>

#include "core/systems/h2o_nacl/heating.h"

namespace {

void Print(const std::optional<double>& v) { std::printf("%.17g ", v ? *v : std::numeric_limits<double>::quiet_NaN()); }

}  // namespace

int main()
{
    using quenwell::HeatingRule;
    double s = 0, th = 0, p = 0;
    while (std::scanf("%lf %lf %lf", &s, &th, &p) == 3) {
        quenwell::HeatingInput in;
        in.salinity = s;
        in.th = th;
        in.trapP = p;
        const quenwell::HeatingValues v = quenwell::EvaluateHeating(in);
        Print(v.density);
        Print(v.ph);
        Print(v.slope);
        Print(v.trapT);
        std::printf("%d %d %d %d\n", v.notes.has(HeatingRule::DensityUncertain),
                    v.notes.has(HeatingRule::NearCritical), v.notes.has(HeatingRule::IsochoreLowTh),
                    v.notes.has(HeatingRule::IsochoreNearTc));
    }
    return 0;
}
