/*
 * Checks which messages reach the diagnostics sink and at what severity. The sink is a plain
 * function with no captured state, so it appends to a static list that the fixture empties before
 * each test and the tests compare as a whole. The fixture does not reset the causes already
 * counted, so each test needs cause keys of its own.
 */
#include "core/diagnostics/Diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

struct Heard {
    diag::Area area;
    diag::Severity severity;
    std::string message;
    bool operator==(const Heard&) const = default;
};

std::vector<Heard>& heard()
{
    static std::vector<Heard> messages;
    return messages;
}

void listen(diag::Area area, diag::Severity severity, std::string_view message)
{
    // The text is copied because a string_view does not keep its characters alive after the call.
    heard().push_back({area, severity, std::string(message)});
}

class DiagnosticsTest : public testing::Test {
protected:
    void SetUp() override
    {
        heard().clear();
        diag::setSink(&listen);
    }
    void TearDown() override { diag::setSink(nullptr); }
};

TEST_F(DiagnosticsTest, EachCauseWarnsOnceAndRepeatsAtDebugLevel)
{
    using diag::Area;
    using diag::Severity;
    // Three rounds of two causes give two warnings and then four debug repeats; with the two calls
    // below, eight messages are expected in order.
    for (int tick = 0; tick < 3; ++tick) {
        diag::warnOnce(Area::sampling, "test: read a", "a fails");
        diag::warnOnce(Area::sampling, "test: read b", "b fails");
    }
    diag::warnOnce(Area::history, "test: read a", "the same words in another area are another cause");
    diag::debug(Area::desktop, "said at debug level");
    const std::vector<Heard> expected{
        {Area::sampling, Severity::warning, "a fails"}, {Area::sampling, Severity::warning, "b fails"},
        {Area::sampling, Severity::debug, "a fails"},   {Area::sampling, Severity::debug, "b fails"},
        {Area::sampling, Severity::debug, "a fails"},   {Area::sampling, Severity::debug, "b fails"},
        {Area::history, Severity::warning, "the same words in another area are another cause"},
        {Area::desktop, Severity::debug, "said at debug level"},
    };
    EXPECT_EQ(heard(), expected);
}

TEST_F(DiagnosticsTest, WithoutASinkNothingIsSaidAndTheCauseIsStillCounted)
{
    // The first call goes unheard but uses up the warning, so the same cause arrives at debug
    // level once the sink is back.
    diag::setSink(nullptr);
    diag::warnOnce(diag::Area::settings, "test: unheard", "nobody listens");
    diag::setSink(&listen);
    diag::warnOnce(diag::Area::settings, "test: unheard", "nobody listens");
    EXPECT_EQ(heard(), (std::vector<Heard>{{diag::Area::settings, diag::Severity::debug, "nobody listens"}}));
}

} // namespace
} // namespace orvane
