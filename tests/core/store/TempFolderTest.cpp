#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <system_error>

namespace orvane {
namespace {

using ::testing::HasSubstr;

// A test that cannot have its folder fails, saying why, rather than writing into the current
// folder, which may be the source tree.
TEST(TempFolderTest, AFolderThatCannotBeMadeFailsTheTestWithTheReason)
{
    const test::ScopedEnv temporary("TMPDIR", "/proc"); // no folder can be made there, even by root
    try {
        const test::TempFolder folder;
        ADD_FAILURE() << "handed over \"" << folder.path.string() << "\"";
    } catch (const std::system_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("/proc/orvane-store-"));
        EXPECT_NE(error.code().value(), 0);
    }
}

} // namespace
} // namespace orvane
