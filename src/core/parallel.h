#pragma once

#include <cstddef>
#include <functional>

namespace tarvo {

// Runs work(begin, end) over [0, n) in pieces of about grain, on the
// calling thread and on a few workers of a pool kept for this, and returns
// once every piece is done. A piece's exception is thrown on here. Work
// whose result does not depend on the order of the pieces only.
void parallelFor(size_t n, size_t grain, const std::function<void(size_t begin, size_t end)> &work);

// How many threads parallelFor uses at most (the caller included).
int parallelWidth();

} // namespace tarvo

#include <algorithm>
#include <vector>

namespace tarvo {

// Sorts values by less on several threads: pieces sorted side by side,
// then merged pairwise. Not stable; for values whose order is total.
template <typename T, typename Less>
void parallelSort(std::vector<T> &values, Less less)
{
    const size_t n = values.size();
    const size_t pieces = size_t(parallelWidth()) * 2;
    if (n < 64 * 1024 || pieces < 2) {
        std::sort(values.begin(), values.end(), less);
        return;
    }
    const size_t grain = (n + pieces - 1) / pieces;
    parallelFor(n, grain, [&](size_t begin, size_t end) {
        std::sort(values.begin() + begin, values.begin() + end, less);
    });
    std::vector<T> buffer(n);
    std::vector<T> *from = &values;
    std::vector<T> *to = &buffer;
    for (size_t width = grain; width < n; width *= 2) {
        const size_t merges = (n + 2 * width - 1) / (2 * width);
        parallelFor(merges, 1, [&](size_t first, size_t last) {
            for (size_t m = first; m < last; ++m) {
                const size_t lo = m * 2 * width;
                const size_t mid = std::min(n, lo + width);
                const size_t hi = std::min(n, lo + 2 * width);
                std::merge(from->begin() + lo, from->begin() + mid, from->begin() + mid, from->begin() + hi,
                           to->begin() + lo, less);
            }
        });
        std::swap(from, to);
    }
    if (from != &values)
        values.swap(*from);
}

} // namespace tarvo
