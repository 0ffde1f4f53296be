#pragma once

#include "core/health/HealthAction.h"
#include "core/health/Module.h"
#include "core/health/ModuleHealth.h"

#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace orvane {

class AppSettings;
class HealthActions;
class TitleRow;

// The top of a module's page: the title row with the verdict's dot, a banner with the reason
// and remedies while the verdict is not ok, and the module's help text.
class Header : public QWidget {
    Q_OBJECT

public:
    Header(Module mod, AppSettings& settings, HealthActions& actions, QWidget* parent = nullptr);

    // Shows the module's first verdict, none when it has none. Nothing of the verdict is kept
    // beyond what the buttons need: every publish replaces the list it lives in.
    void refresh(const ModuleHealth* verdict);

private:
    void refreshBanner(const ModuleHealth* verdict);
    void rebuildButtons(const ModuleHealth& verdict);

    Module mod_;
    AppSettings& settings_;
    HealthActions& actions_;
    TitleRow* title_;
    QWidget* banner_;
    QLabel* reason_;
    QWidget* buttons_ = nullptr;
    QHBoxLayout* bannerLayout_;
    QLabel* help_;
    // The remedies and process the buttons were made for.
    struct Buttons {
        std::vector<HealthAction> actions;
        std::optional<int32_t> pid;
        bool operator==(const Buttons&) const = default;
    };
    std::optional<Buttons> shownButtons_;
    // Each shown button with its remedy, for new titles when the language changes.
    std::vector<std::pair<QPushButton*, HealthAction>> actionButtons_;
};

} // namespace orvane
