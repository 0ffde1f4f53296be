// The disk page, headless, from fixed readings, with its SMART read and folder scan on fakes.
#include "app/monitor/pages/DiskDetail.h"
#include "app/monitor/pages/DiskRows.h"
#include "app/text/TextChoicesScope.h"
#include "app/widgets/BusySpinner.h"
#include "app/widgets/ElidedLabel.h"
#include "PageTest.h"
#include "support/EventLoop.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <memory>

namespace orvane {
namespace {

using test::waitUntil;

// A folder scan the test finishes by hand; it also ends when told to stop.
struct HeldScan {
    BigFolderScan::Find find()
    {
        // The closure takes its own copy of the shared pointer, so the state outlives both the
        // page and the fixture if a scan is still winding down when they go. The loop must run off
        // the test's thread, as it blocks until the test sets a flag.
        return [state = state](const std::atomic<bool>& stop) -> std::optional<std::vector<BigFolder>> {
            ++state->started;
            while (!state->release && !stop)
                QThread::msleep(2);
            // Written on either way out, so a scan that is released puts it back to false. It has
            // to come before the return, because a test waits on it to learn that the scan saw the
            // stop.
            state->sawStop = bool(stop);
            if (stop)
                return std::nullopt;
            // Each release ends one scan only: clearing it here makes the next scan hold again. A
            // stopped scan returns earlier and leaves the flag as it was.
            state->release = false;
            return state->result;
        };
    }
    struct State {
        std::atomic<int> started{0};
        std::atomic<bool> release{false};
        std::atomic<bool> sawStop{false};
        // A plain vector without a lock. The order keeps it whole: finishScan fills it before it
        // sets release, and the scan reads it only after it has seen release.
        std::vector<BigFolder> result;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

class DiskPageTest : public test::PageTest {
protected:
    void SetUp() override
    {
        // The expected bars follow from these numbers, in thousandths used: (500 - 120) / 500
        // gives 760 for the first volume, and (1000 - 99) / 1000 gives 901 for the second.
        bench.feed.snapshot.disk = {
            .volumes = {{.name = "Debian", .path = "/", .total = 500'000'000'000, .free = 120'000'000'000, .isBoot = true},
                        {.name = "STICK", .path = "/media/u/STICK", .total = 1000, .free = 99, .isBoot = false}},
            .readPerSec = 2'000'000,
            .writePerSec = 0};
    }
    DiskDetail& openDisk()
    {
        auto disk = std::make_unique<DiskDetail>(
            bench.context(), DiskPageJobs{.findFolders = scan.find(), .readSMART = [this] {
                                              // Runs on another thread and reaches the fixture
                                              // through this, so smartHeld must be false again
                                              // before a test ends, or the read never returns. The
                                              // count goes up before the wait, which lets a test
                                              // see a read that has begun but not answered.
                                              ++smartReads;
                                              while (smartHeld)
                                                  QThread::msleep(2);
                                              return smartAnswer;
                                          }});
        page = std::move(disk);
        page->resize(680, 900);
        // Fills the page from the snapshot but does not make it live. Tests that want the SMART
        // read call setLive(true) themselves.
        page->refresh();
        return static_cast<DiskDetail&>(*page);
    }
    // The cast holds only after openDisk, which is what puts a DiskDetail into page.
    DiskDetail& disk() const { return static_cast<DiskDetail&>(*page); }
    QStringList volumeRows() const { return page->findChild<VolumeList*>()->shownRows(); }
    QStringList folderRows() const { return page->findChild<FolderList*>()->shownRows(); }
    QPushButton* scanButton() const { return shown<QPushButton>("bigFolders.scan"); }
    void finishScan(std::vector<BigFolder> result)
    {
        scan.state->result = std::move(result);
        scan.state->release = true;
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on with
        // its next line.
        ASSERT_TRUE(waitUntil([this] { return !disk().scanning(); }));
    }
    // The last row of the volumes card.
    QString lastVolumesRow() const
    {
        // Goes through all the rows and keeps the last one not hidden. isVisibleTo asks about
        // visibility relative to the page, so it works though most tests never show the page on
        // screen. With no visible row the result is a null string.
        QString last;
        for (const KV* kv : page->findChild<Card*>("volumes")->findChildren<KV*>())
            if (kv->isVisibleTo(page.get()))
                last = kv->key();
        return last;
    }

