/*
 * Carries termination signals into the event loop through a pipe: the handler writes, the notifier
 * wakes, and drain empties the pipe and emits.
 */
#include "app/shell/QuitSignals.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orvane {

namespace {

constexpr std::array quitSignals{SIGTERM, SIGINT, SIGHUP};
// The handler can reach no object, so it writes to the pipe by number; the object owns both ends.
int writingEnd = -1;

void onSignal(int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(writingEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    reading_.reset(pipeEnds[0]);
    writing_.reset(pipeEnds[1]);
    // Set before the handlers go in, so the first signal finds a valid descriptor.
    writingEnd = writing_.get();
    notifier_ = new QSocketNotifier(reading_.get(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::drain);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : quitSignals)
        ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!notifier_)
        return;
    // Default actions return before the members close the pipe, so no handler writes to a closed
    // number.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : quitSignals)
        ::sigaction(number, &action, nullptr);
    writingEnd = -1;
}

void QuitSignals::drain()
{
    char buffer[64];
    bool received = false;
    // The non-blocking read fails once the pipe is empty, which ends the loop; signals that
    // arrived together become one request.
    while (::read(reading_.get(), buffer, sizeof buffer) > 0)
        received = true;
    if (received)
        emit quitRequested();
}

} // namespace orvane
