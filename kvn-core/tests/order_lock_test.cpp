/*
 * Tests the lock file that guards a folder's order file: taking it, waiting for it, removing one
 * left behind, and releasing it. The lock file's text identifies its holder by fields such as pid,
 * start, boot, machine and pidns. That text decides whether a holder is alive, gone or unknown,
 * and the file's age counts only for the unknown ones. The tests therefore forge the text with
 * with_field and the age with set_age, then see whether lock_order_file succeeds and what the file
 * holds afterwards.
 */
#include "sort/order_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "sort/order_file.h"
#include "support/test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::read_file;
using test::TempDir;
using test::write_file;

// Short waits; a live holder is still waited for, and left-behind locks of holders that
// cannot be checked turn stale at a few seconds.
const OrderLockTimings quick{200ms, 5000ms, 1ms};

fs::path lock_path(const fs::path& folder) {
    return folder / ".kvn-reihenfolge.toml.lock";
}

// A negative age puts the file's time in the future. The time is cut to whole seconds, so the file
// can look up to one second older than asked. A link would be dated itself, not its target.
void set_age(const fs::path& path, std::chrono::seconds age) {
    const auto when = std::chrono::system_clock::now() - age;
    const auto since_epoch = when.time_since_epoch();
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Returns the text between "key=" and the end of the line, or an empty string without the key. The
// equals sign is part of the search, so "pid" does not find "pidns".
std::string field(const std::string& identity, const std::string& key) {
    const std::size_t at = identity.find(key + "=");
    if (at == std::string::npos) return {};
    const std::size_t end = identity.find('\n', at);
    return identity.substr(at + key.size() + 1, end - at - key.size() - 1);
}

// The key has to be present, since its position is used unchecked.
std::string with_field(std::string identity, const std::string& key, const std::string& value) {
    const std::size_t at = identity.find(key + "=") + key.size() + 1;
    identity.replace(at, identity.find('\n', at) - at, value);
    return identity;
}

TEST(OrderLock, TakenWithTheHoldersIdentityAndReleased) {
    TempDir dir;
    auto lock = lock_order_file(dir.path(), quick);
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(lock->path(), lock_path(dir.path()));
    const std::string identity = read_file(lock_path(dir.path()));
    EXPECT_EQ(identity, lock_holder_identity());
    EXPECT_EQ(field(identity, "pid"), std::to_string(::getpid()));
    EXPECT_EQ(lock_holder_state(identity), LockHolder::alive);
    lock->release();
    EXPECT_FALSE(fs::exists(lock_path(dir.path())));
    lock->release();  // twice is harmless
}

TEST(OrderLock, ALiveHoldersLockIsNeverRemovedHoweverOld) {
    TempDir dir;
    auto held = lock_order_file(dir.path(), quick);
    ASSERT_TRUE(held.has_value());
    // Five hours is far beyond the few seconds after which an unknown holder's lock counts as
    // stale, so only the living process protects this one.
    set_age(lock_path(dir.path()), std::chrono::hours(5));

    const auto started = std::chrono::steady_clock::now();
    auto second = lock_order_file(dir.path(), quick);
    EXPECT_FALSE(second.has_value());
    EXPECT_GE(std::chrono::steady_clock::now() - started, quick.wait);
    EXPECT_EQ(read_file(lock_path(dir.path())), lock_holder_identity());

    // Another thread waiting for it gets it once the holder lets go.
    OrderLockTimings patient = quick;
    patient.wait = 60s;
    std::optional<OrderFileLock> taken;
    std::thread waiter([&] { taken = lock_order_file(dir.path(), patient); });
    // Gives the waiter time to meet the held lock. The result does not hang on it: a thread that
    // starts late finds the lock free and takes it as well.
    std::this_thread::sleep_for(50ms);
    held->release();
    waiter.join();
    EXPECT_TRUE(taken.has_value());
}

TEST(OrderLock, ADeadHoldersLockIsRemovedAtOnce) {
    TempDir dir;
    // A child takes the lock and ends without releasing it.
    const int status = test::run_in_child([&] {
        // The child ends through _exit, which runs no destructors, so the lock object cannot
        // remove its file.
        auto lock = lock_order_file(dir.path(), quick);
        if (!lock) return 1;
        ::_exit(0);
    });
    ASSERT_EQ(status, 0);
    const std::string left = read_file(lock_path(dir.path()));
    EXPECT_NE(field(left, "pid"), std::to_string(::getpid()));
    EXPECT_EQ(lock_holder_state(left), LockHolder::gone);

    OrderLockTimings no_wait = quick;
    // With no time to wait, success means that the dead holder's lock was removed on the first
    // attempt and not after ageing.
    no_wait.wait = 0ms;
    auto lock = lock_order_file(dir.path(), no_wait);
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(read_file(lock_path(dir.path())), lock_holder_identity());
}

TEST(OrderLock, HoldersAreJudgedByWhatCanBeCheckedFromHere) {
    const std::string own = lock_holder_identity();
    ASSERT_FALSE(field(own, "machine").empty()) << "no machine id here";
    struct Case {
        const char* what;
        std::string identity;
        LockHolder state;
    } cases[] = {
        {"this process", own, LockHolder::alive},
        {"its number went to a new process", with_field(own, "start", "1"), LockHolder::gone},
        {"no such process", with_field(own, "pid", "2147483646"), LockHolder::gone},
        {"written before this machine started", with_field(own, "boot", "00000000-0000-0000-0000-000000000000"),
         LockHolder::gone},
        {"another machine", with_field(own, "machine", "0123456789abcdef0123456789abcdef"), LockHolder::unknown},
        {"another PID namespace", with_field(own, "pidns", "pid:[1]"), LockHolder::unknown},
        {"empty", "", LockHolder::unknown},
        {"garbage", "pid=abc\nstart=\n", LockHolder::unknown},
    };
    // A process number alone proves nothing, because numbers are reused; the start value has to
    // match too. When the machine or PID namespace differs, the number cannot be looked up here,
    // so the state is unknown and not gone.
    for (const Case& c : cases) EXPECT_EQ(lock_holder_state(c.identity), c.state) << c.what;
}

TEST(OrderLock, AHolderThatCannotBeCheckedIsWaitedForUntilItsLockIsOld) {
    TempDir dir;
    const std::string other_machine =
        with_field(lock_holder_identity(), "machine", "0123456789abcdef0123456789abcdef");
    struct Case {
        const char* what;
        std::string text;
        std::chrono::seconds age;
        bool taken;
    } cases[] = {
        {"another machine, young", other_machine, 1s, false},
        {"another machine, old", other_machine, 3600s, true},
        {"no identity, young", "", 2s, false},
        {"no identity, old", "", 3600s, true},
        {"time in the future", "", -3600s, false},
    };
    for (const Case& c : cases) {
        // Neither text can be checked from here, so the age decides: 1 s and 2 s are too young,
        // 3600 s is old enough, and a time one hour ahead does not count as old.
        write_file(lock_path(dir.path()), c.text);
        set_age(lock_path(dir.path()), c.age);
        auto lock = lock_order_file(dir.path(), quick);
        EXPECT_EQ(lock.has_value(), c.taken) << c.what;
        if (c.taken) {
            EXPECT_EQ(read_file(lock_path(dir.path())), lock_holder_identity()) << c.what;
        } else {
            EXPECT_EQ(read_file(lock_path(dir.path())), c.text) << c.what;
        }
        // Our own lock is released first; the removal then clears a refused case's file and does
        // nothing if the file is already gone.
        lock.reset();
        fs::remove(lock_path(dir.path()));
    }
}

TEST(OrderLock, ReleaseLeavesALockThatTookTheFilesPlace) {
    TempDir dir;
    auto lock = lock_order_file(dir.path(), quick);
    ASSERT_TRUE(lock.has_value());
    fs::remove(lock_path(dir.path()));
    write_file(lock_path(dir.path()), "someone else\n");
    // The lock object still believes it holds the path, but the file there is now another one.
    // Removing it by name alone would take away someone else's lock.
    lock->release();
    EXPECT_EQ(read_file(lock_path(dir.path())), "someone else\n");
    // Nothing else is left behind in the folder.
    std::size_t files = 0;
    for (const auto& item : fs::directory_iterator(dir.path())) files += item.path() != lock_path(dir.path());
    EXPECT_EQ(files, 0u);
}

TEST(OrderLock, NoLockWhereNoneCanBeCreated) {
    TempDir dir;
    // No wait for a lock that can never be made.
    OrderLockTimings patient = quick;
    patient.wait = 120s;
    const auto started = std::chrono::steady_clock::now();
    // The limit of 60 s is half the permitted wait, so passing it shows that the missing folder
    // ended the attempt early.
    EXPECT_FALSE(lock_order_file(dir / "missing", patient).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);

    // A left-behind lock in a folder that lets nobody remove it ends in the wait, not in a
    // loop.
    write_file(lock_path(dir.path()), "");
    // Empty text and an age of one hour would make this lock removable. Only the folder's
    // permissions stand in the way.
    set_age(lock_path(dir.path()), 3600s);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const int status =
        test::run_unprivileged([&] { return lock_order_file(dir.path(), quick).has_value() ? 3 : 0; },
                               {dir.path(), lock_path(dir.path())});
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(status, 0) << "3: locked although the old lock cannot be removed";
}

// A process that ends between moving a lock aside and removing it leaves the copy behind;
// the next write of the order file takes it away, unless its mover still runs.
TEST(OrderLock, ALockMovedAsideByAnEndedProcessGoesAtTheNextWrite) {
    TempDir dir;
    const std::string dead = std::to_string(test::ended_process_id());
    const std::string left = ".kvn-reihenfolge.toml.lock." + dead + "-0.weg";
    const std::string temp = ".kvn-reihenfolge.toml." + dead + "-1.tmp";
    const std::string ours = ".kvn-reihenfolge.toml.lock." + std::to_string(::getpid()) + "-2.weg";
    for (const auto& name : {left, temp, ours}) {
        // All three files get the same text, which names this running process, and the same age.
        // Only the process number in the file name separates what goes from what stays.
        write_file(dir / name, lock_holder_identity());
        set_age(dir / name, std::chrono::hours(1));
    }
    // Even an empty set of orders creates the order file, as the last check shows.
    ASSERT_TRUE(write_order_file(ManualOrders{}, dir.path(), toml::table{}));
    EXPECT_FALSE(fs::exists(dir / left));
    EXPECT_FALSE(fs::exists(dir / temp));
    EXPECT_TRUE(fs::exists(dir / ours));
    EXPECT_TRUE(fs::exists(dir / order_file_name));
}

}  // namespace
}  // namespace kvn
