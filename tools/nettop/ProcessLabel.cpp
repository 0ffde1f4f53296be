#include "tools/nettop/ProcessLabel.h"

#include "core/linux/ReadFile.h"

#include <filesystem>
#include <system_error>

namespace orvane::nettop {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at the start of `text`; 0 when there is none.
size_t utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else
        return 0;
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

std::string sanitizeLabel(std::string_view name)
{
    std::string label;
    while (!name.empty()) {
        const size_t length = utf8SequenceLength(name);
        if (length == 0) {
            label += replacementCharacter;
            name.remove_prefix(1);
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(name[0]);
        if (length == 1 && (c < 0x20 || c == 0x7F || c == ','))
            label += '_';
        else
            label.append(name.substr(0, length));
        name.remove_prefix(length);
    }
    return label;
}

std::string processName(const sys::SysRoot& root, int32_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid);
    std::error_code error;
    std::string exe = std::filesystem::read_symlink(root.at(dir + "/exe"), error).string();
    if (!error) {
        constexpr std::string_view deleted = " (deleted)"; // the binary was replaced by an upgrade
        if (exe.ends_with(deleted))
            exe.resize(exe.size() - deleted.size());
        const std::string base = std::filesystem::path(exe).filename().string();
        if (!base.empty())
            return base;
    }
    if (auto comm = sys::readLine(root.at(dir + "/comm")); comm && !comm->empty())
        return *comm;
    return "?";
}

} // namespace orvane::nettop
