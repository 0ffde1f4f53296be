/*
 * Turns a byte count into text in the selected language. The English form is built first, then its
 * unit word and decimal separator are replaced, in either direction, according to the switch read
 * on each call.
 */
#include "core/format/FormatBytes.h"

#include "core/format/ByteCountFormatter.h"

#include <string_view>

namespace orvane {

std::atomic<bool> formatRU{false};

namespace {

struct UnitWords {
    std::string_view english;
    std::string_view russian;
};

constexpr UnitWords unitTable[] = {
    {"bytes", "байт"}, {"KB", "КБ"}, {"MB", "МБ"}, {"GB", "ГБ"}, {"TB", "ТБ"},
};

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that contained the searched
    // word could not loop forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string withByteLanguage(std::string text, bool russian)
{
    for (const UnitWords& unit : unitTable) {
        if (russian)
            replaceAll(text, unit.english, unit.russian);
        else
            replaceAll(text, unit.russian, unit.english);
    }
    if (russian)
        replaceAll(text, ".", ",");
    else
        replaceAll(text, ",", ".");
    return text;
}

std::string formatBytes(int64_t bytes) { return withByteLanguage(formatByteCount(bytes), formatRU.load()); }

} // namespace orvane
