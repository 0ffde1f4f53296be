#pragma once

#include "core/linux/FileDescriptor.h"

#include <QObject>

class QSocketNotifier;

namespace orvane {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread: the handler only
// writes a byte into a pipe, whose reading end the event loop watches.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False when the pipe could not be made; the signals then keep their default action.
    bool installed() const { return notifier_ != nullptr; }

signals:
    void quitRequested();

private:
    void drain();

    sys::FileDescriptor reading_;
    sys::FileDescriptor writing_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace orvane
