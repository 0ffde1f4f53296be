/*
 * Maps the interface's symbol names to outlines and fills them. drawSymbol asks symbolPath, which
 * looks the name up in the table and takes level shapes from levelShapePath and glyphs from the
 * icon font, loaded at first use. A missing name or font comes back as an empty optional and then
 * as false, so a caller can tell that nothing was drawn.
 */
#include "app/widgets/Symbols.h"

#include "app/widgets/LevelShapes.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <array>

namespace orvane {

namespace {

// Glyphs of the Material Icons font (code points from its stylesheet variables).
constexpr std::array<SymbolEntry, 21> table{{
    // module symbols
    {"cpu", "memory", 0xe322, SymbolShape::glyph},
    {"memorychip", "developer_board", 0xe30d, SymbolShape::glyph},
    {"internaldrive", "storage", 0xe1db, SymbolShape::glyph},
    {"battery.75percent", "battery_5_bar", 0xebd4, SymbolShape::glyph},
    {"network", "lan", 0xeb2f, SymbolShape::glyph},
    {"thermometer.medium", "thermostat", 0xf076, SymbolShape::glyph},
    {"clock.arrow.circlepath", "history", 0xe889, SymbolShape::glyph},
    // the traffic-light icon's glyphs
    {"waveform.path.ecg", "monitor_heart", 0xeaa2, SymbolShape::glyph},
    {"gauge.medium", "speed", 0xe9e4, SymbolShape::glyph},
    {"heart.text.square", "favorite", 0xe87d, SymbolShape::glyph},
    // level shapes
    {"circle.fill", "", 0, SymbolShape::disc},
    {"triangle.fill", "", 0, SymbolShape::triangle},
    {"exclamationmark.octagon.fill", "", 0, SymbolShape::octagonMark},
    // buttons, menu entries and tabs
    {"chart.xyaxis.line", "show_chart", 0xe6e1, SymbolShape::glyph},
    {"gearshape", "settings", 0xe8b8, SymbolShape::glyph},
    {"square.grid.2x2", "grid_view", 0xe9b0, SymbolShape::glyph},
    {"bell", "notifications", 0xe7f4, SymbolShape::glyph},
    {"paintpalette", "palette", 0xe40a, SymbolShape::glyph},
    {"info.circle", "info_outline", 0xe88f, SymbolShape::glyph},
    {"folder", "folder", 0xe2c7, SymbolShape::glyph},
    {"arrow.up.forward.app", "open_in_new", 0xe89e, SymbolShape::glyph},
}};

// The glyph is sized by the box's height alone, so it fills the width only when the box is square.
QPainterPath glyphPath(char32_t codePoint, const QString& family, const QRectF& box)
{
    QFont font(family);
    // Whole pixels, and at least 1 because setPixelSize refuses zero: a box 16.4 high gets a glyph
    // of 16.
    font.setPixelSize(std::max(1, qRound(box.height())));
    QPainterPath path;
    // The font's em square is the glyph's design box: its top is one em above the baseline.
    path.addText(QPointF(box.left(), box.top() + box.height()), font, QString::fromUcs4(&codePoint, 1));
    return path;
}

} // namespace

// The table is static, so this view and the pointers from findSymbol stay valid while the program
// runs.
std::span<const SymbolEntry> symbolTable() { return table; }

const SymbolEntry* findSymbol(std::string_view name)
{
    // The first match wins, so a name must stand in the table once.
    const auto found = std::find_if(table.begin(), table.end(), [name](const SymbolEntry& e) { return e.name == name; });
    return found == table.end() ? nullptr : &*found;
}

QString iconFontFile()
{
    return QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
}

QString iconFontFamily()
{
    // Runs once and keeps its result, even an empty one: after a failed load the font is not tried
    // again until the program restarts.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(iconFontFile());
        // A failed load gives the id -1, which has no families.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.front();
    }();
    return family;
}

std::optional<QPainterPath> symbolPath(std::string_view name, const QRectF& box, qreal devicePixelRatio)
{
    const SymbolEntry* entry = findSymbol(name);
    if (!entry)
        return std::nullopt;
    // Shapes are answered before the font is asked for, so levels are still drawn where the icon
    // font is missing.
    if (entry->shape != SymbolShape::glyph)
        return levelShapePath(entry->shape, box, devicePixelRatio);
    const QString family = iconFontFamily();
    if (family.isEmpty())
        return std::nullopt;
    return glyphPath(entry->codePoint, family, box);
}

bool drawSymbol(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color)
{
    // The ratio decides whether the octagon has room for its mark: a box of 7 counts as 7 pixels
    // at ratio 1, too few, and as 14 at ratio 2.
    const auto path = symbolPath(name, box, painter.device() ? painter.device()->devicePixelRatio() : 1.0);
    if (!path)
        return false;
    // Keeps the render hint from staying on in the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(*path, color);
    painter.restore();
    return true;
}

std::string moduleSymbol(Module module)
{
    // Each name returned here must also be in the table, or the module's symbol is not drawn.
    // Having no default case lets a compiler warn about a module left out.
    switch (module) {
    case Module::cpu: return "cpu";
    case Module::memory: return "memorychip";
    case Module::disk: return "internaldrive";
    case Module::battery: return "battery.75percent";
    case Module::network: return "network";
    case Module::sensors: return "thermometer.medium";
    }
    // A value outside the cases gets an empty name, which findSymbol does not find.
    return {};
}


} // namespace orvane
