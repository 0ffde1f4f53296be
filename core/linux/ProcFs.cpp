#include "core/linux/ProcFs.h"

#include "core/format/Utf8.h"
#include "core/linux/DescriptorLimit.h"
#include "core/linux/LoadAvg.h"
#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace orvane::sys {

namespace {

constexpr uint32_t kKernelThreadFlag = 0x00200000; // PF_KTHREAD
constexpr size_t kCommLength = 15;                 // the kernel cuts comm to this many bytes
constexpr std::string_view kDeletedMark = " (deleted)";

// The space-separated fields of the first line, one at a time, without copying.
class Fields {
public:
    explicit Fields(std::string_view text) : rest_(text.substr(0, text.find('\n'))) {}

    // A plain scan: the fields are a few characters each, too short for memchr to pay off,
    // and this runs for every process on every process sample.
    std::string_view next()
    {
        size_t start = 0;
        while (start < rest_.size() && rest_[start] == ' ')
            ++start;
        size_t end = start;
        while (end < rest_.size() && rest_[end] != ' ')
            ++end;
        const auto field = rest_.substr(start, end - start);
        rest_.remove_prefix(end);
        return field;
    }

    void skip(int count)
    {
        for (int i = 0; i < count; ++i)
            next();
    }

private:
    std::string_view rest_;
};

std::optional<int32_t> pidOf(std::string_view name)
{
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return parseNumber<int32_t>(name);
}

std::string_view baseName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int openForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

// The whole of a small procfs file in one pread; nothing on an error such as ESRCH.
std::optional<std::string_view> readAt(int fd, std::span<char> buffer)
{
    if (fd < 0)
        return std::nullopt;
    ssize_t got = 0;
    do
        got = ::pread(fd, buffer.data(), buffer.size(), 0);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return std::nullopt;
    return std::string_view(buffer.data(), static_cast<size_t>(got));
}

// Half of the soft descriptor limit, raised to the hard limit first, for the files kept open
// between samples: Debian's default soft limit of 1024 would not cover two per process.
size_t keptDescriptorBudget()
{
    const rlim_t limit = raiseDescriptorLimit();
    if (limit == RLIM_INFINITY)
        return 1 << 16;
    return static_cast<size_t>(std::min<rlim_t>(limit / 2, 1 << 16));
}

// Whether /proc under the root shows the pid namespace this process lives in, so that the last
// process id of its loadavg (which is the reader's namespace) speaks of the listed processes.
bool isOwnPidNamespace(const std::filesystem::path& proc)
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink(proc / "self", error);
    return !error && self.string() == std::to_string(::getpid());
}

} // namespace

std::optional<ProcStat> parseProcStat(std::string_view text)
{
    // The name may hold ')' itself, so its end is the last one; memrchr finds it in a few
    // vector steps where rfind walks the line a character at a time.
    const void* found = text.empty() ? nullptr : ::memrchr(text.data(), ')', text.size());
    if (found == nullptr)
        return std::nullopt;
    const size_t close = static_cast<size_t>(static_cast<const char*>(found) - text.data());
    const size_t open = text.find('(');
    if (open >= close)
        return std::nullopt;
    // After the name: state (field 3), ..., flags (9), minflt (10), majflt (12), utime (14),
    // stime (15), ..., starttime (22).
    Fields fields(text.substr(close + 1));
    fields.skip(6);
    const auto flags = parseUnsigned(fields.next());
    const auto minorFaults = parseUnsigned(fields.next());
    fields.skip(1);
    const auto majorFaults = parseUnsigned(fields.next());
    fields.skip(1);
    const auto utime = parseUnsigned(fields.next());
    const auto stime = parseUnsigned(fields.next());
    fields.skip(6);
    const auto startTime = parseUnsigned(fields.next());
    if (!flags || !minorFaults || !majorFaults || !utime || !stime || !startTime || *flags > UINT32_MAX)
        return std::nullopt;
    return ProcStat{.flags = static_cast<uint32_t>(*flags),
                    .utime = *utime,
                    .stime = *stime,
                    .faults = *minorFaults + *majorFaults,
                    .startTime = *startTime,
                    .command = text.substr(open + 1, close - open - 1)};
}

