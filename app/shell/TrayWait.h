#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace orvane {

// Waits for the desktop's tray, since the toolkit chooses how to talk to a tray once, when
// the first tray icon is made. Reports `trayReady` as soon as there is one; after the bounded
// wait it reports `trayMissing` once and keeps looking, less often.
class TrayWait : public QObject {
    Q_OBJECT

public:
    struct Timing {
        int pollMs = 200;
        int boundMs = 15000;
        int slowPollMs = 3000;
    };

    TrayWait(std::function<bool()> trayAvailable, Timing timing, QObject* parent = nullptr);
    TrayWait(std::function<bool()> trayAvailable, QObject* parent = nullptr);

    void start();

signals:
    void trayReady();
    void trayMissing();

private:
    void check();

    std::function<bool()> trayAvailable_;
    Timing timing_;
    QTimer poll_;
    int waitedMs_ = 0;
    bool reportedMissing_ = false;
};

} // namespace orvane
