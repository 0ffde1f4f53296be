/*
 * Checks that isSupportedCommandLine takes one fixed set of options, in either order tried, and
 * refuses lists with an option missing, repeated, added or given another value.
 */
#include "tools/nettop/CommandLine.h"

#include <gtest/gtest.h>

namespace orvane::nettop {
namespace {

struct CommandLineCase {
    std::vector<std::string> arguments;
    bool supported;
};

TEST(CommandLine, acceptsOnlyTheOneSampleCommand)
{
    // -L and -J each need the value right after them, so -L at the end is refused. The column list
    // is compared as one text, which makes swapped columns a different value.
    const std::vector<CommandLineCase> cases = {
        {{"-P", "-L", "1", "-J", "bytes_in,bytes_out", "-x"}, true},
        {{"-x", "-J", "bytes_in,bytes_out", "-L", "1", "-P"}, true},
        {{}, false},
        {{"-P", "-L", "1", "-J", "bytes_in,bytes_out"}, false},          // -x missing
        {{"-P", "-L", "2", "-J", "bytes_in,bytes_out", "-x"}, false},    // more than one sample
        {{"-P", "-L", "1", "-J", "bytes_out,bytes_in", "-x"}, false},    // other columns
        {{"-P", "-L", "1", "-J", "bytes_in,bytes_out", "-x", "-P"}, false},
        {{"-P", "-L", "1", "-J", "bytes_in,bytes_out", "-x", "-t"}, false},
        {{"-P", "-x", "-J", "bytes_in,bytes_out", "-L"}, false},         // value missing
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.arguments)
            line += a + " ";
        EXPECT_EQ(isSupportedCommandLine(c.arguments), c.supported) << line;
    }
}

} // namespace
} // namespace orvane::nettop
