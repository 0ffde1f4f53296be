#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// What the field codes %c, %i and %k of an Exec line stand for.
struct ExecContext {
    std::string name;     // %c
    std::string icon;     // %i gives "--icon" and this, when set
    std::string location; // %k: the desktop file
};

// The program and arguments of an Exec value (string escapes already undone), by the Desktop
// Entry rules: arguments are separated by spaces; an argument holding a reserved character
// must be in double quotes, where only \" \` \$ and \\ are escapes; "%%" is a "%"; file and
// URL codes (%f %F %u %U) give nothing, as nothing is opened; deprecated codes are dropped.
// Nothing for a line that breaks the rules, so no guess ever decides what runs.
std::optional<std::vector<std::string>> parseExec(std::string_view exec, const ExecContext& context);

// One argument written so that parseExec gives it back (before string escaping).
std::string quoteExecArgument(std::string_view argument);

} // namespace orvane
