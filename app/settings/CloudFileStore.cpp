#include "app/settings/CloudFileStore.h"

#include "app/settings/SettingsFile.h"
#include "core/diagnostics/Diagnostics.h"
#include "core/history/AtomicFile.h"
#include "core/linux/ReadFile.h"

#include <QCryptographicHash>
#include <QMetaObject>

namespace orvane {

namespace {

std::string fingerprintOf(std::string_view content)
{
    const QByteArrayView bytes(content.data(), static_cast<qsizetype>(content.size()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace

CloudFileStore::CloudFileStore(std::filesystem::path file, std::filesystem::path seenFile,
                               std::unique_ptr<FileWatch> watch)
    : file_(std::move(file))
    , seenFile_(std::move(seenFile))
    , watch_(std::move(watch))
{
    removeLeftoverTemporaries(resolveLinks(file_));
    removeLeftoverTemporaries(resolveLinks(seenFile_));
    seen_ = sys::readLine(seenFile_).value_or("");
    const auto reading = readFile();
    if (reading.readable)
        values_ = reading.values;
}

MaybeStored CloudFileStore::object(const std::string& key) const
{
    if (const auto found = pending_.find(key); found != pending_.end())
        return *found;
    if (const auto found = values_.find(key); found != values_.end())
        return *found;
    return std::nullopt;
}

void CloudFileStore::set(const std::string& key, const StoredValue& value)
{
    pending_[key] = value;
    flushPending();
}

void CloudFileStore::synchronize()
{
    flushPending();
    takeOutsideChange();
}

void CloudFileStore::onExternalChange(std::function<void()> handler)
{
    handler_ = std::move(handler);
    const auto target = resolveLinks(file_);
    const auto folder = target.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (watch_)
        watch_->watch(folder, target.filename().string(), [this] {
            flushPending();
            takeOutsideChange();
        });
    takeOutsideChange();
}

CloudFileStore::Reading CloudFileStore::readFile() const
{
    Reading reading;
    std::error_code error;
    reading.exists = std::filesystem::exists(file_, error);
    if (!reading.exists)
        return reading;
    const auto text = sys::readFile(file_);
    const auto decoded = text ? decodeStoreFile(*text) : std::nullopt;
    if (!decoded) {
        // A sync tool's half-written file reads so for a moment; only a lasting cause is news.
        diag::debug(diag::Area::settings, file_.string() + " cannot be read as a store: taken as no change");
        return reading;
    }
    reading.readable = true;
    reading.values = *decoded;
    reading.fingerprint = fingerprintOf(*text);
    return reading;
}

void CloudFileStore::flushPending()
{
    if (pending_.empty())
        return;
    const auto reading = readFile();
    if (reading.exists && !reading.readable)
        return;
    if (reading.readable && reading.fingerprint != seen_)
        adopt(reading);
    StoredValue merged = reading.values;
    for (const auto& [key, value] : pending_.items())
        merged[key] = value;
    const auto content = encodeStoreFile(merged);
    if (!writeSettingsFile(file_, content)) {
        diag::warnOnce(diag::Area::settings, "save " + file_.string(), file_.string() + " cannot be written");
        return;
    }
    values_ = merged;
    pending_ = StoredValue::object();
    seen_ = fingerprintOf(content);
    writeSettingsFile(seenFile_, seen_ + "\n");
}

void CloudFileStore::takeOutsideChange()
{
    const auto reading = readFile();
    if (reading.readable && reading.fingerprint != seen_)
        adopt(reading);
}

void CloudFileStore::adopt(const Reading& reading)
{
    values_ = reading.values;
    seen_ = reading.fingerprint;
    writeSettingsFile(seenFile_, seen_ + "\n");
    announce();
}

void CloudFileStore::announce()
{
    if (!handler_ || announcing_)
        return;
    announcing_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            announcing_ = false;
            if (handler_)
                handler_();
        },
        Qt::QueuedConnection);
}

} // namespace orvane
