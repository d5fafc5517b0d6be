/*
 * Runs write_file_atomic and the removal of its leftovers against real files in a temporary
 * folder. Most tests write, then compare the complete folder listing, so that a forgotten
 * temporary file shows as well as a wrong content. What depends on the umask runs in a child
 * process, and the kill tests fork a writer, stop it with SIGKILL and look at what it left. The
 * leftover tests build temporary names from the ids of an ended, a living and the current process,
 * since the id decides whether a file may go.
 */
#include "io/atomic_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::read_file;
using kvn::test::run_in_child;
using kvn::test::TempDir;
using kvn::test::write_file;

// Sorted because a directory is listed in no particular order; names with a leading dot are
// included, so temporary files show up.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporary) {
    TempDir dir;
    write_file(dir / "config.toml", "old");
    ASSERT_TRUE(write_file_atomic(dir / "config.toml", "new text", true));
    EXPECT_EQ(read_file(dir / "config.toml"), "new text");
    // Covers a target that did not exist and an empty content at the same time.
    ASSERT_TRUE(write_file_atomic(dir / "neu.toml", "", false));
    EXPECT_EQ(read_file(dir / "neu.toml"), "");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"config.toml", "neu.toml"}));
}

TEST(AtomicWrite, TemporaryNames) {
    const std::string pid = std::to_string(::getpid());
    // The temporary lies in the target's own folder, as a rename cannot cross file systems. Its
    // name is the target's with a leading dot, then process id and counter.
    EXPECT_EQ(atomic_temp_path("/m/config.toml", 0), fs::path("/m/.config.toml." + pid + "-0.tmp"));
    // A name that already starts with a dot gets no second one.
    EXPECT_EQ(atomic_temp_path("/m/.kvn-reihenfolge.toml", 1),
              fs::path("/m/.kvn-reihenfolge.toml." + pid + "-1.tmp"));
    // A target without a folder stays relative.
    EXPECT_EQ(atomic_temp_path("instanz.pid", 7), fs::path(".instanz.pid." + pid + "-7.tmp"));
}

TEST(AtomicWrite, PathsWithoutFileNameFailAndTouchNothing) {
    TempDir dir;
    // std::filesystem finds an empty file name in "/" and after a trailing separator, but ".." and
    // "." in the two middle paths, so a check for emptiness alone would let those through.
    for (fs::path target : {fs::path("/"), dir / "sub" / "..", dir / ".", dir.path() / ""}) {
        auto result = write_file_atomic(target, "x", false);
        ASSERT_FALSE(result) << target;
        EXPECT_EQ(result.error().kind, IoErrorKind::invalid_input) << target;
        EXPECT_EQ(result.error().message, "no file name") << target;
    }
    EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(AtomicWrite, FailureKeepsTheTargetAndRemovesTheTemporary) {
    TempDir dir;
    // The rename is the step that fails here, so the temporary has already been written and must
    // be cleaned up again.
    fs::create_directory(dir / "ziel");
    write_file(dir / "ziel" / "inhalt", "bleibt");
    auto result = write_file_atomic(dir / "ziel", "x", true);  // a rename cannot replace a folder
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().os_error, 0);
    EXPECT_EQ(read_file(dir / "ziel" / "inhalt"), "bleibt");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"ziel"});

    // With the parent folder missing, the write reports not_found and does not create the folder.
    auto missing = write_file_atomic(dir / "fehlt" / "config.toml", "x", true);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, IoErrorKind::not_found);
}

