#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QWidget;

namespace orvane {

class AppSettings;
class Notifier;

// What a test notification needs; all of it outlives the pane, which a language change may
// rebuild while a test is under way.
struct TestNotice {
    AppSettings& settings;
    Notifier& notifier;
    std::function<bool()> hasAppIdentity;
};

// The third pane: the red alert's switch, quiet hours and Do Not Disturb, and a test.
class AlertsPane : public QWidget {
    Q_OBJECT

public:
    AlertsPane(TestNotice notice, QWidget* parent = nullptr);

    // The notify switch; turning it on also asks the notification service once.
    void setNotify(bool on);
    // The test button: asks for permission, then delivers on the main thread whatever the answer.
    void sendTestNotification();
    // The second half of the test, the way the red alert goes: "n.test" under the pane's
    // title, whatever `notify` and the quiet hours say.
    static void deliverTestNotification(const TestNotice& notice);

private:
    void build();
    QComboBox* hourPicker(const QString& key);
    void refresh();

    TestNotice notice_;
    QFormLayout* form_ = nullptr;
    QCheckBox* notify_ = nullptr;
    QCheckBox* quiet_ = nullptr;
    QWidget* hours_ = nullptr;
    QComboBox* from_ = nullptr;
    QComboBox* to_ = nullptr;
    QCheckBox* respectFocus_ = nullptr;
};

} // namespace orvane
