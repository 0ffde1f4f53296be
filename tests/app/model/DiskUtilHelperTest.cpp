// The SMART helper against a stand-in udisks2 that this test serves on a private bus, given
// to the helper as its system bus; the helper's root is a small sysfs tree with one disk.
#include "app/model/DiskJobs.h"
#include "app/model/SMARTStatus.h"

#include "support/EventLoop.h"
#include "support/FakeBus.h"
#include "support/PrivateSessionBus.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using InterfaceMap = QMap<QString, QVariantMap>;
using ObjectMap = QMap<QDBusObjectPath, InterfaceMap>;
// The macro belongs at global scope and lets a QVariant carry these types. The aliases keep the
// commas of the template arguments from being read as separate macro arguments.
Q_DECLARE_METATYPE(InterfaceMap)
Q_DECLARE_METATYPE(ObjectMap)

namespace orvane {
namespace {

using test::waitUntil;

const QString udisksName = QStringLiteral("org.freedesktop.UDisks2");
// Used both as the block device's "Drive" value and as the drive's own key in the object map; the
// two must match for the drive to be found.
const QString drivePath = QStringLiteral("/org/freedesktop/UDisks2/drives/Disk_1");

// Answers GetManagedObjects with `objects`, or keeps the call unanswered when `silent`.
class FakeUdisks final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != "org.freedesktop.DBus.ObjectManager" || message.member() != "GetManagedObjects")
            return false;
        // Read on each call, as `objects` is, so a test can change either between two helper runs
        // without serving the object again.
        if (silent)
            unanswered.push_back(message);
        else
            connection.send(message.createReply(QVariant::fromValue(objects)));
        // True even when the call is left unanswered: false would tell QtDBus that the call was
        // not handled, and the caller could get an error instead of silence.
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    ObjectMap objects;
    bool silent = false;
    // Holds the calls left open, and lets a test prove that the helper really reached the service.
    std::vector<QDBusMessage> unanswered;
};

// `supported` sets both SmartSupported and SmartEnabled. An `updated` of 0 stands for a drive
// whose SMART data was never read. The C++ types matter, because each QVariant's type decides the
// D-Bus type sent.
QVariantMap ataProperties(bool supported, bool failing, qulonglong updated)
{
    return {{"SmartSupported", supported}, {"SmartEnabled", supported}, {"SmartFailing", failing}, {"SmartUpdated", updated}};
}

// Works on its own copy of the map, as `with` does, so a case can vary one property of an
// otherwise complete set.
QVariantMap without(QVariantMap properties, const QString& name)
{
    properties.remove(name);
    return properties;
}

QVariantMap with(QVariantMap properties, const QString& name, const QVariant& value)
{
    properties.insert(name, value);
    return properties;
}

// The whole-disk block of the tree's disk (and one of another disk) pointing at the drive.
ObjectMap udisksObjects(const InterfaceMap& driveInterfaces)
{
    // The device number is what links a block object to the disk in the sysfs tree; the object's
    // path plays no part in the values set here.
    const auto block = [](unsigned major, unsigned minor, const QString& drive) {
        return InterfaceMap{{"org.freedesktop.UDisks2.Block",
                             {{"DeviceNumber", qulonglong(makedev(major, minor))}, {"Drive", QVariant::fromValue(QDBusObjectPath(drive))}}}};
    };
    // The chain to follow is device 254:0, then its block's "Drive", then the interfaces at that
    // path. The second block, 11:0, points at "/", which is no drive in this map, so picking the
    // wrong block finds no SMART state.
    return {{QDBusObjectPath("/org/freedesktop/UDisks2/block_devices/vda"), block(254, 0, drivePath)},
            {QDBusObjectPath("/org/freedesktop/UDisks2/block_devices/sr0"), block(11, 0, "/")},
            {QDBusObjectPath(drivePath), driveInterfaces}};
}

class DiskUtilHelperTest : public ::testing::Test {
protected:
    // QtDBus can only marshal these nested maps once they are registered, so this runs before a
    // test sends its first reply.
    static void SetUpTestSuite()
    {
        qDBusRegisterMetaType<InterfaceMap>();
        qDBusRegisterMetaType<ObjectMap>();
    }

    void SetUp() override
    {
        if (!test::PrivateSessionBus::available())
            GTEST_SKIP() << "dbus-daemon is not installed";
        address = bus.start();
        ASSERT_FALSE(address.isEmpty());
        server = bus.connect("orvane-test-udisks");
        ASSERT_TRUE(server->isConnected());
        const std::string disk = "/sys/devices/pci0000:00/0000:00:04.0/virtio1/block/vda";
        // The same 254:0 appears here, in the mountinfo line for "/" and in udisksObjects. All
        // three must agree, or the helper cannot get from the root mount to the drive.
        tree.write(disk + "/dev", "254:0\n");
        // Three steps up from /sys/class/block lead to the top of the tree, so the relative link
        // stays inside it wherever the temporary directory lies.
        tree.link("/sys/class/block/vda", "../../.." + disk);
        tree.write("/proc/self/mountinfo", "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n");
    }

