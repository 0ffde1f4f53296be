/*
 * Builds a form for the alert settings and keeps it in step with them. A user's click writes to
 * the settings, and their changed signal leads back to refresh(), which sets the widgets from the
 * stored values; the widgets are never the source of truth. The test button takes another path: it
 * asks for permission, then queues the delivery on the main thread without using the pane, which
 * may be gone by then.
 */
#include "app/prefs/AlertsPane.h"

#include "app/model/Notifier.h"
#include "app/prefs/FormRows.h"
#include "app/settings/AppSettings.h"
#include "app/text/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace orvane {

namespace {

constexpr int hoursInDay = 24;

} // namespace

AlertsPane::AlertsPane(TestNotice notice, QWidget* parent) : QWidget(parent), notice_(std::move(notice))
{
    setObjectName(QStringLiteral("alerts"));
    build();
    // The widgets must exist before they can show values, so this follows build(); the signal
    // covers later changes, wherever they are made.
    refresh();
    connect(&notice_.settings, &AppSettings::changed, this, &AlertsPane::refresh);
}

// Adds a label and a box to the row of hours, so hours_ and its layout must already exist. The key
// serves as both text and object name.
QComboBox* AlertsPane::hourPicker(const QString& key)
{
    QComboBox* box = picker(loc(key), hours_);
    box->setObjectName(key);
    for (int hour = 0; hour < hoursInDay; ++hour)
        addOption(*box, QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')), qlonglong(hour));
    QLabel* label = rowLabel(loc(key), hours_);
    label->setBuddy(box);
    hours_->layout()->addWidget(label);
    hours_->layout()->addWidget(box);
    return box;
}

void AlertsPane::build()
{
    form_ = groupedForm(this);
    notify_ = switchRow(loc("s.notify"), this);
    notify_->setObjectName("s.notify");
    connect(notify_, &QCheckBox::clicked, this, &AlertsPane::setNotify);
    form_->addRow(notify_);
    quiet_ = switchRow(loc("s.quiet"), this);
    quiet_->setObjectName("s.quiet");
    // clicked, unlike toggled, comes only from the user and not from a state set in code, so
    // refresh() does not write back to the settings.
    connect(quiet_, &QCheckBox::clicked, this, [this](bool on) { notice_.settings.setQuietOn(on); });
    form_->addRow(quiet_);

    hours_ = new QWidget(this);
    auto* row = new QHBoxLayout(hours_);
    row->setContentsMargins(0, 0, 0, 0);
    from_ = hourPicker("s.quietFrom");
    // The signal gives a position in the list; the hour comes from the item's data, so the setting
    // does not depend on the order of the items.
    connect(from_, &QComboBox::activated, this,
            [this](int i) { notice_.settings.setQuietFrom(from_->itemData(i).toLongLong()); });
    to_ = hourPicker("s.quietTo");
    connect(to_, &QComboBox::activated, this,
            [this](int i) { notice_.settings.setQuietTo(to_->itemData(i).toLongLong()); });
    // Both pickers have added themselves to this layout by now, so the stretch lands after them
    // and pushes them together.
    row->addStretch(1);
    form_->addRow(hours_);

    respectFocus_ = switchRow(loc("s.respectFocus"), this);
    respectFocus_->setObjectName("s.respectFocus");
    connect(respectFocus_, &QCheckBox::clicked, this, [this](bool on) { notice_.settings.setRespectFocus(on); });
    form_->addRow(respectFocus_);

    auto* test = new QPushButton(loc("s.testNotify"), this);
    test->setObjectName("s.testNotify");
    test->setAccessibleName(test->text());
    test->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(test, &QPushButton::clicked, this, &AlertsPane::sendTestNotification);
    form_->addRow(test);
}

void AlertsPane::refresh()
{
    showChecked(*notify_, notice_.settings.notify());
    showChecked(*quiet_, notice_.settings.quietOn());
    // Hiding the form row removes both pickers with their labels; the stored hours stay and show
    // again when quiet hours are switched on.
    form_->setRowVisible(hours_, notice_.settings.quietOn());
    showOption(*from_, qlonglong(notice_.settings.quietFrom()));
    showOption(*to_, qlonglong(notice_.settings.quietTo()));
    showChecked(*respectFocus_, notice_.settings.respectFocus());
}

void AlertsPane::setNotify(bool on)
{
    // The choice is stored before permission is asked, so it holds whatever the answer. Switching
    // off asks nothing.
    notice_.settings.setNotify(on);
    // The answer is not looked at: on the desktop it is known at once and changes nothing here.
    if (on)
        notice_.notifier.requestPermission([](bool) {});
}

void AlertsPane::sendTestNotification()
{
    // The answer may come on another thread and after the pane was rebuilt: it holds only the
    // long-lived parts, and the delivery runs on the main thread.
    TestNotice notice = notice_;
    // Copying the struct copies its references, not the settings or the notifier, so the callback
    // still reaches the live objects.
    notice_.notifier.requestPermission([notice](bool) {
        // The application object is the target, so the call runs in its thread. Being queued, it
        // waits for the event loop even if the answer came on that thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [notice] { deliverTestNotification(notice); },
                                  Qt::QueuedConnection);
    });
}

void AlertsPane::deliverTestNotification(const TestNotice& notice)
{
    const QString body = loc("n.test");
    // The pane's own name fills the title: the state text of a red alert would alarm.
    const QString title = loc("n.title", {loc("s.alerts")});
    // An empty function counts as having no identity, and calling it would throw, so it is tested
    // first. In either case nothing is sent.
    if (!notice.hasAppIdentity || !notice.hasAppIdentity())
        return;
    // The Do Not Disturb setting is read at delivery, so a change made while permission was
    // pending still counts.
    notifyWhenPermitted(notice.notifier, title, body, notice.settings.respectFocus());
}

} // namespace orvane
