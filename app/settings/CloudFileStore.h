#pragma once

#include "app/settings/FileWatch.h"
#include "app/settings/KeyValueStore.h"
#include "core/store/StoreFile.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <string>

namespace orvane {

// The cloud store as a JSON file that the user may link into a synced folder.
//
// Several computers write the same file, so it keeps the latest value of each key, not of
// the whole file: every write reads the file again and replaces only the keys this program
// changed. A file that is empty or does not parse is taken to be half-written by a sync
// tool: it means no change, and it is not written over (the pending keys wait for the next
// write, synchronisation or change of the file). A file nested past what a store holds is
// read the same way. Temporary files an interrupted write left are removed at the start.
//
// A change is external when the file's content differs from what this program last wrote
// or read; the fingerprint of that content is kept in `seenFile`, so a file that changed
// while the program was closed counts as one external change once a handler is registered.
//
// Where `writingAs` may not write (root in another user's folder), the files are read and
// watched, and this program's changes wait in memory.
class CloudFileStore : public CloudKeyValueStore {
public:
    CloudFileStore(std::filesystem::path file, std::filesystem::path seenFile, std::unique_ptr<FileWatch> watch,
                   StoreWriter writingAs = StoreWriter::running());

    MaybeStored object(const std::string& key) const override;
    void set(const std::string& key, const StoredValue& value) override;
    void synchronize() override;
    void onExternalChange(std::function<void()> handler) override;

private:
    struct Reading {
        bool exists = false;
        bool readable = false; // exists and holds a JSON object
        StoredValue values = StoredValue::object();
        std::string fingerprint;
    };

    Reading readFile() const;
    void flushPending();
    void takeOutsideChange();
    void adopt(const Reading& reading);
    void announce();

    StoreFile file_;
    StoreFile seenFile_;
    std::unique_ptr<FileWatch> watch_;
    StoredValue values_ = StoredValue::object();
    StoredValue pending_ = StoredValue::object();
    std::string seen_;
    std::function<void()> handler_;
    bool announcing_ = false;
    QObject context_; // queued announcements die with the store
};

} // namespace orvane
