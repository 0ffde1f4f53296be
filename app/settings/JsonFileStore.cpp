/*
 * Keeps a key-value store in memory and mirrors it to a JSON file. The constructor loads the file
 * once; from then on reads come from values_, and a change rewrites the whole file. damaged_ links
 * the two: while it is set, the old file has to be moved aside before a write may replace it.
 */
#include "app/settings/JsonFileStore.h"

#include "app/settings/SettingsFile.h"
#include "core/diagnostics/Diagnostics.h"

#include <string>

namespace orvane {

JsonFileStore::JsonFileStore(std::filesystem::path file, StoreWriter writingAs)
    : file_(std::move(file), settingsFileRules, std::move(writingAs))
{
    const bool writable = file_.writable();
    file_.removeLeftovers();
    const auto reading = file_.read();
    if (reading.found == StoreFile::Found::nothing)
        return;
    const auto decoded = reading.found == StoreFile::Found::text ? decodeStoreFile(reading.text) : std::nullopt;
    if (decoded) {
        values_ = *decoded;
        return;
    }
    damaged_ = true;
    const std::string name = file_.path().string();
    diag::warnOnce(diag::Area::settings, "load " + name,
                   name + " cannot be read as settings, is no plain file, or is over 256 KiB: the defaults apply"
                       + (writable ? ", and the file is kept as .bad before the first change" : ""));
}

MaybeStored JsonFileStore::object(const std::string& key) const
{
    const auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return *found;
}

void JsonFileStore::set(const std::string& key, const StoredValue& value)
{
    const auto found = values_.find(key);
    // An equal value costs no write, except while damaged_ is set, when it goes on so that a
    // failed move aside is tried again.
    if (found != values_.end() && *found == value && !damaged_)
        return;
    values_[key] = value;
    if (damaged_) {
        // Without a copy set aside nothing is written, and the new value stays in memory.
        if (!file_.keepAside())
            return;
        damaged_ = false;
    }
    if (file_.write(encodeStoreFile(values_)) == Saved::failed)
        diag::warnOnce(diag::Area::settings, "save " + file_.path().string(), file_.path().string() + " cannot be written");
}

} // namespace orvane
