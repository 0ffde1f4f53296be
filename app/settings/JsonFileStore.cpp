#include "app/settings/JsonFileStore.h"

#include "app/settings/SettingsFile.h"
#include "core/diagnostics/Diagnostics.h"
#include "core/history/AtomicFile.h"
#include "core/linux/ReadFile.h"

#include <cstdio>
#include <string>

namespace orvane {

namespace {

// Enough numbered names for every damaged copy a user could plausibly collect.
constexpr int maxAsideCopies = 100;

} // namespace

JsonFileStore::JsonFileStore(std::filesystem::path file)
    : file_(std::move(file))
{
    removeLeftoverTemporaries(resolveLinks(file_));
    std::error_code error;
    const auto status = std::filesystem::status(file_, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return;
    const auto text = sys::readFile(file_);
    const auto decoded = text ? decodeStoreFile(*text) : std::nullopt;
    if (decoded) {
        values_ = *decoded;
        return;
    }
    damaged_ = true;
    diag::warnOnce(diag::Area::settings, "load " + file_.string(),
                   file_.string() + " cannot be read as settings: the defaults apply, and the file is kept as .bad before the first change");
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
    if (found != values_.end() && *found == value && !damaged_)
        return;
    values_[key] = value;
    if (damaged_) {
        if (!keepDamagedFileAside())
            return;
        damaged_ = false;
    }
    if (!writeSettingsFile(file_, encodeStoreFile(values_)))
        diag::warnOnce(diag::Area::settings, "save " + file_.string(), file_.string() + " cannot be written");
}

bool JsonFileStore::keepDamagedFileAside()
{
    const auto target = resolveLinks(file_);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(target, error)))
        return true;
    for (int n = 1; n <= maxAsideCopies; ++n) {
        auto aside = target;
        aside += n == 1 ? std::string(".bad") : ".bad-" + std::to_string(n);
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error)))
            continue;
        return std::rename(target.c_str(), aside.c_str()) == 0;
    }
    return false;
}

} // namespace orvane
