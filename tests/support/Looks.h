#pragma once

// What colours look like on screen: the palettes they are checked in (the Fusion style's own
// light one, and a common desktop's dark colours as a theme file writes them, in which a style's
// shades for a chosen or an empty part all but vanish), and measures on drawn pixels.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace orvane::test {

// The theme file's lines "active_colors=", "inactive_colors=" and "disabled_colors=": one
// colour per role, in the order of QPalette::ColorRole.
inline QPalette schemePalette(const QString& path)
{
    QPalette palette;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return palette;
    const std::pair<const char*, QPalette::ColorGroup> groups[] = {
        {"active_colors=", QPalette::Active}, {"inactive_colors=", QPalette::Inactive}, {"disabled_colors=", QPalette::Disabled}};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        for (const auto& [key, group] : groups) {
            if (!line.startsWith(QLatin1String(key)))
                continue;
            const QStringList colours = line.mid(int(qstrlen(key))).split(u',', Qt::SkipEmptyParts);
            for (int role = 0; role < colours.size() && role < QPalette::NColorRoles; ++role)
                palette.setColor(group, QPalette::ColorRole(role), QColor(colours[role].trimmed()));
        }
    }
    return palette;
}

inline QPalette desktopDark() { return schemePalette(QStringLiteral(ORVANE_FIXTURES_DIR "/themes/desktop-dark.conf")); }

// A desktop's look for one test: the Fusion style and, where given, an interface font of that
// size, as a desktop theme sets them for every program; the look before comes back afterwards.
// Set it before building the widgets, as the desktop's is set before the program starts.
class DesktopLook {
public:
    explicit DesktopLook(std::optional<qreal> pointSize = std::nullopt)
        : font_(QApplication::font()), style_(QApplication::style()->name())
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        if (!pointSize)
            return;
        QFont font = font_;
        font.setPointSizeF(*pointSize);
        QApplication::setFont(font);
    }
    ~DesktopLook()
    {
        QApplication::setFont(font_);
        QApplication::setStyle(QStyleFactory::create(style_));
    }
    DesktopLook(const DesktopLook&) = delete;
    DesktopLook& operator=(const DesktopLook&) = delete;

    // Fusion's own light palette.
    static QPalette light() { return QApplication::style()->standardPalette(); }

private:
    QFont font_;
    QString style_;
};

// Contrast of two opaque colours as the accessibility guidelines measure it: 1 for the same
// colour, 21 for black on white.
inline double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double one = luminance(a), two = luminance(b);
    return (std::max(one, two) + 0.05) / (std::min(one, two) + 0.05);
}

// The colour most pixels of `rect` have: a control's fill rather than its text or frame.
inline QColor commonest(const QImage& image, const QRect& rect)
{
    QHash<QRgb, int> counts;
    QRgb best = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (++counts[pixel] > counts.value(best))
                best = pixel;
        }
    }
    return QColor::fromRgb(best);
}

// Saves a picture of the widget with the tests' other pictures.
inline void saveLooks(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(ORVANE_TEST_SHOTS_DIR);
    QDir().mkpath(folder);
    widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace orvane::test
