#pragma once

#include "app/settings/StoredValue.h"

#include <functional>
#include <string>

namespace orvane {

// The local settings store: an object per key; a missing key reads as nothing.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual MaybeStored object(const std::string& key) const = 0;
    virtual void set(const std::string& key, const StoredValue& value) = 0;
};

// The store shared with the user's other computers. Changes made elsewhere are announced,
// later and on the main thread, to the one handler registered.
class CloudKeyValueStore : public KeyValueStore {
public:
    virtual void synchronize() = 0;
    virtual void onExternalChange(std::function<void()> handler) = 0;
};

} // namespace orvane
