/*
 * Checks that a text turned into a tool tip shows character for character, even where it looks
 * like markup or an escape.
 */
#include "app/text/OutsideText.h"

#include "support/ToolTips.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(OutsideTextTest, AToolTipShowsTheTextAsItIs)
{
    // The ampersand needs escaping too, or &lt; would show as <.
    for (const QString& text : {QStringLiteral("AT&T"), QStringLiteral("<b>not bold</b>"), QStringLiteral("a < b > c"),
                               QStringLiteral("Tom & Jerry's \"Café\""), QStringLiteral("two  spaces"),
                               QStringLiteral("&lt;already escaped&gt;"), QStringLiteral("Editor")})
        EXPECT_EQ(test::shownToolTip(toolTipOf(text)), text) << text.toStdString();
    EXPECT_EQ(toolTipOf({}), QString()) << "no text, no tip";
}

} // namespace
} // namespace orvane
