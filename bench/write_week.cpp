// Writes a full week of history ending now into <folder>/history.json, so that a measured run
// carries the history a program that has run for a week holds.
#include "bench/FullWeek.h"
#include "core/store/AtomicFile.h"
#include "core/history/HistoryFileFormat.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_week <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const auto text = orvane::encodeHistory(orvane::bench::fullWeek());
    return text && orvane::writeFileAtomically(folder / "history.json", *text) ? 0 : 1;
}
