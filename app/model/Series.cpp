#include "app/model/Series.h"

namespace orvane {

void Series::push(std::vector<double>& list, double value)
{
    list.push_back(value);
    if (list.size() > capacity)
        list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(capacity));
}

} // namespace orvane
