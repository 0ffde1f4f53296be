#pragma once

#include <cstdint>
#include <filesystem>

namespace orvane::sys {

// Selects the entry of the applesmc key table that the driver's key_at_index_* attributes
// show. Writing the index needs root, so this is a port: tests use a fake that plays the driver.
class SmcIndexWriter {
public:
    virtual ~SmcIndexWriter() = default;
    // False when the index could not be written (not root, driver gone).
    virtual bool select(std::uint32_t index) = 0;
};

// Writes the index to the driver's key_at_index attribute.
class SysfsSmcIndexWriter final : public SmcIndexWriter {
public:
    explicit SysfsSmcIndexWriter(std::filesystem::path keyAtIndex) : path_(std::move(keyAtIndex)) {}
    bool select(std::uint32_t index) override;

private:
    std::filesystem::path path_;
};

} // namespace orvane::sys