    HeldScan scan;
    std::atomic<int> smartReads{0};
    std::atomic<bool> smartHeld{false}; // the disk service keeps silent until cleared
    // Not atomic, so a test changes it before setLive(true) can start a read.
    std::optional<QString> smartAnswer = QStringLiteral("Verified");
};

TEST(DiskRowsTest, BarsTurnOrangeOnlyPastNinetyPercent)
{
    const QColor accent(0, 122, 255);
    struct Case {
        int64_t total, free;
        int bar;
        bool orange;
    };
    // The limit itself stays in the accent colour: 100 free of 1000 is 900 thousandths, exactly
    // ninety percent, while 99 free is 901 and turns orange. A zero or negative total gives an
    // empty bar instead of a division.
    for (const Case& c : {Case{1000, 100, 900, false}, Case{1000, 99, 901, true}, Case{0, 0, 0, false},
                          Case{-5, 0, 0, false}, Case{1000, 0, 1000, true}}) {
        const VolumeInfo volume{.name = "v", .path = "/v", .total = c.total, .free = c.free, .isBoot = false};
        VolumeList list;
        list.setVolumes({volume});
        // A shown row reads name|text|bar, so section 2 is the bar in thousandths.
        EXPECT_EQ(list.shownRows().front().section(u'|', 2).toInt(), c.bar) << c.total << " " << c.free;
        EXPECT_EQ(volumeBarColor(volume, accent) != accent, c.orange) << c.total << " " << c.free;
    }
}

TEST_F(DiskPageTest, VolumesRatesAndSMARTInEnglish)
{
    test::TextChoicesScope english(test::english());
    openDisk();
    EXPECT_EQ(cardTitles(), (QStringList{"Volumes", "What takes space"}));
    EXPECT_EQ(volumeRows(), (QStringList{"Debian|120 GB free / 500 GB|760", "STICK|99 bytes free / 1 KB|901"}));
    EXPECT_EQ(row("Read"), "2.0 MB/s");
    EXPECT_EQ(row("Write"), "0 B/s");
    EXPECT_EQ(lastVolumesRow(), "Write") << "no SMART row before the status is known";
    EXPECT_EQ(smartReads, 0) << "a page nobody sees asks nothing";

    page->setLive(true);
    ASSERT_TRUE(waitUntil([this] { return disk().smart().has_value(); }));
    EXPECT_EQ(row("SMART status"), "Verified");
    EXPECT_EQ(lastVolumesRow(), "SMART status");
    page->setLive(false);
    page->setLive(true);
    // Gives a second read, if the return to live had queued one, time to start before the count is
    // checked.
    test::settle();
    EXPECT_EQ(smartReads, 1) << "read once per page";

    bench.feed.snapshot.disk.volumes.clear();
    republish();
    EXPECT_TRUE(volumeRows().isEmpty());
    EXPECT_EQ(row("Read"), "2.0 MB/s") << "a reading without volumes keeps its rates";
}

TEST_F(DiskPageTest, NoSMARTStatusLeavesTheRowHidden)
{
    smartAnswer.reset();
    openDisk();
    page->setLive(true);
    // Waits on the count of reads, since a status that never comes can't be waited for. The settle
    // after it leaves time for the empty answer to reach the page.
    ASSERT_TRUE(waitUntil([this] { return smartReads == 1; }));
    test::settle();
    EXPECT_FALSE(disk().smart().has_value());
    EXPECT_EQ(shown<KV>("smart"), nullptr);
}

TEST_F(DiskPageTest, VisitsWhileTheSMARTReadRunsShareItAndAScanStartsAtOnce)
{
    test::TextChoicesScope english(test::english());
    smartHeld = true;
    // Each openDisk destroys the page before it while the one read is still held. Fifteen visits
    // must join that read rather than start their own, or blocked reads would pile up and keep the
    // scan waiting.
    for (int visit = 0; visit < 15; ++visit) {
        openDisk();
        page->setLive(true);
        test::runEventsFor(5);
    }
    disk().startScan();
    EXPECT_TRUE(waitUntil([this] { return scan.state->started == 1; }, 1000)) << "the scan waits behind SMART reads";
    EXPECT_EQ(smartReads, 1);
    // Lets the shared read finish. The last page gets the answer although the read began on the
    // first visit.
    smartHeld = false;
    ASSERT_TRUE(waitUntil([this] { return disk().smart().has_value(); }));
    EXPECT_EQ(row("SMART status"), "Verified");
    EXPECT_EQ(smartReads, 1);
    finishScan({});
}

TEST_F(DiskPageTest, SMARTTextIsOneLine)
{
    // U+2028 is a line separator and would break the row in two, so it is expected back as the
    // replacement character. The angle brackets stay as plain text.
    smartAnswer = QStringLiteral("Verified\u2028<b>x</b>");
    openDisk();
    page->setLive(true);
    ASSERT_TRUE(waitUntil([this] { return disk().smart().has_value(); }));
    EXPECT_EQ(*disk().smart(), QStringLiteral("Verified\uFFFD<b>x</b>"));
}

TEST_F(DiskPageTest, ScanStatesInEnglish)
{
    test::TextChoicesScope english(test::english());
    openDisk();
    EXPECT_EQ(scanButton()->text(), "Find folders over 5 GB");
    EXPECT_EQ(shown<QLabel>("bigFolders.note")->text().left(28), "Only your app data folders (");
    EXPECT_EQ(shown<QLabel>("bigFolders.none"), nullptr) << "never scanned: neither rows nor the none text";
    EXPECT_TRUE(folderRows().isEmpty());
    EXPECT_EQ(shown<BusySpinner>("scanning"), nullptr);

    scanButton()->click();
    // True straight after the click, with no events run in between. The fake holds the scan, so
    // the busy state can't pass before these checks.
    EXPECT_TRUE(disk().scanning());
    EXPECT_FALSE(scanButton()->isEnabled());
    EXPECT_NE(shown<BusySpinner>("scanning"), nullptr);
    disk().startScan(); // a second start while one runs does nothing
    finishScan({});
    EXPECT_EQ(scan.state->started, 1);
    EXPECT_TRUE(scanButton()->isEnabled());
    EXPECT_EQ(shown<BusySpinner>("scanning"), nullptr);
    EXPECT_EQ(shown<QLabel>("bigFolders.none")->text(), "No folders over 5 GB in your app data");

    scanButton()->click();
    finishScan({{.path = "/home/u/.cache/big", .size = 7'000'000'000}, {.path = "/home/u/.config/x", .size = 5'000'000'000}});
    EXPECT_EQ(folderRows(), (QStringList{"/home/u/.cache/big|7 GB", "/home/u/.config/x|5 GB"}));
    EXPECT_EQ(shown<QLabel>("bigFolders.none"), nullptr);

    scanButton()->click();
    EXPECT_EQ(folderRows().size(), 2) << "the rows of the previous scan stay while the next runs";
    finishScan({{.path = "/home/u/.cache/only", .size = 6'000'000'000}});
    EXPECT_EQ(folderRows(), QStringList{"/home/u/.cache/only|6 GB"});

    shown<QPushButton>("a.openStorage")->click();
    EXPECT_EQ(shown<QPushButton>("a.openStorage")->text(), "Free up space…");
    EXPECT_EQ(bench.desktop.calls, QStringList{"url x-apple.systempreferences:com.apple.settings.Storage"});
}

TEST_F(DiskPageTest, AFolderThatIsNotUTF8IsShownReplacedAndRevealedByItsBytes)
{
    openDisk();
    disk().startScan();
    // The byte E9 followed by a space is not valid UTF-8, so the row shows a replacement
    // character, and the newline becomes one too. The link must still lead to the real folder, so
    // it carries the raw bytes as %E9, %20 and %0A.
    finishScan({{.path = "/home/u/.cache/caf\xE9 \n", .size = 5'000'000'000}});
    EXPECT_EQ(folderRows(), QStringList{QStringLiteral("/home/u/.cache/caf\uFFFD \uFFFD|5 GB")});
    page->findChild<QWidget*>("folder0")->findChild<QToolButton*>("reveal")->click();
    EXPECT_EQ(bench.desktop.calls, QStringList{"url file:///home/u/.cache/caf%E9%20%0A"});
}

TEST_F(DiskPageTest, LeavingThePageStopsItsScanAndTheNextPageStartsOver)
{
    test::TextChoicesScope russian(test::russian());
    openDisk();
    disk().startScan();
    ASSERT_TRUE(waitUntil([this] { return scan.state->started == 1; }));
    // Destroys the page in the middle of a scan. Nothing has set release, so only the stop flag
    // can end the loop.
    page.reset();
    EXPECT_TRUE(waitUntil([this] { return scan.state->sawStop.load(); })) << "the walk is told to stop";

    openDisk();
    EXPECT_FALSE(disk().scanning());
    // No value means never scanned, which differs from an empty list: that one shows the text
    // about no folders.
    EXPECT_FALSE(disk().folders().has_value());
    EXPECT_TRUE(scanButton()->isEnabled());
    EXPECT_EQ(cardTitles(), (QStringList{"Тома", "Что занимает место"}));
    EXPECT_EQ(scanButton()->text(), "Найти папки больше 5 ГБ");
    EXPECT_EQ(shown<QPushButton>("a.openStorage")->text(), "Освободить место…");
    EXPECT_EQ(volumeRows().front(), "Debian|свободно 120 ГБ / 500 ГБ|760");
    EXPECT_EQ(row("Чтение"), "2,0 МБ/с");
    disk().startScan();
    finishScan({});
    EXPECT_EQ(shown<QLabel>("bigFolders.none")->text(), "В данных приложений нет папок больше 5 ГБ");
}

TEST_F(DiskPageTest, ALongPathGivesWayInItsMiddleAtTheSmallestWidthInRussian)
{
    test::TextChoicesScope russian(test::russian());
    openDisk();
    page->resize(490, 700); // the page's share of the smallest window
    page->show();
    page->setLive(true);
    const std::string path = "/home/someone/.var/app/org.example.SomeApplication/cache/a folder whose name is "
                             "long and not UTF-8 \xE9/tail";
    disk().startScan();
    finishScan({{.path = path, .size = 12'345'678'901}});
    disk().startScan(); // the rows stay while the next scan runs
    ASSERT_TRUE(waitUntil([this] { return disk().smart().has_value(); }));
    test::settle();
    // The picture is written only when the variable names a folder; unset, it reads as an empty
    // string and the step is skipped.
    const QString folder = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (!folder.isEmpty())
        page->grab().save(folder + QStringLiteral("/disk-scanning-ru-490.png"));

    auto* line = page->findChild<QWidget*>("folder0");
    auto* shownPath = line->findChild<ElidedLabel*>();
    const QString drawn = shownPath->shownText();
    EXPECT_TRUE(drawn.startsWith("/home/") && drawn.endsWith("/tail") && drawn.contains(u'…')) << drawn.toStdString();
    auto* reveal = line->findChild<QToolButton*>("reveal");
    // Maps the button's right edge into the page's coordinates, because its own position is
    // relative to its row.
    EXPECT_LE(reveal->mapTo(page.get(), QPoint(reveal->width(), 0)).x(), page->width()) << "the button stays inside";
    EXPECT_NE(shown<BusySpinner>("scanning"), nullptr);
    const int step = shown<BusySpinner>("scanning")->step();
    republish();
    EXPECT_NE(shown<BusySpinner>("scanning")->step(), step) << "the mark moves at each publish";
    EXPECT_EQ(row("Состояние SMART"), "Verified");
    // Releases the second scan without a new result: find returned a copy, so the same folder is
    // still in the state.
    scan.state->release = true;
    ASSERT_TRUE(waitUntil([this] { return !disk().scanning(); }));
}

} // namespace
} // namespace orvane