    void serve(const InterfaceMap& driveInterfaces)
    {
        // Filled before the name is taken, so a helper that finds the service also finds its
        // objects.
        fake.objects = udisksObjects(driveInterfaces);
        ASSERT_TRUE(test::serve(*server, "/org/freedesktop/UDisks2", udisksName, fake));
    }

    // Keeps the test's environment and overrides only the tree and the bus address. The address is
    // a parameter so that one test can point each helper at a different bus.
    QProcessEnvironment helperEnvironment(const QString& busAddress) const
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ORVANE_SYSROOT", QString::fromStdString(tree.root().base.string()));
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", busAddress);
        return environment;
    }

    // What the helper prints, with the event loop turning so the stand-in can answer.
    QString runHelper()
    {
        QProcess helper;
        helper.setProcessEnvironment(helperEnvironment(address));
        helper.start(ORVANE_DISKUTIL_PATH, {"info", "/"});
        // Ten seconds is well over the helper's own 3 s limit, so running out of time here means
        // that the helper did not keep to it.
        EXPECT_TRUE(waitUntil([&] { return helper.state() == QProcess::NotRunning; }, 10000));
        return QString::fromUtf8(helper.readAllStandardOutput());
    }

    test::PrivateSessionBus bus;
    QString address;
    std::unique_ptr<QDBusConnection> server;
    FakeUdisks fake; // outlives the connection it is served on
    test::TempTree tree;
};

// An empty `printed` means that the helper must stay silent rather than guess. Verified and
// Failing need a SmartUpdated other than 0, and 1 is enough, while Not Supported is printed even
// with 0.
TEST_F(DiskUtilHelperTest, PrintsTheStateUdisksReportsForTheRootDisk)
{
    struct Case {
        const char* name;
        InterfaceMap drive;
        QString printed;
    };
    const QVariantMap driveOnly{{"Model", "QEMU HARDDISK"}};
    // A named QStringList, so that the empty list is sent as an array of strings and counts as "no
    // warnings"; the last case sends a number in its place.
    const QStringList noWarnings;
    const Case cases[] = {
        {"healthy", {{"org.freedesktop.UDisks2.Drive", driveOnly}, {"org.freedesktop.UDisks2.Drive.Ata", ataProperties(true, false, 1700000000)}},
         "SMART Status: Verified\n"},
        {"failing", {{"org.freedesktop.UDisks2.Drive.Ata", ataProperties(true, true, 1700000000)}}, "SMART Status: Failing\n"},
        {"unsupported", {{"org.freedesktop.UDisks2.Drive.Ata", ataProperties(false, false, 0)}}, "SMART Status: Not Supported\n"},
        {"never read", {{"org.freedesktop.UDisks2.Drive.Ata", ataProperties(true, false, 0)}}, ""},
        {"no Drive.Ata", {{"org.freedesktop.UDisks2.Drive", driveOnly}}, ""},
        {"nvme", {{"org.freedesktop.UDisks2.NVMe.Controller", {{"SmartCriticalWarning", noWarnings}, {"SmartUpdated", qulonglong(1700000000)}}}},
         "SMART Status: Verified\n"},
        {"nvme warning", {{"org.freedesktop.UDisks2.NVMe.Controller", {{"SmartCriticalWarning", QStringList{"spare"}}, {"SmartUpdated", qulonglong(1)}}}},
         "SMART Status: Failing\n"},
        // A reply that leaves a verdict's property out, or sends it as another type, tells nothing.
        {"no SmartFailing", {{"org.freedesktop.UDisks2.Drive.Ata", without(ataProperties(true, false, 1700000000), "SmartFailing")}}, ""},
        {"no SmartSupported", {{"org.freedesktop.UDisks2.Drive.Ata", without(ataProperties(false, false, 0), "SmartSupported")}}, ""},
        {"SmartFailing a text",
         {{"org.freedesktop.UDisks2.Drive.Ata", with(ataProperties(true, false, 1700000000), "SmartFailing", QString("false"))}}, ""},
        {"SmartSupported a number",
         {{"org.freedesktop.UDisks2.Drive.Ata", with(ataProperties(false, false, 0), "SmartSupported", 0)}}, ""},
        {"SmartFailing a number",
         {{"org.freedesktop.UDisks2.Drive.Ata", with(ataProperties(true, false, 1700000000), "SmartFailing", uint(0))}}, ""},
        {"nvme warnings a number",
         {{"org.freedesktop.UDisks2.NVMe.Controller", {{"SmartCriticalWarning", uint(0)}, {"SmartUpdated", qulonglong(1700000000)}}}}, ""},
    };
    // Served once, because the name is taken for the whole test; the loop only swaps the objects
    // that the next call will read.
    ASSERT_TRUE(test::serve(*server, "/org/freedesktop/UDisks2", udisksName, fake));
    for (const auto& c : cases) {
        fake.objects = udisksObjects(c.drive);
        EXPECT_EQ(runHelper().toStdString(), c.printed.toStdString()) << c.name;
    }
}

