#pragma once

#include "app/settings/FileWatch.h"

#include <QSocketNotifier>

#include <memory>

namespace orvane {

// FileWatch on inotify; the descriptor is watched by the main event loop.
class InotifyWatch : public FileWatch {
public:
    InotifyWatch();
    ~InotifyWatch() override;
    InotifyWatch(const InotifyWatch&) = delete;
    InotifyWatch& operator=(const InotifyWatch&) = delete;

    bool watch(const std::filesystem::path& folder, const std::string& name,
               std::function<void()> onChange) override;

private:
    void drainEvents();

    int fd_ = -1;
    std::string name_;
    std::function<void()> onChange_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace orvane
