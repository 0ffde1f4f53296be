/*
 * Lays out a page's title row once, symbol and title at the start and a level dot at the end, and
 * later changes their contents in place. A stretch between the two groups keeps the dot and
 * anything added after it at the far end. The dot starts hidden, and setLevel decides when it
 * shows.
 */
#include "app/monitor/blocks/TitleRow.h"

#include "app/widgets/Dot.h"
#include "app/widgets/SymbolView.h"
#include "app/widgets/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace orvane {

namespace {

constexpr qreal dotSize = 12;

QFont boldTitle2()
{
    QFont font = title2Font();
    font.setBold(true);
    return font;
}

} // namespace

TitleRow::TitleRow(const std::string& symbol, AppSettings& settings, QWidget* parent) : QWidget(parent)
{
    // The symbol is sized by the line height of the title's font, taken before bolding, so the two
    // scale together.
    const int side = QFontMetrics(title2Font()).height();
    symbol_ = new SymbolView(symbol, side, this);
    symbol_->setSymbol(symbol, palette().color(QPalette::WindowText));
    title_ = plainLabel(boldTitle2(), this);
    title_->setObjectName(QStringLiteral("title"));
    dot_ = new Dot(Level::ok, dotSize, settings, this);
    dot_->setObjectName(QStringLiteral("headerDot"));
    dot_->hide();

    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(10);
    layout_->addWidget(symbol_, 0, Qt::AlignVCenter);
    layout_->addWidget(title_, 0, Qt::AlignVCenter);
    layout_->addStretch(1);
    layout_->addWidget(dot_, 0, Qt::AlignVCenter);
}

// Goes after the dot, which takes no room in the layout while hidden.
void TitleRow::addTrailing(QWidget* control) { layout_->addWidget(control, 0, Qt::AlignVCenter); }

void TitleRow::setTitle(const QString& title)
{
    if (title_->text() != title)
        title_->setText(title);
}

void TitleRow::setLevel(std::optional<Level> level)
{
    // The level is set before the dot is shown, so it does not appear with the previous one.
    // Without a level the dot is hidden and keeps its old one.
    if (level)
        dot_->setLevel(*level);
    dot_->setVisible(level.has_value());
}

QString TitleRow::title() const { return title_->text(); }

void TitleRow::changeEvent(QEvent* event)
{
    // The symbol takes the text colour of the palette in use, light or dark.
    if (event->type() == QEvent::PaletteChange)
        symbol_->setSymbol(symbol_->symbol(), palette().color(QPalette::WindowText));
    QWidget::changeEvent(event);
}

} // namespace orvane
