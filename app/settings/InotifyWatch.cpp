/*
 * Turns the kernel's events for a folder into calls about one file name in it. Once watch has
 * succeeded, a socket notifier on the event loop calls drainEvents, which empties the queue and
 * reports at most once each time, however many events matched.
 */
#include "app/settings/InotifyWatch.h"

#include <array>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace orvane {

InotifyWatch::InotifyWatch()
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

bool InotifyWatch::watch(const std::filesystem::path& folder, const std::string& name,
                         std::function<void()> onChange)
{
    // An existing notifier means a watch is already set: a second call is refused and leaves the
    // first as it is.
    if (!fd_ || notifier_)
        return false;
    if (::inotify_add_watch(fd_.get(), folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE) < 0)
        return false;
    name_ = name;
    onChange_ = std::move(onChange);
    notifier_ = std::make_unique<QSocketNotifier>(fd_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { drainEvents(); });
    return true;
}

void InotifyWatch::drainEvents()
{
    alignas(inotify_event) std::array<char, 8192> buffer;
    bool ours = false;
    for (;;) {
        const ssize_t length = ::read(fd_.get(), buffer.data(), buffer.size());
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + offset, sizeof event);
            const char* eventName = buffer.data() + offset + sizeof event;
            // A lost event could have been ours, so an overflow counts as a change.
            if ((event.len > 0 && name_ == eventName) || (event.mask & IN_Q_OVERFLOW))
                ours = true;
            // An event is a header followed by len bytes of padded name: a header of 16 bytes and
            // a name of 16 put the next event 32 bytes on.
            offset += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    if (ours && onChange_)
        onChange_();
}

} // namespace orvane
