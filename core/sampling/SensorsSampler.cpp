/*
 * Assembles one sensors reading from temperature services, the SMC client and a thermal state
 * provider. Service values are filtered by range and averaged per product name; only if none
 * remain are the SMC client's temperatures used. The resulting list is reduced to processor,
 * graphics and storage means by name tests, while fans come from the SMC client in either case.
 * The provider is held by reference and must outlive the sampler.
 */
#include "core/sampling/SensorsSampler.h"

#include "core/sampling/SysfsSMCDriver.h"

#include <algorithm>
#include <numeric>

namespace orvane {

namespace {

// A service's value is believed between these (exclusive): 0 and 150 are what absent or
// broken sensors report.
constexpr double kServiceLowest = 0;
constexpr double kServiceHighest = 150;
// A value counts towards a summary only between these (exclusive).
constexpr double kSummaryLowest = 5;
constexpr double kSummaryHighest = 125;

// With 40, 50 and 130 matching, the last is out of range and the mean is 45. No usable value gives
// nothing rather than 0, which would read as a temperature.
template <typename Matches>
std::optional<double> summary(const std::vector<SensorValue>& list, Matches matches)
{
    double sum = 0;
    int count = 0;
    for (const auto& sensor : list) {
        if (matches(sensor.name) && sensor.value > kSummaryLowest && sensor.value < kSummaryHighest) {
            sum += sensor.value;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

} // namespace

bool isCPUSensor(std::string_view name)
{
    // "CPU" must match whole, so per-core names such as "CPU Core 0" stay out of the mean.
    return name.starts_with("pACC") || name.starts_with("eACC") || name.starts_with("PMU tdie") || name == "CPU";
}

bool isGPUSensor(std::string_view name)
{
    return name.starts_with("GPU");
}

bool isSSDSensor(std::string_view name)
{
    return name.find("NAND") != std::string_view::npos || name == "SSD";
}

std::vector<SensorValue> averagedByName(const std::map<std::string, std::vector<double>>& values)
{
    std::vector<SensorValue> averaged;
    for (const auto& [name, list] : values) {
        // An empty list would divide zero by zero and put a NaN in the result.
        if (list.empty())
            continue;
        averaged.push_back({name, std::accumulate(list.begin(), list.end(), 0.0) / static_cast<double>(list.size())});
    }
    return averaged;
}

SensorsSampler::SensorsSampler(const sys::SysRoot& root, ThermalStateProvider& thermalState)
    : SensorsSampler(SMC(openSysfsSMC(root)), std::make_unique<SysfsTemperatureServices>(root), thermalState)
{
}

// Parameters and members share names: inside the parentheses the parameter is meant.
SensorsSampler::SensorsSampler(SMC smc, std::unique_ptr<TemperatureServices> hid, ThermalStateProvider& thermalState)
    : smc(std::move(smc)), hid(std::move(hid)), thermalState_(thermalState)
{
}

std::vector<SensorValue> SensorsSampler::hidTemperatures()
{
    if (!hid)
        return {};
    // No service list looks the same to sample() as an empty one: both lead to the SMC
    // temperatures.
    const auto services = hid->copyServices();
    if (!services)
        return {};
    std::map<std::string, std::vector<double>> kept;
    for (const auto& service : *services) {
        if (!service.product || !service.temperature)
            continue;
        const double value = *service.temperature;
        if (value > kServiceLowest && value < kServiceHighest)
            kept[*service.product].push_back(value);
    }
    return averagedByName(kept);
}

SensorsReading SensorsSampler::sample(bool full)
{
    const ThermalLevel thermal = thermalState_.thermalState();

    std::vector<SensorValue> list = hidTemperatures();
    // The sources are never mixed; a single accepted service value is enough to skip these keys.
    if (list.empty())
        list = smc.temperatures();

    std::vector<SensorValue> sorted = list;
    std::stable_sort(sorted.begin(), sorted.end(), [](const SensorValue& a, const SensorValue& b) { return a.name < b.name; });

    SensorsReading reading;
    // Service values arrive already averaged by name, so a product with three services weighs as
    // much as one with a single service.
    reading.cpuTemp = summary(list, isCPUSensor);
    reading.gpuTemp = summary(list, isGPUSensor);
    reading.ssdTemp = summary(list, isSSDSensor);
    reading.fans = smc.fans();
    // The summaries are filled either way; only the per-sensor list depends on the flag.
    if (full)
        reading.temps = std::move(sorted);
    reading.thermal = thermal;
    return reading;
}

} // namespace orvane
