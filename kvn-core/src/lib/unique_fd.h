#pragma once

#include <utility>

namespace kvn {

// An owned file descriptor, closed when the object ends. The closing on destruction drops
// errors: after writes, where a failed close can mean lost data, call close() and check it.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }

    // Gives the descriptor up without closing it.
    int release() noexcept { return std::exchange(fd_, -1); }
    // Closes the held descriptor, ignoring errors, and takes `fd` instead.
    void reset(int fd = -1) noexcept;
    // Closes now: 0, or the errno of a failed close. An interrupted close counts as done,
    // since Linux has released the descriptor by then.
    int close() noexcept;

private:
    int fd_ = -1;
};

}  // namespace kvn
