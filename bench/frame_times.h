#pragma once
// Figures of a run of frame intervals (milliseconds): the scrolling benchmarks print them.
#include <algorithm>
#include <cstddef>
#include <vector>

struct FrameTimes {
    double per_second = 0;
    double mean = 0;
    double median = 0;
    double percentile_99 = 0;
    double longest = 0;
    std::size_t longest_at = 0;  // from 1
};

// `frames` must not be empty.
inline FrameTimes frame_times(const std::vector<double>& frames) {
    double total = 0;
    for (double f : frames) total += f;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    FrameTimes times;
    times.per_second = 1000.0 * static_cast<double>(frames.size()) / total;
    times.mean = total / static_cast<double>(frames.size());
    times.median = sorted[sorted.size() / 2];
    times.percentile_99 = sorted[sorted.size() * 99 / 100];
    times.longest = sorted.back();
    times.longest_at = static_cast<std::size_t>(std::max_element(frames.begin(), frames.end()) - frames.begin()) + 1;
    return times;
}
