// ns per call of the IAPWS-95 water: a density from (T, p) on each branch
// and region, the Maxwell saturation state at T and the saturation
// temperature at p. Each call's temperature moves a little, so that
// nothing could be carried over from the call before.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/eos/water/iapws95.h"

namespace {

namespace w = quenwell::eos::iapws95;

struct DensityCase {
    const char* label;
    double tK, pMPa;
};

constexpr DensityCase kDensityCases[] = {
    {"liquid 25 C 1 bar", 298.15, 0.1},
    {"liquid 300 C 1.5 kbar", 573.15, 150.0},
    {"liquid 100 C 10 kbar", 373.15, 1000.0},
    {"vapour 200 C 5 bar", 473.15, 0.5},
    {"vapour 370 C 200 bar", 643.15, 20.0},
    {"supercritical 500 C 500 bar", 773.15, 50.0},
    {"near-critical 377 C 230 bar", 650.0, 23.0},
    {"next to ps 250 C", 523.15, 3.976},
};

void BM_Iapws95Density(benchmark::State& state)
{
    const DensityCase& c = kDensityCases[state.range(0)];
    state.SetLabel(c.label);
    int i = 0;
    for (auto _ : state) {
        const double t = c.tK + 1e-6 * (i++ & 1023);
        benchmark::DoNotOptimize(w::Density(t, c.pMPa));
    }
    if (!std::isfinite(w::Density(c.tK, c.pMPa)))
        state.SkipWithError("no density");
}
BENCHMARK(BM_Iapws95Density)->DenseRange(0, 7);

void BM_Iapws95Saturation(benchmark::State& state)
{
    const double tK = static_cast<double>(state.range(0));
    int i = 0;
    for (auto _ : state) {
        const double t = tK + 1e-6 * (i++ & 1023);
        benchmark::DoNotOptimize(w::SaturationAt(t));
    }
}
BENCHMARK(BM_Iapws95Saturation)->Arg(300)->Arg(450)->Arg(600)->Arg(646);

void BM_Iapws95SaturationTemperature(benchmark::State& state)
{
    const double p = w::SaturationAt(static_cast<double>(state.range(0))).p;
    int i = 0;
    for (auto _ : state) {
        const double q = p * (1.0 + 1e-9 * (i++ & 1023));
        benchmark::DoNotOptimize(w::SaturationTemperature(q));
    }
}
BENCHMARK(BM_Iapws95SaturationTemperature)->Arg(300)->Arg(450)->Arg(600)->Arg(646);

// The terms of the equation at one state: the cost of each Newton step.
void BM_Iapws95StateAt(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const double rho = 838.025 + 1e-6 * (i++ & 1023);
        benchmark::DoNotOptimize(w::StateAt(rho, 500.0));
    }
}
BENCHMARK(BM_Iapws95StateAt);

}  // namespace

BENCHMARK_MAIN();
