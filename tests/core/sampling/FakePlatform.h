#pragma once

#include "core/sampling/SystemInfo.h"

#include <cstring>
#include <deque>
#include <map>
#include <string>

namespace orvane::test {

// Named values held as raw bytes, so each can have the width a test needs.
class FakeSysctl final : public SysctlPort {
public:
    // The stored width is that of T, so pass the exact type wanted: int32_t(16) takes 4 bytes. The
    // bytes are copied raw, so T must be trivially copyable.
    template <typename T>
    void set(const std::string& name, const T& value)
    {
        values[name] = std::string(reinterpret_cast<const char*>(&value), sizeof value);
    }

    // A null buffer asks only for the size. An unknown name or a buffer that is too small gives -1
    // and leaves the size untouched.
    int sysctlbyname(std::string_view name, void* buffer, size_t* size) const override
    {
        const auto found = values.find(std::string(name));
        if (found == values.end())
            return -1;
        if (buffer != nullptr) {
            if (*size < found->second.size())
                return -1;
            std::memcpy(buffer, found->second.data(), found->second.size());
        }
        *size = found->second.size();
        return 0;
    }

    std::map<std::string, std::string> values;
};

// Hands out queued tick lists; an empty optional is a failed call.
class FakeProcessorLoad final : public ProcessorLoadPort {
public:
    explicit FakeProcessorLoad(std::deque<std::optional<std::vector<ProcessorTicks>>>& queue) : queue_(queue) {}
    std::optional<std::vector<ProcessorTicks>> processorLoadInfo() override
    {
        // A drained queue also looks like a failed call, so push an answer before each sample.
        if (queue_.empty())
            return std::nullopt;
        auto next = queue_.front();
        queue_.pop_front();
        return next;
    }

private:
    std::deque<std::optional<std::vector<ProcessorTicks>>>& queue_;
};

class FakeLoadAvg final : public LoadAvgPort {
public:
    explicit FakeLoadAvg(int filled = 3) : filled_(filled) {}
    int getloadavg(double loads[], int count) const override
    {
        for (int i = 0; i < filled_ && i < count; ++i)
            loads[i] = 1.5 + i;
        // Returns the configured number even when fewer slots were written, which lets a test
        // imitate a short or failed answer.
        return filled_;
    }

private:
    int filled_;
};

class FakeVmStatistics final : public VmStatisticsPort {
public:
    std::optional<VmStatistics> hostStatistics64() const override { return stats; }
    std::optional<VmStatistics> stats;
};

class FakeSystemUptime final : public SystemUptimePort {
public:
    double systemUptime() const override { return 42.5; }
};

} // namespace orvane::test
