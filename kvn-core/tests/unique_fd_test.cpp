/*
 * Follows single descriptors on /dev/null through the owning wrapper and asks the kernel, not the
 * wrapper, whether they are still open. One test hands a descriptor along a chain of owners, the
 * other looks at what close returns.
 */
#include "lib/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace kvn {
namespace {

// F_GETFD only reads the descriptor's flags, so the probe changes nothing and fails for a number
// that is not open. The kernel may give a closed number to the next open, so the answer counts
// only while nothing was opened since.
bool is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(UniqueFd, OwnsOneDescriptorThroughMovesAndResets) {
    int raw = -1;
    {
        UniqueFd a(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        raw = a.get();
        ASSERT_TRUE(a);
        UniqueFd b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), raw);

        UniqueFd c(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        const int replaced = c.get();
        c = std::move(b);
        EXPECT_FALSE(is_open(replaced)) << "the descriptor a move overwrote is closed";
        EXPECT_EQ(c.get(), raw);
        UniqueFd& same = c;
        c = std::move(same);
        EXPECT_TRUE(is_open(raw)) << "a move onto itself keeps it";

        UniqueFd d(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        // After release no object owns the descriptor: it stays open until reset takes it back
        // below.
        const int kept = d.release();
        EXPECT_FALSE(d);
        EXPECT_TRUE(is_open(kept));
        d.reset(kept);
        d.reset(kept);
        EXPECT_TRUE(is_open(kept)) << "resetting to the held descriptor does not close it";
        d.reset();
        EXPECT_FALSE(is_open(kept));
    }
    EXPECT_FALSE(is_open(raw)) << "closed when its owner ends";
}

TEST(UniqueFd, CloseReportsItsError) {
    UniqueFd fd(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    EXPECT_EQ(fd.close(), 0);
    EXPECT_FALSE(fd);
    EXPECT_EQ(fd.close(), 0) << "nothing held: nothing to report";

    // A descriptor closed behind the owner's back: the close fails with EBADF.
    const int raw = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    UniqueFd stale(raw);
    ::close(raw);
    EXPECT_EQ(stale.close(), EBADF);
}

}  // namespace
}  // namespace kvn
