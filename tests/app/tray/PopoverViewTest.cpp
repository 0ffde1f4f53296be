#include "app/tray/PopoverView.h"

#include "app/settings/AppSettings.h"
#include "app/widgets/Dot.h"
#include "app/tray/ModuleRow.h"
#include "app/tray/PopoverTexts.h"
#include "app/text/TextChoicesScope.h"
#include "app/tray/TraySnapshots.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane {
namespace {

class NoProcesses final : public ProcessLookup {
public:
    std::optional<ProcessIdentity> identify(int32_t pid) const override
    {
        if (pid == 4242)
            return ProcessIdentity{"firefox", 1000};
        return std::nullopt;
    }
};

class PopoverViewTest : public ::testing::Test {
protected:
    PopoverViewTest() : settings(AppSettings::inFolder(folder.path().toStdString()))
    {
        PopoverView::Callbacks callbacks{
            [this](std::optional<Module> module) { calls << QStringLiteral("monitor ") + (module ? QString::fromLatin1(rawValue(*module).data()) : "-"); },
            [this] { calls << "settings"; },
            [this] { calls << "quit"; },
            [this](HealthAction action, std::optional<int32_t> pid) {
                calls << QString::fromLatin1(rawValue(action).data()) + " " + QString::number(pid.value_or(-1));
            }};
        view = std::make_unique<PopoverView>(*settings, processes, std::move(callbacks));
    }

    QString rowValue(Module module) const
    {
        auto* row = view->findChild<ModuleRow*>(QStringLiteral("row.") + QString::fromLatin1(rawValue(module).data()));
        return row ? row->valueText() : QStringLiteral("<no row>");
    }
    QLabel* label(const QString& name) const { return view->findChild<QLabel*>(name); }
    QPushButton* button(const QString& name) const { return view->findChild<QPushButton*>(name); }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir folder;
    std::unique_ptr<AppSettings> settings;
    NoProcesses processes;
    std::unique_ptr<PopoverView> view;
    QStringList calls;
};

TEST_F(PopoverViewTest, HealthyInEnglish)
{
    test::TextChoicesScope english(test::english());
    view->setData(test::trayData(test::Trouble::none));
    EXPECT_EQ(label("state")->text(), "Your computer is fine");
    EXPECT_EQ(label("uptime")->text(), "Up 3 h 2 min");
    EXPECT_EQ(rowValue(Module::cpu), "12 % · 52 °C");
    EXPECT_EQ(rowValue(Module::memory), "7.3 / 17.18 GB");
    EXPECT_EQ(rowValue(Module::disk), "224.87 GB free");
    EXPECT_EQ(rowValue(Module::battery), "62 % · charging");
    EXPECT_EQ(rowValue(Module::network), "↓ 1.5 KB/s · «Home <5G>»");
    EXPECT_EQ(rowValue(Module::sensors), "52 °C");
    EXPECT_EQ(view->findChild<QWidget*>("troubleCard"), nullptr);
    EXPECT_EQ(view->findChild<QWidget*>("topConsumer"), nullptr) << "3 % of a core stays below the line";
    EXPECT_EQ(button("monitor")->text(), "Monitor");
    EXPECT_EQ(button("settings")->text(), "Settings");
    EXPECT_EQ(button("quit.short")->text(), "Quit");
    EXPECT_EQ(view->width(), 330);
}

TEST_F(PopoverViewTest, HealthyInRussianWithATopConsumer)
{
    test::TextChoicesScope russian(test::russian());
    auto data = test::trayData(test::Trouble::none);
    data.snap.topApp->cpu = 1.234;
    data.snap.battery = {};
    data.snap.battery.present = true;
    data.snap.battery.percent = 0.55;
    data.snap.battery.minutesLeft = 95;
    view->setData(data);
    EXPECT_EQ(label("state")->text(), "Компьютер в порядке");
    EXPECT_EQ(rowValue(Module::memory).left(4), "7,3 ");
    EXPECT_EQ(rowValue(Module::battery), "55 % · 1 ч 35 мин");
    auto* top = view->findChild<QWidget*>("topConsumer");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->findChild<QLabel*>("value")->text(), "firefox — 123 % CPU");
    EXPECT_EQ(button("quit.short")->text(), "Выйти");
}

