#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

#include <string_view>

namespace orvane {

// A menu icon of an interface symbol in one colour.
QIcon symbolIcon(std::string_view name, const QColor& color, int size = 16);
// The same, also when its item is disabled: for an item shown but not chosen, whose colour
// carries its meaning (a level). A disabled icon is otherwise drawn grey.
QIcon steadySymbolIcon(std::string_view name, const QColor& color, int size = 16);
// A symbol on a control that can be chosen: in the palette's `ink` role, and in the selection's
// text colour while chosen (its On state), as on the chosen palette's fill.
QIcon choosableSymbolIcon(std::string_view name, const QPalette& palette, QPalette::ColorRole ink, int size);

} // namespace orvane
