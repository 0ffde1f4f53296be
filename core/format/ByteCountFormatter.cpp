/*
 * Writes a byte count as text using integer arithmetic throughout, so no floating-point error
 * reaches the digits. The sign is set aside first, a unit is picked for the magnitude, the
 * magnitude is scaled to a whole number of that unit's smallest shown steps, and the digits are
 * then split around the decimal point.
 */
#include "core/format/ByteCountFormatter.h"

#include <array>
#include <string_view>

namespace orvane {

namespace {

struct Unit {
    std::string_view word;
    uint64_t size;    // bytes in one unit
    int fractionDigits;
};

constexpr std::array<Unit, 7> units{{
    {"bytes", 1, 0},
    {"KB", 1'000, 0},
    {"MB", 1'000'000, 1},
    {"GB", 1'000'000'000, 2},
    {"TB", 1'000'000'000'000, 2},
    {"PB", 1'000'000'000'000'000, 2},
    {"EB", 1'000'000'000'000'000'000, 2},
}};

constexpr uint64_t powerOfTen(int exponent)
{
    uint64_t value = 1;
    while (exponent-- > 0)
        value *= 10;
    return value;
}

// The magnitude in `unit`, in steps of 10^-fractionDigits, rounded half up.
uint64_t scaled(uint64_t magnitude, const Unit& unit)
{
    // For MB the step is 100,000 bytes: 1,250,000 gives 12 steps and a remainder of 50,000, which
    // rounds up to 13, shown as 1.3. For bytes the step is 1, the remainder is 0 and nothing
    // rounds.
    const uint64_t step = unit.size / powerOfTen(unit.fractionDigits);
    return magnitude / step + (magnitude % step >= (step + 1) / 2 ? 1 : 0);
}

std::string numberText(uint64_t value, int fractionDigits)
{
    const uint64_t base = powerOfTen(fractionDigits);
    std::string text = std::to_string(value / base);
    if (fractionDigits == 0)
        return text;
    std::string fraction = std::to_string(value % base);
    // Restores leading zeros lost in the conversion: 105 hundredths leaves "5", padded to "05" for
    // "1.05".
    fraction.insert(0, static_cast<size_t>(fractionDigits) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

uint64_t magnitudeOf(int64_t bytes)
{
    // Negating after the cast keeps the lowest int64_t defined; its magnitude, 2^63, does not fit
    // the signed type.
    return bytes < 0 ? 0 - static_cast<uint64_t>(bytes) : static_cast<uint64_t>(bytes);
}

const Unit& unitFor(uint64_t magnitude)
{
    size_t index = 0;
    while (index + 1 < units.size() && magnitude >= units[index + 1].size)
        ++index;
    // Rounding can reach 1000: 999,500 bytes scales to 1000 KB, so it moves on and reads "1 MB".
    if (index + 1 < units.size() && scaled(magnitude, units[index]) >= 1000 * powerOfTen(units[index].fractionDigits))
        ++index;
    return units[index];
}

} // namespace

std::string formatByteCount(int64_t bytes)
{
    const uint64_t magnitude = magnitudeOf(bytes);
    const Unit& unit = unitFor(magnitude);
    return (bytes < 0 ? "-" : "") + numberText(scaled(magnitude, unit), unit.fractionDigits) + " " + std::string(unit.word);
}

uint64_t byteCountUnitSize(int64_t bytes) { return unitFor(magnitudeOf(bytes)).size; }

} // namespace orvane
