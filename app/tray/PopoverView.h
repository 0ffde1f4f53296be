#pragma once

#include "app/tray/PopoverData.h"
#include "app/tray/QuitConfirmation.h"
#include "core/health/HealthAction.h"
#include "core/health/Module.h"
#include "core/health/ModuleHealth.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvane {

class AppSettings;
class ModuleRow;
class Dot;

// The popover's content: the overall state, one row per visible module, the trouble card
// of the worst verdict (or the top consumer) and the footer.
class PopoverView : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void(std::optional<Module>)> openMonitor;
        std::function<void()> openSettings;
        std::function<void()> quitApp;
        // A remedy with the process it applies to; also the confirmed quit.
        std::function<void(HealthAction, std::optional<int32_t>)> perform;
    };

    PopoverView(AppSettings& settings, const ProcessLookup& processes, Callbacks callbacks, QWidget* parent = nullptr);

    void setData(const PopoverData& data);
    const PopoverData& data() const { return data_; }
    // The popover closed: the quit question goes with it.
    void dropQuitQuestion();
    bool quitQuestionPending() const { return confirmation_.pending(); }

private:
    void buildHeader(QVBoxLayout& layout);
    void buildFooter(QVBoxLayout& layout);
    void rebuildRows();
    void refreshMiddle();
    // The middle is built again only when this changes: what it shows and what its look depends on.
    QString middleKey(const std::optional<ModuleHealth>& verdict, const std::optional<QString>& topLine) const;
    void dropMiddleContent();
    QWidget* buildTroubleCard(const ModuleHealth& verdict);
    QWidget* buildTopConsumer(const QString& line);
    void askQuit();
    void confirmQuit();

    AppSettings& settings_;
    Callbacks callbacks_;
    QuitConfirmation confirmation_;
    PopoverData data_;

    Dot* headerDot_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* uptime_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    std::vector<ModuleRow*> rows_;
    QString rowsKey_;
    QVBoxLayout* middle_ = nullptr;
    QWidget* middleContent_ = nullptr;
    QString middleKey_;
    std::map<QString, QWidget*> footer_;
};

} // namespace orvane
