// ns per call of the two equations and of the whole Calculate step, from
// field texts to output texts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "core/calculate.h"
#include "core/composition.h"
#include "core/number_text.h"

namespace {

struct Inputs {
    const char* label;
    const char* tmHH;
    const char* tmIce;
    const char* xNaClText;  // expected output, checked after timing
    const char* salinityText;
};

constexpr Inputs kInputs[] = {
    {"ternary", "-25", "-10", "0.61", "14.00"},
    {"NaCl-H2O", "-21.2", "-10", "1.00", "13.94"},
    {"cotectic", "-52", "-40", "0.05", "28.64"},
    {"rejected", "-10", "-60", "0.00", "0.00"},
    {"padded text", "   -33.25 oC", "  -12.5e0", "0.25", "16.16"},
};

void BM_Calculate(benchmark::State& state)
{
    const Inputs& in = kInputs[state.range(0)];
    state.SetLabel(in.label);
    const std::string hh = in.tmHH, ice = in.tmIce;
    for (auto _ : state)
        benchmark::DoNotOptimize(quenwell::Calculate(hh, ice));
    const quenwell::Calculation c = quenwell::Calculate(hh, ice);
    if (c.xNaClText != in.xNaClText || c.salinityText != in.salinityText)
        state.SkipWithError("Calculate no longer gives the expected texts");
}
BENCHMARK(BM_Calculate)->DenseRange(0, 4);

void BM_ComputeXNaCl(benchmark::State& state)
{
    double tmHH = -52.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quenwell::ComputeXNaCl(tmHH));
        tmHH = tmHH < -21.3 ? tmHH + 0.1 : -52.0;
    }
    if (std::fabs(quenwell::ComputeXNaCl(-25.0) - 0.6119882066) > 1e-9)
        state.SkipWithError("ComputeXNaCl no longer gives the reference value");
}
BENCHMARK(BM_ComputeXNaCl);

void BM_ComputeSalinity(benchmark::State& state)
{
    // Ternary, NaCl-H2O and cotectic in turn.
    static constexpr double kTmHH[] = {-25.0, -21.2, -52.0};
    static constexpr double kTmIce[] = {-10.0, -10.0, -40.0};
    const double x[] = {quenwell::ComputeXNaCl(-25.0), 1.0, quenwell::ComputeXNaCl(-52.0)};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quenwell::ComputeSalinity(kTmHH[i], kTmIce[i], x[i]));
        i = i == 2 ? 0 : i + 1;
    }
    if (std::fabs(quenwell::ComputeSalinity(-25.0, -10.0, x[0]) - 13.99603471) > 1e-7)
        state.SkipWithError("ComputeSalinity no longer gives the reference value");
}
BENCHMARK(BM_ComputeSalinity);

void BM_ParseLenient(benchmark::State& state)
{
    const std::string text = "  -21.2";
    for (auto _ : state)
        benchmark::DoNotOptimize(quenwell::ParseLenient(text));
}
BENCHMARK(BM_ParseLenient);

void BM_FormatFixed(benchmark::State& state)
{
    double v = 13.937;
    for (auto _ : state)
        benchmark::DoNotOptimize(quenwell::FormatFixed(v, 2));
}
BENCHMARK(BM_FormatFixed);

}  // namespace

BENCHMARK_MAIN();
