/*
 * Identifies a process by its comm name and real user id, both read from /proc under a root.
 * identify gives nothing when either file cannot be read or the user id cannot be parsed, so a
 * partial identity is never returned.
 */
#include "app/tray/ProcessIdentity.h"

#include "core/linux/ReadFile.h"

#include <charconv>
#include <string>

namespace orvane {

std::optional<uint32_t> parseStatusUid(std::string_view status)
{
    constexpr std::string_view label = "\nUid:";
    // The added newline lets the label match on the first line too, yet not in the middle of a
    // line.
    const std::string withStart = "\n" + std::string(status);
    const auto at = withStart.find(label);
    if (at == std::string::npos)
        return std::nullopt;
    std::string_view rest = std::string_view(withStart).substr(at + label.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    uint32_t uid = 0;
    // Parsing stops at the first non-digit, so of several ids on the line just the first, the real
    // one, is read.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), uid);
    if (error != std::errc() || end == rest.data())
        return std::nullopt;
    return uid;
}

ProcProcessLookup::ProcProcessLookup(sys::SysRoot root) : root_(std::move(root)) {}

std::optional<ProcessIdentity> ProcProcessLookup::identify(int32_t pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const std::string folder = "/proc/" + std::to_string(pid);
    auto comm = sys::readFile(root_.at(folder + "/comm"));
    const auto status = sys::readFile(root_.at(folder + "/status"));
    if (!comm || !status)
        return std::nullopt;
    const auto uid = parseStatusUid(*status);
    if (!uid)
        return std::nullopt;
    while (!comm->empty() && comm->back() == '\n')
        comm->pop_back();
    return ProcessIdentity{*comm, *uid};
}

} // namespace orvane
