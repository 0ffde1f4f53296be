/*
 * Keeps key-value stores in memory so that a test can see what is written to them without any
 * file. FakeStore logs the key of each set() beside the values; FakeCloudStore forwards to one,
 * counts synchronize() calls and holds the change callback, which changeElsewhere() runs after
 * altering a value.
 */
#pragma once

#include "app/settings/KeyValueStore.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvane::test {

class FakeStore : public KeyValueStore {
public:
    MaybeStored object(const std::string& key) const override
    {
        const auto found = values.find(key);
        return found == values.end() ? MaybeStored{} : MaybeStored{found->second};
    }
    void set(const std::string& key, const StoredValue& value) override
    {
        values[key] = value;
        writes.push_back(key);
    }

    std::map<std::string, StoredValue> values;
    std::vector<std::string> writes;
};

class FakeCloudStore : public CloudKeyValueStore {
public:
    MaybeStored object(const std::string& key) const override { return store.object(key); }
    void set(const std::string& key, const StoredValue& value) override { store.set(key, value); }
    void synchronize() override { ++synchronizations; }
    void onExternalChange(std::function<void()> callback) override { handler = std::move(callback); }

    // A change made on another computer.
    void changeElsewhere(const std::string& key, const StoredValue& value)
    {
        // Goes past set(), so `writes` still lists only what the code under test wrote.
        store.values[key] = value;
        // Calling an empty std::function throws, so onExternalChange() must have been given a
        // callback first.
        handler();
    }

    FakeStore store;
    int synchronizations = 0;
    std::function<void()> handler;
};

} // namespace orvane::test
