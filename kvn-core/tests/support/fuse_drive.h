#pragma once

// A real dead drive for tests: a small FUSE file system whose lookups below its root block
// until the test lets them go, like a pulled stick or a share whose server went away. Then
// "menu" is a folder of two files (a.txt, b.txt) and every other name a file of three bytes.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace kvn::test {

class FuseDeadDrive {
public:
    enum class Mount { mounted, not_possible, failed };

    // `work` holds the mount point, the script and its log; it must outlive the drive.
    explicit FuseDeadDrive(std::filesystem::path work);
    // Never leaves a thread blocked in the drive: a process blocked in a FUSE call cannot be
    // killed, so the suite would hang at exit. Releases, aborts the connection, ends the
    // server and unmounts.
    ~FuseDeadDrive();
    FuseDeadDrive(const FuseDeadDrive&) = delete;
    FuseDeadDrive& operator=(const FuseDeadDrive&) = delete;

    // Mounts the drive and waits until it is there; `why` says what went wrong otherwise
    // (not_possible: no FUSE here or not permitted, a reason to skip).
    Mount mount(std::string& why);

    const std::filesystem::path& root() const { return mount_; }
    // From now on every lookup answers.
    void release() const;

private:
    std::filesystem::path release_file() const { return work_ / "release"; }

    std::filesystem::path work_;
    std::filesystem::path mount_;
    pid_t server_ = 0;
    bool mounted_ = false;
};

}  // namespace kvn::test
