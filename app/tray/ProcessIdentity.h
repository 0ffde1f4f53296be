#pragma once

#include "core/linux/SysRoot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// What tells a process apart from a later one that reuses its id.
struct ProcessIdentity {
    std::string name; // comm
    uint32_t uid = 0; // real user id
    bool operator==(const ProcessIdentity&) const = default;
};

// The real user id from the "Uid:" line of /proc/<pid>/status.
std::optional<uint32_t> parseStatusUid(std::string_view status);

class ProcessLookup {
public:
    virtual ~ProcessLookup() = default;
    // None when the process is gone or cannot be read.
    virtual std::optional<ProcessIdentity> identify(int32_t pid) const = 0;
};

// Reads /proc/<pid>/comm and /proc/<pid>/status under a root.
class ProcProcessLookup final : public ProcessLookup {
public:
    explicit ProcProcessLookup(sys::SysRoot root);
    std::optional<ProcessIdentity> identify(int32_t pid) const override;

private:
    sys::SysRoot root_;
};

} // namespace orvane
