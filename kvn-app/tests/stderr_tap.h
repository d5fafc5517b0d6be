#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace kvn::test {

// Standard error in a file of its own while the tap lives, readable meanwhile: the log of a
// worker's hand-back can be waited for.
class StderrTap {
public:
    StderrTap() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StderrTap() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::fclose(file_);
    }
    StderrTap(const StderrTap&) = delete;
    StderrTap& operator=(const StderrTap&) = delete;

    std::string text() const {
        std::string all;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(::fileno(file_), buffer, sizeof buffer, at);
            if (got <= 0) return all;
            all.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
    }

private:
    std::FILE* file_;
    int saved_;
};

}  // namespace kvn::test
