// The procfs parsers over one text: /proc/stat, a process's stat, statm, comm and cmdline,
// meminfo, loadavg, uptime, pressure, net/dev, a zram device's mm_stat and os-release.
#include "core/format/Utf8.h"
#include "core/linux/IfAddrs.h"
#include "core/linux/LoadAvg.h"
#include "core/linux/MemInfo.h"
#include "core/linux/OsRelease.h"
#include "core/linux/Pressure.h"
#include "core/linux/ProcFs.h"
#include "core/linux/ProcStat.h"
#include "core/linux/Uptime.h"
#include "core/linux/Zram.h"
#include "fuzz/FuzzInput.h"

#include <algorithm>

using namespace orvane;

namespace {

// Feeds one input text to every parser in turn, mostly dropping the results, so a crash or a
// sanitizer report is the main check. Explicit requirements cover only the sanitized name and the
// count of load averages. The fuzzer's entry point handles the stat fields itself, then passes the
// same text to the process and memory helpers, which keep no state between inputs.
void processFiles(std::string_view text)
{
    if (const auto stat = sys::parseProcStat(text))
        (void)sys::isKernelThread(*stat);
    (void)sys::parseProcStatm(text);
    (void)sys::exePathOf(text);
    // comm with its newline, then cmdline.
    const auto [comm, cmdline] = fuzz::splitAt(text, '\n');
    (void)sys::shortNameOf(text.substr(0, std::min(text.size(), comm.size() + 1)), cmdline);
    const std::string sanitized = sanitizedName(text);
    fuzz::require(fuzz::isUtf8(sanitized), "a sanitized name is UTF-8");
    // Going byte by byte is enough once the text is known to be UTF-8: continuation bytes are 80
    // to BF, so none can pass for an ASCII control or for the lead bytes C2, D8 and E2 tested
    // below.
    for (size_t i = 0; i < sanitized.size(); ++i) {
        const auto c = static_cast<unsigned char>(sanitized[i]);
        // U+0080 to U+009F are encoded as C2 80 to C2 9F: C2 85 is refused, while C2 A0, the
        // no-break space, passes.
        const bool c1Control = c == 0xC2 && i + 1 < sanitized.size() && static_cast<unsigned char>(sanitized[i + 1]) < 0xA0;
        fuzz::require(c >= 0x20 && c != 0x7F && !c1Control, "a sanitized name has no control characters");
        // U+061C (D8 9C); U+200E/F, U+2028 to U+202E and U+2066 to U+2069, all E2 80 xx or E2 81 xx.
        const auto at = [&](size_t k) { return k < sanitized.size() ? static_cast<unsigned char>(sanitized[k]) : 0; };
        const bool arabicLetterMark = c == 0xD8 && at(i + 1) == 0x9C;
        // E2 80 AE (U+202E) counts as shifting, E2 80 90 (a hyphen) does not. Past the end the
        // lambda gives 0, which matches none of these bytes.
        const bool shifting = arabicLetterMark
            || (c == 0xE2
                && ((at(i + 1) == 0x80 && (at(i + 2) == 0x8E || at(i + 2) == 0x8F || (at(i + 2) >= 0xA8 && at(i + 2) <= 0xAE)))
                    || (at(i + 1) == 0x81 && at(i + 2) >= 0xA6 && at(i + 2) <= 0xA9)));
        fuzz::require(!shifting, "a sanitized name has no bidirectional controls nor line or paragraph separators");
    }
}

void memoryFiles(std::string_view text)
{
    const auto meminfo = sys::parseMemInfo(text);
    if (meminfo) {
        (void)sys::vmStatisticsFrom(*meminfo, 4096, 0);
        (void)sys::vmStatisticsFrom(*meminfo, 65536, meminfo->memTotal * 512);
    }
    // Runs even when meminfo did not parse; the level is then asked for with no available figure
    // and a total of 0.
    const auto stall = sys::parsePressure(text);
    (void)sys::memoryPressureLevel(stall, meminfo ? meminfo->memAvailable : std::nullopt,
                                   meminfo ? meminfo->memTotal : 0);
    (void)sys::parseMmStat(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::textOf(data, size);
    const auto stat = sys::parseProcStatFields(text);
    if (stat.cpus) {
        sys::ProcessorLoad load(sys::SysRoot{"/nonexistent"});
        (void)load.ticksFrom(*stat.cpus);
    }
    processFiles(text);
    memoryFiles(text);
    double loads[3];
    // The array has three slots, so a larger count would mean a write past its end.
    fuzz::require(sys::parseLoadAvg(text, loads, 3) <= 3, "at most the asked load averages");
    (void)sys::parseLastPid(text);
    (void)sys::parseUptime(text);
    (void)sys::parseNetDev(text);
    (void)sys::parseOsReleaseValue(text, "NAME");
    (void)sys::parseOsReleaseValue(text, "PRETTY_NAME");
    return 0;
}
