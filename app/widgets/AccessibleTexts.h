#pragma once

#include <QString>
#include <QWidget>

namespace orvane {

// Accessible names, descriptions and tool tips set only when they change: each setter tells
// the accessibility layer (or sends a tool-tip event) even for the same text, and the monitor
// refreshes its rows every second.
inline void setAccessibleNameIfNew(QWidget& widget, const QString& name)
{
    if (widget.accessibleName() != name)
        widget.setAccessibleName(name);
}

inline void setAccessibleDescriptionIfNew(QWidget& widget, const QString& description)
{
    if (widget.accessibleDescription() != description)
        widget.setAccessibleDescription(description);
}

inline void setToolTipIfNew(QWidget& widget, const QString& tip)
{
    if (widget.toolTip() != tip)
        widget.setToolTip(tip);
}

} // namespace orvane