TEST_F(PopoverViewTest, WarningShowsTheCardWithItsRemedy)
{
    test::TextChoicesScope english(test::english());
    view->setData(test::trayData(test::Trouble::diskWarning));
    EXPECT_EQ(label("state")->text(), "Needs attention");
    auto* card = view->findChild<QWidget*>("troubleCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel*>("reason")->text(), "Only 20 GB free on the startup disk");
    auto* storage = card->findChild<QPushButton*>("a.openStorage");
    ASSERT_NE(storage, nullptr);
    storage->click();
    EXPECT_EQ(calls, QStringList{"openStorage -1"});
    EXPECT_EQ(view->findChild<Dot*>("headerDot")->level(), Level::warn);
}

TEST_F(PopoverViewTest, RedShowsOutsideNamesAsPlainTextAndAsksBeforeQuitting)
{
    test::TextChoicesScope russian(test::russian());
    view->setData(test::trayData(test::Trouble::busyProcessor));
    EXPECT_EQ(label("state")->text(), "Компьютеру плохо");
    auto* card = view->findChild<QWidget*>("troubleCard");
    ASSERT_NE(card, nullptr);
    auto* reason = card->findChild<QLabel*>("reason");
    EXPECT_EQ(reason->textFormat(), Qt::PlainText);
    EXPECT_TRUE(reason->text().startsWith("<b>firefox</b> & co")) << reason->text().toStdString();
    for (const QLabel* any : view->findChildren<QLabel*>()) {
        if (any->objectName() != QStringLiteral("signature")) {
            EXPECT_EQ(any->textFormat(), Qt::PlainText) << any->objectName().toStdString();
        }
    }

    card->findChild<QPushButton*>("a.quitProcess")->click();
    settle();
    EXPECT_TRUE(view->quitQuestionPending());
    auto* question = view->findChild<QLabel*>("question");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Завершить <b>firefox</b> & co?");
    view->findChild<QPushButton*>("yes")->click();
    settle();
    // The group's name differs from the process's own name, so the pid was checked: it stayed
    // the same process from question to answer.
    EXPECT_EQ(calls, QStringList{"quitProcess 4242"});
    EXPECT_NE(view->findChild<QWidget*>("actions"), nullptr);
}

TEST_F(PopoverViewTest, CancelClosingAndANewCulpritDropTheQuestion)
{
    test::TextChoicesScope english(test::english());
    auto data = test::trayData(test::Trouble::busyProcessor);
    view->setData(data);
    view->findChild<QPushButton*>("a.quitProcess")->click();
    settle();
    view->findChild<QPushButton*>("cancel")->click();
    settle();
    EXPECT_FALSE(view->quitQuestionPending());
    EXPECT_TRUE(calls.isEmpty());

    view->findChild<QPushButton*>("a.quitProcess")->click();
    view->dropQuitQuestion();
    EXPECT_FALSE(view->quitQuestionPending());

    view->findChild<QPushButton*>("a.quitProcess")->click();
    settle();
    data.health.front().pid = 5151;
    view->setData(data);
    EXPECT_FALSE(view->quitQuestionPending());
}

TEST_F(PopoverViewTest, RowsFollowTheVisibleModulesAndOpenTheMonitor)
{
    test::TextChoicesScope english(test::english());
    settings->setOrder({Module::network, Module::cpu, Module::memory, Module::disk, Module::battery, Module::sensors});
    settings->setEnabled({Module::network, Module::cpu});
    view->setData(test::trayData(test::Trouble::none));
    settle();
    const auto rows = view->findChildren<ModuleRow*>();
    ASSERT_EQ(rows.size(), 2);
    view->findChild<ModuleRow*>("row.network")->click();
    button("monitor")->click();
    button("settings")->click();
    button("quit.short")->click();
    EXPECT_EQ(calls, (QStringList{"monitor network", "monitor -", "settings", "quit"}));
}

TEST(PopoverTextsTest, RowValueEdgeCases)
{
    test::TextChoicesScope english(test::english());
    PopoverData data = test::trayData(test::Trouble::none);
    data.snap.memory.used = uint64_t(12.6 * double(1ull << 30));
    EXPECT_TRUE(moduleValueText(Module::memory, data).startsWith("13 / "));
    data.snap.disk.volumes.clear();
    EXPECT_EQ(moduleValueText(Module::disk, data), "—");
    data.snap.battery = {};
    EXPECT_EQ(moduleValueText(Module::battery, data), "no battery");
    data.snap.network.interface.clear();
    EXPECT_EQ(moduleValueText(Module::network, data), "offline");
    data.snap.network.interface = "eth0";
    data.wifiSSID.reset();
    data.connectionLabel = "Ethernet";
    EXPECT_TRUE(moduleValueText(Module::network, data).endsWith(" · Ethernet"));
    data.snap.sensors.cpuTemp.reset();
    data.snap.sensors.thermal = 7;
    EXPECT_EQ(moduleValueText(Module::sensors, data), "overheating");
    data.snap.sensors.thermal = -2;
    EXPECT_EQ(moduleValueText(Module::sensors, data), "normal");
    EXPECT_EQ(moduleValueText(Module::cpu, data), "12 %");
}

TEST(PopoverFontTest, TheInterfaceFontIsARealFamily)
{
    const QFontInfo info(QFont(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(info.family(), "DejaVu Sans");
}

} // namespace
} // namespace orvane
