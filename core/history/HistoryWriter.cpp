/*
 * Passes work from the calling thread to one background thread through a single slot guarded by a
 * mutex. Callers fill the slot and return, while run empties it and has carryOut do the encoding
 * and file work with the mutex released. One condition variable serves both directions: it wakes
 * the thread for new work, and wakes wait once the slot is empty and nothing is in progress.
 */
#include "core/history/HistoryWriter.h"

#include "core/diagnostics/Diagnostics.h"
#include "core/history/HistoryFileFormat.h"

namespace orvane {

HistoryWriter::HistoryWriter(StoreFile file, bool keepAsideFirst)
    : file(std::move(file)), keepAside(keepAsideFirst), thread([this] { run(); })
{
}

HistoryWriter::~HistoryWriter()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    thread.join();
}

void HistoryWriter::save(HistoryFile copy)
{
    {
        std::lock_guard lock(mutex);
        waiting = Request{Request::Kind::save, std::move(copy)};
    }
    changed.notify_all();
}

void HistoryWriter::erase()
{
    {
        std::lock_guard lock(mutex);
        waiting = Request{Request::Kind::erase, {}};
    }
    changed.notify_all();
}

void HistoryWriter::prime(HistoryFile copy)
{
    {
        std::lock_guard lock(mutex);
        // A prime only warms the encoder, so it must not push out a waiting save or erase.
        if (waiting)
            return;
        waiting = Request{Request::Kind::prime, std::move(copy)};
    }
    changed.notify_all();
}

void HistoryWriter::wait()
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return !waiting && !busy; });
}

void HistoryWriter::run()
{
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [this] { return waiting || stopping; });
        // Empty here means stopping is set, so a request left at shutdown is still carried out
        // before the thread ends.
        if (!waiting)
            return;
        const Request request = std::move(*waiting);
        waiting.reset();
        // Set before unlocking, because the slot is already empty: without it wait would return
        // while the file is still being written.
        busy = true;
        lock.unlock();
        try {
            carryOut(request);
        } catch (...) {
            // Out of memory while encoding: the save is skipped like any other write error.
        }
        lock.lock();
        busy = false;
        changed.notify_all();
    }
}

void HistoryWriter::carryOut(const Request& request)
{
    if (request.kind == Request::Kind::prime) {
        encoder.encode(request.history);
        return;
    }
    std::optional<HistoryEncoder::Pieces> text;
    if (request.kind == Request::Kind::save) {
        text = encoder.encode(request.history);
        if (!text)
            return;
    }
    // An unreadable file is never replaced before a copy of it is safe.
    if (keepAside) {
        if (!file.keepAside()) {
            diag::warnOnce(diag::Area::history, "keep aside " + file.path().string(),
                           file.path().string() + " cannot be kept aside: nothing is saved until it can be");
            return;
        }
        // Cleared only after the copy succeeded, so a failed attempt is made again at the next
        // save or erase.
        keepAside = false;
    }
    if (request.kind == Request::Kind::erase)
        file.remove();
    else if (file.write(*text) != Saved::written)
        diag::warnOnce(diag::Area::history, "save " + file.path().string(),
                       file.path().string() + " cannot be written: the history is kept in memory and saved again each minute");
}

} // namespace orvane
