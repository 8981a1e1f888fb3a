// Descriptive statistics of one group of values, as fluid-inclusion
// assemblages are published: mean, sample standard deviation, median, min,
// max, range and w90 (the narrowest interval holding nine tenths of the
// values). Standard library only: no I/O, no threads, no Qt.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace quenwell::table {

struct Statistics {
    std::size_t count = 0;  ///< values described; the rest is unset when 0
    double mean = 0.0;
    std::optional<double> sd;  ///< sample standard deviation (n - 1); from 2 values
    double median = 0.0;       ///< the middle value, or the mean of the two middle ones
    double min = 0.0;
    double max = 0.0;
    double range = 0.0;  ///< max - min
    double w90 = 0.0;    ///< see NarrowestWidth and W90Count
};

/// How many of k values the w90 interval must hold: ceil(0.9 k), computed in
/// whole numbers (0.9 k in floating point is not always exact).
std::size_t W90Count(std::size_t k);

/// The width of the narrowest interval [a, b] that holds at least `m` of the
/// sorted values (1 <= m <= sorted.size()).
double NarrowestWidth(const std::vector<double>& sorted, std::size_t m);

/// Puts values in increasing order, -0 before +0, so that equal values
/// come out alike whatever their order before.
void SortValues(double* first, double* last);
void SortValues(std::vector<double>& values);

/// Describes the values, which are sorted in place (SortValues, so that the
/// median and w90 need no copy). The values must be finite. The mean and the
/// standard deviation are taken in two passes with a correction term, so a
/// large common offset (Th around 400 degrees C with a spread of tenths)
/// costs no digits; the mean is kept within [min, max].
Statistics Describe(std::vector<double>& values);

/// Copies the sorted values [from, from + n) into `into`.
using SortedReader = std::function<void(std::size_t from, std::size_t n, double* into)>;

/// Describes `count` values, sorted as SortValues sorts them and kept
/// elsewhere, read a slice at a time: what Describe gives for them, in
/// memory that does not grow with `count`.
Statistics DescribeSorted(std::size_t count, const SortedReader& read);

}  // namespace quenwell::table
