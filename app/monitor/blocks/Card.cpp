#include "app/monitor/blocks/Card.h"

#include "app/widgets/TextStyle.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int padding = 14;
constexpr int spacing = 8;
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

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace orvane
