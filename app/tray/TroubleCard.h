#pragma once

#include "core/health/HealthAction.h"
#include "core/health/ModuleHealth.h"

#include <QFrame>

#include <functional>

namespace orvane {

class AppSettings;
class QuitConfirmation;

// The worst verdict with its reason and remedies, or the quit question when one is pending.
class TroubleCard : public QFrame {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void(HealthAction)> perform; // every action but quitProcess
        std::function<void()> askQuit;
        std::function<void()> cancelQuit;
        std::function<void()> confirmQuit;
    };

    TroubleCard(const ModuleHealth& verdict, const QuitConfirmation& confirmation, AppSettings& settings,
                Callbacks callbacks, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* actionButtons(const ModuleHealth& verdict);
    QWidget* quitQuestion(const QuitConfirmation& confirmation);

    QColor tint_;
    Callbacks callbacks_;
};

} // namespace orvane
