/*
 * Stands in for the hardware side of key lookup in tests: a select call turns a table position
 * into attribute files, which a reader of the same directory then finds. The table is used in the
 * order given and is not sorted here.
 */
#pragma once

#include "core/linux/AppleSmcSysfs.h"
#include "core/linux/SmcIndexWriter.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvane::test {

// Plays the applesmc driver: selecting an index rewrites the key_at_index_* attributes in a
// writable copy of the driver's directory from a sorted key table.
class FakeSmcIndexWriter final : public sys::SmcIndexWriter {
public:
    struct Key {
        std::string name;
        sys::SmcKeyValue value;
    };

    FakeSmcIndexWriter(std::filesystem::path dir, std::vector<Key> table, int* selects = nullptr, bool refuse = false)
        : dir_(std::move(dir)), table_(std::move(table)), selects_(selects), refuse_(refuse)
    {
    }

    bool select(std::uint32_t index) override
    {
        if (selects_)
            ++*selects_;
        // The attempt has been counted by now, and the files keep the previous key's contents
        // after a refusal or an index past the end.
        if (refuse_ || index >= table_.size())
            return false;
        const Key& key = table_[index];
        std::ofstream(dir_ / "key_at_index_name") << key.name << '\n';
        std::ofstream(dir_ / "key_at_index_type") << key.value.type << '\n';
        std::ofstream(dir_ / "key_at_index_data_length") << key.value.bytes.size() << '\n';
        std::ofstream data(dir_ / "key_at_index_data", std::ios::binary);
        // The data goes out as raw bytes with no newline, unlike the other attributes. The stream
        // closes on return, so the caller finds the file complete.
        data.write(reinterpret_cast<const char*>(key.value.bytes.data()), static_cast<std::streamsize>(key.value.bytes.size()));
        return true;
    }

private:
    std::filesystem::path dir_;
    std::vector<Key> table_;
    int* selects_;
    bool refuse_;
};

} // namespace orvane::test
