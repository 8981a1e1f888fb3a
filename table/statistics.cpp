#include "table/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quenwell::table {

namespace {

// Sorts finite values, ascending. A long group (a big table's, where the
// summary spends its time) by its bits, in linear time: a double's bits,
// the sign bit flipped for a positive value and all bits for a negative
// one, order as the values do; four passes of 16 bits each, least
// significant first, those in which every value has the same digit left
// out. -0 comes before 0.
void SortValues(std::vector<double>& values)
{
    const std::size_t n = values.size();
    if (n < 4096) {
        std::sort(values.begin(), values.end());
        return;
    }
    std::vector<std::uint64_t> keys(n), other(n);
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    constexpr std::size_t kDigits = 4, kBuckets = std::size_t{1} << 16;
    std::vector<std::size_t> counts(kDigits * kBuckets, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        const std::uint64_t key = (bits & kSign) ? ~bits : bits | kSign;
        keys[i] = key;
        for (std::size_t d = 0; d < kDigits; ++d)
            ++counts[d * kBuckets + ((key >> (16 * d)) & (kBuckets - 1))];
    }
    for (std::size_t d = 0; d < kDigits; ++d) {
        std::size_t* count = counts.data() + d * kBuckets;
        if (count[(keys[0] >> (16 * d)) & (kBuckets - 1)] == n)
            continue;  // one digit for all
        std::size_t at = 0;
        for (std::size_t b = 0; b < kBuckets; ++b)
            at += std::exchange(count[b], at);
        for (const std::uint64_t key : keys)
            other[count[(key >> (16 * d)) & (kBuckets - 1)]++] = key;
        keys.swap(other);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t bits = (keys[i] & kSign) ? keys[i] & ~kSign : ~keys[i];
        std::memcpy(&values[i], &bits, sizeof bits);
    }
}

}  // namespace

std::size_t W90Count(std::size_t k) { return k - k / 10; }

double NarrowestWidth(const std::vector<double>& sorted, std::size_t m)
{
    // Among intervals holding m values, a narrowest one starts and ends on
    // values that are m - 1 places apart in sorted order.
    double best = sorted[m - 1] - sorted[0];
    for (std::size_t i = 1; i + m <= sorted.size(); ++i)
        best = std::min(best, sorted[i + m - 1] - sorted[i]);
    return best;
}

Statistics Describe(std::vector<double>& values)
{
    Statistics s;
    const std::size_t n = values.size();
    s.count = n;
    if (n == 0)
        return s;
    SortValues(values);
    s.min = values.front();
    s.max = values.back();
    s.range = s.max - s.min;
    s.median = n % 2 == 1 ? values[n / 2] : values[n / 2 - 1] / 2 + values[n / 2] / 2;
    s.w90 = NarrowestWidth(values, W90Count(n));

    // Corrected two-pass algorithm (Chan, Golub and LeVeque, 1983): the
    // deviations from a first mean are summed again, which both refines the
    // mean and cancels the rounding of the first pass in the variance.
    // The sums are taken on the values scaled by a power of two to the
    // order of 1, which is exact, so that finite values of any size (a cell
    // of 1e300) give no sum or square beyond the range of a double.
    const double largest = std::max(std::fabs(s.min), std::fabs(s.max));
    const int exponent = largest > 0.0 ? std::ilogb(largest) : 0;
    const auto scaled = [exponent](double v) { return std::ldexp(v, -exponent); };
    double sum = 0.0;
    for (double v : values)
        sum += scaled(v);
    const double first = sum / static_cast<double>(n);
    double dev = 0.0, dev2 = 0.0;
    for (double v : values) {
        const double d = scaled(v) - first;
        dev += d;
        dev2 += d * d;
    }
    s.mean = std::clamp(std::ldexp(first + dev / static_cast<double>(n), exponent), s.min, s.max);
    if (n >= 2) {
        const double ss = dev2 - dev * dev / static_cast<double>(n);
        s.sd = std::ldexp(std::sqrt(std::max(ss, 0.0) / static_cast<double>(n - 1)), exponent);
    }
    return s;
}

}  // namespace quenwell::table
