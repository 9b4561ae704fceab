#pragma once
// The median of ratios taken from alternating pairs, and the middle half of them around it.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tess::bench {

struct RatioSpread {
    double median = 0;
    double low = 0;    // first quartile
    double high = 0;   // third quartile
    std::size_t pairs = 0;

    static RatioSpread of(std::vector<double> ratios) {
        if (ratios.empty()) return {};
        std::sort(ratios.begin(), ratios.end());
        const std::size_t n = ratios.size();
        return {ratios[n / 2], ratios[n / 4], ratios[3 * n / 4], n};
    }
};

}  // namespace tess::bench