TEST_F(DiskUtilHelperTest, PrintsNothingWithoutTheServiceOrTheBus)
{
    EXPECT_EQ(runHelper(), "");
    // The first run had a bus on which nobody owned the udisks name; this address names a socket
    // that does not exist, so connecting itself fails.
    address = "unix:path=" + QString::fromStdString(tree.root().at("/no-bus").string());
    EXPECT_EQ(runHelper(), "");
}

TEST_F(DiskUtilHelperTest, GivesUpOnAReplyThatNeverComes)
{
    fake.silent = true;
    serve({{"org.freedesktop.UDisks2.Drive.Ata", ataProperties(true, false, 1700000000)}});
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(runHelper(), "");
    // One open call shows that the helper found the service and asked, so the empty output comes
    // from giving up on the reply and not from a missing service.
    EXPECT_EQ(fake.unanswered.size(), 1u);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(DiskUtilHelperTest, GivesUpOnABusThatNeverAnswersWithinItsLimit)
{
    struct HungBus {
        std::string name;
        QString address;
    };
    std::vector<HungBus> hung;
    std::vector<std::unique_ptr<test::FakeBus>> fakes;
    const auto fake = [&](test::BusKind kind, const std::string& name, bool fullQueue) {
        // Numbered by the fakes made so far, giving /bus-0, /bus-1 and so on, since each needs its
        // own socket path.
        const auto path = tree.root().at("/bus-" + std::to_string(fakes.size())).string();
        fakes.push_back(std::make_unique<test::FakeBus>(path, kind, fullQueue ? 0 : 16));
        EXPECT_TRUE(fakes.back()->start().listening()) << name;
        // With a backlog of 0 and the queue filled beforehand, a helper is held up while
        // connecting, earlier than on the buses that take the connection and then say nothing.
        if (fullQueue)
            fakes.back()->fillQueue();
        hung.push_back({name, QString::fromStdString(fakes.back()->address())});
    };
    for (const auto& stalled : test::stalledBuses)
        fake(stalled.kind, stalled.name, false);
    fake(test::BusKind::unaccepted, "has stopped taking connections (a full queue)", true);
    fake(test::BusKind::hangsUp, "hangs up", false);
    fake(test::BusKind::rejects, "rejects the login", false);
    test::PrivateSessionBus stopped; // killed, stopped or not, when it goes
    hung.push_back({"a stopped bus daemon", stopped.start()});
    ASSERT_FALSE(hung.back().address.isEmpty());
    // Paused only after start has returned an address, which needs a running daemon. The stopped
    // process keeps its listening socket, so a helper can connect but gets no answer.
    stopped.pause();

    // All at once: each may take the whole limit.
    std::vector<std::unique_ptr<QProcess>> helpers;
    QElapsedTimer timer;
    timer.start();
    for (const auto& bus : hung) {
        helpers.push_back(std::make_unique<QProcess>());
        helpers.back()->setProcessEnvironment(helperEnvironment(bus.address));
        helpers.back()->start(ORVANE_DISKUTIL_PATH, {"info", "/"});
    }
    // -1 marks a helper still running. The time is set only while the entry is negative, so later
    // polls don't overwrite the moment its end was first seen.
    std::vector<qint64> ended(helpers.size(), -1);
    waitUntil([&] {
        for (size_t i = 0; i < helpers.size(); ++i)
            if (ended[i] < 0 && helpers[i]->state() == QProcess::NotRunning)
                ended[i] = timer.elapsed();
        return std::count(ended.begin(), ended.end(), -1) == 0;
    });
    for (size_t i = 0; i < helpers.size(); ++i) {
        // Needed besides the upper limit: a helper that never ended keeps its -1, which would pass
        // the "less than 5000" check.
        EXPECT_GE(ended[i], 0) << hung[i].name;
        EXPECT_LT(ended[i], 5000) << hung[i].name; // the 3 s limit, with room for a sanitizer build's start and exit
        EXPECT_EQ(helpers[i]->readAllStandardOutput(), "") << hung[i].name;
    }
}

TEST_F(DiskUtilHelperTest, ThePageReadsTheStatusThroughTheHelper)
{
    serve({{"org.freedesktop.UDisks2.Drive.Ata", ataProperties(true, false, 1700000000)}});
    // The runner is given no environment of its own, so both variables are set in this process for
    // the helper to inherit, and restored when the test ends.
    const test::ScopedEnv sysRoot("ORVANE_SYSROOT", tree.root().base.string());
    const test::ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", address.toStdString());
    SMARTRead read([] {
        sys::SpawnProcessRunner runner(smartReadTimeLimit);
        return readSMARTStatus(runner, ORVANE_DISKUTIL_PATH);
    });
    QString status;
    QObject::connect(&read, &SMARTRead::statusRead, [&](const QString& read) { status = read; });
    read.start();
    EXPECT_TRUE(waitUntil([&] { return !status.isEmpty(); }));
    // Only the verdict reaches the page: the helper prints "SMART Status: Verified" and the prefix
    // is dropped on the way.
    EXPECT_EQ(status, "Verified");
}

} // namespace
} // namespace orvane
