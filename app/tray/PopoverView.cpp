/*
 * Shows one PopoverData as a header, a row per visible module, a middle part and a footer. The
 * constructor builds the frame once, and setData then refreshes it from the stored copy. Rows and
 * middle are each guarded by a text key and are built again just when that key changes, so
 * repeated updates keep their widgets. The quit question lives in confirmation_: the trouble
 * card's callbacks change it and call refreshMiddle, whose key includes it, while setData drops it
 * when the worst verdict moves on.
 */
#include "app/tray/PopoverView.h"

#include "app/settings/AppSettings.h"
#include "app/text/Localization.h"
#include "app/tray/ModuleRow.h"
#include "app/widgets/TextStyle.h"
#include "app/widgets/Dot.h"
#include "app/tray/ModuleImageData.h"
#include "app/tray/PopoverTexts.h"
#include "app/widgets/ElidedButton.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/Signature.h"
#include "app/tray/TroubleCard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <unistd.h>

namespace orvane {

namespace {

constexpr int popoverWidth = 330;

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

PopoverView::PopoverView(AppSettings& settings, const ProcessLookup& processes, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), settings_(settings), callbacks_(std::move(callbacks)), confirmation_(processes, ::getpid())
{
    setObjectName(QStringLiteral("popover"));
    setFixedWidth(popoverWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    buildHeader(*layout);
    layout->addWidget(divider(this));
    rowsBox_ = new QWidget(this);
    auto* rowsLayout = new QVBoxLayout(rowsBox_);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(2);
    layout->addWidget(rowsBox_);
    middle_ = new QVBoxLayout;
    middle_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(middle_);
    layout->addWidget(divider(this));
    buildFooter(*layout);
    // Comes last, since setData writes to the widgets made above. data_ still holds its defaults
    // here and is assigned to itself.
    setData(data_);
}

void PopoverView::buildHeader(QVBoxLayout& layout)
{
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    headerDot_ = new Dot(Level::ok, 16, settings_, this);
    headerDot_->setObjectName(QStringLiteral("headerDot"));
    header->addWidget(headerDot_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    state_ = plainLabel(headlineFont(), this);
    state_->setObjectName(QStringLiteral("state"));
    titles->addWidget(state_);
    uptime_ = plainLabel(captionFont(), this);
    uptime_->setObjectName(QStringLiteral("uptime"));
    setSecondary(*uptime_);
    titles->addWidget(uptime_);
    header->addLayout(titles);
    header->addStretch(1);
    layout.addLayout(header);
}

void PopoverView::buildFooter(QVBoxLayout& layout)
{
    auto* buttons = new QHBoxLayout;
    // The key serves as the object name and as the text id. The text itself is set in setData, so
    // it follows the language.
    const auto add = [&](const QString& key, auto handler) {
        auto* button = new ElidedButton(this);
        button->setObjectName(key);
        connect(button, &QPushButton::clicked, this, handler);
        footer_[key] = button;
        buttons->addWidget(button);
    };
    add(QStringLiteral("monitor"), [this] { callbacks_.openMonitor(std::nullopt); });
    add(QStringLiteral("settings"), [this] { callbacks_.openSettings(); });
    buttons->addStretch(1);
    add(QStringLiteral("quit.short"), [this] { callbacks_.quitApp(); });
    layout.addLayout(buttons);

    auto* signature = new Signature(this);
    signature->setObjectName(QStringLiteral("signature"));
    layout.addWidget(signature);
}

void PopoverView::setData(const PopoverData& data)
{
    data_ = data;
    // Must come before refreshMiddle, which reads the pending question to decide whether the card
    // is rebuilt.
    confirmation_.follow(worst(data_.health));

    const Level level = overall(data_.health);
    headerDot_->setLevel(level);
    state_->setText(stateText(level));
    uptime_->setText(uptimeText(data_.uptimeSeconds));

    rebuildRows();
    for (ModuleRow* row : rows_)
        row->show(moduleValueText(row->module(), data_), levelOf(data_.health, row->module()));
    refreshMiddle();

    for (const auto& [key, widget] : footer_)
        static_cast<QPushButton*>(widget)->setText(loc(key));
}

void PopoverView::rebuildRows()
{
    // The language is part of the key because a ModuleRow sets its name and tool tip just once, in
    // its constructor. The modules follow in order, so a reordering rebuilds the rows as well.
    QString key = isRussian() ? QStringLiteral("ru") : QStringLiteral("en");
    const auto modules = settings_.visibleModules();
    for (const Module module : modules)
        key += QLatin1Char(' ') + QString::fromLatin1(rawValue(module).data());
    if (key == rowsKey_)
        return;
    rowsKey_ = key;
    for (ModuleRow* row : rows_) {
        // Taking the parent away also removes the row from the layout. Deletion waits for the
        // event loop, in case a row's own click led here.
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    rows_.clear();
    for (const Module module : modules) {
        auto* row = new ModuleRow(module, settings_, rowsBox_);
        connect(row, &QAbstractButton::clicked, this, [this, module] { callbacks_.openMonitor(module); });
        rowsBox_->layout()->addWidget(row);
        rows_.push_back(row);
    }
}

void PopoverView::refreshMiddle()
{
    const auto verdict = worst(data_.health);
    // A verdict takes the place of the top consumer, so that line is made just when there is no
    // verdict.
    const auto topLine = verdict ? std::nullopt : topConsumerText(data_.snap);
    const QString key = middleKey(verdict, topLine);
    // An unchanged key keeps the present widget, so a routine update does not replace a button
    // while it is being pressed.
    if (key == middleKey_)
        return;
    middleKey_ = key;
    dropMiddleContent();
    if (verdict)
        middleContent_ = buildTroubleCard(*verdict);
    else if (topLine)
        middleContent_ = buildTopConsumer(*topLine);
    if (middleContent_)
        middle_->addWidget(middleContent_);
}

QString PopoverView::middleKey(const std::optional<ModuleHealth>& verdict, const std::optional<QString>& topLine) const
{
    QString key;
    if (verdict) {
        // The pending flag and the name are included so that opening or ending the quit question
        // changes the key and swaps the card.
        key = QStringLiteral("card|") + QString::number(int(verdict->level)) + QLatin1Char('|') + reasonText(*verdict)
              + QLatin1Char('|') + QString::number(int(confirmation_.pending())) + confirmation_.name();
        for (const HealthAction action : verdict->actions)
            key += QLatin1Char('|') + QString::fromLatin1(rawValue(action).data());
    } else if (topLine) {
        key = QStringLiteral("top|") + *topLine;
    }
    key += QLatin1Char('|') + QString::number(int(settings_.colorBlind())) + QString::number(int(settings_.theme()));
    // Putting a translated word in the key makes it change with the language.
    key += QLatin1Char('|') + loc(QStringLiteral("why"));
    return key;
}

// Replaced later, since the button that asked for this may belong to the old content.
void PopoverView::dropMiddleContent()
{
    if (!middleContent_)
        return;
    middleContent_->hide();
    middleContent_->setParent(nullptr);
    middleContent_->deleteLater();
    middleContent_ = nullptr;
}

QWidget* PopoverView::buildTroubleCard(const ModuleHealth& verdict)
{
    // The pid is looked up at the click, because the card can outlive a change of pid, which is
    // not part of its key. The dereference relies on refreshMiddle dropping the card once there is
    // no verdict.
    TroubleCard::Callbacks card{
        [this](HealthAction action) { callbacks_.perform(action, worst(data_.health)->pid); },
        [this] { askQuit(); },
        [this] {
            confirmation_.clear();
            refreshMiddle();
        },
        [this] { confirmQuit(); }};
    return new TroubleCard(verdict, confirmation_, settings_, std::move(card), this);
}

QWidget* PopoverView::buildTopConsumer(const QString& line)
{
    auto* topConsumer = new QWidget(this);
    topConsumer->setObjectName(QStringLiteral("topConsumer"));
    auto* layout = new QHBoxLayout(topConsumer);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = plainLabel(calloutFont(), topConsumer);
    label->setText(loc(QStringLiteral("eats")));
    setSecondary(*label);
    layout->addWidget(label);
    layout->addStretch(1);
    // One line: a long process name ends in "…", with the whole line as tool tip.
    auto* value = new ElidedLabel(calloutFont(), topConsumer);
    value->setObjectName(QStringLiteral("value"));
    value->setAlignment(Qt::AlignRight);
    value->setText(line);
    layout->addWidget(value);
    return topConsumer;
}

void PopoverView::askQuit()
{
    // request refuses a verdict without reason arguments. The key then stays as it was and
    // refreshMiddle does nothing.
    if (const auto verdict = worst(data_.health))
        confirmation_.request(*verdict);
    refreshMiddle();
}

void PopoverView::confirmQuit()
{
    // confirm clears the question whatever it returns, so the card is refreshed before the
    // callback runs. No pid means the process may not be quit or no longer matches the one asked
    // about, and the other action is performed instead.
    const auto pid = confirmation_.confirm();
    refreshMiddle();
    if (pid)
        callbacks_.perform(HealthAction::quitProcess, pid);
    else
        callbacks_.perform(HealthAction::openActivityMonitor, std::nullopt);
}

void PopoverView::dropQuitQuestion()
{
    // Without a question there is nothing to undo, and the middle is left alone.
    if (!confirmation_.pending())
        return;
    confirmation_.clear();
    refreshMiddle();
}

} // namespace orvane
