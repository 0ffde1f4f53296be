#pragma once

#include "app/settings/OptionEnums.h"
#include "app/tray/ModuleImageData.h"
#include "app/tray/TrayInk.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace orvane {

// Trays show every item in a square of the panel's height, so the wide images of the status
// items are laid out anew in that square: the value and the level colour always, the chart
// where it fits; the full texts go into the tool tip.

// The side of the tray's square: the icon's geometry when the tray tells it, else 22.
int traySide(const QRect& iconGeometry);

// A module's item in full mode: short label, value and, where it fits, its chart below.
QImage fittedModuleImage(Level level, const ModuleImageData& data, const QString& value, int side, const TrayInk& ink,
                         qreal dpr);
// The main item in mini mode: the module most in trouble (the first one when all are fine)
// in the chosen style, and the level dot of all of them.
QImage fittedMiniImage(const std::vector<MiniEntry>& entries, MiniStyle style, int side, const TrayInk& ink,
                       qreal dpr);

// The module the fitted mini image shows: the first at the highest level; none when empty.
const MiniEntry* leadingEntry(const std::vector<MiniEntry>& entries);

// The texts that no longer fit, one "label value" line per module, for the tool tip.
QString fullValuesText(const std::vector<MiniEntry>& entries);

} // namespace orvane