TEST(AtomicWrite, NewFileGetsModeFromUmask) {
    TempDir dir;
    // The umask belongs to the whole process, so it is changed in a child. Its return value tells
    // the failing step: 2 the write, 3 the stat, 4 the mode.
    int status = run_in_child([&] {
        ::umask(027);
        if (!write_file_atomic(dir / "a", "x", false)) return 2;
        struct stat st {};
        if (::stat((dir / "a").c_str(), &st) != 0) return 3;
        // 0666 without the bits of 027 is 0640.
        return (st.st_mode & 0777) == 0640 ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}

// A user's private file stays private, an executable stays one, whatever the umask says.
TEST(AtomicWrite, AFileThatIsThereKeepsItsModeAndOwner) {
    TempDir dir;
    int status = run_in_child([&] {
        ::umask(022);
        int failures = 0;
        // A new file under umask 022 would get 0644; none of these modes equals that, so a mode
        // that was not carried over is noticed each time.
        for (const mode_t mode : {0600, 0640, 0604, 0755, 0660}) {
            const fs::path file = dir / ("f" + std::to_string(mode));
            // The mode is set by chmod afterwards, because the umask would cut it at creation.
            write_file(file, "old");
            ::chmod(file.c_str(), mode);
            struct stat st {};
            // The mask 07777 also catches set-id and sticky bits that should not appear.
            if (!write_file_atomic(file, "new", false) || ::stat(file.c_str(), &st) != 0 ||
                (st.st_mode & 07777) != mode || read_file(file) != "new") {
                ++failures;
            }
        }
        // The child's count comes back as its exit status, so 0 means that every mode passed.
        return failures;
    });
    EXPECT_EQ(status, 0);

    if (::geteuid() != 0) return;  // only root may give a file to another user
    write_file(dir / "fremd", "old");
    ASSERT_EQ(::chown((dir / "fremd").c_str(), 65534, 65534), 0);
    ASSERT_TRUE(write_file_atomic(dir / "fremd", "new", false));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "fremd").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

// Others may write into menu folders: whatever sits at a temporary name is never opened,
// truncated or followed; the write takes the next name and still succeeds.
TEST(AtomicWrite, PlantedLinksAndLeftoversAtTheTemporaryNameAreNotTouched) {
    TempDir dir;
    const fs::path target = dir / "menu" / ".kvn-reihenfolge.toml";
    fs::create_directories(target.parent_path());
    write_file(dir / "secret", "geheim");
    write_file(target, "alt");
    // With n as the counter, the plants sit at n, n + 1 and n + 2, and the write has to pass over
    // them.
    const auto next = next_temp_file_counter();
    fs::create_symlink(dir / "secret", atomic_temp_path(target, next));
    // Opening this name for creation without O_EXCL would follow the link and create "nowhere";
    // the check after the write would find it.
    fs::create_symlink(dir / "nowhere", atomic_temp_path(target, next + 1));  // dangling
    write_file(atomic_temp_path(target, next + 2), "leftover");

    ASSERT_TRUE(write_file_atomic(target, "neu", true));
    EXPECT_EQ(read_file(target), "neu");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(read_file(dir / "secret"), "geheim");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(read_file(atomic_temp_path(target, next + 2)), "leftover");
    // The planted link itself must also survive, not just the file it points to.
    EXPECT_EQ(fs::read_symlink(atomic_temp_path(target, next)), dir / "secret");
    EXPECT_EQ(names_in(target.parent_path()).size(), 4u);  // the target and the three plants
}

// A link at the target itself is replaced, not written through.
TEST(AtomicWrite, LinkAtTheTargetIsReplaced) {
    TempDir dir;
    write_file(dir / "other", "fremd");
    fs::create_symlink(dir / "other", dir / "config.toml");
    // A rename replaces the link as a directory entry; opening the target for writing would have
    // changed "other" instead.
    ASSERT_TRUE(write_file_atomic(dir / "config.toml", "eigen", false));
    EXPECT_FALSE(fs::is_symlink(dir / "config.toml"));
    EXPECT_EQ(read_file(dir / "config.toml"), "eigen");
    EXPECT_EQ(read_file(dir / "other"), "fremd");
}

// One version of the file: a number and a body whose length and letters follow from it.
std::string version_text(int n) {
    // Version 8 is "8:", then 20,000 + 1 * 3,000 = 23,000 times the letter i, then the end line.
    // Neighbouring versions differ in length and letter, so a cut or mixed file matches neither.
    std::string text = std::to_string(n) + ":";
    text.append(20'000 + (n % 7) * 3'000, static_cast<char>('a' + n % 26));
    return text + "\nend\n";
}

bool is_whole_version(const std::string& text) {
    auto colon = text.find(':');
    // At most nine digits, so stoi below cannot overflow an int; an empty file has no colon and
    // fails here too.
    if (colon == std::string::npos || colon == 0 || colon > 9) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    // Builds the version anew from its number and compares every byte, so a missing tail is found
    // as well as a wrong letter.
    return text == version_text(std::stoi(text.substr(0, colon)));
}

// A process killed at any moment of a save leaves the previous file or the new one.
// A child that lives until the object ends.
class LiveProcess {
public:
    LiveProcess() : pid_(::fork()) {
        // The child stays in this branch until it is killed and never returns into the test; _exit
        // would end it without running the parent's exit handlers.
        if (pid_ == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    // Waiting after the kill matters: an ended child that nobody collects keeps its process id.
    ~LiveProcess() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_;
};

// Puts the modification time an hour back. For a link its own time is changed, not that of the
// file it points to.
void make_old(const fs::path& path) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(AtomicWrite, CrashedWritersLeftoversGoAtTheNextWriteOfTheFolder) {
    TempDir dir;
    const fs::path target = dir / "config.toml";
    const std::string dead = std::to_string(test::ended_process_id());
    const LiveProcess live;
    write_file(dir / "victim", "bleibt");

    // The second name has an extra part between file name and process id and must go too, while
    // the similar ".andere.toml" below must stay.
    const std::vector<std::string> gone = {
        ".config.toml." + dead + "-3.tmp",
        ".config.toml.fehlerhaft." + dead + "-0.tmp",
    };
    // All of these are made old later, so age cannot be what keeps them. The cases without a
    // remark cover text after ".tmp", no leading dot, another file's name, a second number before
    // the counter, a missing process id and process id 0.
    std::vector<std::string> kept = {
        ".config.toml." + std::to_string(live.pid()) + "-1.tmp",     // its writer runs
        ".config.toml." + std::to_string(::getpid()) + "-77.tmp",    // ours, maybe being written
        ".config.toml." + dead + "-x.tmp",                           // not our pattern
        ".config.toml." + dead + "-4.tmp.bak",
        "config.toml." + dead + "-5.tmp",
        ".andere.toml." + dead + "-6.tmp",
        ".config.toml." + dead + "-" + dead + "-7.tmp",
        ".config.toml.-8.tmp",
        ".config.toml.0-9.tmp",
    };
    for (const auto& name : gone) write_file(dir / name, "x");
    for (const auto& name : kept) write_file(dir / name, "x");
    const std::string fresh = ".config.toml." + dead + "-10.tmp";  // written just now
    write_file(dir / fresh, "x");
    // Bears a name that would match and is made old, so only its being a link can keep it; the
    // folder after it does the same for directories.
    const std::string link = ".config.toml." + dead + "-11.tmp";
    fs::create_symlink(dir / "victim", dir / link);
    const std::string folder = ".config.toml." + dead + "-12.tmp";
    fs::create_directory(dir / folder);
    if (::geteuid() == 0) {
        const std::string foreign = ".config.toml." + dead + "-13.tmp";
        write_file(dir / foreign, "x");
        ASSERT_EQ(::chown((dir / foreign).c_str(), 65534, 65534), 0);
        // Added before the loop that ages the kept files, so that this one stays for its owner and
        // not for being new.
        kept.push_back(foreign);
    }
    for (const auto& name : gone) make_old(dir / name);
    for (const auto& name : kept) make_old(dir / name);
    make_old(dir / link);
    make_old(dir / folder);
    // Joined only after the aging loop: fresh must keep its current time. The write itself creates
    // config.toml.
    kept.insert(kept.end(), {fresh, link, folder, "victim", "config.toml"});

    // The cleanup is part of this ordinary write; its messages are captured to check that each
    // removal was logged.
    const std::string log = test::logged([&] { ASSERT_TRUE(write_file_atomic(target, "neu", true)); });
    std::sort(kept.begin(), kept.end());
    // Compares the full listing, so a file removed wrongly, one left over and the write's own
    // temporary would all show.
    EXPECT_EQ(names_in(dir.path()), kept);
    EXPECT_EQ(read_file(dir / "victim"), "bleibt");
    for (const auto& name : gone) {
        EXPECT_NE(log.find("Übrig gebliebene Datei entfernt: " + (dir / name).string() + "\n"), std::string::npos)
            << log;
    }
}

TEST(AtomicWrite, SurvivesKillAtRandomPoints) {
    TempDir dir;
    const fs::path target = dir / "config.toml";
    // The fixed seed repeats the same delays in every run; where a kill lands still depends on the
    // scheduler.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(0, 1'500);
    int saw_new = 0;
    for (int round = 0; round < 200; ++round) {
        // Each round starts from version 0, so any other number in the file afterwards comes from
        // this round's child.
        write_file(target, version_text(0));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (int n = 1;; ++n) {
                // A failed save ends the child by itself with status 3, which the parent tells
                // from a kill through WIFSIGNALED.
                if (!write_file_atomic(target, version_text(n), (n % 2) == 0)) ::_exit(3);
                // Closing the pipe is the signal: no byte is sent, the parent's read just returns
                // 0. The parent has closed its own write end before, or the read would never end;
                // a child that dies early ends it too.
                if (n == 1) ::close(ready[1]);
            }
        }
        ::close(ready[1]);
        // Every other round the kill waits until a first save went through, so later saves
        // are interrupted too, however slow the machine starts the child.
        if (round % 2 == 1) {
            char byte;
            while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
            }
        }
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Reading the target makes sense only after waitpid, when the writer can no longer change
        // it.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed in round " << round;
        const std::string text = read_file(target);
        ASSERT_TRUE(is_whole_version(text)) << "round " << round << ": " << text.size() << " bytes";
        if (text != version_text(0)) ++saw_new;
    }
    // Guards against a test that proves nothing because no save ever finished; the odd rounds wait
    // for a first save and so provide one.
    EXPECT_GT(saw_new, 0);
}

// Saves killed halfway leave their temporary files; the next start, after the kill, takes
// them all, and nothing of a live writer or of this run.
TEST(AtomicWrite, KilledSavesLeaveNothingAfterTheStartSweep) {
    TempDir dir;
    const fs::path target = dir / "config.toml";
    // 4,194,304 bytes make each save long enough for a kill to hit it while the temporary exists.
    const std::string big(4 << 20, 'k');
    write_file(target, "alt");
    std::size_t left = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) (void)write_file_atomic(target, big, true);
        }
        const std::string prefix = ".config.toml." + std::to_string(child) + "-";
        // Polls until this child's temporary appears, for at least 20,000 * 50 microseconds = 1
        // second, then kills in any case. The child's id in the prefix keeps leftovers of earlier
        // rounds from ending the wait.
        for (int wait = 0; wait < 20'000; ++wait) {
            const auto names = names_in(dir.path());
            if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(prefix); }))
                break;
            ::usleep(50);
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Adds 1 when anything besides the target is there. Files from earlier rounds count again,
        // so only the difference between zero and more has a meaning.
        left += names_in(dir.path()).size() > 1;
    }
    EXPECT_GT(left, 0u) << "no kill met a save under way";

    const LiveProcess live;
    const std::string running = ".config.toml." + std::to_string(live.pid()) + "-1.tmp";
    write_file(dir / running, "x");
    const std::string own = ".config.toml." + std::to_string(::getpid()) + "-2.tmp";
    write_file(dir / own, "x");
    const std::string dead = std::to_string(test::ended_process_id());
    const std::string later = ".config.toml." + dead + "-3.tmp";
    write_file(dir / later, "written after the start");
    // An hour ahead, and so after the start time passed below, although its process has ended.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / later).c_str(), times, 0), 0);

    // One second ahead, so that even a temporary from the last round, written a moment ago, counts
    // as older than the start. The files running and own are older too and stay only for their
    // process ids.
    const auto start = std::chrono::system_clock::now() + std::chrono::seconds(1);
    remove_earlier_write_leftovers(dir.path(), atomic_write_leftovers(target), start);
    std::vector<std::string> expected = {"config.toml", running, own, later};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir.path()), expected);
    const std::string text = read_file(target);
    // Either no save was completed and the old text is still there, or the last completed one is
    // there in full; a part of big would fail.
    EXPECT_TRUE(text == "alt" || text == big);
}

}  // namespace
}  // namespace kvn
