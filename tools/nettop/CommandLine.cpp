/*
 * Accepts an argument list that holds the four expected options, each once and, where it takes
 * one, with its exact value.
 */
#include "tools/nettop/CommandLine.h"

#include <set>

namespace orvane::nettop {

bool isSupportedCommandLine(const std::vector<std::string>& arguments)
{
    std::set<std::string> seen;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (!seen.insert(option).second)
            return false;
        if (option == "-P" || option == "-x")
            continue;
        if (i + 1 >= arguments.size())
            return false;
        const std::string& value = arguments[++i];
        if (option == "-L" && value == "1")
            continue;
        if (option == "-J" && value == "bytes_in,bytes_out")
            continue;
        return false;
    }
    // The loop alone would pass a shorter list, such as "-P" by itself or no arguments at all.
    return seen == std::set<std::string>{"-P", "-L", "-J", "-x"};
}

} // namespace orvane::nettop
