/*
 * Builds a card that explains one verdict and offers either its remedies or the pending quit
 * question. The contents are laid out once, in the constructor, so another verdict or a change in
 * the pending question needs a new card. Clicks only call the stored callbacks; the card itself
 * neither performs an action nor changes the confirmation.
 */
#include "app/tray/TroubleCard.h"

#include "app/settings/AppSettings.h"
#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/widgets/Dot.h"
#include "app/widgets/TextStyle.h"
#include "app/tray/PopoverTexts.h"
#include "app/tray/QuitConfirmation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

// The verdict and the confirmation are read only while the card is built. The callbacks are kept
// and called without a check, and an empty std::function throws when called, so the caller fills
// in all four.
TroubleCard::TroubleCard(const ModuleHealth& verdict, const QuitConfirmation& confirmation, AppSettings& settings,
                         Callbacks callbacks, QWidget* parent)
    : QFrame(parent), tint_(settings.levelColor(verdict.level)), callbacks_(std::move(callbacks))
{
    setObjectName(QStringLiteral("troubleCard"));
    // Replaces the alpha of the level colour, so the background is a faint wash behind the texts.
    tint_.setAlphaF(0.12f);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* dotColumn = new QVBoxLayout;
    // The top margin lowers the dot a little towards the first text line, and the stretch below
    // keeps it there when a long reason wraps.
    dotColumn->setContentsMargins(0, 2, 0, 0);
    auto* dot = new Dot(verdict.level, 11, settings, this);
    dot->setObjectName(QStringLiteral("dot"));
    dotColumn->addWidget(dot);
    dotColumn->addStretch(1);
    header->addLayout(dotColumn);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* why = plainLabel(captionFont(), this);
    why->setText(loc(QStringLiteral("why")));
    setSecondary(*why);
    texts->addWidget(why);
    auto* reason = plainLabel(calloutFont(), this);
    reason->setObjectName(QStringLiteral("reason"));
    reason->setWordWrap(true);
    reason->setText(reasonText(verdict));
    texts->addWidget(reason);
    header->addLayout(texts, 1);
    layout->addLayout(header);

    // A pending question takes the place of the remedies, so both rows are never shown together.
    // With no question and no actions the card ends after the header.
    if (confirmation.pending())
        layout->addWidget(quitQuestion(confirmation));
    else if (!verdict.actions.empty())
        layout->addWidget(actionButtons(verdict));
}

QWidget* TroubleCard::actionButtons(const ModuleHealth& verdict)
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("actions"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const HealthAction action : verdict.actions) {
        auto* button = new QPushButton(title(action), row);
        button->setObjectName(QStringLiteral("a.") + QString::fromLatin1(rawValue(action).data()));
        button->setFont(calloutFont());
        // The action is captured by value because the loop variable is gone by the time of a
        // click. Quitting a process is sent to askQuit, so that it is confirmed first; the other
        // actions run at once.
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (action == HealthAction::quitProcess)
                callbacks_.askQuit();
            else
                callbacks_.perform(action);
        });
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return row;
}

QWidget* TroubleCard::quitQuestion(const QuitConfirmation& confirmation)
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("quitQuestion"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* question = plainLabel(calloutFont(), row);
    question->setObjectName(QStringLiteral("question"));
    question->setText(loc(QStringLiteral("a.quitConfirm"), {confirmation.name()}));
    // The stretch gives the question the free width and pushes both buttons to the right edge.
    layout->addWidget(question, 1);

    auto* cancel = new QPushButton(loc(QStringLiteral("a.cancel")), row);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { callbacks_.cancelQuit(); });
    layout->addWidget(cancel);

    auto* yes = new QPushButton(loc(QStringLiteral("a.yes")), row);
    yes->setObjectName(QStringLiteral("yes"));
    // In a dialog Qt presses the default button on Enter, so the key then answers yes.
    yes->setDefault(true);
    yes->setAutoDefault(true);
    connect(yes, &QPushButton::clicked, this, [this] { callbacks_.confirmQuit(); });
    layout->addWidget(yes);
    return row;
}

// Does not call QFrame's painting, so a frame style would not show. Child widgets are painted
// after their parent and so lie on top of the tint.
void TroubleCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint_);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

} // namespace orvane
