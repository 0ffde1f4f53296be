#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane::sys {

// How a program this one starts is set up. Whatever the starting thread had, the child runs
// with no signal blocked and every signal at its default, and with the descriptor limit this
// program was started with rather than the raised one it runs under.
struct ChildStart {
    enum class Session { inherited, own };

    Session session = Session::inherited;
    bool inputFromNull = false; // standard input from the null device instead of this program's
    int output = -1;            // standard output to this descriptor; -1 keeps this program's
    bool errorsToNull = false;  // standard error to the null device
    bool closeOthers = false;   // no descriptor past standard error reaches the child
};

// Starts the executable file at `program` (no search in PATH) with the arguments
// (arguments[0] included) and this environment. The child's process id, or nothing when the
// program could not be started.
std::optional<pid_t> startChild(const ChildStart& start, const std::string& program, const std::vector<std::string>& arguments);

// Waits for the child to end and collects it, so that no zombie is left behind.
void reapChild(pid_t pid);

} // namespace orvane::sys
