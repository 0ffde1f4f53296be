#pragma once

namespace orvane::sys {

// An open file descriptor owned by one scope or object: closed once, when its owner goes or is
// given another, so no path out of a function leaks it or closes it twice. -1 stands for none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }

    // Hands the descriptor to a caller that closes it itself.
    int release() noexcept;
    // Closes the one held (unless it is `fd` itself) and takes `fd`.
    void reset(int fd = -1) noexcept;
    // Closes the one held now, for a caller that must know whether the close succeeded (on some
    // file systems a failed write shows only there); false when none was held.
    bool close() noexcept;

private:
    int fd_ = -1;
};

} // namespace orvane::sys
