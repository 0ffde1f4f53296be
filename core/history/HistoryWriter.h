#pragma once

#include "core/history/HistoryFile.h"
#include "core/history/HistoryFileFormat.h"
#include "core/store/StoreFile.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace orvane {

// The one thread that encodes, writes, syncs and renames the history file, so the caller's
// thread only copies the history. Requests are carried out in the order given; as each one
// fixes the whole file, a request still waiting is replaced by the next one.
class HistoryWriter {
public:
    // keepAsideFirst: the file could not be read, so before anything replaces or removes it,
    // it is kept aside.
    HistoryWriter(StoreFile file, bool keepAsideFirst);
    ~HistoryWriter(); // carries out the waiting request first

    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    void save(HistoryFile copy);
    void erase();
    // Encodes the history as loaded, writing nothing, so that the first save encodes only what
    // is new since; ignored when a request is already waiting.
    void prime(HistoryFile copy);
    // Returns once every request given so far has been carried out (or has failed).
    void wait();

private:
    struct Request {
        enum class Kind { save, erase, prime } kind;
        HistoryFile history;
    };

    void run();
    void carryOut(const Request& request);

    const StoreFile file;
    bool keepAside; // only touched by the writer thread after construction
    HistoryEncoder encoder; // likewise

    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Request> waiting;
    bool busy = false;
    bool stopping = false;
    std::thread thread; // last, so it starts after everything it uses
};

} // namespace orvane
