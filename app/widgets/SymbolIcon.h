#pragma once

#include <QColor>
#include <QIcon>

#include <string_view>

namespace orvane {

// A menu icon of an interface symbol in one colour.
QIcon symbolIcon(std::string_view name, const QColor& color, int size = 16);

} // namespace orvane
