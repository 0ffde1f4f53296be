/*
 * Lays out a form of switches and pickers and keeps it in step with the settings. A control's
 * `clicked` or `activated` signal carries the user's choice to a setter of the settings; when they
 * report a change, `refresh` shows the stored values again with the controls' signals blocked, so
 * the path does not loop. The login switch stands apart: its state comes from the login item and
 * is kept in `login_` and `loginFail_`.
 */
#include "app/prefs/GeneralPane.h"

#include "app/desktop/LoginItem.h"
#include "app/prefs/FormRows.h"
#include "app/prefs/OptionTexts.h"
#include "app/settings/AppSettings.h"
#include "app/text/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace orvane {

GeneralPane::GeneralPane(AppSettings& settings, LoginItem& loginItem, std::function<void()> requestWiFiName, QWidget* parent)
    : QWidget(parent), settings_(settings), loginItem_(loginItem), requestWiFiName_(std::move(requestWiFiName))
{
    setObjectName(QStringLiteral("general"));
    // Read before `refresh`, which shows the kept `login_` and does not ask the login item itself.
    login_ = loginItem_.isEnabled();
    build();
    // Needs the controls that `build` makes, as it uses their pointers unchecked.
    refresh();
    connect(&settings_, &AppSettings::changed, this, &GeneralPane::refresh);
}

// One key serves as the row's text, the control's accessible name and its object name.
QComboBox* GeneralPane::addPicker(const QString& key)
{
    QComboBox* box = picker(loc(key), this);
    box->setObjectName(key);
    QLabel* label = rowLabel(loc(key), this);
    // The buddy is the control that takes the focus when the label's shortcut key is pressed.
    label->setBuddy(box);
    form_->addRow(label, box);
    return box;
}

void GeneralPane::build()
{
    form_ = groupedForm(this);
    addLoginRows();
    addIconRows();
    addRefreshRow();
    addLanguageRow();
    addUnitRows();
    addPingRow();
    addWifiNameRows();
}

void GeneralPane::addLoginRows()
{
    loginSwitch_ = switchRow(loc("s.login"), this);
    loginSwitch_->setObjectName("s.login");
    // `clicked` comes from the user and not from `setChecked`, so showing a state never registers
    // or unregisters the login item.
    connect(loginSwitch_, &QCheckBox::clicked, this, &GeneralPane::setLogin);
    form_->addRow(loginSwitch_);
    loginNote_ = warningNote(loc("s.loginFail"), this);
    loginNote_->setObjectName("s.loginFail");
    form_->addRow(loginNote_);
}

void GeneralPane::addIconRows()
{
    mode_ = addPicker("s.mode");
    addOptions<IconMode>(*mode_, "mode.");
    // `activated` comes only with a user's choice, even of the option already shown, so the setter
    // may get the value it holds.
    connect(mode_, &QComboBox::activated, this, [this](int i) { settings_.setIconMode(optionAt<IconMode>(*mode_, i)); });
    miniStyle_ = addPicker("s.miniStyle");
    addOptions<MiniStyle>(*miniStyle_, "mini.");
    connect(miniStyle_, &QComboBox::activated, this,
            [this](int i) { settings_.setMiniStyle(optionAt<MiniStyle>(*miniStyle_, i)); });
    fullHint_ = note(loc("s.full.hint"), this);
    fullHint_->setObjectName("s.full.hint");
    form_->addRow(fullHint_);
}

void GeneralPane::addRefreshRow()
{
    interval_ = addPicker("s.interval");
    // `showOption` looks up the stored interval among these numbers: 3.0 finds the second option,
    // while 2.0 would find none and leave the picker blank.
    addOption(*interval_, loc("int.1"), 1.0);
    addOption(*interval_, loc("int.3"), 3.0);
    connect(interval_, &QComboBox::activated, this, [this](int i) { settings_.setInterval(interval_->itemData(i).toDouble()); });
}

void GeneralPane::addLanguageRow()
{
    lang_ = addPicker("s.lang");
    addOptions<Lang>(*lang_, "lang.");
    connect(lang_, &QComboBox::activated, this, [this](int i) { settings_.setLang(optionAt<Lang>(*lang_, i)); });
}

void GeneralPane::addUnitRows()
{
    // Unit symbols read the same in every language.
    temp_ = addPicker("s.temp");
    addOption(*temp_, QStringLiteral("°C"), false);
    addOption(*temp_, QStringLiteral("°F"), true);
    connect(temp_, &QComboBox::activated, this, [this](int i) { settings_.setTempF(temp_->itemData(i).toBool()); });
    speed_ = addPicker("s.speed");
    addOption(*speed_, loc("bytes"), false);
    addOption(*speed_, loc("bits"), true);
    connect(speed_, &QComboBox::activated, this, [this](int i) { settings_.setBits(speed_->itemData(i).toBool()); });
}

void GeneralPane::addPingRow()
{
    ping_ = switchRow(loc("s.ping"), this);
    ping_->setObjectName("s.ping");
    connect(ping_, &QCheckBox::clicked, this, [this](bool on) { settings_.setPing(on); });
    form_->addRow(ping_);
}

void GeneralPane::addWifiNameRows()
{
    wifiName_ = switchRow(loc("s.wifiName"), this);
    wifiName_->setObjectName("s.wifiName");
    connect(wifiName_, &QCheckBox::clicked, this, &GeneralPane::setWifiName);
    form_->addRow(wifiName_);
    QLabel* wifiHint = note(loc("s.wifiName.hint"), this);
    wifiHint->setObjectName("s.wifiName.hint");
    form_->addRow(wifiHint);
}

void GeneralPane::refresh()
{
    showLogin();
    showOption(*mode_, optionData(settings_.iconMode()));
    showOption(*miniStyle_, optionData(settings_.miniStyle()));
    // Hiding a row by its field hides its label too. Mode `mini` shows the style picker, `full`
    // shows the hint, and other modes show neither.
    form_->setRowVisible(miniStyle_, settings_.iconMode() == IconMode::mini);
    form_->setRowVisible(fullHint_, settings_.iconMode() == IconMode::full);
    showOption(*interval_, settings_.interval());
    showOption(*lang_, optionData(settings_.lang()));
    showOption(*temp_, settings_.tempF());
    showOption(*speed_, settings_.bits());
    showChecked(*ping_, settings_.ping());
    showChecked(*wifiName_, settings_.wifiName());
}

void GeneralPane::showLogin()
{
    showChecked(*loginSwitch_, login_);
    form_->setRowVisible(loginNote_, loginFail_);
}

// The click has already flipped the switch, so the state is read back instead of taken from `on`.
// If `setEnabled(true)` fails and the entry is still absent, `login_` is false, the switch returns
// to off and the warning row appears.
void GeneralPane::setLogin(bool on)
{
    loginFail_ = !loginItem_.setEnabled(on);
    login_ = loginItem_.isEnabled();
    showLogin();
}

void GeneralPane::setWifiName(bool on)
{
    settings_.setWifiName(on);
    // An empty `std::function` throws when called, so a pane made without a request just stores
    // the setting.
    if (on && requestWiFiName_)
        requestWiFiName_();
}

void GeneralPane::showEvent(QShowEvent* event)
{
    // The pane listens to the settings alone, so a changed entry would otherwise go unnoticed.
    // `loginFail_` is left as it is: a failure stays noted until the next attempt.
    login_ = loginItem_.isEnabled();
    showLogin();
    QWidget::showEvent(event);
}

} // namespace orvane
