// hypot after musl's (MIT licence, Copyright (c) 2005-2020 Rich Felker, et
// al.): the same algorithm in every build, with no FMA and no extended
// precision, so its bits do not depend on the machine.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/numeric/portable_math.h"

namespace quenwell {
namespace {

// hi + lo = x*x exactly, by Dekker's split.
void Square(double x, double& hi, double& lo)
{
    constexpr double kSplit = 0x1p27 + 1;
    const double xc = x * kSplit;
    const double xh = x - xc + xc;
    const double xl = x - xh;
    hi = x * x;
    lo = xh * xh - hi + 2 * xh * xl + xl * xl;
}

std::uint64_t Bits(double x)
{
    std::uint64_t i;
    std::memcpy(&i, &x, sizeof i);
    return i;
}

double FromBits(std::uint64_t i)
{
    double x;
    std::memcpy(&x, &i, sizeof x);
    return x;
}

}  // namespace

double Hypot(double x, double y)
{
    // |x| >= |y|
    std::uint64_t ix = Bits(x) & (~0ull >> 1), iy = Bits(y) & (~0ull >> 1);
    if (ix < iy)
        std::swap(ix, iy);
    const int ex = static_cast<int>(ix >> 52), ey = static_cast<int>(iy >> 52);
    x = FromBits(ix);
    y = FromBits(iy);
    if (ey == 0x7ff)  // hypot(inf, nan) is inf
        return y;
    if (ex == 0x7ff || iy == 0)
        return x;
    if (ex - ey > 64)  // about x + y*y/x/2
        return x + y;

    // Scaled so that the squares neither overflow nor underflow.
    double z = 1;
    if (ex > 0x3ff + 510) {
        z = 0x1p700;
        x *= 0x1p-700;
        y *= 0x1p-700;
    } else if (ey < 0x3ff - 450) {
        z = 0x1p-700;
        x *= 0x1p700;
        y *= 0x1p700;
    }
    double hx, lx, hy, ly;
    Square(x, hx, lx);
    Square(y, hy, ly);
    return z * std::sqrt(ly + lx + hy + hx);
}

}  // namespace quenwell