std::optional<ProcStatm> parseProcStatm(std::string_view text)
{
    Fields fields(text);
    fields.skip(1);
    const auto resident = parseUnsigned(fields.next());
    const auto shared = parseUnsigned(fields.next());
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

std::vector<int32_t> processIds(const std::filesystem::path& proc)
{
    std::vector<int32_t> pids;
    DIR* dir = ::opendir(proc.c_str());
    if (dir == nullptr)
        return pids;
    while (const dirent* entry = ::readdir(dir)) {
        if (const auto pid = pidOf(entry->d_name))
            pids.push_back(*pid);
    }
    ::closedir(dir);
    std::sort(pids.begin(), pids.end());
    return pids;
}

ProcFs::ProcFs(SysRoot root)
    : root_(std::move(root)),
      procDir_(root_.at("/proc").string() + "/"),
      nsPerTick_(1'000'000'000 / static_cast<uint64_t>(std::max(1L, ::sysconf(_SC_CLK_TCK)))),
      pageSize_(static_cast<uint64_t>(std::max(1L, ::sysconf(_SC_PAGESIZE)))),
      descriptorBudget_(keptDescriptorBudget())
{
    if (isOwnPidNamespace(root_.at("/proc")))
        loadAvg_.emplace(root_.at("/proc/loadavg"));
}

ProcFs::~ProcFs() { forgetAllBut({}); }

int ProcFs::listAllPids(std::span<int32_t> buffer) const
{
    if (buffer.empty()) {
        counted_ = currentPids();
        return static_cast<int>(counted_->size());
    }
    const std::vector<int32_t> pids = counted_ ? *std::exchange(counted_, std::nullopt) : currentPids();
    forgetAllBut(pids);
    const size_t written = std::min(pids.size(), buffer.size());
    std::copy_n(pids.begin(), written, buffer.begin());
    return static_cast<int>(written);
}

std::vector<int32_t> ProcFs::currentPids() const
{
    // Read before listing, so that a process made while /proc is listed shows next time.
    const auto last = lastPid();
    if (!last || last != listedAfterPid_ || listedGone_) {
        listed_ = processIds(procDir_);
        listedAfterPid_ = last;
        listedGone_ = false;
    }
    return listed_;
}

std::optional<int64_t> ProcFs::lastPid() const
{
    const auto text = loadAvg_ ? loadAvg_->read() : std::nullopt;
    return text ? parseLastPid(*text) : std::nullopt;
}

std::optional<ResourceUsage> ProcFs::pidRusage(int32_t pid) const
{
    KeptFiles& files = kept_[pid];
    if (files.schedstat)
        return kernelThreadUsage(pid, files);
    char statBuffer[2048];
    const auto statText = readKept(pid, "stat", files.stat, statBuffer);
    const auto stat = statText ? parseProcStat(*statText) : std::nullopt;
    if (stat && isKernelThread(*stat) && keptDescriptors_ < descriptorBudget_) {
        // Its time comes from schedstat from the first read on, so that no interval mixes the
        // two counters; without schedstat in this kernel it stays with stat.
        files.schedstat.reset(openForReading(pidFile(pid, "schedstat")));
        if (files.schedstat) {
            ++keptDescriptors_;
            if (files.stat) {
                files.stat.reset();
                --keptDescriptors_;
            }
            return kernelThreadUsage(pid, files);
        }
    }
    const auto footprint = stat ? footprintOf(pid, *stat, files) : std::nullopt;
    if (!footprint) {
        listedGone_ = true;
        return std::nullopt;
    }
    return ResourceUsage{stat->utime * nsPerTick_, stat->stime * nsPerTick_, *footprint, std::string(stat->command)};
}

// A failed read means the thread is gone; its pid may be a new process's by the next listing,
// which then starts again from stat.
std::optional<ResourceUsage> ProcFs::kernelThreadUsage(int32_t pid, KeptFiles& files) const
{
    char buffer[128];
    const auto text = readAt(files.schedstat.get(), buffer);
    const auto runtime = text ? parseUnsigned(splitFirstWord(*text).first) : std::nullopt;
    if (!runtime) {
        forget(files);
        kept_.erase(pid);
        listedGone_ = true;
        return std::nullopt;
    }
    return ResourceUsage{.systemTime = *runtime};
}

std::optional<uint64_t> ProcFs::footprintOf(int32_t pid, const ProcStat& stat, KeptFiles& files) const
{
    const uint64_t ticks = stat.utime + stat.stime;
    auto& last = files.footprint;
    if (last && last->startTime == stat.startTime && last->faults == stat.faults && last->ticks == ticks
        && ++last->reused < footprintRefresh)
        return last->bytes;
    last.reset();
    char statmBuffer[256];
    const auto statmText = readKept(pid, "statm", files.statm, statmBuffer);
    const auto statm = statmText ? parseProcStatm(*statmText) : std::nullopt;
    if (!statm)
        return std::nullopt;
    const uint64_t anonymous = statm->resident > statm->shared ? statm->resident - statm->shared : 0;
    files.footprint = Footprint{stat.startTime, stat.faults, ticks, anonymous * pageSize_, 0};
    return files.footprint->bytes;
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
    std::string path = procDir_;
    path += std::to_string(pid);
    path += '/';
    path += file;
    return path;
}

std::optional<std::string_view> ProcFs::readKept(int32_t pid, std::string_view file, FileDescriptor& fd,
                                                 std::span<char> buffer) const
{
    if (!fd && keptDescriptors_ < descriptorBudget_) {
        fd.reset(openForReading(pidFile(pid, file)));
        if (fd)
            ++keptDescriptors_;
    }
    if (!fd) {
        const FileDescriptor once(openForReading(pidFile(pid, file)));
        return readAt(once.get(), buffer);
    }
    if (auto text = readAt(fd.get(), buffer))
        return text;
    // The process the descriptor was opened for is gone; the pid may belong to a new one.
    fd.reset();
    fd.reset(openForReading(pidFile(pid, file)));
    if (!fd) {
        --keptDescriptors_;
        return std::nullopt;
    }
    return readAt(fd.get(), buffer);
}

void ProcFs::forgetAllBut(const std::vector<int32_t>& sortedPids) const
{
    for (auto entry = kept_.begin(); entry != kept_.end();) {
        if (std::binary_search(sortedPids.begin(), sortedPids.end(), entry->first)) {
            ++entry;
            continue;
        }
        forget(entry->second);
        entry = kept_.erase(entry);
    }
}

void ProcFs::forget(KeptFiles& files) const
{
    for (FileDescriptor* fd : {&files.stat, &files.statm, &files.schedstat}) {
        if (*fd) {
            fd->reset();
            --keptDescriptors_;
        }
    }
}

} // namespace orvane::sys
