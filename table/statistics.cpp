#include "table/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quenwell::table {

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

void SortValues(double* first, double* last)
{
    const std::size_t n = static_cast<std::size_t>(last - first);
    if (n < 4096) {
        std::sort(first, last, [](double a, double b) {
            return a < b || (a == b && std::signbit(a) && !std::signbit(b));
        });
        return;
    }
    // A long group (a big table's, where the summary spends its time) by
    // its bits, in linear time: a double's bits, the sign bit flipped for a
    // positive value and all bits for a negative one, order as the values
    // do, -0 before 0; four passes of 16 bits each, least significant
    // first, those in which every value has the same digit left out.
    std::vector<std::uint64_t> keys(n), other(n);
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    constexpr std::size_t kDigits = 4, kBuckets = std::size_t{1} << 16;
    std::vector<std::size_t> counts(kDigits * kBuckets, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &first[i], sizeof bits);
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
        std::memcpy(&first[i], &bits, sizeof bits);
    }
}

void SortValues(std::vector<double>& values) { SortValues(values.data(), values.data() + values.size()); }

Statistics Describe(std::vector<double>& values)
{
    SortValues(values);
    return DescribeSorted(values.size(), [&values](std::size_t from, std::size_t n, double* into) {
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(from), n, into);
    });
}

namespace {

// The sorted values in order from one of them, read a slice at a time.
class Cursor {
public:
    Cursor(const SortedReader& read, std::size_t count, std::size_t first)
        : read_(read), count_(count), next_(first), start_(first)
    {
    }
    double Next()
    {
        if (next_ - start_ == slice_.size()) {
            start_ = next_;
            slice_.resize(std::min(kSlice, count_ - start_));
            read_(start_, slice_.size(), slice_.data());
        }
        return slice_[next_++ - start_];
    }

private:
    static constexpr std::size_t kSlice = 4096;
    const SortedReader& read_;
    std::size_t count_, next_, start_;
    std::vector<double> slice_;
};

}  // namespace

Statistics DescribeSorted(std::size_t count, const SortedReader& read)
{
    Statistics s;
    const std::size_t n = count;
    s.count = n;
    if (n == 0)
        return s;
    const auto at = [&read](std::size_t i) {
        double v = 0.0;
        read(i, 1, &v);
        return v;
    };
    s.min = at(0);
    s.max = at(n - 1);
    s.range = s.max - s.min;
    s.median = n % 2 == 1 ? at(n / 2) : at(n / 2 - 1) / 2 + at(n / 2) / 2;
    // w90 (NarrowestWidth): the values m - 1 places apart, walked together.
    const std::size_t m = W90Count(n);
    Cursor low(read, n, 0), high(read, n, m - 1);
    double best = high.Next() - low.Next();
    for (std::size_t i = 1; i + m <= n; ++i) {
        const double top = high.Next();
        best = std::min(best, top - low.Next());
    }
    s.w90 = best;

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
    Cursor first(read, n, 0);
    for (std::size_t i = 0; i < n; ++i)
        sum += scaled(first.Next());
    const double mean = sum / static_cast<double>(n);
    double dev = 0.0, dev2 = 0.0;
    Cursor second(read, n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const double d = scaled(second.Next()) - mean;
        dev += d;
        dev2 += d * d;
    }
    s.mean = std::clamp(std::ldexp(mean + dev / static_cast<double>(n), exponent), s.min, s.max);
    if (n >= 2) {
        const double ss = dev2 - dev * dev / static_cast<double>(n);
        s.sd = std::ldexp(std::sqrt(std::max(ss, 0.0) / static_cast<double>(n - 1)), exponent);
    }
    return s;
}

}  // namespace quenwell::table
