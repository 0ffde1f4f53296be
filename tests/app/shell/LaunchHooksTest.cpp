/*
 * Checks how the text of a launch hook is turned into a request to open a window, and how module
 * names are matched. parseOpenHook yields a window and, for the monitor, an optional module; text
 * it does not know yields Window::none. Matching is case-sensitive throughout.
 */
#include "app/shell/LaunchHooks.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Window = OpenRequest::Window;

struct HookCase {
    const char* value;
    Window window;
    std::optional<Module> module;
};

class OpenHookTest : public ::testing::TestWithParam<HookCase> {};

TEST_P(OpenHookTest, ParsesExactly)
{
    const auto request = parseOpenHook(GetParam().value);
    EXPECT_EQ(request.window, GetParam().window);
    EXPECT_EQ(request.module, GetParam().module);
}

// Anything that starts with "monitor" opens the monitor, even "monitordisk". Empty parts between
// colons are skipped and the last module wins, so "monitor:cpu:disk" and "monitor::disk::" both
// give disk. An unknown module such as "Disk" drops only the module, not the window.
INSTANTIATE_TEST_SUITE_P(Values, OpenHookTest,
                         ::testing::Values(HookCase{"settings", Window::settings, std::nullopt},
                                           HookCase{"popover", Window::popover, std::nullopt},
                                           HookCase{"monitor", Window::monitor, std::nullopt},
                                           HookCase{"monitor:disk", Window::monitor, Module::disk},
                                           HookCase{"monitor:cpu:disk", Window::monitor, Module::disk},
                                           HookCase{"monitor::disk::", Window::monitor, Module::disk},
                                           HookCase{"monitor:", Window::monitor, std::nullopt},
                                           HookCase{"monitordisk", Window::monitor, std::nullopt},
                                           HookCase{"monitor:Disk", Window::monitor, std::nullopt},
                                           HookCase{"Settings", Window::none, std::nullopt},
                                           HookCase{"POPOVER", Window::none, std::nullopt},
                                           HookCase{"Monitor:disk", Window::none, std::nullopt},
                                           HookCase{"", Window::none, std::nullopt}));

// Names are compared as they stand: the leading space in " cpu" is not trimmed, and a word that
// names no module gives nullopt.
TEST(ModuleNamedTest, OnlyExactRawNames)
{
    EXPECT_EQ(moduleNamed("sensors"), Module::sensors);
    EXPECT_EQ(moduleNamed("network"), Module::network);
    EXPECT_EQ(moduleNamed("history"), std::nullopt);
    EXPECT_EQ(moduleNamed(" cpu"), std::nullopt);
}

} // namespace
} // namespace orvane
