#pragma once

#include "app/desktop/HealthActions.h"
#include "app/model/Notifier.h"
#include "app/prefs/SettingsParts.h"
#include "app/settings/AppSettings.h"
#include "app/settings/FakeStores.h"
#include "app/text/TextChoices.h"
#include "support/RecordingDesktop.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace orvane::test {

// Texts follow the test's own settings, as the program's follow the shared ones.
class TextsFollow {
public:
    explicit TextsFollow(AppSettings& settings)
    {
        setTextChoicesSource([&settings] {
            return TextChoices{.language = settings.lang(), .bits = settings.bits(), .tempF = settings.tempF()};
        });
        setPreferredLanguagesSource([] { return QStringList{QStringLiteral("en-US")}; });
    }
    ~TextsFollow()
    {
        setTextChoicesSource({});
        setPreferredLanguagesSource({});
    }
    TextsFollow(const TextsFollow&) = delete;
    TextsFollow& operator=(const TextsFollow&) = delete;
};

// Answers at once, as a desktop with a running notification server does.
class AnsweringNotifier final : public Notifier {
public:
    void requestPermission(std::function<void(bool)> completion) override
    {
        ++permissionRequests;
        completion(grant);
    }
    void post(const QString& title, const QString& body, bool respectFocus) override { posts.emplace_back(title, body, respectFocus); }

    bool grant = true;
    int permissionRequests = 0;
    std::vector<std::tuple<QString, QString, bool>> posts;
};

// A pane's user: picks an option the way a click in the open list does.
inline void choose(QComboBox& picker, int index)
{
    picker.setCurrentIndex(index);
    emit picker.activated(index);
}

// The controls Tab reaches inside `root`, in order, from its first.
inline QList<QWidget*> tabStops(QWidget& root)
{
    QList<QWidget*> stops;
    QWidget* widget = &root;
    while ((widget = widget->nextInFocusChain()) != &root) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&root) && widget->isEnabled() && root.isAncestorOf(widget))
            stops << widget;
    }
    return stops;
}

// Saves a picture of the widget where the build keeps the tests' pictures.
inline void saveShot(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(ORVANE_TEST_SHOTS_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + "/settings-" + name + ".png"));
}

// Settings on fake stores that count the saves, the desktop's parts recorded, and the
// autostart folders in a temporary folder.
class PrefsTest : public ::testing::Test {
protected:
    PrefsTest()
    {
        auto ownLocal = std::make_unique<FakeStore>();
        auto ownCloud = std::make_unique<FakeCloudStore>();
        local = ownLocal.get();
        cloud = ownCloud.get();
        settings = std::make_unique<AppSettings>(std::move(ownLocal), std::move(ownCloud));
        texts = std::make_unique<TextsFollow>(*settings);
    }

    std::filesystem::path at(const std::string& name) const { return std::filesystem::path(dir.path().toStdString()) / name; }

    LoginItem loginItem() const
    {
        XdgEnvironment environment;
        environment.configHome = at("config");
        environment.configDirs = {at("xdg")};
        return LoginItem(environment, "/opt/Orvane/bin/orvane");
    }

    SettingsParts parts()
    {
        return {.settings = *settings,
                .desktop = desktop,
                .notifier = notifier,
                .hasAppIdentity = [this] { return appIdentity; },
                .requestWiFiName = [this] { ++wifiRequests; },
                .login = loginItem(),
                .version = QStringLiteral("2.3")};
    }

    // Sets the language as stored before the window opens; not counted as a save.
    void startIn(Lang lang)
    {
        settings->setLang(lang);
        local->writes.clear();
    }
    std::size_t saves() const { return local->writes.size(); }

    QTemporaryDir dir;
    FakeStore* local;
    FakeCloudStore* cloud;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<TextsFollow> texts;
    RecordingDesktop desktop;
    AnsweringNotifier notifier;
    bool appIdentity = true;
    int wifiRequests = 0;
};

// Runs a test in both interface languages.
class PrefsInBothLanguages : public PrefsTest, public ::testing::WithParamInterface<Lang> {
protected:
    void SetUp() override { startIn(GetParam()); }
    QString suffix() const { return GetParam() == Lang::ru ? QStringLiteral("ru") : QStringLiteral("en"); }
};

inline std::string languageName(const ::testing::TestParamInfo<Lang>& info)
{
    return info.param == Lang::ru ? "Russian" : "English";
}

} // namespace orvane::test
