// The heating stage on the Driesner model, in us per call: one inclusion
// (its Ph, bulk density and the pressure on its isochore at one trapping
// temperature), one that homogenizes by halite dissolution (P_m, bulk
// density and the pressure on its isochore above Tm-halite), the whole step with its rules on both models, and one brine
// density. Every call computes from scratch: the equations keep no state.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/eos/brine/driesner2007.h"
#include "core/systems/h2o_nacl/curved_isochore.h"
#include "core/systems/h2o_nacl/halite_dissolution.h"
#include "core/systems/h2o_nacl/heating.h"

namespace {

using namespace quenwell;

struct Inclusion {
    double salinity, th, trapT;
};

// Inclusions as a table of them holds: salinity 0-30 wt.%, Th from 50 C to
// 30 degrees below the critical temperature, trapped 50-300 degrees above
// Th; each call takes the next, so that no two consecutive calls repeat.
std::vector<Inclusion> RandomInclusions(double thLow, double thHigh)
{
    std::mt19937 random(2007);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Inclusion> out;
    while (out.size() < 1000) {
        const double s = 30.0 * unit(random);
        const double tc = DriesnerCriticalPointOf(s).temperature;
        const double th = thLow + (std::fmin(thHigh, tc - 30.0) - thLow) * unit(random);
        if (RouteAt(MoleFractionOfSalinity(s), th) == HomogenizationRoute::Liquid)
            out.push_back({s, th, th + 50.0 + 250.0 * unit(random)});
    }
    return out;
}

const std::vector<Inclusion>& Inclusions(int set)
{
    static const std::vector<Inclusion> all = RandomInclusions(50.0, 1000.0);
    static const std::vector<Inclusion> low = RandomInclusions(50.0, 150.0);
    static const std::vector<Inclusion> high = RandomInclusions(200.0, 1000.0);
    return set == 0 ? all : set == 1 ? low : high;
}
constexpr const char* kSetLabels[] = {"Th 50 C to Tc - 30", "Th 50-150 C (Eq. 17 at Th often)",
                                      "Th 200 C to Tc - 30"};

void BM_Inclusion(benchmark::State& state)
{
    const std::vector<Inclusion>& inclusions = Inclusions(static_cast<int>(state.range(0)));
    state.SetLabel(kSetLabels[state.range(0)]);
    std::size_t i = 0;
    for (auto _ : state) {
        const Inclusion& in = inclusions[i];
        i = i + 1 == inclusions.size() ? 0 : i + 1;
        const CurvedIsochore iso = CurvedIsochoreOf(in.salinity, in.th);
        benchmark::DoNotOptimize(iso);
        benchmark::DoNotOptimize(CurvedIsochorePressure(iso, in.trapT));
    }
}
BENCHMARK(BM_Inclusion)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// An inclusion that loses its bubble at Th (110-450 C) and its halite 1-180
// degrees above, trapped 50-300 degrees above Tm-halite: P_m's solve and the
// isochore from it. Run beside BM_Inclusion for the ratio.
void BM_HaliteDissolution(benchmark::State& state)
{
    struct Case {
        double th, tm, trapT;
    };
    std::mt19937 random(2012);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Case> cases;
    for (int k = 0; k < 1000; ++k) {
        const double th = 110.0 + 340.0 * unit(random);
        const double tm = th + 1.0 + 179.0 * unit(random);
        cases.push_back({th, tm, tm + 50.0 + 250.0 * unit(random)});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const Case& c = cases[i];
        i = i + 1 == cases.size() ? 0 : i + 1;
        const HaliteDissolution h = HaliteDissolutionOf(c.th, c.tm);
        benchmark::DoNotOptimize(h);
        benchmark::DoNotOptimize(CurvedIsochorePressure(IsochoreAboveTm(h), c.trapT));
    }
}
BENCHMARK(BM_HaliteDissolution)->Unit(benchmark::kMicrosecond);

// The whole heating step of a row, rules and notes included, trapped at a
// temperature and at a pressure (the table's --trap-t and --trap-p).
void BM_EvaluateHeating(benchmark::State& state)
{
    const HeatingModel model = state.range(0) == 0 ? HeatingModel::Driesner : HeatingModel::Bodnar;
    state.SetLabel(model == HeatingModel::Driesner ? "Driesner" : "Bodnar");
    const std::vector<Inclusion>& inclusions = Inclusions(0);
    std::size_t i = 0;
    for (auto _ : state) {
        const Inclusion& in = inclusions[i];
        i = i + 1 == inclusions.size() ? 0 : i + 1;
        HeatingInput input;
        input.salinity = in.salinity;
        input.th = in.th;
        input.trapT = in.trapT;
        input.trapP = 2000.0;
        benchmark::DoNotOptimize(EvaluateHeating(input, model));
    }
}
BENCHMARK(BM_EvaluateHeating)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// One density of a one-phase liquid: T 25-600 C, P 10-5000 bar, 0-30 wt.%.
void BM_BrineDensity(benchmark::State& state)
{
    struct Point {
        double t, p, x;
    };
    std::mt19937 random(4902);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Point> points;
    for (int k = 0; k < 1000; ++k)
        points.push_back({25.0 + 575.0 * unit(random), 10.0 + 4990.0 * unit(random),
                          eos::brine::MoleFraction(0.30 * unit(random))});
    std::size_t i = 0;
    for (auto _ : state) {
        const Point& pt = points[i];
        i = i + 1 == points.size() ? 0 : i + 1;
        benchmark::DoNotOptimize(eos::brine::LiquidDensity(pt.t, pt.p, pt.x));
    }
}
BENCHMARK(BM_BrineDensity)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
