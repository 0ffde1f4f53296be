/*
 * Builds one clickable row of the popover from a symbol, a name, a value and a level dot. The
 * constructor sets the symbol, name and tool tip, and show later changes just the value and the
 * dot, so a new language needs a new row. Clicks come from QAbstractButton, and the row's owner
 * connects to that signal.
 */
#include "app/tray/ModuleRow.h"

#include "app/settings/AppSettings.h"
#include "app/text/Formatters.h"
#include "app/widgets/Dot.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/TextStyle.h"
#include "app/widgets/SymbolView.h"
#include "app/widgets/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace orvane {

ModuleRow::ModuleRow(Module module, AppSettings& settings, QWidget* parent)
    : QAbstractButton(parent), module_(module), settings_(settings)
{
    setObjectName(QStringLiteral("row.") + QString::fromLatin1(rawValue(module).data(), qsizetype(rawValue(module).size())));
    setToolTip(moduleHelp(module).toHtmlEscaped());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 5, 6, 5);
    layout->setSpacing(10);

    auto* symbol = new SymbolView(moduleSymbol(module), 18, this);
    symbol->setSymbol(moduleSymbol(module), secondaryColor(*this));
    layout->addWidget(symbol);

    auto* name = plainLabel(bodyFont(), this);
    name->setObjectName(QStringLiteral("name"));
    name->setText(moduleName(module));
    layout->addWidget(name);
    layout->addStretch(1);
    layout->addSpacing(8);

    // One line: a value wider than the row ends in "…", with the whole of it as tool tip.
    value_ = new ElidedLabel(bodyFont(), this);
    value_->setObjectName(QStringLiteral("value"));
    value_->setAlignment(Qt::AlignRight);
    layout->addWidget(value_);

    dot_ = new Dot(level_, 8, settings_, this);
    dot_->setObjectName(QStringLiteral("dot"));
    layout->addWidget(dot_);
}

// Hides QWidget::show(), so on a ModuleRow this name sets the content and does not affect
// visibility.
void ModuleRow::show(const QString& value, Level level)
{
    level_ = level;
    value_->setText(value);
    dot_->setLevel(level);
}

QString ModuleRow::valueText() const
{
    return value_->text();
}

QSize ModuleRow::sizeHint() const
{
    return layout()->sizeHint();
}

// QAbstractButton leaves painting to its subclasses. The child widgets draw themselves, so just
// the pressed background is drawn here.
void ModuleRow::paintEvent(QPaintEvent*)
{
    if (!isDown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The text colour at 10 % opacity follows the palette, light or dark.
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.1f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

} // namespace orvane
