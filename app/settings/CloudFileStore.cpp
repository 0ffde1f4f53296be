/*
 * Keeps the file's last known values beside the changes not yet written to it. A set goes into
 * pending_ and is merged into a fresh reading of the file; it leaves pending_ once the write
 * succeeds. Each reading is compared with seen_, the fingerprint of the content last read or
 * written, and a difference is adopted and announced. The watch, synchronize and set all lead
 * through these same steps.
 */
#include "app/settings/CloudFileStore.h"

#include "app/settings/SettingsFile.h"
#include "core/diagnostics/Diagnostics.h"

#include <QCryptographicHash>
#include <QMetaObject>

namespace orvane {

namespace {

std::string fingerprintOf(std::string_view content)
{
    const QByteArrayView bytes(content.data(), static_cast<qsizetype>(content.size()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

} // namespace

CloudFileStore::CloudFileStore(std::filesystem::path file, std::filesystem::path seenFile,
                               std::unique_ptr<FileWatch> watch, StoreWriter writingAs)
    : file_(std::move(file), settingsFileRules, writingAs)
    , seenFile_(std::move(seenFile), settingsFileRules, writingAs)
    , watch_(std::move(watch))
{
    file_.removeLeftovers();
    seenFile_.removeLeftovers();
    seen_ = firstLine(seenFile_.read().text);
    const auto reading = readFile();
    if (reading.readable)
        values_ = reading.values;
}

MaybeStored CloudFileStore::object(const std::string& key) const
{
    // A change not yet written wins, so a caller reads back what it set even while the file cannot
    // be written.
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
    file_.prepareFolder();
    if (watch_)
        watch_->watch(file_.folder(), file_.target().filename().string(), [this] {
            flushPending();
            takeOutsideChange();
        });
    // Runs last, with the handler and the watch in place, so a change made just before the watch
    // began is found too.
    takeOutsideChange();
}

CloudFileStore::Reading CloudFileStore::readFile() const
{
    Reading reading;
    const auto found = file_.read();
    reading.exists = found.found != StoreFile::Found::nothing;
    const std::string name = file_.path().string();
    if (found.found == StoreFile::Found::unreadable) {
        diag::warnOnce(diag::Area::settings, "load " + name,
                       name + " cannot be read, is no plain file, or is over 256 KiB: taken as no change");
        return reading;
    }
    const auto decoded = reading.exists ? decodeStoreFile(found.text) : std::nullopt;
    if (!decoded) {
        // A sync tool's half-written file reads so for a moment; only a lasting cause is news.
        if (reading.exists)
            diag::debug(diag::Area::settings, name + " cannot be read as a store: taken as no change");
        return reading;
    }
    reading.readable = true;
    reading.values = *decoded;
    reading.fingerprint = fingerprintOf(found.text);
    return reading;
}

void CloudFileStore::flushPending()
{
    if (pending_.empty())
        return;
    const auto reading = readFile();
    if (reading.exists && !reading.readable)
        return;
    // Adopted before the merge, since the write below sets seen_ to this program's content and the
    // outside change would then go unannounced.
    if (reading.readable && reading.fingerprint != seen_)
        adopt(reading);
    // A file with width 1 and height 2 and a pending height 3 is written as width 1, height 3.
    StoredValue merged = reading.values;
    for (const auto& [key, value] : pending_.items())
        merged[key] = value;
    const auto content = encodeStoreFile(merged);
    const Saved saved = file_.write(content);
    if (saved == Saved::failed)
        diag::warnOnce(diag::Area::settings, "save " + file_.path().string(), file_.path().string() + " cannot be written");
    if (saved != Saved::written)
        return;
    values_ = merged;
    pending_ = StoredValue::object();
    // The watch reports this write as well; with its fingerprint remembered, it does not count as
    // an outside change.
    seen_ = fingerprintOf(content);
    seenFile_.write(seen_ + "\n");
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
    seenFile_.write(seen_ + "\n");
    announce();
}

void CloudFileStore::announce()
{
    // Several changes before the handler runs share one call, which finds the latest values.
    if (!handler_ || announcing_)
        return;
    announcing_ = true;
    // Queued because adopt can run inside set: a direct call would enter the handler in the middle
    // of the caller's own assignment.
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            // Cleared before the call, so a change found while the handler runs is announced
            // again.
            announcing_ = false;
            if (handler_)
                handler_();
        },
        Qt::QueuedConnection);
}

} // namespace orvane
