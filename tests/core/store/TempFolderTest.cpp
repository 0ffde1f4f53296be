#include "support/ScopedEnv.h"
#include "support/TempFolder.h"
#include "support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <system_error>

namespace orvane {
namespace {

using ::testing::HasSubstr;

// The reason a folder of the given kind could not be made; nothing when one was made.
template <typename Folder> std::string refusal()
{
    try {
        const Folder folder;
        return {};
    } catch (const std::system_error& error) {
        EXPECT_NE(error.code().value(), 0);
        return error.what();
    }
}

// A test that cannot have its folder fails, saying why, rather than writing into the current
// folder, which may be the source tree.
TEST(TempFolderTest, AFolderThatCannotBeMadeFailsTheTestWithTheReason)
{
    const test::ScopedEnv temporary("TMPDIR", "/proc"); // no folder can be made there, even by root
    EXPECT_THAT(refusal<test::TempFolder>(), HasSubstr("/proc/orvane-store-"));
    EXPECT_THAT(refusal<test::TempTree>(), HasSubstr("/proc/orvane-tree-"));
}

} // namespace
} // namespace orvane
