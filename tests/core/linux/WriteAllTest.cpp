#include "core/linux/WriteAll.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace orvane::sys {
namespace {

// More than a pipe holds, so the write goes through in several parts as the reader drains it.
TEST(WriteAllTest, EverythingArrivesThroughAPipeAndABadDescriptorFails)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    const std::string content(1 << 20, 'x');
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<size_t>(got));
    });
    EXPECT_TRUE(writeAll(ends[1], content));
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(received, content);

    const int readOnly = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    EXPECT_FALSE(writeAll(readOnly, "text"));
    ::close(readOnly);
}

} // namespace
} // namespace orvane::sys
