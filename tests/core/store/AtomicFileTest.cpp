#include "core/store/AtomicFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, WritingAtomicallyReplacesTheWholeFile)
{
    test::TempFolder folder;
    folder.write("file", std::string(10000, 'x'));
    EXPECT_TRUE(writeFileAtomically(folder / "file", "short"));
    EXPECT_EQ(folder.read("file"), "short");
    EXPECT_FALSE(writeFileAtomically(folder / "missing" / "file", "text"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"file"});
}

} // namespace
} // namespace orvane
