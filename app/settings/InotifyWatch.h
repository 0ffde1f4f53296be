#pragma once

#include "app/settings/FileWatch.h"
#include "core/linux/FileDescriptor.h"

#include <QSocketNotifier>

#include <memory>

namespace orvane {

// FileWatch on inotify; the descriptor is watched by the main event loop.
class InotifyWatch : public FileWatch {
public:
    InotifyWatch();
    InotifyWatch(const InotifyWatch&) = delete;
    InotifyWatch& operator=(const InotifyWatch&) = delete;

    bool watch(const std::filesystem::path& folder, const std::string& name,
               std::function<void()> onChange) override;

private:
    void drainEvents();

    sys::FileDescriptor fd_; // declared first, so the notifier watching it goes before it closes
    std::string name_;
    std::function<void()> onChange_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace orvane
