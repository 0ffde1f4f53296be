/*
 * Feeds report texts to parseTrafficOutput and compares the byte sums it returns for each process
 * name. A single table drives the test, and a row differs from a plain report in one respect, so a
 * failure points at one parsing rule.
 */
#include "app/model/TrafficOutput.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// sums has three kinds of outcome: filled, empty when the text was accepted but held no usable
// line, and nullopt when the whole text is refused.
struct OutputCase {
    const char* what;
    std::string output;
    std::optional<TrafficSums> sums;
};

TEST(TrafficOutput, parsesTheHelperReport)
{
    const std::string header = ",bytes_in,bytes_out,\n";
    // The part after the last dot is cut off only if it reads as an integer that fits 64 bits:
    // python3.11.77 becomes python3.11, while org.example.App stays whole. A count may carry one
    // plus sign but no minus or space. A bad line is skipped and its neighbours still count. Sums
    // stop at the maximum: 18446744073709551615 plus 5 stays there, while the sent bytes of the
    // same rows add up to 2.
    const std::vector<OutputCase> cases = {
        {"empty output", "", TrafficSums{}},
        {"header only", header, TrafficSums{}},
        {"one process", header + "firefox.4242,1000,20,\n", TrafficSums{{"firefox", {1000, 20}}}},
        {"same name, two pids", header + "curl.10,5,6,\ncurl.11,7,8,\n", TrafficSums{{"curl", {12, 14}}}},
        {"dotted name keeps all but the pid", header + "python3.11.77,1,2,\n", TrafficSums{{"python3.11", {1, 2}}}},
        {"reverse-DNS name stays whole", header + "org.example.App,1,2,\n", TrafficSums{{"org.example.App", {1, 2}}}},
        {"label ending in a dot keeps it", header + "weird.,1,2,\n", TrafficSums{{"weird.", {1, 2}}}},
        {"signed pid part", header + "a.-5,1,2,\nb.+6,3,4,\n", TrafficSums{{"a", {1, 2}}, {"b", {3, 4}}}},
        {"pid part too large for 64 bits", header + "a.99999999999999999999,1,2,\n",
         TrafficSums{{"a.99999999999999999999", {1, 2}}}},
        {"no trailing comma", header + "sshd.1,3,4\n", TrafficSums{{"sshd", {3, 4}}}},
        {"plus sign", header + "x.1,+3,+4,\n", TrafficSums{{"x", {3, 4}}}},
        {"zero totals are kept", header + "idle.1,0,0,\n", TrafficSums{{"idle", {0, 0}}}},
        {"empty lines dropped, even before the header", "\n\n" + header + "\n\nx.1,1,1,\n\n", TrafficSums{{"x", {1, 1}}}},
        {"received bytes empty", header + "x.1,,4,\n", TrafficSums{}},
        {"sent bytes not numeric", header + "x.1,3,four,\n", TrafficSums{}},
        {"only two fields", header + "x.1,3\n", TrafficSums{}},
        {"negative count", header + "x.1,-3,4,\n", TrafficSums{}},
        {"double sign", header + "x.1,+-3,4,\n", TrafficSums{}},
        {"spaces around a count", header + "x.1, 3,4,\n", TrafficSums{}},
        {"count beyond 64 bits", header + "x.1,18446744073709551616,4,\n", TrafficSums{}},
        {"comma in a name splits it", header + "Web,Content.5,3,4,\n", TrafficSums{}},
        {"garbled line among good ones", header + "a.1,1,1,\n\x01\x02garbage\nb.2,2,2,\n",
         TrafficSums{{"a", {1, 1}}, {"b", {2, 2}}}},
        {"Cyrillic name", header + "Телеграм.9,5,5,\n", TrafficSums{{"Телеграм", {5, 5}}}},
        {"carriage return stays in the last field", header + "x.1,3,4\r\n", TrafficSums{}},
        {"sums saturate", header + "x.1,18446744073709551615,1,\nx.2,5,1,\n",
         TrafficSums{{"x", {18446744073709551615u, 2}}}},
        {"not UTF-8", header + "x\xff.1,1,1,\n", std::nullopt},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and c.what names the row that
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(parseTrafficOutput(c.output), c.sums) << c.what;
}

} // namespace
} // namespace orvane
