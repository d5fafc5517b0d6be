/*
 * Checks pasting by running the copy and move worker on real files in temporary folders. Most
 * tests call it directly through paste(), which collects the result, the log and the clipboard
 * releases. Others go through start_paste, where the worker has its own thread and the test has to
 * wait for the completion callback. The cases cover names already taken, moves that are refused,
 * counts and orders that travel with moved entries, and undo built from the pairs and marks of a
 * finished paste. The last group uses a real clipboard on a separate display.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../kvn-platform/tests/clipboard_test_support.h"
#include "cache/folder_cache.h"
#include "config/config.h"
#include "fake_platform.h"
#include "file_actions/file_undo.h"
#include "file_actions/paste.h"
#include "lib/path_key.h"
#include "x11/x11_clipboard.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// Everything that one paste leaves behind, apart from the files themselves. An empty "released"
// means that the clipboard was not given up.
struct Run {
    PasteResult result;
    std::vector<std::uint32_t> released;
    std::string log;
};

// Runs the worker on the calling thread, so the Run is complete when this returns. The callbacks
// refer to the local run, which works only because the worker has ended by then. The owner number
// is made up; it comes back in "released" when the clipboard is given up.
Run paste(std::vector<fs::path> paths, const fs::path& target, bool cut, std::uint32_t owner = 7,
          std::shared_ptr<FolderCache> cache = nullptr) {
    Run run;
    PasteJob job;
    job.cache = std::move(cache);
    job.paths = std::move(paths);
    job.cut = cut;
    job.target = target;
    job.owner_window = owner;
    job.completion = [&](PasteResult result) { run.result = std::move(result); };
    // Only records the window, so these tests need no display and leave the real clipboard
    // untouched.
    job.release_clipboard = [&](std::uint32_t window) { run.released.push_back(window); };
    run.log = test::logged([&] { copy_move_worker(std::move(job)); });
    return run;
}

TEST(PasteWorker, CopiesAreNumberedFromOne) {
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    write_file(dir / "Bericht.pdf", "b");
    fs::create_directories(dir / "Fotos" / "innen");
    // The same file is listed twice. The first copy finds its name free, the second finds
    // "Bericht.pdf" taken by the first and becomes "Bericht 2.pdf".
    auto run = paste({dir / "Bericht.pdf", dir / "Bericht.pdf", dir / "Fotos"}, dir / "Ziel", false);
    // A copy into the file's own folder meets the original, which counts as number one, so the
    // first copy is already number 2.
    auto again = paste({dir / "Bericht.pdf"}, dir.path(), false);
    // The pairs keep the order of the given paths, with the source first and the name really used
    // second.
    EXPECT_EQ(run.result.done, (std::vector<std::pair<fs::path, fs::path>>{{dir / "Bericht.pdf", dir / "Ziel" / "Bericht.pdf"},
                                                                           {dir / "Bericht.pdf", dir / "Ziel" / "Bericht 2.pdf"},
                                                                           {dir / "Fotos", dir / "Ziel" / "Fotos"}}));
    EXPECT_TRUE(fs::is_directory(dir / "Ziel" / "Fotos" / "innen"));
    ASSERT_EQ(again.result.done.size(), 1u);
    EXPECT_EQ(again.result.done[0].second, dir / "Bericht 2.pdf");
    EXPECT_NE(again.log.find("Kopiert: " + (dir / "Bericht 2.pdf").string()), std::string::npos) << again.log;
    EXPECT_TRUE(run.released.empty()) << "a copy leaves the clipboard alone";
    EXPECT_EQ(read_file(dir / "Bericht.pdf"), "b");
}

TEST(PasteWorker, ACutNeverReplacesAndReleasesOnlyWhenEverythingMoved) {
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    fs::create_directories(dir / "Ordner" / "unten");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) write_file(dir / name, name);
    write_file(dir / "Ziel" / "b.txt", "theirs");
    write_file(dir / "Ziel" / "schon.txt", "s");

    // Four items with three kinds of outcome: a.txt and Ordner move, b.txt fails because its name
    // is taken, and schon.txt lies in the target already and is skipped. That makes 2 done, 1
    // failed and 1 skipped.
    auto partly = paste({dir / "a.txt", dir / "b.txt", dir / "Ordner", dir / "Ziel" / "schon.txt"}, dir / "Ziel", true);
    EXPECT_EQ(partly.result.done, (std::vector<std::pair<fs::path, fs::path>>{{dir / "a.txt", dir / "Ziel" / "a.txt"},
                                                                              {dir / "Ordner", dir / "Ziel" / "Ordner"}}));
    EXPECT_EQ(partly.result.failed, 1u);
    EXPECT_EQ(partly.result.skipped, 1u);
    // A refused move must leave both files as they were, the one in the target and the one at the
    // source.
    EXPECT_EQ(read_file(dir / "Ziel" / "b.txt"), "theirs");
    EXPECT_EQ(read_file(dir / "b.txt"), "b.txt");
    EXPECT_NE(partly.log.find((dir / "b.txt").string() + " nicht verschoben nach " + (dir / "Ziel").string() +
                              ": gibt es im Ziel schon"),
              std::string::npos)
        << partly.log;
    EXPECT_EQ(partly.log.find("schon.txt"), std::string::npos) << "an item already there is skipped silently";
    // Since b.txt did not move, the clipboard keeps the cut and the user can paste the rest
    // elsewhere.
    EXPECT_TRUE(partly.released.empty());

    // Into itself, and the same folder reached through a link.
    fs::create_directory_symlink(dir / "Ziel", dir / "ZielLink");
    fs::create_directories(dir / "Ziel" / "Ordner" / "tief");
    // The first item would move into its own subfolder and is refused. The second is merely a
    // neighbour of the target, so it moves to tief/unten. One refused item does not stop the
    // others.
    auto refused = paste({dir / "Ziel" / "Ordner", dir / "Ziel" / "Ordner" / "unten"}, dir / "Ziel" / "Ordner" / "tief", true);
    // The two paths differ in text but mean the same folder. A comparison of names alone would
    // miss that and find a.txt in its own way.
    auto via_link = paste({dir / "ZielLink" / "a.txt"}, dir / "Ziel", true);
    // Copying a folder into itself is refused too; otherwise the copy would keep finding its own
    // new content to copy.
    auto copied_in = paste({dir / "Ziel" / "Ordner"}, dir / "Ziel" / "Ordner" / "tief", false);
    EXPECT_NE(refused.log.find("Ordner kann nicht in sich selbst verschoben werden"), std::string::npos) << refused.log;
    EXPECT_NE(via_link.log.find("liegt schon in diesem Ordner"), std::string::npos) << via_link.log;
    EXPECT_NE(copied_in.log.find("Ordner kann nicht in sich selbst kopiert werden"), std::string::npos) << copied_in.log;
    EXPECT_EQ(refused.result.failed, 1u) << "the second item moved";
    EXPECT_TRUE(fs::is_directory(dir / "Ziel" / "Ordner" / "tief" / "unten"));

    // With the only item moved, the clipboard is released with exactly the owner window the job
    // was given.
    auto full = paste({dir / "c.txt"}, dir / "Ziel", true, 42);
    EXPECT_EQ(full.released, std::vector<std::uint32_t>{42});
    EXPECT_NE(full.log.find("Verschoben: " + (dir / "Ziel" / "c.txt").string()), std::string::npos) << full.log;
    // An empty list has nothing that failed to move, so it counts as complete and releases the
    // clipboard.
    EXPECT_EQ(paste({}, dir / "Ziel", true, 5).released, std::vector<std::uint32_t>{5});
}

// What the menus remember of an entry by its path: a moved file's count, a moved folder's own
// order and its sub-folders' orders, and the moved entry's place in nothing but its old folder.
TEST(PasteWorker, ACutEntryOfAFolderCutWithItGoesWithIt) {
    TempDir dir;
    fs::create_directories(dir / "Mappe" / "innen");
    fs::create_directories(dir / "Ziel");
    write_file(dir / "Mappe" / "innen" / "a.txt", "a");
    // The folder goes first and takes a.txt along, so the second path no longer exists when its
    // turn comes. That is neither a failure nor a move of its own: there is one pair, no failed
    // item, and the clipboard is released.
    const auto run = paste({dir / "Mappe", dir / "Mappe" / "innen" / "a.txt"}, dir / "Ziel", true);
    EXPECT_EQ(run.result.done, (std::vector<std::pair<fs::path, fs::path>>{{dir / "Mappe", dir / "Ziel" / "Mappe"}}));
    EXPECT_EQ(run.result.failed, 0u) << run.log;
    EXPECT_EQ(run.released, std::vector<std::uint32_t>{7});
    EXPECT_EQ(read_file(dir / "Ziel" / "Mappe" / "innen" / "a.txt"), "a");

    // Below a link cut with it: the link moves, its target's entry stays, and that is said.
    fs::create_directories(dir / "Ort");
    write_file(dir / "Ort" / "b.txt", "b");
    fs::create_directory_symlink(dir / "Ort", dir / "Verweis");
    // Moving the link does not move what it points to. Verweis/b.txt really lies in Ort, so
    // nothing carried it along, and it has to be counted as failed instead of being taken for
    // moved.
    const auto linked = paste({dir / "Verweis", dir / "Verweis" / "b.txt"}, dir / "Ziel", true);
    EXPECT_EQ(linked.result.done.size(), 1u);
    EXPECT_EQ(linked.result.failed, 1u) << linked.log;
    EXPECT_EQ(read_file(dir / "Ort" / "b.txt"), "b");
}

TEST(PasteWorker, ACutCarriesCountsAndOrdersAndItsUndoCarriesThemBack) {
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    fs::create_directories(dir / "Mappe" / "innen");
    write_file(dir / "a.txt", "a");
    FolderCacheSetup setup;
    setup.platform = std::make_shared<test::FakePlatform>();
    setup.config = std::make_shared<const Config>(config_default_values());
    // The job gets this cache as a shared pointer, and the test keeps its own, so it can read
    // counts and orders after the worker is done.
    const std::shared_ptr<FolderCache> cache = FolderCache::create(std::move(setup));
    (*cache->usage_counts.write())[PathKey(dir / "a.txt")] = 4;
    {
        // The braces around this end the write access before the lambdas below ask to read.
        auto orders = cache->manual_orders.write();
        // Three orders are set, for the parent, the moved folder and its subfolder. The parent's
        // order must lose and regain its place for the entries, while the other two must move with
        // their folder.
        orders->orders.insert_or_assign(PathKey(dir.path()), OrderList{"Mappe", "a.txt", "Ziel"});
        orders->orders.insert_or_assign(PathKey(dir / "Mappe"), OrderList{"x", "innen"});
        orders->orders.insert_or_assign(PathKey(dir / "Mappe" / "innen"), OrderList{"z", "y"});
    }
    const auto count_at = [&](const fs::path& path) -> std::optional<std::uint32_t> {
        const auto counts = cache->usage_counts.read();
        const auto found = counts->find(PathKey(path));
        // The value is copied out while the read access is still held; a reference into the map
        // would not outlive this function.
        return found == counts->end() ? std::nullopt : std::optional(found->second);
    };
    const auto order_at = [&](const fs::path& folder) -> std::optional<OrderList> {
        const auto orders = cache->manual_orders.read();
        const auto found = orders->orders.find(PathKey(folder));
        return found == orders->orders.end() ? std::nullopt : std::optional(found->second);
    };
    // Describes the state before any paste. It is checked after the copy, which must not change
    // it, and again after the undo, which must restore it.
    const auto stays_where_it_was = [&] {
        EXPECT_EQ(count_at(dir / "a.txt"), 4u);
        EXPECT_EQ(order_at(dir / "Mappe"), (OrderList{"x", "innen"}));
        EXPECT_EQ(order_at(dir / "Mappe" / "innen"), (OrderList{"z", "y"}));
        EXPECT_EQ(order_at(dir.path()), (OrderList{"Mappe", "a.txt", "Ziel"}));
    };

    const auto copied = paste({dir / "a.txt", dir / "Mappe"}, dir / "Ziel", false, 7, cache);
    ASSERT_EQ(copied.result.done.size(), 2u);
    stays_where_it_was();
    EXPECT_EQ(count_at(dir / "Ziel" / "a.txt"), std::nullopt) << "a copy starts its own count";
    // The copies have to go, because a move does not replace anything: with these names taken, the
    // cut below would fail.
    fs::remove(dir / "Ziel" / "a.txt");
    fs::remove_all(dir / "Ziel" / "Mappe");

    const auto moved = paste({dir / "a.txt", dir / "Mappe"}, dir / "Ziel", true, 7, cache);
    ASSERT_EQ(moved.result.done.size(), 2u) << moved.log;
    EXPECT_EQ(count_at(dir / "Ziel" / "a.txt"), 4u);
    EXPECT_EQ(count_at(dir / "a.txt"), std::nullopt);
    EXPECT_EQ(order_at(dir / "Ziel" / "Mappe"), (OrderList{"x", "innen"}));
    // The subfolder was not listed in the job. Its order follows because the paths of all orders
    // below the moved folder are changed as well.
    EXPECT_EQ(order_at(dir / "Ziel" / "Mappe" / "innen"), (OrderList{"z", "y"}));
    EXPECT_EQ(order_at(dir / "Mappe"), std::nullopt);

    // A step for the undo is made of the kind of action and the pairs and marks that the paste
    // returned.
    FileStep step{FileStepSort::moved, moved.result.done, moved.result.marks};
    const UndoOutcome back = undo_file_step(step, cache.get(), false);
    ASSERT_TRUE(back.left.paths.empty());
    ASSERT_TRUE(fs::exists(dir / "a.txt"));
    // The parent's order is complete again, with a.txt between Mappe and Ziel, and not merely
    // added at the end.
    stays_where_it_was();
    EXPECT_EQ(count_at(dir / "Ziel" / "a.txt"), std::nullopt);
    EXPECT_EQ(order_at(dir / "Ziel" / "Mappe"), std::nullopt);
}

// Ctrl+Z of a copied folder: a file written, added or removed below it since is the user's
// work and keeps the copy where it is; the order file the program keeps in it does not.
TEST(PasteWorker, TheUndoOfAFolderCopyLeavesWhatWasWrittenIntoItSince) {
    struct Case {
        const char* change;
        std::function<void(const fs::path&)> make;
        // The outcome for a real undo: refresh where the copy may go, not_undone where it has to
        // stay.
        UndoOutcome::Sort sort;
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, UndoOutcome::Sort::refresh},
        {"order file", [](const fs::path& copy) { write_file(copy / ".kvn-reihenfolge.toml", "order = [\"a\"]\n"); },
         UndoOutcome::Sort::refresh},
        {"file added deep down", [](const fs::path& copy) { write_file(copy / "Teil" / "neu.txt", "Arbeit"); },
         UndoOutcome::Sort::not_undone},
        {"file written",
         [](const fs::path& copy) {
             // As large as before, and later even where the clock's tick is coarse.
             const fs::path file = copy / "Teil" / "t.txt";
             write_file(file, "T");
             fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
         },
         UndoOutcome::Sort::not_undone},
        {"file removed", [](const fs::path& copy) { fs::remove(copy / "a.txt"); }, UndoOutcome::Sort::not_undone},
    };
    for (const Case& c : cases) {
        // A new folder per case, so one change cannot influence the verdict on the next.
        TempDir dir;
        fs::create_directories(dir / "Projekt" / "Teil");
        write_file(dir / "Projekt" / "a.txt", "a");
        write_file(dir / "Projekt" / "Teil" / "t.txt", "t");
        // Source and target folder are the same, so the copy gets the name "Projekt 2", which is
        // used below.
        const auto copied = paste({dir / "Projekt"}, dir.path(), false);
        ASSERT_EQ(copied.result.done.size(), 1u) << copied.log;
        const fs::path copy = dir / "Projekt 2";
        c.make(copy);
        const FileStep step{FileStepSort::copied, copied.result.done, copied.result.marks};
        // With true as the last argument the undo only says what it would do. Where the copy could
        // go, the answer is would_trash instead of refresh; not_undone is the same either way.
        // That is why the copy must still exist after each case.
        EXPECT_EQ(undo_file_step(step, nullptr, true).sort,
                  c.sort == UndoOutcome::Sort::refresh ? UndoOutcome::Sort::would_trash : c.sort)
            << c.change;
        EXPECT_TRUE(fs::exists(copy)) << c.change;
    }
}

TEST(PasteWorker, RunsOnItsOwnThread) {
    TempDir dir;
    write_file(dir / "a", "a");
    fs::create_directories(dir / "Ziel");
    // The callback runs on the worker's thread, so the mutex guards thread_name against being read
    // while it is written.
    std::mutex mutex;
    std::optional<std::string> thread_name;
    PasteJob job;
    job.paths = {dir / "a"};
    job.target = dir / "Ziel";
    job.completion = [&](PasteResult) {
        // Linux limits thread names to 15 characters and the closing zero, so 16 bytes hold any of
        // them.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard lock(mutex);
        thread_name = name;
    };
    ASSERT_TRUE(start_paste(std::move(job)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        {
            std::lock_guard lock(mutex);
            // The result and the deadline are checked under the lock, but the pause comes after
            // the inner block has released it. Otherwise the callback would rarely get a chance to
            // store its result.
            if (thread_name || std::chrono::steady_clock::now() > deadline) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard lock(mutex);
    ASSERT_TRUE(thread_name);
    EXPECT_EQ(*thread_name, "paste");
    EXPECT_EQ(read_file(dir / "Ziel" / "a"), "a");
}

// xclip owning the clipboard as a file manager does, until it loses the selection.
struct XclipOwner {
    // The child process, or -1 once it has been collected and there is nothing left to end.
    pid_t pid = -1;
    XclipOwner(const std::string& display, const fs::path& file, const std::string& target) {
        pid = ::fork();
        // Only the child changes DISPLAY, so the test's own environment stays as it is. The signal
        // set here ends xclip if the test process dies. With -quiet xclip stays in the foreground,
        // so pid remains the process that owns the selection. If it cannot be run, _exit leaves
        // without the parent's cleanup.
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::setenv("DISPLAY", display.c_str(), 1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execlp("xclip", "xclip", "-quiet", "-selection", "clipboard", "-t", target.c_str(), "-i", file.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~XclipOwner() {
        // This guard matters: kill with -1 would signal every process the user may signal. The
        // wait after the signal collects the child, so no zombie remains.
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    // True once xclip has ended by itself (it does when another owner, or none, takes over).
    bool ended_within(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            // With WNOHANG the call returns 0 while xclip is still running, and its pid once it
            // has ended. In that case the call has also collected it.
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                // The number may be given to another process from now on, so the destructor must
                // not signal it.
                pid = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

std::optional<ClipboardFiles> files_offered_by_another(std::optional<std::uint32_t> own) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto owner = selection_owner_window();
        // Any owner other than the given window counts. If own is empty, the first owner found is
        // taken. Reading earlier would return the test's own placeholder.
        if (owner && owner != own) return read_clipboard_files();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(PasteFromClipboard, WhatAFileManagerOffers) {
    // Without the tool the test is skipped, not failed, so the suite also runs on machines that
    // lack it.
    if (std::system("command -v xclip >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip missing (scripts/setup installs it)";
    const auto* display = test::clipboard_test_display();
    if (!display) GTEST_SKIP() << "no Xvfb for a display of the test's own";
    ASSERT_TRUE(clipboard_service_running());

    struct Case {
        const char* target;
        const char* mark;  // first line of a gnome list, or none for a URI list
        bool cut;
    } cases[] = {
        {"x-special/gnome-copied-files", "copy", false},
        {"x-special/gnome-copied-files", "cut", true},
        {"text/uri-list", nullptr, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path from = dir / "Quelle", to = dir / "Ziel";
        fs::create_directories(from);
        fs::create_directories(to);
        write_file(from / "a b.txt", "a");
        write_file(from / "c.txt", "c");
        // A gnome list starts with the word copy or cut on a line of its own and separates its
        // entries with a line feed. A URI list has no such word, uses a carriage return and line
        // feed, and so cannot express a cut.
        std::string data = c.mark ? std::string(c.mark) + "\n" : "";
        const std::string sep = c.mark ? "\n" : "\r\n";
        // The space in the name is written as %20, as file addresses require. The read of "a
        // b.txt" below shows that it was decoded again.
        data += "file://" + (from / "a%20b.txt").string() + sep + "file://" + (from / "c.txt").string();
        write_file(dir / "offer", data);

        // First makes this process the owner, with a path that differs in each round. Its window
        // is then known, and xclip can be recognised as a different one.
        put_files_on_clipboard({"/placeholder-" + std::to_string(++round)}, false);
        const auto own = selection_owner_window();
        XclipOwner owner(display->name(), dir / "offer", c.target);
        const auto files = files_offered_by_another(own);
        ASSERT_TRUE(files) << c.target;
        ASSERT_EQ(files->cut, c.cut) << c.target;

        std::optional<PasteResult> result;
        std::mutex mutex;
        // The job comes from paste_job_for here, so the release of the clipboard is the real one
        // and not the recording callback of paste().
        ASSERT_TRUE(start_paste(paste_job_for(*files, to, [&](PasteResult r) {
            std::lock_guard lock(mutex);
            result = std::move(r);
        })));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (result || std::chrono::steady_clock::now() > deadline) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard lock(mutex);
        ASSERT_TRUE(result) << c.target;
        EXPECT_EQ(result->done.size(), 2u) << c.target;
        EXPECT_EQ(read_file(to / "a b.txt"), "a");
        // A cut removes the source and a copy keeps it, so existence must be the opposite of the
        // cut flag.
        EXPECT_EQ(fs::exists(from / "a b.txt"), !c.cut) << c.target;
        if (c.cut) {
            // xclip ends by itself when it loses the selection. Its end is therefore the proof,
            // seen from the other program, that the clipboard was released.
            EXPECT_TRUE(owner.ended_within(std::chrono::seconds(20))) << "the cut's clipboard was given up";
            EXPECT_FALSE(selection_owner_window());
            EXPECT_FALSE(read_clipboard_files()) << "nothing left to paste a second time";
        } else {
            EXPECT_EQ(selection_owner_window(), files->owner_window) << "a copy keeps the clipboard";
        }
    }
}

TEST(PasteFromClipboard, OwnCutIsEmptiedAfterTheMove) {
    if (!test::clipboard_test_display()) GTEST_SKIP() << "no Xvfb for a display of the test's own";
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    write_file(dir / "x", "x");
    ASSERT_TRUE(put_files_on_clipboard({(dir / "x").string()}, true));
    const auto files = read_clipboard_files();
    ASSERT_TRUE(files && files->cut);
    auto job = paste_job_for(*files, dir / "Ziel", {});
    // Called directly, so the move and the release are both over when the checks below run.
    copy_move_worker(std::move(job));
    EXPECT_EQ(read_file(dir / "Ziel" / "x"), "x");
    // Checks both sides: no window owns the selection any more, and reading it gives no files.
    EXPECT_FALSE(selection_owner_window());
    EXPECT_FALSE(read_clipboard_files());
}

TEST(PasteFromClipboard, WhatWasCopiedWhileTheCutMovedStays) {
    if (!test::clipboard_test_display()) GTEST_SKIP() << "no Xvfb for a display of the test's own";
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    write_file(dir / "x", "x");
    ASSERT_TRUE(put_files_on_clipboard({(dir / "x").string()}, true));
    const auto files = read_clipboard_files();
    ASSERT_TRUE(files && files->cut);
    auto job = paste_job_for(*files, dir / "Ziel", {});
    // The job already holds the cut file, so this new copy cannot change what is moved. It changes
    // only whose content the clipboard has by the time the move ends. The file y need not exist,
    // since only its path is offered.
    ASSERT_TRUE(put_files_on_clipboard({(dir / "y").string()}, false));
    copy_move_worker(std::move(job));
    EXPECT_EQ(read_file(dir / "Ziel" / "x"), "x");
    // The cut is complete and would normally empty the clipboard. Here that would destroy the
    // newer copy, so the release must apply only to the content the job was made from.
    const auto kept = read_clipboard_files();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->paths, std::vector<fs::path>{dir / "y"});
    EXPECT_FALSE(kept->cut);
}

}  // namespace
}  // namespace kvn
