/*
 * Splits a line into views of the caller's text, which must outlive them. One form treats a run of
 * blanks as a single separator; the other keeps empty fields.
 */
#include "core/linux/TextFields.h"

namespace orvane::sys {

std::vector<std::string_view> blankSeparatedFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t start = line.find_first_not_of(" \t", pos);
        if (start == std::string_view::npos)
            break;
        // npos is the largest size_t, so min turns "no blank left" into the end of the line.
        const size_t end = std::min(line.find_first_of(" \t", start), line.size());
        fields.push_back(line.substr(start, end - start));
        pos = end;
    }
    return fields;
}

std::vector<std::string_view> tabSeparatedFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t pos = 0;
    for (;;) {
        const size_t tab = line.find('\t', pos);
        // "a\t" gives "a" and an empty field, as substr may start at the very end; an empty line
        // gives one empty field.
        fields.push_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
        if (tab == std::string_view::npos)
            return fields;
        pos = tab + 1;
    }
}

} // namespace orvane::sys
