/*
 * Checks reading a value from os-release text and the choice of file: quotes and backslash escapes
 * are removed, and /usr/lib/os-release serves when the tree has no other.
 */
#include "core/linux/OsRelease.h"

#include "tests/support/Fixtures.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

TEST(OsReleaseParse, RemovesQuoting)
{
    struct Case {
        std::string text;
        std::optional<std::string> name;
    };
    // The whole key must match, so PRETTY_NAME does not answer for NAME, and an empty value counts
    // as none.
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\n", "Debian GNU/Linux"},
        {"NAME=Fedora\n", "Fedora"},
        {"NAME='Arch Linux'\n", "Arch Linux"},
        {"NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
        {"PRETTY_NAME=\"Ubuntu 24.04\"\n", std::nullopt},
        {"NAME=\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseOsReleaseValue(c.text, "NAME"), c.name) << c.text;
}

TEST(OsReleaseFixture, NameOfEachMachine)
{
    EXPECT_EQ(OsRelease(test::fixtureRoot("vm")).name(), "Debian GNU/Linux");
    EXPECT_EQ(OsRelease(test::fixtureRoot("desktop-amd")).name(), "Fedora Linux");
}

TEST(OsReleaseFixture, FallsBackToUsrLib)
{
    test::TempTree tree;
    EXPECT_FALSE(OsRelease(tree.root()).name());
    tree.write("/usr/lib/os-release", "NAME=openSUSE\n");
    EXPECT_EQ(OsRelease(tree.root()).name(), "openSUSE");
}

} // namespace
} // namespace orvane::sys
