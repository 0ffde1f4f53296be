#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;

namespace orvane {

class AppSettings;
class LoginItem;

// The first pane: starting at login, the tray icon's mode, refresh, language, units, the
// latency probe and the Wi-Fi name.
class GeneralPane : public QWidget {
    Q_OBJECT

public:
    GeneralPane(AppSettings& settings, LoginItem& loginItem, std::function<void()> requestWiFiName, QWidget* parent = nullptr);

    // The login switch: registers or unregisters, then shows what the autostart entry says.
    void setLogin(bool on);
    // The Wi-Fi name switch: turning it on also reads the name at once.
    void setWifiName(bool on);

    bool login() const { return login_; }
    bool loginFail() const { return loginFail_; }

protected:
    // Desktop tools edit autostart entries too: the switch reads the entry each time it is shown.
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void addLoginRows();
    void addIconRows();
    void addRefreshRow();
    void addLanguageRow();
    void addUnitRows();
    void addPingRow();
    void addWifiNameRows();
    QComboBox* addPicker(const QString& key);
    void refresh();
    void showLogin();

    AppSettings& settings_;
    LoginItem& loginItem_;
    std::function<void()> requestWiFiName_;
    bool login_ = false;
    bool loginFail_ = false;

    QFormLayout* form_ = nullptr;
    QCheckBox* loginSwitch_ = nullptr;
    QLabel* loginNote_ = nullptr;
    QComboBox* mode_ = nullptr;
    QComboBox* miniStyle_ = nullptr;
    QLabel* fullHint_ = nullptr;
    QComboBox* interval_ = nullptr;
    QComboBox* lang_ = nullptr;
    QComboBox* temp_ = nullptr;
    QComboBox* speed_ = nullptr;
    QCheckBox* ping_ = nullptr;
    QCheckBox* wifiName_ = nullptr;
};

} // namespace orvane
