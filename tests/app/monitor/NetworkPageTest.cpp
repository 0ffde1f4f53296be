// The network page, headless, from fixed readings.
#include "app/monitor/MonitorNav.h"
#include "app/monitor/MonitorTexts.h"
#include "app/monitor/MonitorView.h"
#include "app/monitor/blocks/KVList.h"
#include "app/monitor/blocks/Spark.h"
#include "app/monitor/pages/DiskDetail.h"
#include "app/monitor/pages/NetworkDetail.h"
#include "app/text/TextChoicesScope.h"
#include "app/widgets/BusySpinner.h"
#include "app/widgets/ElidedLabel.h"
#include "PageTest.h"

#include <QLabel>
#include <QPushButton>

#include <limits>

namespace orvane {
namespace {

// Checks the network page on two levels. Text helpers such as combinedRate and monthRows are
// called directly with chosen values, while the page is built from bench.feed and read back
// through its child widgets. A page test first changes the feed, then calls openNetwork(), or
// republish() if the page is already open, since both end in the refresh that brings new readings
// in. Tests that compare worded text hold a TextChoicesScope for as long as the page is in use.
// The last test leaves the network page and drives a MonitorView to see when its disk page starts
// asking.
class NetworkPageTest : public test::PageTest {
protected:
    void SetUp() override
    {
        // A starting state of being online; tests that need another overwrite it before opening.
        // The rates appear as "1.5 MB/s" and "200 B/s", so units step by 1000.
        bench.feed.snapshot.network = {.interface = "wlan0", .localIP = "192.168.1.20", .downPerSec = 1'500'000,
                                       .upPerSec = 200};
        bench.feed.label = QStringLiteral("Wi-Fi");
    }
    // The cast is unchecked and relies on makePage giving a NetworkDetail for this section. The
    // reference dies with the page at the next open().
    NetworkDetail& openNetwork() { return static_cast<NetworkDetail&>(open(MonSection::of(Module::network))); }

