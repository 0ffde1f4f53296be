/*
 * Turns readings, rates and health verdicts into the texts shown to the user. Percentages,
 * temperatures and the whole numbers of rates pass through roundedWhole, and where it gives none
 * the text is a dash. The full and compact rate texts share rateIn and differ only in unit row and
 * separator. Overloads without a style or scale read the user's choices on each call, so a changed
 * setting shows in the next text made. Words come from loc, under keys joined from a prefix and
 * the value's raw name or number.
 */
#include "app/text/Formatters.h"

#include "app/text/Localization.h"
#include "core/format/FormatBytes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace orvane {

std::optional<long long> roundedWhole(double value)
{
    // The bound sits just below 2^63, about 9.22e18, so llround never gets a value it cannot
    // return. The finite test also catches NaN, which would pass the comparison.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return std::nullopt;
    return std::llround(value);
}

namespace {

const QString missingValue = QStringLiteral("—");

QString wholeText(double value)
{
    const auto rounded = roundedWhole(value);
    return rounded ? QString::number(*rounded) : missingValue;
}

// One decimal with a point, as the C locale writes it, whatever locale the process runs in.
QString oneDecimalText(double value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString percentWithSuffix(double fraction, const QString& suffix)
{
    // Scales before rounding, so 0.256 becomes 25.6 and then 26.
    const auto rounded = roundedWhole(fraction * 100);
    return rounded ? QString::number(*rounded) + suffix : missingValue;
}

using UnitRow = std::array<const char*, 4>;

constexpr UnitRow bytesEnglish{"B/s", "KB/s", "MB/s", "GB/s"};
constexpr UnitRow bytesRussian{"Б/с", "КБ/с", "МБ/с", "ГБ/с"};
constexpr UnitRow bitsEnglish{"b/s", "Kb/s", "Mb/s", "Gb/s"};
constexpr UnitRow bitsRussian{"бит/с", "Кбит/с", "Мбит/с", "Гбит/с"};
constexpr UnitRow compactBytes{"B", "K", "M", "G"};
constexpr UnitRow compactBits{"b", "K", "M", "G"};

const UnitRow& unitRow(RateStyle style)
{
    if (style.bits)
        return style.russian ? bitsRussian : bitsEnglish;
    return style.russian ? bytesRussian : bytesEnglish;
}

// Compact units are the same in both languages, but rateIn still writes the Russian decimal comma:
// "1,5K".
const UnitRow& compactUnitRow(RateStyle style) { return style.bits ? compactBits : compactBytes; }

// The number and the unit of `units` for its step of 1000, joined by `separator`.
QString rateIn(double bytesPerSecond, RateStyle style, const UnitRow& units, const QString& separator)
{
    // The factor 8 comes before the steps, so the unit fits the bits: 125000 bytes per second are
    // 1000000 bits, two steps, "1.0 Mb/s".
    double value = style.bits ? bytesPerSecond * 8 : bytesPerSecond;
    if (!std::isfinite(value))
        return missingValue;
    int step = 0;
    // Stops at 3, the last index of a UnitRow; anything larger stays in giga, so 5e12 bytes per
    // second read "5000 GB/s".
    while (value >= 1000 && step < 3) {
        value /= 1000;
        ++step;
    }
    // A decimal is written only for a scaled value below 10: 1500 gives "1.5" and 15000 gives
    // "15", while 7.4 plain bytes give "7".
    QString number = (value < 10 && step > 0) ? oneDecimalText(value) : wholeText(value);
    // The numbers carry no thousands separators, so the only point there can be is the decimal
    // one.
    if (style.russian)
        number.replace(u'.', u',');
    return number + separator + QString::fromUtf8(units[step]);
}

RateStyle usersRateStyle()
{
    return {.bits = currentTextChoices().bits, .russian = isRussian()};
}

} // namespace

QString percent(double fraction) { return percentWithSuffix(fraction, QStringLiteral(" %")); }

QString percentCompact(double fraction) { return percentWithSuffix(fraction, QStringLiteral("%")); }

QString bytesText(uint64_t bytes)
{
    // formatBytes takes a signed count; without the cap a larger one would turn negative in the
    // cast.
    const auto cap = uint64_t(std::numeric_limits<int64_t>::max());
    return QString::fromStdString(formatBytes(int64_t(std::min(bytes, cap))));
}

QString rateText(double bytesPerSecond, RateStyle style)
{
    return rateIn(bytesPerSecond, style, unitRow(style), QStringLiteral(" "));
}

QString rateText(double bytesPerSecond) { return rateText(bytesPerSecond, usersRateStyle()); }

QString rateTextCompact(double bytesPerSecond, RateStyle style)
{
    return rateIn(bytesPerSecond, style, compactUnitRow(style), QString());
}

QString rateTextCompact(double bytesPerSecond) { return rateTextCompact(bytesPerSecond, usersRateStyle()); }

QString temperatureText(std::optional<double> celsius, TemperatureScale scale)
{
    const bool fahrenheit = scale == TemperatureScale::fahrenheit;
    if (!celsius)
        return missingValue;
    // Converts first and rounds once: 36.6 °C is 97.88 and shows as 98 °F, where rounding to 37
    // beforehand would give 99.
    const auto rounded = roundedWhole(fahrenheit ? *celsius * 9 / 5 + 32 : *celsius);
    if (!rounded)
        return missingValue;
    return QString::number(*rounded) + (fahrenheit ? QStringLiteral(" °F") : QStringLiteral(" °C"));
}

QString temperatureText(std::optional<double> celsius)
{
    const auto scale = currentTextChoices().tempF ? TemperatureScale::fahrenheit : TemperatureScale::celsius;
    return temperatureText(celsius, scale);
}

QString durationText(int64_t minutes)
{
    const auto part = [](const char* key, int64_t amount) { return loc(QString::fromLatin1(key), {QString::number(amount)}); };
    // Negative minutes also end here and are written as they are.
    if (minutes < 60)
        return part("min", minutes);
    if (minutes < 1440)
        return part("h", minutes / 60) + u' ' + part("min", minutes % 60);
    // Leftover minutes are dropped: 1500 minutes are 1 day, and 25 hours modulo 24 leave 1 hour.
    return part("d", minutes / 1440) + u' ' + part("h", minutes / 60 % 24);
}

QString pressureText(MemoryPressure pressure)
{
    switch (pressure) {
    case MemoryPressure::warning: return loc(QStringLiteral("v.pressure.warning"));
    case MemoryPressure::critical: return loc(QStringLiteral("v.pressure.critical"));
    // Leaves the switch for the shared return below, which also serves a value outside the
    // enumerators.
    case MemoryPressure::normal: break;
    }
    return loc(QStringLiteral("v.pressure.normal"));
}

QString thermalText(ThermalLevel level)
{
    const int clamped = std::clamp(static_cast<int>(level), static_cast<int>(ThermalLevel::nominal),
                                   static_cast<int>(ThermalLevel::critical));
    return loc(QStringLiteral("v.thermal.") + QString::number(clamped));
}

QString title(HealthAction action)
{
    const std::string_view name = rawValue(action);
    // The raw name is part of the text key, so renaming it without its table row makes loc return
    // the bare key. The size is passed because a string_view need not end in a null.
    return loc(QStringLiteral("a.") + QString::fromLatin1(name.data(), qsizetype(name.size())));
}

namespace {

QString moduleText(const char* prefix, Module module)
{
    const std::string_view name = rawValue(module);
    return loc(QLatin1String(prefix) + QString::fromLatin1(name.data(), qsizetype(name.size())));
}

} // namespace

QString moduleName(Module module) { return moduleText("m.", module); }

QString moduleHelp(Module module) { return moduleText("help.", module); }

QString stateText(Level level)
{
    switch (level) {
    case Level::ok: return loc(QStringLiteral("state.ok"));
    case Level::warn: return loc(QStringLiteral("state.warn"));
    case Level::bad: return loc(QStringLiteral("state.bad"));
    }
    // Reached only by a value outside the three levels, which gets an empty text.
    return {};
}

QString reasonText(const ModuleHealth& verdict)
{
    QStringList arguments;
    // Order matters: the first argument fills "{0}", the second "{1}".
    for (const auto& argument : verdict.reasonArgs)
        arguments << QString::fromStdString(argument);
    return loc(QString::fromStdString(verdict.reasonKey), arguments);
}

} // namespace orvane
