// ns per call of the two equations, of the whole Calculate step, from
// field texts to output texts, and of the reverse step (Reverse).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "core/systems/h2o_nacl_cacl2/calculate.h"
#include "core/systems/h2o_nacl_cacl2/composition.h"
#include "core/text/detail/number_text_detail.h"
#include "core/text/number_text.h"
#include "core/systems/h2o_nacl_cacl2/reverse.h"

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

// The reverse step on each piece: the composition moves a little every call,
// so that no result is found again in the equations' memory of recent
// arguments, as in a table of measured compositions.
void BM_Reverse(benchmark::State& state)
{
    struct Composition {
        const char* label;
        double xNaCl, salinity;
        bool found;
    };
    static constexpr Composition kCompositions[] = {
        {"ternary", 0.5, 20.0, true},
        {"NaCl-H2O", 1.0, 10.0, true},
        {"cotectic", 0.1, 29.0, true},
        {"no answer", 0.01, 5.0, false},
    };
    const Composition& c = kCompositions[state.range(0)];
    state.SetLabel(c.label);
    double step = 0.0;
    for (auto _ : state) {
        const double x = c.xNaCl == 1.0 ? 1.0 : c.xNaCl - step;  // 1 is NaCl-H2O only
        benchmark::DoNotOptimize(quenwell::Reverse(x, c.salinity + step));
        step = step < 1e-3 ? step + 1e-9 : 0.0;
    }
    if (quenwell::Reverse(c.xNaCl, c.salinity).found() != c.found)
        state.SkipWithError("Reverse no longer answers as expected");
}
BENCHMARK(BM_Reverse)->DenseRange(0, 3);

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

// The {fmt}-only path, for comparison with the one above.
void BM_FormatFixedByFmt(benchmark::State& state)
{
    double v = 13.937;
    for (auto _ : state)
        benchmark::DoNotOptimize(quenwell::detail::FormatFixedByFmt(v, 2));
}
BENCHMARK(BM_FormatFixedByFmt);

// Appending to a reused buffer, as the batch writer does.
void BM_AppendFixed(benchmark::State& state)
{
    std::string text;
    double v = 13.937;
    for (auto _ : state) {
        text.clear();
        quenwell::AppendFixed(text, v, 2);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_AppendFixed);

// The 17-digit expansion alone, over values of the batch's magnitudes.
void BM_SeventeenDigits(benchmark::State& state)
{
    const bool integers = state.range(0) == 0;
    state.SetLabel(integers ? "integers" : "fmt");
    static constexpr double kValues[] = {13.937, 0.61198820660000003, 2.8749999999999996,
                                         0.0012345678, 27.91, 1234.5};
    std::size_t i = 0;
    for (auto _ : state) {
        const double v = kValues[i];
        i = i == 5 ? 0 : i + 1;
        if (integers)
            benchmark::DoNotOptimize(quenwell::detail::ToSeventeenDigits(v));
        else
            benchmark::DoNotOptimize(quenwell::detail::SeventeenDigitsByFmt(v));
    }
}
BENCHMARK(BM_SeventeenDigits)->DenseRange(0, 1);

}  // namespace

BENCHMARK_MAIN();
