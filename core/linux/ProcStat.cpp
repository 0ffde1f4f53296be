/*
 * Turns the text of /proc/stat into one tick record per processor. The text is split into lines,
 * each `cpuN` line becomes a CpuTimes and `btime` the boot time. ProcessorLoad then folds the
 * eight counters of a processor into four sums, compares them with the sums it kept from the call
 * before and hands them out cut to 32 bits. Because of those kept sums, a result depends on the
 * earlier calls on the same object.
 */
#include "core/linux/ProcStat.h"

#include "core/diagnostics/Diagnostics.h"
#include "core/linux/TextFields.h"

#include <algorithm>

namespace orvane::sys {

namespace {

constexpr size_t requiredFields = 4; // user nice system idle: every kernel prints these

std::optional<CpuTimes> parseCpuLine(std::string_view name, std::string_view rest)
{
    CpuTimes times;
    // Relies on isCpuN having matched the name, so that at least one character follows "cpu".
    const auto number = parseUnsigned(name.substr(3));
    // The bound keeps the cast to int in range.
    if (!number || *number > 1'000'000)
        return std::nullopt;
    times.cpu = static_cast<int>(*number);

    uint64_t* const fields[] = {&times.user, &times.nice, &times.system, &times.idle,
                                &times.iowait, &times.irq, &times.softirq, &times.steal};
    size_t count = 0;
    for (std::string_view word : Words(rest)) {
        const auto value = parseUnsigned(word);
        if (!value)
            return std::nullopt;
        if (count < std::size(fields))
            *fields[count] = *value;
        // Counts past the eight stored fields: further columns, such as guest time, are dropped,
        // yet one that is not a number still rejects the line.
        ++count;
    }
    if (count < requiredFields)
        return std::nullopt;
    return times;
}

bool isCpuN(std::string_view name)
{
    // The digit is what keeps out the line named just `cpu`, which sums up all processors.
    return name.size() > 3 && name.substr(0, 3) == "cpu" && name[3] >= '0' && name[3] <= '9';
}

} // namespace

ProcStatFields parseProcStatFields(std::string_view text)
{
    ProcStatFields fields;
    std::vector<CpuTimes> cpus;
    bool garbled = false;
    for (std::string_view line : Lines(text)) {
        const auto [name, rest] = splitFirstWord(line);
        if (isCpuN(name)) {
            auto times = parseCpuLine(name, rest);
            if (times)
                cpus.push_back(*times);
            else
                garbled = true;
        } else if (name == "btime") {
            fields.bootTime = parseSigned(trim(rest));
        }
    }
    // One garbled line withholds the whole list, since a shortened one would look to
    // sameProcessors like a changed set of processors. The boot time is kept either way.
    if (!garbled && !cpus.empty())
        fields.cpus = std::move(cpus);
    return fields;
}

std::optional<ProcStatFields> ProcStatReader::read() const
{
    const auto text = file_.read();
    if (!text) {
        diag::warnOnce(diag::Area::sampling, "read /proc/stat", "/proc/stat cannot be read: processor load and boot time are unavailable");
        return std::nullopt;
    }
    return parseProcStatFields(*text);
}

TickSums tickSums(const CpuTimes& t)
{
    return {t.user, t.system + t.irq + t.softirq, t.idle + t.iowait, t.nice};
}

std::optional<std::vector<ProcessorTicks>> ProcessorLoad::processorLoadInfo()
{
    const auto fields = stat_.read();
    if (!fields || !fields->cpus)
        return std::nullopt;
    return ticksFrom(*fields->cpus);
}

bool ProcessorLoad::sameProcessors(const std::vector<CpuTimes>& cpus) const
{
    // The four-iterator form compares lengths too, so a processor that was added or removed counts
    // as a change.
    return std::equal(cpus.begin(), cpus.end(), last_.begin(), last_.end(),
                      [](const CpuTimes& now, const Last& before) { return now.cpu == before.cpu; });
}

std::vector<ProcessorTicks> ProcessorLoad::ticksFrom(const std::vector<CpuTimes>& cpus)
{
    const bool keep = sameProcessors(cpus);
    if (!keep)
        last_.assign(cpus.size(), Last{});

    std::vector<ProcessorTicks> ticks;
    ticks.reserve(cpus.size());
    for (size_t i = 0; i < cpus.size(); ++i) {
        TickSums sums = tickSums(cpus[i]);
        if (keep) {
            const TickSums& before = last_[i].sums;
            // With idle at 500 before and 498 now, 500 is kept, and the sum moves again once the
            // counter passes 500.
            sums = {std::max(sums.user, before.user), std::max(sums.system, before.system),
                    std::max(sums.idle, before.idle), std::max(sums.nice, before.nice)};
        }
        // Kept at 64 bits, because a sum cut to 32 bits would seem to step back at each wrap: 2^32
        // + 5 is handed out as 5.
        last_[i] = {cpus[i].cpu, sums};
        // The tick record holds 32 bits; the sampler's difference is taken modulo 2^32.
        ticks.push_back({static_cast<uint32_t>(sums.user), static_cast<uint32_t>(sums.system),
                         static_cast<uint32_t>(sums.idle), static_cast<uint32_t>(sums.nice)});
    }
    return ticks;
}

} // namespace orvane::sys
