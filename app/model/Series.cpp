/*
 * Keeps chart lists at a fixed length and combines two of them.
 */
#include "app/model/Series.h"

#include <algorithm>

namespace orvane {

void Series::push(std::vector<double>& list, double value)
{
    list.push_back(value);
    // At 61 values the range from begin to end - 60 is just the oldest one.
    if (list.size() > capacity)
        list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(capacity));
}

std::vector<double> sumSeries(const std::vector<double>& first, const std::vector<double>& second, double divisor)
{
    const std::size_t count = std::min(first.size(), second.size());
    std::vector<double> result;
    result.reserve(count);
    // {1, 3} and {2} with divisor 2 give {1.5}.
    for (std::size_t i = 0; i < count; ++i)
        result.push_back((first[i] + second[i]) / divisor);
    return result;
}

} // namespace orvane
