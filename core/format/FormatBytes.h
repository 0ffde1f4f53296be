#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace orvane {

// Process-wide language switch of formatBytes: Russian unit words and a decimal comma when
// set, English words and a decimal point when clear. The localisation lookup sets it.
extern std::atomic<bool> formatRU;

// A byte count with decimal file-size units: "1.5 MB", or "1,5 МБ" with formatRU set.
std::string formatBytes(int64_t bytes);

} // namespace orvane
