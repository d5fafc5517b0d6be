/*
 * Checks what is read from a mount table in text form: which mounts may hang, which of them lie
 * directly in a folder or above a path, and how much guarding a folder read needs. The tables are
 * parsed from strings, so nothing is really mounted. The guard test also creates real folders and
 * links, because there the path is followed through the file system.
 */
#include "probe/mount_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::TempDir;

// A root disk, a dead share and a FUSE mount (with a space in its path) in `dir`, a stick
// under /media, and a share covered by a memory file system mounted on top of it.
MountTable mounts_in(const fs::path& dir) {
    // In each line the second number is the parent's id: the last mount names 5 and thereby lies
    // on top of the share at the same path. "\\040" is the octal escape for a space. The damaged
    // line must not spoil the others.
    const std::string d = dir.string();
    return MountTable::parse("1 0 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                             "2 1 0:40 / " + d + "/dead rw - nfs4 server:/x rw\n"
                             "3 1 0:41 / " + d + "/with\\040space rw - fuse.sshfs host: rw\n"
                             "4 1 8:17 / /media/u/stick rw - vfat /dev/sdb1 rw\n"
                             "5 1 0:42 / " + d + "/over rw - nfs s:/ rw\n"
                             "6 5 0:43 / " + d + "/over rw - tmpfs tmpfs rw\n"
                             "damaged line\n");
}

TEST(MountTable, TellsWhichMountsMayHang) {
    const MountTable mounts = mounts_in("/t");
    const struct {
        std::string path;
        std::optional<bool> may_hang;  // nothing: not a mount point
    } cases[] = {
        {"/", false},       {"/t/dead", true},         {"/t/with space", true}, {"/media/u/stick", true},
        {"/t/over", false}, {"/t/dead/sub", std::nullopt}, {"/t", std::nullopt},
    };
    for (const auto& c : cases) {
        const bool* found = mounts.mount_point_may_hang(c.path);
        // A null pointer and a pointer to false mean different things, no mount point and a
        // harmless one, so the pointer is turned into an optional before comparing.
        EXPECT_EQ(found ? std::optional<bool>(*found) : std::nullopt, c.may_hang) << c.path;
    }
    EXPECT_TRUE(mounts.holds_mount_that_may_hang("/t"));
    EXPECT_TRUE(mounts.holds_mount_that_may_hang("/media/u"));
    // What counts is a mount directly inside the folder. Those in the table lie deeper than one
    // level below "/", so the answer is no.
    EXPECT_FALSE(mounts.holds_mount_that_may_hang("/"));
    EXPECT_TRUE(MountTable::parse("").empty());
    EXPECT_FALSE(MountTable::current()->empty()) << "the process's own table";
}

TEST(MountTable, NamesTheMountsThatMayHangInAFolderAndAboveAPath) {
    const MountTable mounts = mounts_in("/t");
    std::vector<std::string> names = mounts.hanging_mount_names("/t");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dead", "with space"})) << "the share under a memory file system stays out";
    EXPECT_TRUE(mounts.hanging_mount_names("/t/dead").empty());
    EXPECT_TRUE(mounts.hanging_mount_names("/").empty());
    EXPECT_EQ(mounts.hanging_mount_above("/t/dead/a/b"), "/t/dead");
    EXPECT_EQ(mounts.hanging_mount_above("/t/dead"), "/t/dead");
    // The text begins with "/t/dead", but the comparison goes by whole components.
    EXPECT_EQ(mounts.hanging_mount_above("/t/deadline"), std::nullopt);
    EXPECT_EQ(mounts.hanging_mount_above("/t/over/x"), std::nullopt);
    EXPECT_EQ(mounts.hanging_mount_above("/media/u/stick/f"), "/media/u/stick");
}

TEST(MountTable, GuardNeedFollowsThePathThroughLinks) {
    TempDir t{"kvn-mounts"};
    const MountTable mounts = mounts_in(t.path());
    fs::create_directories(t / "menu" / "sub");
    fs::create_directories(t / "other");
    // The link's target does not exist on disk, so the answer has to come from comparing the
    // link's path with the table.
    fs::create_symlink(t / "dead" / "x", t / "menu" / "nas");
    fs::create_symlink("../other", t / "menu" / "near");
    const struct {
        fs::path folder;
        GuardNeed need;
    } cases[] = {
        {t / "menu", GuardNeed::none},
        {t / "menu/sub/", GuardNeed::none},
        {t / "menu" / "near", GuardNeed::none},
        {t / "missing", GuardNeed::none},  // the read fails at once by itself
        {t / "dead", GuardNeed::until_answered},
        {t / "dead/sub", GuardNeed::until_answered},
        {t / "menu" / "nas", GuardNeed::until_answered},
        {t / "menu" / ".." / "dead", GuardNeed::until_answered},
        {t / "over" / "sub", GuardNeed::none},
        {t.path(), GuardNeed::whole_read},
        {"menu", GuardNeed::until_answered},
    };
    // The temporary folder itself needs whole_read because "dead" and the others are mounted
    // directly in it. A relative path cannot be looked up in the table and gets until_answered.
    for (const auto& c : cases) EXPECT_EQ(folder_guard_need(c.folder, mounts), c.need) << c.folder;
    // Without a single known mount nothing can be ruled out, so the guard stays on. In the next
    // table the root itself is a network share, and every path lies on it.
    EXPECT_EQ(folder_guard_need(t / "menu", MountTable::parse("")), GuardNeed::until_answered);
    EXPECT_EQ(folder_guard_need(t / "menu", MountTable::parse("1 0 0:5 / / rw - nfs4 s:/ rw\n")),
              GuardNeed::until_answered);
}

}  // namespace
}  // namespace kvn
