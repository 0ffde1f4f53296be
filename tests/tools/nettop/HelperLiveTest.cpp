// Runs the built helper while this process holds a loopback connection that carried a
// known number of bytes each way, and looks for this process in the report.
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/LoopbackListener.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t transferSize = 1'000'000;

bool sendAll(int fd, size_t count)
{
    const std::vector<char> chunk(64 * 1024, 'x');
    while (count > 0) {
        const ssize_t n = ::send(fd, chunk.data(), std::min(count, chunk.size()), 0);
        if (n <= 0)
            return false;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool receiveAll(int fd, size_t count)
{
    std::vector<char> buffer(64 * 1024);
    while (count > 0) {
        const ssize_t n = ::recv(fd, buffer.data(), std::min(count, buffer.size()), 0);
        if (n <= 0)
            return false;
        count -= static_cast<size_t>(n);
    }
    return true;
}

std::string runHelper(const std::vector<std::string>& arguments, int& status)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> argv{const_cast<char*>(ORVANE_NETTOP_PATH)};
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(ORVANE_NETTOP_PATH, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    ::waitpid(pid, &status, 0);
    return text;
}

// The received and sent bytes on the report line of `pid`, if there is one.
std::optional<std::pair<uint64_t, uint64_t>> bytesOf(const std::string& report, pid_t pid)
{
    std::istringstream lines(report);
    std::string line;
    const std::string suffix = "." + std::to_string(pid);
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, ','))
            fields.push_back(field);
        if (fields.size() < 3 || !fields[0].ends_with(suffix))
            continue;
        uint64_t in = 0, out = 0;
        std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), in);
        std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), out);
        return std::make_pair(in, out);
    }
    return std::nullopt;
}

// A loopback connection that carried `transferSize` bytes each way, held by this process.
class HelperLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(connection.server, 0);

        // Each side's last data carries the acknowledgement of what it received, so once the
        // final byte has arrived every counted byte has been acknowledged.
        bool serverOk = false;
        std::thread echo([&] {
            serverOk = receiveAll(connection.server, transferSize) && sendAll(connection.server, transferSize) && receiveAll(connection.server, 1);
        });
        const bool clientOk = sendAll(connection.client, transferSize) && receiveAll(connection.client, transferSize) && sendAll(connection.client, 1);
        echo.join();
        ASSERT_TRUE(clientOk && serverOk);
    }

    // This process's line of one report, after checking that the run went well.
    std::optional<std::pair<uint64_t, uint64_t>> ownLine()
    {
        int status = -1;
        const std::string report = runHelper({"-P", "-L", "1", "-J", "bytes_in,bytes_out", "-x"}, status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
        EXPECT_TRUE(report.starts_with(",bytes_in,bytes_out,\n")) << report;
        return bytesOf(report, ::getpid());
    }

    const orvane::test::LoopbackPair connection{AF_INET};
};

TEST_F(HelperLive, reportsThisProcessLoopbackTransfer)
{
    const auto bytes = ownLine();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GE(bytes->first, transferSize);
    EXPECT_GE(bytes->second, transferSize);
}

// Whether the helper left `file` in its cache folder under the runtime folder `runtime`.
bool cacheHolds(const orvane::test::TempTree& runtime, const char* file)
{
    return std::filesystem::is_regular_file(runtime.root().at("/Orvane") / file);
}

// This process's line without a cache, while a cache is made, and from the cache.
TEST_F(HelperLive, reportsTheSameWithAndWithoutItsCache)
{
    const orvane::test::TempTree runtime;
    std::optional<std::pair<uint64_t, uint64_t>> uncached;
    {
        const orvane::test::ScopedEnv noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
        uncached = ownLine();
    }
    const orvane::test::ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.root().base.string());
    const auto cold = ownLine();
    const auto warm = ownLine();

    // Received bytes are final once the data arrived; the acknowledged count of the last byte
    // may still grow by one when its delayed acknowledgement comes in.
    ASSERT_TRUE(uncached && cold && warm);
    EXPECT_EQ(cold->first, uncached->first);
    EXPECT_EQ(warm->first, uncached->first);
    EXPECT_GE(warm->second, transferSize);
    EXPECT_TRUE(cacheHolds(runtime, "nettop-owners"));
    EXPECT_TRUE(cacheHolds(runtime, "nettop-sockets"));
}

// Runs from the cache still follow the traffic of a known connection and see a new one.
TEST_F(HelperLive, followsTrafficAndNewConnectionsFromItsCache)
{
    const orvane::test::TempTree runtime;
    const orvane::test::ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.root().base.string());
    ownLine();
    const auto before = ownLine();
    ASSERT_TRUE(before.has_value());

    ASSERT_TRUE(sendAll(connection.client, transferSize) && receiveAll(connection.server, transferSize));
    const auto more = ownLine();
    ASSERT_TRUE(more.has_value());
    EXPECT_EQ(more->first, before->first + transferSize);

    const orvane::test::LoopbackPair second(AF_INET);
    ASSERT_GE(second.server, 0);
    const bool sent = sendAll(second.client, transferSize) && receiveAll(second.server, transferSize);
    const auto after = ownLine();
    ASSERT_TRUE(sent && after.has_value());
    EXPECT_EQ(after->first, more->first + transferSize);
}

// Run as root with a runtime folder of another user (sudo -E keeps XDG_RUNTIME_DIR): the
// helper still reports, and makes nothing in that folder. Its cache goes in root's own
// runtime folder when root has one, which is not the user's.
TEST_F(HelperLive, asRootMakesNothingInAnotherUsersRuntimeFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const orvane::test::TempTree runtime;
    ASSERT_EQ(::chown(runtime.root().base.c_str(), 65534, 65534), 0);
    const orvane::test::ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.root().base.string());
    const auto bytes = ownLine();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GE(bytes->first, transferSize);
    EXPECT_TRUE(std::filesystem::is_empty(runtime.root().base));
}

TEST(HelperLiveCommandLine, refusesAnotherCommandLine)
{
    int status = -1;
    const std::string report = runHelper({"-P"}, status);
    EXPECT_TRUE(report.empty());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

} // namespace
