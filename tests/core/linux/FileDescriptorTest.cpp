/*
 * Checks who closes a descriptor, and when, as FileDescriptor handles are destroyed, moved, reset,
 * released and closed. Each test keeps the raw numbers of a pipe beside the handles and asks the
 * kernel whether they are still open. That works as long as nothing opens a new descriptor in
 * between, because the kernel reuses freed numbers.
 */
#include "core/linux/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace orvane::sys {
namespace {

// F_GETFD changes nothing and fails on a number that is not open, so it serves as a plain probe.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Both ends of a fresh pipe, each raw descriptor remembered so the test can see whether it is
// still open after the handle has done its work.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int ends[2];
        // On failure both ends stay -1, which the ASSERT_GE in each test catches.
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
};

TEST(FileDescriptorTest, ClosesWhatItHoldsOnceWhenItGoes)
{
    const Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    {
        const FileDescriptor none;
        EXPECT_FALSE(none);
        EXPECT_EQ(none.get(), -1);
        const FileDescriptor held(pipe.read);
        EXPECT_TRUE(held);
        EXPECT_EQ(held.get(), pipe.read);
    }
    EXPECT_FALSE(isOpen(pipe.read));
    ::close(pipe.write);
}

TEST(FileDescriptorTest, MovingHandsOverWithoutClosing)
{
    const Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    FileDescriptor first(pipe.read);
    FileDescriptor second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), pipe.read);
    EXPECT_TRUE(isOpen(pipe.read));

    // Assigning over a handle closes what it held before, and only that.
    FileDescriptor third(pipe.write);
    third = std::move(second);
    EXPECT_FALSE(isOpen(pipe.write));
    EXPECT_TRUE(isOpen(pipe.read));
    EXPECT_EQ(third.get(), pipe.read);

    // Moving a handle onto itself must keep the descriptor; closing the old one first would lose
    // it.
    auto& same = third;
    third = std::move(same);
    EXPECT_TRUE(isOpen(pipe.read));

    // The first two handles were emptied by the moves, so only the third has something to close.
    first.reset();
    second.reset();
    third.reset();
    EXPECT_FALSE(isOpen(pipe.read));
}

TEST(FileDescriptorTest, ResetAndReleaseAndClose)
{
    const Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    FileDescriptor held(pipe.read);
    held.reset(pipe.read);
    EXPECT_TRUE(isOpen(pipe.read)) << "taking the one already held must not close it";
    held.reset(pipe.write);
    EXPECT_FALSE(isOpen(pipe.read));
    EXPECT_TRUE(isOpen(pipe.write));

    EXPECT_EQ(held.release(), pipe.write);
    EXPECT_FALSE(held);
    held.reset();
    EXPECT_TRUE(isOpen(pipe.write)) << "a released descriptor belongs to the caller";

    // The handle takes the released descriptor back, so close() has one to close and returns true;
    // the second call finds none and returns false.
    held.reset(pipe.write);
    EXPECT_TRUE(held.close());
    EXPECT_FALSE(held);
    EXPECT_FALSE(isOpen(pipe.write));
    EXPECT_FALSE(held.close()) << "nothing is closed twice";
}

} // namespace
} // namespace orvane::sys
