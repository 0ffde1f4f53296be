#pragma once

#include "core/diagnostics/Diagnostics.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orvane::test {

// What the core reports while one of these lives, in place of the application's log.
class HeardDiagnostics {
public:
    struct Message {
        diag::Area area;
        diag::Severity severity;
        std::string text;
    };

    HeardDiagnostics()
    {
        messages().clear();
        diag::setSink(&listen);
    }
    ~HeardDiagnostics() { diag::setSink(nullptr); }
    HeardDiagnostics(const HeardDiagnostics&) = delete;
    HeardDiagnostics& operator=(const HeardDiagnostics&) = delete;

    // How many messages of the area at that level mention `words`.
    size_t count(diag::Area area, diag::Severity severity, const std::string& words) const
    {
        return static_cast<size_t>(std::count_if(messages().begin(), messages().end(), [&](const Message& m) {
            return m.area == area && m.severity == severity && m.text.find(words) != std::string::npos;
        }));
    }

private:
    static std::vector<Message>& messages()
    {
        static std::vector<Message> heard;
        return heard;
    }
    static void listen(diag::Area area, diag::Severity severity, std::string_view text)
    {
        messages().push_back({area, severity, std::string(text)});
    }
};

} // namespace orvane::test
