#include "core/linux/ProcFs.h"

#include "core/linux/ReadFile.h"

#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace orvane::sys {

namespace {

constexpr uint32_t kKernelThreadFlag = 0x00200000; // PF_KTHREAD
constexpr size_t kCommLength = 15;                 // the kernel cuts comm to this many bytes
constexpr std::string_view kDeletedMark = " (deleted)";

std::optional<uint64_t> numberOf(std::string_view text)
{
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The space-separated fields of a line; stops at the newline.
std::vector<std::string_view> fieldsOf(std::string_view text)
{
    text = text.substr(0, text.find('\n'));
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = text.find_first_not_of(' ', pos);
        if (start == std::string_view::npos)
            break;
        const size_t end = std::min(text.find(' ', start), text.size());
        fields.push_back(text.substr(start, end - start));
        pos = end;
    }
    return fields;
}

std::optional<int32_t> pidOf(std::string_view name)
{
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int32_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return pid;
}

std::string_view baseName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Length of the valid UTF-8 sequence at the start of `bytes`, 0 when it is not valid.
size_t utf8SequenceLength(std::string_view bytes, uint32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    size_t length = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate)
        return 0;
    return length;
}

bool isControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

} // namespace

std::optional<ProcStat> parseProcStat(std::string_view text)
{
    const size_t close = text.rfind(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    // After the name: state (field 3), ..., flags (9), ..., utime (14), stime (15).
    const auto fields = fieldsOf(text.substr(close + 1));
    if (fields.size() < 13)
        return std::nullopt;
    const auto flags = numberOf(fields[6]);
    const auto utime = numberOf(fields[11]);
    const auto stime = numberOf(fields[12]);
    if (!flags || !utime || !stime || *flags > UINT32_MAX)
        return std::nullopt;
    return ProcStat{static_cast<uint32_t>(*flags), *utime, *stime};
}

std::optional<ProcStatm> parseProcStatm(std::string_view text)
{
    const auto fields = fieldsOf(text);
    if (fields.size() < 3)
        return std::nullopt;
    const auto resident = numberOf(fields[1]);
    const auto shared = numberOf(fields[2]);
    if (!resident || !shared)
        return std::nullopt;
    return ProcStatm{*resident, *shared};
}

bool isKernelThread(const ProcStat& stat) { return (stat.flags & kKernelThreadFlag) != 0; }

std::string exePathOf(std::string_view linkTarget)
{
    if (linkTarget.ends_with(kDeletedMark))
        linkTarget.remove_suffix(kDeletedMark.size());
    return std::string(linkTarget);
}

std::string shortNameOf(std::string_view comm, std::string_view cmdline)
{
    if (comm.ends_with('\n'))
        comm.remove_suffix(1);
    if (comm.size() == kCommLength) {
        const auto program = baseName(cmdline.substr(0, cmdline.find('\0')));
        if (program.size() > comm.size() && program.starts_with(comm))
            return std::string(program);
    }
    return std::string(comm);
}

std::string sanitizedName(std::string_view bytes)
{
    std::string name;
    name.reserve(bytes.size());
    while (!bytes.empty()) {
        uint32_t codePoint = 0;
        const size_t length = utf8SequenceLength(bytes, codePoint);
        if (length == 0) {
            name += "\xEF\xBF\xBD";
            bytes.remove_prefix(1);
            continue;
        }
        if (!isControl(codePoint))
            name.append(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return name;
}

ProcFs::ProcFs(SysRoot root)
    : root_(std::move(root)),
      nsPerTick_(1'000'000'000 / static_cast<uint64_t>(std::max(1L, ::sysconf(_SC_CLK_TCK)))),
      pageSize_(static_cast<uint64_t>(std::max(1L, ::sysconf(_SC_PAGESIZE))))
{
}

int ProcFs::listAllPids(std::span<int32_t> buffer) const
{
    DIR* dir = ::opendir(root_.at("/proc").c_str());
    if (dir == nullptr)
        return 0;
    std::vector<int32_t> pids;
    while (const dirent* entry = ::readdir(dir)) {
        if (const auto pid = pidOf(entry->d_name))
            pids.push_back(*pid);
    }
    ::closedir(dir);
    std::sort(pids.begin(), pids.end());
    if (buffer.empty())
        return static_cast<int>(pids.size());
    const size_t written = std::min(pids.size(), buffer.size());
    std::copy_n(pids.begin(), written, buffer.begin());
    return static_cast<int>(written);
}

std::optional<ResourceUsage> ProcFs::pidRusage(int32_t pid) const
{
    const auto statText = readFile(pidFile(pid, "stat"));
    const auto statmText = readFile(pidFile(pid, "statm"));
    if (!statText || !statmText)
        return std::nullopt;
    const auto stat = parseProcStat(*statText);
    const auto statm = parseProcStatm(*statmText);
    if (!stat || !statm)
        return std::nullopt;
    const uint64_t anonymous = statm->resident > statm->shared ? statm->resident - statm->shared : 0;
    return ResourceUsage{stat->utime * nsPerTick_, stat->stime * nsPerTick_, anonymous * pageSize_};
}

std::optional<std::string> ProcFs::pidPath(int32_t pid) const
{
    char target[4096];
    const ssize_t length = ::readlink(pidFile(pid, "exe").c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
        return std::nullopt;
    return sanitizedName(exePathOf(std::string_view(target, static_cast<size_t>(length))));
}

std::string ProcFs::name(int32_t pid) const
{
    const auto statText = readFile(pidFile(pid, "stat"));
    const auto stat = statText ? parseProcStat(*statText) : std::nullopt;
    if (stat && isKernelThread(*stat))
        return "kernel";
    const auto comm = readFile(pidFile(pid, "comm"));
    if (!comm)
        return {};
    const auto cmdline = readFile(pidFile(pid, "cmdline"));
    return sanitizedName(shortNameOf(*comm, cmdline.value_or("")));
}

std::string ProcFs::pidFile(int32_t pid, std::string_view file) const
{
    return root_.at("/proc/" + std::to_string(pid) + "/" + std::string(file)).string();
}

} // namespace orvane::sys
