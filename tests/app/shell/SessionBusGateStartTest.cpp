// The gate as the program makes it: on the main thread, before the application object, which
// each test here makes itself; so this program has an entry of its own.
#include "app/shell/SessionBusGate.h"

#include "support/FakeBus.h"
#include "support/HeardDiagnostics.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace orvane {
namespace {

using namespace std::chrono_literals;

QStringList& qtMessages()
{
    static QStringList heard;
    return heard;
}

void hearQt(QtMsgType, const QMessageLogContext&, const QString& message)
{
    qtMessages().append(message);
}

// Qt's connect still waits in the kernel when the application object is made, on a bus whose
// queue is full: the thread that makes it is Qt's main thread all the same.
TEST(SessionBusGateStartTest, TheApplicationIsOnQtsMainThreadWhileTheAttemptStillRuns)
{
    test::TempTree runtime;
    std::optional<test::FakeBus> bus(std::in_place, runtime.root().at("/bus").string(), test::BusKind::firstAcceptedOnly);
    ASSERT_TRUE(bus->start().listening());
    const test::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus->address());
    const test::HeardDiagnostics log;
    const SessionBusGate gate(1s); // long enough for the check to pass on a loaded machine
    ASSERT_EQ(log.count(diag::Area::desktop, diag::Severity::warning, "could not be ended"), 1U);

    qInstallMessageHandler(hearQt);
    int argc = 1;
    char name[] = "gate_start_tests";
    char* argv[] = {name, nullptr};
    {
        const QApplication app(argc, argv);
        EXPECT_EQ(QThread::currentThread(), app.thread());
        bus.reset(); // the connect fails now, and the attempt ends while the application lives
    }
    qInstallMessageHandler(nullptr);
    EXPECT_FALSE(qtMessages().join(u'\n').contains(QStringLiteral("not created in the main() thread")))
        << qtMessages().join(u'\n').toStdString();
}

} // namespace
} // namespace orvane

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
