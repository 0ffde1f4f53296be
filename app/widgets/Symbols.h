#pragma once

#include "core/health/Module.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>

class QPainter;

namespace orvane {

// How a symbol is drawn: a glyph of the icon font, or one of the level shapes, which are drawn
// as paths because telling them apart is their whole purpose.
enum class SymbolShape { glyph, disc, triangle, octagonMark };

// One symbol name of the user interface and what stands for it.
struct SymbolEntry {
    std::string_view name;     // the name the interface uses, e.g. "memorychip"
    std::string_view iconName; // the icon font's name of the glyph; empty for a shape
    char32_t codePoint;        // the glyph in the icon font; 0 for a shape
    SymbolShape shape;
};

// Every symbol the interface shows.
std::span<const SymbolEntry> symbolTable();
const SymbolEntry* findSymbol(std::string_view name);

// Where the icon font is installed.
QString iconFontFile();
// The icon font's family, loaded into the application on first use; empty when it cannot be.
QString iconFontFamily();

// The outline of a symbol filling the square `box` on a device of `devicePixelRatio`; none
// for an unknown name or a glyph whose font is missing.
std::optional<QPainterPath> symbolPath(std::string_view name, const QRectF& box, qreal devicePixelRatio);
// Fills the symbol in `color`, at the ratio of the painter's device; false when there is
// nothing to draw.
bool drawSymbol(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color);

// The symbol every view shows for a module.
std::string moduleSymbol(Module module);

} // namespace orvane