    // "name|rates" of each application row shown.
    QStringList appRows() const
    {
        QStringList rows;
        // The loop has no upper bound and ends at the first missing number, so row names must run
        // from app0 without a gap.
        for (int i = 0;; ++i) {
            const QWidget* line = page->findChild<QWidget*>(QStringLiteral("app%1").arg(i));
            if (!line)
                return rows;
            // Hidden rows stay in the widget tree and are stepped over. isVisibleTo(page) also
            // works while the page itself was never shown, where isVisible() would be false for
            // every row.
            if (line->isVisibleTo(page.get()))
                rows << line->findChild<ElidedLabel*>(QStringLiteral("name"))->text() + u'|'
                            + line->findChild<QLabel*>(QStringLiteral("rates"))->text();
        }
    }
    QString connection() const { return page->findChild<ElidedLabel*>("connection")->text(); }
    QStringList monthRowsShown() const { return page->findChild<KVList*>()->shownRows(); }
};

TEST(NetworkTextsTest, CombinedRateIsAsLongAsTheShorterSeries)
{
    // One series is a sample shorter, so the sum has min(60, 59) = 59 values of 1.5 + 2 = 3.5.
    // Both are constant, so this fixes the length and the sum but not which ends are paired.
    const std::vector<double> down(60, 1.5);
    const std::vector<double> up(59, 2);
    const auto sums = combinedRate(down, up);
    EXPECT_EQ(sums.size(), 59u);
    EXPECT_EQ(sums.front(), 3.5);
    EXPECT_TRUE(combinedRate({}, up).empty());
}

TEST(NetworkTextsTest, LatencyRoundsHalvesAway)
{
    // 12.5 must give 13, where rounding halves to even would give 12. A measured 0.4 reads "0 ms"
    // and stays distinct from the dash, which stands for both no value and NaN.
    const std::pair<std::optional<double>, QString> cases[] = {
        {12.5, "13 ms"}, {12.49, "12 ms"}, {0.4, "0 ms"}, {std::nullopt, "—"},
        {std::numeric_limits<double>::quiet_NaN(), "—"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(latencyText(ms), text) << text.toStdString();
}

TEST(NetworkTextsTest, ConnectionText)
{
    struct Case {
        std::string interface;
        QString label;
        std::optional<QString> ssid;
        QString english;
    };
    // An empty interface wins over label and network name. Without a network name the label stands
    // alone. A line break and a tab each become one U+FFFD, which keeps the text on one line.
    const Case cases[] = {
        {"", "Wi-Fi", QStringLiteral("Home"), "offline"},
        {"wlan0", "Wi-Fi", QStringLiteral("Home"), "Wi-Fi «Home»"},
        {"wg0", "VPN", QStringLiteral("Home"), "VPN «Home»"}, // the name whatever the kind
        {"eth0", "Ethernet", std::nullopt, "Ethernet"},
        {"wlan0", "Wi-Fi", QStringLiteral("Two\nlines\t"), "Wi-Fi «Two\uFFFDlines\uFFFD»"},
    };
    test::TextChoicesScope english(test::english());
    for (const Case& c : cases)
        EXPECT_EQ(connectionText(c.interface, c.label, c.ssid), c.english) << c.english.toStdString();
}

TEST(NetworkTextsTest, NewestSixMonthsFirst)
{
    test::TextChoicesScope english(test::english());
    std::map<std::string, MonthTraffic> monthly;
    // With July below there are nine months, so January and the two of 2025 drop out. The
    // zero-padded keys sort as text in date order, which the map relies on.
    for (const char* key : {"2025-11", "2025-12", "2026-01", "2026-02", "2026-03", "2026-04", "2026-05", "2026-06"})
        monthly[key] = {1000, 0};
    monthly["2026-07"] = {std::numeric_limits<uint64_t>::max(), 2'500'000'000};
    const auto rows = monthRows(monthly);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front().first, "2026-07");
    EXPECT_EQ(rows.back().first, "2026-02");
    EXPECT_EQ(rows.front().second, "↓ 9.22 EB  ↑ 2.5 GB")
        << "a count past the signed range shows as the largest signed count";
    EXPECT_EQ(rows.back().second, "↓ 1 KB  ↑ 0 bytes");
}

TEST_F(NetworkPageTest, OnlineThroughWifiInEnglish)
{
    test::TextChoicesScope english(test::english());
    bench.feed.ssid = QStringLiteral("Home");
    bench.feed.latencyMs = 12.5;
    // Each sum is 1000 + 24 = 1024, and there are 59 of them because the upload series is the
    // shorter.
    bench.feed.charts.down = std::vector<double>(60, 1000);
    bench.feed.charts.up = std::vector<double>(59, 24);
    bench.feed.setMonths({{"2026-06", {3'000'000'000, 40'000'000}}});
    openNetwork();
    EXPECT_EQ(cardTitles(), (QStringList{"Last minute", "Interface", "Traffic by app (last seconds)", "Traffic by month"}));
    EXPECT_EQ(page->findChild<Spark*>()->values(), std::vector<double>(59, 1024));
    EXPECT_EQ(page->findChild<Spark*>()->top(), 1024) << "a rate chart scales to its largest value";
    EXPECT_EQ(row("Download"), "1.5 MB/s");
    EXPECT_EQ(row("Upload"), "200 B/s");
    EXPECT_EQ(connection(), "Wi-Fi «Home»");
    EXPECT_EQ(row("Local IP"), "192.168.1.20");
    EXPECT_EQ(row("Ping to 1.1.1.1"), "13 ms");
    EXPECT_EQ(monthRowsShown(), QStringList{"2026-06|↓ 3 GB  ↑ 40 MB"});
    EXPECT_EQ(shown<QLabel>("noHistory"), nullptr);

    // The feed still holds 12.5 ms, so the row goes because of the setting and not for want of a
    // reading. With ping on, a missing reading shows a dash instead.
    bench.settings->setPing(false);
    republish();
    EXPECT_EQ(row("Ping to 1.1.1.1"), "<none>");
}

TEST_F(NetworkPageTest, AQuietMinuteLabelsEachMarkOnce)
{
    test::TextChoicesScope english(test::english());
    // The sums are 0.2, 0.7 and 0.4, all below 1, yet the axis still reaches 1 B/s. Its middle
    // mark at 0.5 gets an empty label.
    bench.feed.charts.down = {0.1, 0.4, 0.2};
    bench.feed.charts.up = {0.1, 0.3, 0.2};
    openNetwork();
    const Spark& spark = *page->findChild<Spark*>();
    QStringList labels;
    for (const double mark : spark.axis().marks())
        labels << spark.axis().label(mark);
    EXPECT_EQ(labels, (QStringList{"0 B/s", "", "1 B/s"})) << "0.5 B/s, written whole, would read as the top";
}

TEST_F(NetworkPageTest, PublicAddressOnRequest)
{
    test::TextChoicesScope english(test::english());
    openNetwork();
    auto* button = shown<QPushButton>("showExternal");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Show external IP");
    EXPECT_EQ(shown<QLabel>("externalIP"), nullptr);
    // No refresh comes between the two presses, so the button has to stay usable while no answer
    // has been published.
    button->click();
    button->click();
    EXPECT_EQ(bench.feed.lookups, 2) << "each press starts a lookup";

    // A dash counts as an answer too: it replaces the button just as an address does. The second
    // pass also changes the text on a page that already shows one.
    for (const QString& answer : {QStringLiteral("203.0.113.7"), QStringLiteral("—")}) {
        bench.feed.publicAddress = answer;
        republish();
        EXPECT_EQ(shown<QPushButton>("showExternal"), nullptr);
        auto* address = shown<QLabel>("externalIP");
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->text(), answer);
        // Plain text keeps an answer from outside from being read as markup.
        EXPECT_EQ(address->textFormat(), Qt::PlainText);
        EXPECT_TRUE(address->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
}

TEST_F(NetworkPageTest, OfflineInRussian)
{
    test::TextChoicesScope russian(test::russian());
    // The empty interface alone makes the page offline, although the fixture's label and the
    // network name below are still set.
    bench.feed.snapshot.network = {.interface = "", .localIP = "", .downPerSec = 0, .upPerSec = 0};
    bench.feed.ssid = QStringLiteral("Home"); // still known from before
    // The ping row stays, with a dash, because only the setting removes it.
    bench.feed.latencyMs.reset();
    // Without the helper, the per-application card shows its reason in place of both the rows and
    // the waiting mark.
    bench.feed.trafficHelper = false;
    openNetwork();
    EXPECT_EQ(cardTitles(), (QStringList{"Последняя минута", "Интерфейс", "Трафик по приложениям (последние секунды)",
                                         "Трафик по месяцам"}));
    EXPECT_EQ(connection(), "нет сети");
    EXPECT_EQ(row("Локальный IP"), "") << "the local address row stays offline";
    EXPECT_EQ(row("Пинг до 1.1.1.1"), "—");
    EXPECT_EQ(row("Загрузка"), "0 Б/с");
    EXPECT_EQ(shown<QPushButton>("showExternal")->text(), "Показать внешний IP");
    EXPECT_EQ(shown<QLabel>("perApp.store")->text(), "Недоступно в песочнице Flatpak или Snap.");
    EXPECT_EQ(shown<BusySpinner>("waiting"), nullptr);
    EXPECT_EQ(shown<QLabel>("noHistory")->text(), "История собирается раз в минуту — загляните чуть позже.");
    EXPECT_EQ(shown<KVList>(), nullptr);
    EXPECT_TRUE(page->findChild<Spark*>()->values().empty());
    // An empty chart keeps a top of 1, so its scale never has zero height.
    EXPECT_EQ(page->findChild<Spark*>()->top(), 1);
}

TEST_F(NetworkPageTest, TrafficByApplication)
{
    test::TextChoicesScope english(test::english());
    openNetwork();
    // Available, nothing measured yet: only the waiting mark, one step on at each publish.
    auto* waiting = shown<BusySpinner>("waiting");
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(shown<QLabel>("perApp.store"), nullptr);
    EXPECT_TRUE(appRows().isEmpty());
    page->show();
    const int step = waiting->step();
    republish();
    // The step wraps from 7 to 0, hence the modulo.
    EXPECT_EQ(waiting->step(), (step + 1) % 8);

    // Rates fall from 2000 to 1976, so the list arrives already in order and the test checks the
    // limit of ten rows, not sorting. The tenth, at 1991, still rounds to "2.0 KB/s".
    for (int i = 0; i < 25; ++i)
        bench.feed.traffic.push_back({.name = "app" + std::to_string(i), .downPerSec = 2000.0 - i, .upPerSec = 10});
    bench.feed.traffic[1].name = "line\nbreak";
    republish();
    EXPECT_EQ(shown<BusySpinner>("waiting"), nullptr);
    const QStringList rows = appRows();
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[0], "app0|↓ 2.0 KB/s  ↑ 10 B/s");
    EXPECT_EQ(rows[1], "line\uFFFDbreak|↓ 2.0 KB/s  ↑ 10 B/s");
    EXPECT_EQ(rows[9], "app9|↓ 2.0 KB/s  ↑ 10 B/s");

    bench.feed.traffic.resize(2);
    republish();
    EXPECT_EQ(appRows().size(), 2) << "rows beyond the list are hidden again";
}

TEST_F(NetworkPageTest, TheViewTellsEachNewPageWhetherItIsSeen)
{
    // The view is built on nav, so nav is declared first and destroyed last. The disk is selected
    // before the view exists, which makes it the view's first page.
    MonitorNav nav;
    nav.setSel(MonSection::of(Module::disk));
    MonitorView view(nav, bench.context());
    view.resize(820, 560);
    view.show();
    // The page is fetched anew on each call because a change of selection replaces it. The cast
    // holds only while the disk is selected.
    auto smartAsked = [&view] { return static_cast<DiskDetail*>(view.page())->smartAsked(); };
    EXPECT_FALSE(smartAsked()) << "a window not yet live asks nothing";
    view.setLive(true);
    EXPECT_TRUE(smartAsked());
    view.setLive(false);
    // Going to another section and back makes a new disk page. The earlier one had already asked,
    // so a false answer here can only come from a fresh start.
    nav.setSel(MonSection::of(Module::cpu));
    nav.setSel(MonSection::of(Module::disk));
    EXPECT_FALSE(smartAsked()) << "a page made in a hidden window waits";
    view.setLive(true);
    EXPECT_TRUE(smartAsked());
    nav.setSel(MonSection::of(Module::cpu));
    nav.setSel(MonSection::of(Module::disk));
    EXPECT_TRUE(smartAsked()) << "a page made while live starts live";
}

} // namespace
} // namespace orvane
