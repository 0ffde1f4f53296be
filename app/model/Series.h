#pragma once

#include <cstddef>
#include <vector>

namespace orvane {

// The last values of six quantities for the charts; never saved.
struct Series {
    static constexpr std::size_t capacity = 60;

    std::vector<double> cpu;  // processor load, fraction
    std::vector<double> mem;  // used memory, fraction of total
    std::vector<double> down; // bytes per second
    std::vector<double> up;
    std::vector<double> disk; // read plus write bytes per second
    std::vector<double> temp; // processor temperature in °C, 0 when absent

    // Appends and keeps exactly the newest `capacity` values.
    static void push(std::vector<double>& list, double value);

    bool operator==(const Series&) const = default;
};

// The element-wise sum of two series divided by `divisor`, as long as the shorter one.
std::vector<double> sumSeries(const std::vector<double>& first, const std::vector<double>& second, double divisor);

} // namespace orvane
