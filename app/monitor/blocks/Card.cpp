/*
 * Stacks a title label and the added blocks in one vertical layout and paints the rounded
 * background behind them. The label is the only place the title is kept: title() reads it back and
 * setTitle() compares against it, so the constructor has to create the label before it calls
 * setTitle().
 */
#include "app/monitor/blocks/Card.h"

#include "app/widgets/TextStyle.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace orvane {

namespace {

constexpr int padding = 14;
constexpr qreal cornerRadius = 12;

} // namespace

Card::Card(const QString& title, QWidget* parent) : QFrame(parent)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(padding, padding, padding, padding);
    layout_->setSpacing(spacing);
    title_ = plainLabel(headlineFont(), this);
    title_->setObjectName(QStringLiteral("cardTitle"));
    title_->setWordWrap(true);
    layout_->addWidget(title_);
    setTitle(title);
}

void Card::setTitle(const QString& title)
{
    if (title_->text() == title)
        return;
    title_->setText(title);
    setAccessibleName(title);
}

QString Card::title() const { return title_->text(); }

void Card::add(QWidget* content) { layout_->addWidget(content); }

void Card::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A value changing inside the card repaints only its own small rectangle, away from the
    // rounded corners: a plain fill does, without rasterising the rounded outline.
    const int corner = int(std::ceil(cornerRadius));
    // The corners lie in the top and bottom 12 pixel rows. In a card 100 high, a repaint within
    // rows 12 to 87 takes the plain fill; one that touches row 5 draws the outline.
    if (rect().adjusted(0, corner, 0, -corner).contains(event->rect())) {
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace orvane
