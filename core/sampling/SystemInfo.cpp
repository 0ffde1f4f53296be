#include "core/sampling/SystemInfo.h"

#include "core/linux/LoadAvg.h"
#include "core/linux/Sysctl.h"
#include "core/linux/Uptime.h"

#include <cstring>

namespace orvane {

namespace {

// The length of the UTF-8 sequence that `lead` starts; 0 when it cannot start one.
size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether the sequence at the start of `bytes` is complete and neither overlong, a
// surrogate nor above U+10FFFF.
bool isValidSequence(std::string_view bytes, size_t length)
{
    if (length == 0 || bytes.size() < length)
        return false;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    for (size_t k = 1; k < length; ++k) {
        unsigned char low = 0x80, high = 0xBF;
        if (k == 1) {
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        const auto next = static_cast<unsigned char>(bytes[k]);
        if (next < low || next > high)
            return false;
    }
    return true;
}

// Decodes UTF-8, replacing every byte that does not start a valid sequence with U+FFFD.
std::string validUtf8(std::string_view bytes)
{
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const size_t length = sequenceLength(static_cast<unsigned char>(bytes[0]));
        if (isValidSequence(bytes, length)) {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        } else {
            text.append(replacement);
            bytes.remove_prefix(1);
        }
    }
    return text;
}

} // namespace

int64_t sysctlInt(const SysctlPort& sysctl, std::string_view name)
{
    unsigned char buffer[8] = {};
    size_t size = sizeof buffer;
    if (sysctl.sysctlbyname(name, buffer, &size) != 0)
        return 0;
    if (size == 4) {
        int32_t narrow = 0;
        std::memcpy(&narrow, buffer, sizeof narrow);
        return narrow;
    }
    int64_t wide = 0;
    std::memcpy(&wide, buffer, sizeof wide);
    return wide;
}

std::string sysctlString(const SysctlPort& sysctl, std::string_view name)
{
    size_t size = 0;
    if (sysctl.sysctlbyname(name, nullptr, &size) != 0 || size == 0)
        return {};
    std::string buffer(size, '\0');
    if (sysctl.sysctlbyname(name, buffer.data(), &size) != 0)
        return {};
    // A value without a zero byte is taken whole.
    const std::string_view value(buffer.data(), std::min(size, buffer.size()));
    return validUtf8(value.substr(0, value.find('\0')));
}

double uptime(const SysctlPort& sysctl, const SystemUptimePort& fallback, const sys::Clock& clock)
{
    BootTime boot;
    size_t size = sizeof boot;
    if (sysctl.sysctlbyname("kern.boottime", &boot, &size) != 0)
        return fallback.systemUptime();
    const double now = std::chrono::duration<double>(clock.wall().time_since_epoch()).count();
    return now - double(boot.tv_sec);
}

std::vector<double> loadAverage(const LoadAvgPort& loads)
{
    double values[3] = {};
    if (loads.getloadavg(values, 3) != 3)
        return {0, 0, 0};
    return {values[0], values[1], values[2]};
}

int64_t sysctlInt(const sys::SysRoot& root, std::string_view name) { return sysctlInt(sys::Sysctl(root), name); }

std::string sysctlString(const sys::SysRoot& root, std::string_view name) { return sysctlString(sys::Sysctl(root), name); }

double uptime(const sys::SysRoot& root, const sys::Clock& clock) { return uptime(sys::Sysctl(root), sys::Uptime(root), clock); }

std::vector<double> loadAverage(const sys::SysRoot& root) { return loadAverage(sys::LoadAvg(root)); }

} // namespace orvane
