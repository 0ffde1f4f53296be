/*
 * Shows a module's title, verdict banner and help text, all filled in by refresh from the verdict
 * it is given. The constructor builds the fixed widgets once; the remedy buttons are made later,
 * when a verdict that is not ok arrives. They are replaced only when the remedies or the process
 * change, so repeated refreshes leave a button in place under the pointer. A click hands the
 * remedy and process to HealthActions.
 */
#include "app/monitor/blocks/Header.h"

#include "app/desktop/HealthActions.h"
#include "app/monitor/blocks/TitleRow.h"
#include "app/settings/AppSettings.h"
#include "app/text/Formatters.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The banner's rounded tint in the colour of the verdict's level.
class Banner final : public QWidget {
public:
    using QWidget::QWidget;

    void setTint(QColor tint)
    {
        // The alpha is set before comparing because tint_ holds the faded colour; an opaque one
        // would never match it, and each refresh would repaint.
        tint.setAlphaF(0.12f);
        if (tint == tint_)
            return;
        tint_ = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint_);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    QColor tint_;
};

} // namespace

// The settings and actions are held by reference, so both must outlive the header.
Header::Header(Module mod, AppSettings& settings, HealthActions& actions, QWidget* parent)
    : QWidget(parent), mod_(mod), settings_(settings), actions_(actions)
{
    setObjectName(QStringLiteral("header"));
    title_ = new TitleRow(moduleSymbol(mod), settings, this);

    auto* banner = new Banner(this);
    banner->setObjectName(QStringLiteral("banner"));
    banner_ = banner;
    bannerLayout_ = new QHBoxLayout(banner_);
    bannerLayout_->setContentsMargins(10, 10, 10, 10);
    reason_ = plainLabel(bodyFont(), banner_);
    reason_->setObjectName(QStringLiteral("reason"));
    reason_->setWordWrap(true);
    bannerLayout_->addWidget(reason_, 1);
    banner_->hide();

    help_ = plainLabel(calloutFont(), this);
    help_->setObjectName(QStringLiteral("help"));
    help_->setWordWrap(true);
    setSecondary(*help_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(title_);
    layout->addWidget(banner_);
    layout->addWidget(help_);
    // Comes last because it writes to the widgets made above; without a verdict it leaves the
    // banner hidden.
    refresh(nullptr);
}

void Header::refresh(const ModuleHealth* verdict)
{
    title_->setTitle(moduleName(mod_));
    title_->setLevel(verdict ? std::optional(verdict->level) : std::nullopt);
    refreshBanner(verdict);
    const QString help = moduleHelp(mod_);
    if (help_->text() != help)
        help_->setText(help);
}

void Header::refreshBanner(const ModuleHealth* verdict)
{
    const bool shown = verdict && verdict->level != Level::ok;
    banner_->setVisible(shown);
    // A hidden banner keeps its old buttons, so they are used again if the same remedies and
    // process return.
    if (!shown)
        return;
    // The cast holds because the constructor puts a Banner into banner_ and nothing replaces it.
    static_cast<Banner*>(banner_)->setTint(settings_.levelColor(verdict->level));
    const QString reason = reasonText(*verdict);
    if (reason_->text() != reason)
        reason_->setText(reason);
    // An empty optional differs from any value, so the first verdict shown always builds the
    // buttons.
    if (shownButtons_ != Buttons{verdict->actions, verdict->pid})
        rebuildButtons(*verdict);
    else
        for (const auto& [button, action] : actionButtons_) // the language may have changed
            button->setText(title(action));
}

void Header::rebuildButtons(const ModuleHealth& verdict)
{
    // The old buttons go once control is back in the event loop, never inside a click.
    if (buttons_) {
        // Deletion waits for the event loop, so the old row is hidden now to keep it from standing
        // beside the new one.
        buttons_->hide();
        buttons_->deleteLater();
    }
    buttons_ = new QWidget(banner_);
    buttons_->setObjectName(QStringLiteral("actions"));
    auto* layout = new QHBoxLayout(buttons_);
    layout->setContentsMargins(0, 0, 0, 0);
    actionButtons_.clear();
    const std::optional<int32_t> pid = verdict.pid;
    for (const HealthAction action : verdict.actions) {
        // Nothing is ever quit from the monitor window.
        if (action == HealthAction::quitProcess)
            continue;
        auto* button = new QPushButton(title(action), buttons_);
        button->setObjectName(QStringLiteral("a.") + QString::fromLatin1(rawValue(action).data()));
        // The process id is copied into the handler, since the verdict may be gone by the time of
        // the click.
        connect(button, &QPushButton::clicked, this, [this, action, pid] { actions_.perform(action, pid); });
        layout->addWidget(button);
        actionButtons_.emplace_back(button, action);
    }
    bannerLayout_->addWidget(buttons_, 0, Qt::AlignVCenter);
    // Records the full list, including a remedy skipped above; recording only the shown ones would
    // make the next comparison fail and rebuild the buttons at each refresh.
    shownButtons_ = Buttons{verdict.actions, verdict.pid};
}

} // namespace orvane
