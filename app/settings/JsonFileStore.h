#pragma once

#include "app/settings/KeyValueStore.h"
#include "core/store/StoreFile.h"

#include <filesystem>

namespace orvane {

// The local store as one JSON file. A file that cannot be read, does not parse or is not an
// object reads as empty; before it is first replaced, it is moved aside (to "<name>.bad",
// or "<name>.bad-2" and on when taken), so a user's settings are never silently lost. Made
// by the one running instance, it first removes temporary files an interrupted write left.
// Where `writingAs` may not write (root in another user's folder), changes stay in memory.
class JsonFileStore : public KeyValueStore {
public:
    explicit JsonFileStore(std::filesystem::path file, StoreWriter writingAs = StoreWriter::running());

    MaybeStored object(const std::string& key) const override;
    void set(const std::string& key, const StoredValue& value) override;

private:
    StoreFile file_;
    StoredValue values_ = StoredValue::object();
    bool damaged_ = false;
};

} // namespace orvane
