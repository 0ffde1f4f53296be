/*
 * Checks the names printed for processes: sanitizeLabel makes raw bytes fit for a comma-separated
 * row of valid UTF-8, and processName finds a name under a given root, here a temporary /proc.
 */
#include "tools/nettop/ProcessLabel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvane::nettop {
namespace {

TEST(ProcessLabel, sanitizeKeepsFieldsApartAndTextValid)
{
    // A comma would start a new field, so it becomes an underscore, while control characters
    // vanish. Broken UTF-8 is replaced and not dropped: the lone byte at the end of a cut name
    // gives one replacement character, the three bytes of a surrogate give three.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"firefox", "firefox"},
        {"python3.11", "python3.11"},
        {"a,b", "a_b"},
        {"tab\there\n", "tabhere"},
        {"del\x7f", "del"},
        {"a\u202Eb\u2028" "c", "abc"}, // reordering and row-splitting characters, as in the process list
        {"Привет", "Привет"},
        {"Web Content", "Web Content"},
        // comm is cut at 15 bytes, possibly inside a character
        {"\xD0\x9F\xD1\x80\xD0", "Пр\xEF\xBF\xBD"},
        {"\xFF" "x", "\xEF\xBF\xBDx"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // an encoded surrogate is not UTF-8
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& [name, label] : cases)
        EXPECT_EQ(sanitizeLabel(name), label) << name;
}

class ProcessNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs at the same time apart.
        base = std::filesystem::temp_directory_path() / ("orvane-label-" + std::to_string(::getpid()));
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "proc/10");
        std::filesystem::create_directories(base / "proc/11");
        std::filesystem::create_directories(base / "proc/12");
        // Process 10 has both sources with different names, which shows that exe wins over comm.
        std::filesystem::create_symlink("/usr/lib/firefox/firefox", base / "proc/10/exe");
        std::ofstream(base / "proc/10/comm") << "Socket Thread\n";
        std::filesystem::create_symlink("/usr/bin/curl (deleted)", base / "proc/11/exe");
        std::ofstream(base / "proc/12/comm") << "kworker/0:1\n";
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    std::filesystem::path base;
};

TEST_F(ProcessNameTest, prefersTheExecutableThenComm)
{
    const sys::SysRoot root{base};
    EXPECT_EQ(processName(root, 10), "firefox");
    // Linux adds " (deleted)" to the link once the program file is gone; the name must not keep
    // it.
    EXPECT_EQ(processName(root, 11), "curl");
    EXPECT_EQ(processName(root, 12), "kworker/0:1");
    // Process 13 has no folder at all, as when a process ends before it is looked up.
    EXPECT_EQ(processName(root, 13), "?");
}

} // namespace
} // namespace orvane::nettop
