// The core's own loop over arrays of temperatures, as the yardstick of the
// Python package's quenwell.composition (bench/python_vs_core.py): the same
// arrays in (raw float64 files), the same arrays out (XNaCl, salinity, NaCl,
// CaCl2, the branch and the failed rules as codes), Evaluate per pair.
//
//   composition_loop HH.f64 ICE.f64 RUNS   prints each run's seconds
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/systems/h2o_nacl_cacl2/calculate.h"

namespace {

std::vector<double> Read(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> values(bytes.size() / sizeof(double));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(values.size() * sizeof(double)),
              reinterpret_cast<char*>(values.data()));
    return values;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: composition_loop HH.f64 ICE.f64 RUNS\n");
        return 2;
    }
    const std::vector<double> hh = Read(argv[1]), ice = Read(argv[2]);
    const int runs = std::atoi(argv[3]);
    const std::size_t n = hh.size();
    double checksum = 0.0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        // Fresh outputs each run, as each call of the Python function has.
        std::vector<double> x(n), s(n), nacl(n), cacl2(n);
        std::vector<std::int8_t> branch(n);
        std::vector<std::uint8_t> rules(n);
        for (std::size_t i = 0; i < n; ++i) {
            const quenwell::Evaluation e = quenwell::Evaluate(hh[i], ice[i]);
            unsigned code = 0;
            for (quenwell::Rule rule : e.failedRules)
                code |= 1u << static_cast<unsigned>(rule);
            rules[i] = static_cast<std::uint8_t>(code);
            if (code != 0) {
                x[i] = s[i] = nacl[i] = cacl2[i] = NAN;
                branch[i] = -1;
                continue;
            }
            x[i] = e.xNaCl;
            s[i] = e.salinity;
            nacl[i] = e.salinity * std::fmin(std::fmax(e.xNaCl, 0.0), 1.0);
            cacl2[i] = e.salinity - nacl[i];
            branch[i] = static_cast<std::int8_t>(e.branch);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        checksum += s[n / 2] + x[n / 3];
        std::printf("%.6f\n", seconds);
    }
    std::fprintf(stderr, "checksum %.17g\n", checksum);
    return 0;
}
