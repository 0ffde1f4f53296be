#pragma once

#include "app/settings/OptionEnums.h"
#include "core/health/Level.h"

#include <QColor>
#include <QPalette>

#include <string_view>

namespace orvane {

// The colour of a level under a dot theme. The classic colours and the label colour follow the
// palette's light or dark appearance.
QColor levelColor(DotTheme theme, Level level, const QPalette& palette);

// The symbol name that shows a level; shapes differ only in colour-blind mode.
std::string_view levelSymbol(bool colorBlind, Level level);

} // namespace orvane
