/*
 * Checks that reading a folder with helper threads gives the same result as reading it on one
 * thread, and that helpers join only when time and budget allow it. A ScanTuning sets the time
 * slice, the thread budget and how threads start, so a test can force or prevent help without
 * depending on the machine's speed. A test fills the ScanFixture's temporary folder first, then
 * runs a bare scan or a whole folder read on it, and the describe overloads turn the results into
 * text for comparison. ScriptedStream takes the place of the real directory stream where a test
 * needs a fixed order, failed items or a slow end.
 */
#include "read/parallel_read.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <thread>
#include <fmt/format.h>

#include "config/config.h"
#include "filter/folder_rule.h"
#include "filter/name_pattern.h"
#include "read/folder_read.h"
#include "read/step_marker.h"
#include "recording_platform.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::RecordingPlatform;
using kvn::test::TempDir;
using kvn::test::write_file;
using namespace std::chrono_literals;

// The comparison of sequential and parallel reads sees just what is put into this text. A field
// left out here could differ without failing a test.
std::string describe(const MenuEntry& e) {
    std::string out = fmt::format("{} | {}.{} | ext {} | ", e.name, e.mtime.seconds, e.mtime.nanos, e.extension);
    // A boxed entry carries its full path; for the others the shared parent folder is printed, or
    // "?" if there is none.
    out += e.boxed() ? "boxed " + e.full_path()->native() : "in " + (e.parent ? e.parent->native() : "?");
    if (e.extras) {
        out += fmt::format(" | link {} / {}", e.extras->link_target ? e.extras->link_target->native() : "-",
                           e.extras->display_name.value_or("-"));
    }
    out += fmt::format(" | flags {}{}{}{}{}{}{}{}{} | kind {} | sep {}", e.is_link, e.hidden, e.only_in_search,
                       e.target_unanswered, e.own_icon_flag, e.icon_from_target, e.sample, e.is_desktop_entry,
                       e.in_archive, static_cast<int>(e.kind), e.separator_min);
    return out;
}

// Details carry the entry's text plus the resolved target. An alternative not tested for here
// comes out as "nothing".
std::string describe(const EntryScan& scan) {
    if (std::holds_alternative<DesktopIniSeen>(scan)) return "desktop.ini seen";
    if (const auto* hidden = std::get_if<HiddenDesktopEntry>(&scan)) return "hidden desktop entry " + hidden->name;
    if (const auto* details = std::get_if<EntryDetails>(&scan)) {
        return describe(details->entry) + " | target " + (details->target_path ? details->target_path->native() : "-");
    }
    return "nothing";
}

// Keeps the order of the scans, so comparing two of these lists also compares the order of the
// items.
std::vector<std::string> describe(const std::vector<EntryScan>& scans) {
    std::vector<std::string> out;
    for (const auto& scan : scans) out.push_back(describe(scan));
    return out;
}

std::vector<std::string> describe(const FolderRead& read) {
    std::vector<std::string> out;
    for (const auto& e : read.entries) out.push_back(describe(e));
    for (const auto& name : read.hidden_desktop_names) out.push_back("hidden desktop entry " + name);
    for (const auto& path : read.unanswered_paths) out.push_back("unanswered " + path.native());
    return out;
}

// A slice of 24 hours does not run out during a test, so the reading thread works alone. This
// gives the reference result.
ScanTuning alone() {
    ScanTuning tuning;
    tuning.slice = 24h;
    return tuning;
}

// Help from the first item on, with `threads` threads in all.
ScanTuning helped(std::size_t threads) {
    ScanTuning tuning;
    // A slice of zero is used up as soon as the first item is done, so the budget is asked without
    // any waiting.
    tuning.slice = 0ns;
    // The number is captured by value, because the function is called long after `helped` has
    // returned.
    tuning.budget = [threads] { return threads; };
    return tuning;
}

// The budget allows eight threads, but each start hands back an empty optional. The reading thread
// must then finish the folder by itself.
ScanTuning no_threads_start() {
    ScanTuning tuning = helped(8);
    tuning.start_thread = [](std::string, std::function<void()>) { return std::optional<std::thread>(); };
    return tuning;
}

// The readers share one folder fixture: a context for scan_directory, a host for whole reads.
struct ScanFixture {
    TempDir dir{"kvn-scan"};
    std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
    Config config;
    FolderFilters filters;
    ReadingContext context;

    ScanFixture() {
        config.hidden_files = HiddenFiles::show;
        // The context points at the fixture's own config, filters and platform. A copied or moved
        // fixture would still point into the old one, so keep it where it was built.
        context.parent = std::make_shared<const fs::path>(dir.path());
        context.config = &config;
        context.filters = &filters;
        context.show_hidden = true;
        context.platform = platform.get();
    }
    fs::path operator/(const fs::path& rest) const { return dir / rest; }

    DirectoryScan scan(const ScanTuning& tuning) {
        // Opened anew for each scan, so that a scan starts at the beginning of the folder and not
        // where an earlier one stopped.
        const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        DirectoryStream stream(fd);
        DirectoryScan out = scan_items(stream, context, tuning);
        ::close(fd);
        return out;
    }
    FolderRead read(const ScanTuning& tuning) {
        FolderReadHost host;
        // The whole read and the bare scan share one platform, so desktop entries registered by a
        // fill function answer in both.
        host.platform = platform;
        *host.config.write() = std::make_shared<const Config>(config);
        host.scan_tuning = tuning;
        auto result = read_folder_entries(host, dir.path(), foreground_time_limit, false);
        EXPECT_TRUE(result) << (result ? "" : result.error().text);
        // After a failure the test goes on with an empty read; the expectation above has already
        // recorded the error.
        return result ? std::move(*result) : FolderRead{};
    }
};

void fill_few(ScanFixture& f) {
    write_file(f / "b.txt", "b");
    write_file(f / "A.pdf", "a");
    fs::create_directory(f / "sub");
}

void fill_many(ScanFixture& f) {
    for (int i = 0; i < 5000; ++i) {
        // Each 50th name starts with a dot, each 20th item is a folder, and numbers not divisible
        // by 3 get ".txt". Item 100 is thus a folder named ".Eintrag 00100.txt".
        const fs::path path = f / fmt::format("{}Eintrag {:05}{}", i % 50 == 0 ? "." : "", i, i % 3 ? ".txt" : "");
        if (i % 20 == 0) {
            fs::create_directory(path);
        } else {
            write_file(path, "");
        }
    }
}

void fill_odd_names(ScanFixture& f) {
    // Bytes that are not UTF-8, a line break, outer spaces, a name of 255 bytes (the usual limit
    // on Linux) and names that differ only in case. They must come out alike however many threads
    // read them.
    const std::string names[] = {
        "bad\xff\xfe name.TXT", "new\nline",   " spaced ", "Ünïcödé ✓.md", std::string(255, 'x'), ".hidden",
        "---",                 "desktop.ini", "Thumbs.db", "Desktop.ini",  ".kvn-reihenfolge.toml", "a.b.c.ZIP",
    };
    for (const auto& name : names) write_file(f / name, "");
    // A folder with an archive's extension, so that name and file type disagree.
    fs::create_directory(f / "folder.zip");
}

void fill_links(ScanFixture& f) {
    fs::create_directory(f / "sub");
    write_file(f / "doc.pdf", "");
    write_file(f / "pack.zip", "");
    // A relative target counts from the folder that holds the link, so "sub" is the folder created
    // above; "absolute" reaches the same folder by its full path.
    fs::create_directory_symlink("sub", f / "to_sub");
    fs::create_symlink("doc.pdf", f / "to_doc");
    fs::create_symlink("pack.zip", f / "to_pack.ZIP");
    fs::create_symlink("missing.txt", f / "dangling");
    fs::create_symlink(f / "sub", f / "absolute");
    // The link points at itself, so following it ends in an error instead of a file.
    fs::create_symlink("loop", f / "loop");
    write_file(f / "app.desktop", "");
    write_file(f / "web.desktop", "");
    // The files on disk are empty; name and target of a desktop entry come from this table of the
    // platform.
    f.platform->desktop_entries[f / "app.desktop"] = {"Editor", std::nullopt, false};
    f.platform->desktop_entries[f / "web.desktop"] = {"Web", "https://example.org/x.zip", false};
}

TEST(ParallelRead, SameListingAsTheSequentialRead) {
    using Fill = void (*)(ScanFixture&);
    const std::pair<const char*, Fill> folders[] = {
        {"empty", [](ScanFixture&) {}}, {"few", fill_few},   {"many", fill_many},
        {"odd names", fill_odd_names},  {"links", fill_links},
    };
    const std::pair<const char*, ScanTuning> tunings[] = {
        {"two threads", helped(2)}, {"eight threads", helped(8)}, {"no thread starts", no_threads_start()}};
    for (const auto& [folder, fill] : folders) {
        ScanFixture f;
        fill(f);
        // The one-thread result is the reference. It is taken from the same folder without changes
        // in between, so the stream order is comparable.
        const DirectoryScan sequential = f.scan(alone());
        EXPECT_EQ(sequential.helpers, 0u) << folder;
        const FolderRead whole = f.read(alone());
        for (const auto& [mode, tuning] : tunings) {
            const DirectoryScan parallel = f.scan(tuning);
            // Stream order, whichever thread decided which item.
            EXPECT_EQ(describe(parallel.scans), describe(sequential.scans)) << folder << ", " << mode;
            EXPECT_EQ(describe(f.read(tuning)), describe(whole)) << folder << ", " << mode;
        }
    }
}

TEST(ParallelRead, HelpersStartOnlyAfterTheSliceAndWithinTheBudget) {
    ScanFixture f;
    EXPECT_EQ(f.scan(helped(8)).helpers, 0u);  // an empty folder never looks at the clock
    fill_few(f);
    EXPECT_EQ(f.scan(alone()).helpers, 0u);
    // The budget counts the reading thread, so 8 allows 7 helpers. They start although the folder
    // holds only three items.
    EXPECT_EQ(f.scan(helped(8)).helpers, 7u);
    EXPECT_EQ(f.scan(helped(16)).helpers, 7u);  // eight threads at most, the reading one included
    EXPECT_EQ(f.scan(no_threads_start()).helpers, 0u);
}

TEST(ParallelRead, BudgetOfOneIsAskedAgainEverySlice) {
    ScanFixture f;
    fill_few(f);  // three items
    std::atomic<int> asked{0};
    ScanTuning tuning = helped(1);
    tuning.budget = [&asked] {
        ++asked;
        return std::size_t{1};
    };
    const DirectoryScan single = f.scan(tuning);
    EXPECT_EQ(single.helpers, 0u);
    EXPECT_EQ(asked.load(), 3);  // a slice of 0: after every item
    EXPECT_EQ(single.scans.size(), 3u);

    // The pool's load drops after the first item: the rest of the read gets help.
    asked = 0;
    // The first question gets 1, so no help starts; the second gets 3, which makes two helpers
    // beside the reading thread. Once they run, the budget is not asked again, hence two questions
    // in all.
    tuning.budget = [&asked] { return ++asked == 1 ? std::size_t{1} : std::size_t{3}; };
    EXPECT_EQ(f.scan(tuning).helpers, 2u);
    EXPECT_EQ(asked.load(), 2);
}

// A stream over a real folder that delivers the given names in order and fails at the
// marked places.
class ScriptedStream final : public ItemStream {
public:
    // `slow_end`: how long the stream takes to tell its end, as a slow drive's last read.
    ScriptedStream(int fd, std::vector<std::optional<std::string>> script,
                   std::chrono::milliseconds slow_end = 0ms)
        : fd_(fd), script_(std::move(script)), slow_end_(slow_end) {}
    int dir_fd() const override { return fd_; }
    // The names stay in script_ for the stream's whole life, so there is nothing more to keep.
    void keep_names() override {}
    bool next(StreamItem& item) override {
        if (at_ == script_.size()) {
            std::this_thread::sleep_for(slow_end_);
            return false;
        }
        const auto& entry = script_[at_++];
        // An empty script place is a failed item, not the end: `next` still returns true, with the
        // failure flag set. The type is left unknown, so the scan must find it out by itself.
        item = entry ? StreamItem{*entry, DT_UNKNOWN, false} : StreamItem{{}, DT_UNKNOWN, true};
        return true;
    }

private:
    // Borrowed: the tests that open the descriptor close it after the scan.
    int fd_;
    std::vector<std::optional<std::string>> script_;
    std::chrono::milliseconds slow_end_;
    std::size_t at_ = 0;
};

TEST(ParallelRead, NamesThatTookLongerThanTheSliceShareTheItemsFromTheFirst) {
    ScanFixture f;
    std::vector<std::optional<std::string>> script;
    for (int i = 0; i < 40; ++i) {
        const std::string name = fmt::format("{:02}", i);
        write_file(f / name, "");
        script.emplace_back(name);
    }
    ScanTuning tuning;
    tuning.slice = 50ms;
    tuning.budget = [] { return std::size_t{2}; };
    const int fd = ::open(f.dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The stream needs 60 ms to report its end, more than the slice of 50 ms. The time is
    // therefore gone once the names are read, and with a budget of 2 one helper joins.
    ScriptedStream stream(fd, script, 60ms);
    const DirectoryScan scan = scan_items(stream, f.context, tuning);
    ::close(fd);
    EXPECT_EQ(scan.helpers, 1u);
    EXPECT_EQ(scan.scans.size(), 40u);
}

TEST(ParallelRead, ItemsTheStreamFailsToDeliverLeaveGapsOnly) {
    ScanFixture f;
    std::vector<std::optional<std::string>> script;
    std::vector<std::string> delivered;
    for (int i = 0; i < 300; ++i) {
        // Names in an order no sort would give, with failures between them.
        const std::string name = fmt::format("{:03}", (i * 7919) % 1000);
        write_file(f / name, "");
        script.emplace_back(name);
        delivered.push_back(name);
        // A failure follows items 0, 13, 26 up to 299, which makes 24, and one more comes at the
        // end.
        if (i % 13 == 0) script.emplace_back(std::nullopt);
    }
    script.emplace_back(std::nullopt);  // a failure at the very end, too
    for (const ScanTuning& tuning : {alone(), helped(4), no_threads_start()}) {
        const int fd = ::open(f.dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A new stream for each tuning, because the position in the script only moves forward.
        ScriptedStream stream(fd, script);
        const DirectoryScan scan = scan_items(stream, f.context, tuning);
        ::close(fd);
        std::vector<std::string> names;
        // std::get throws if a scan holds anything but entry details, so a failed item that left a
        // placeholder behind would also fail the test.
        for (const auto& s : scan.scans) names.emplace_back(std::get<EntryDetails>(s).entry.name.view());
        EXPECT_EQ(names, delivered);
    }
}

TEST(ParallelRead, HelpersReadAtIdlePriorityAndPublishTheirSteps) {
    ScanFixture f;
    for (int i = 0; i < 60; ++i) {
        const fs::path path = f / fmt::format("app{:02}.desktop", i);
        write_file(path, "");
        f.platform->desktop_entries[path] = {"App", std::nullopt, false};
    }
    f.platform->wait_for_helpers = true;
    auto board = std::make_shared<StepBoard>();
    f.platform->board = board;

    std::thread([&] {  // a thread of its own, so that the marker and priority go with it
        install_owner_marker(board);
        IdleIoScope idle(true);
        EXPECT_EQ(f.scan(helped(4)).scans.size(), 60u);
        take_step_marker();
    }).join();

    const auto loads = f.platform->loads();
    int by_helpers = 0;
    for (const auto& load : loads) {
        // Linux keeps the I/O priority class in the bits from 13 up; class 3 is idle.
        EXPECT_EQ(load.io_priority >> 13, 3) << load.thread_name;  // the idle class
        EXPECT_TRUE(load.idle_flag) << load.thread_name;
        const bool helper = load.thread_name == "read-help";
        by_helpers += helper;
        // The loading thread's marker names the item and the step.
        bool found = false;
        // Place 0 of the board belongs to the reading thread. A load on a helper must be found
        // from place 1 on, so that the owner's marker cannot stand in for a missing helper marker.
        for (std::size_t m = helper ? 1 : 0; m < load.board.size(); ++m) {
            found = found || (load.board[m].path == load.path &&
                              load.board[m].step == read_step_name(ReadStep::desktop_entry));
        }
        EXPECT_TRUE(found) << load.path << " on " << load.thread_name;
    }
    // Without a single load on a helper, the checks for helpers above would have passed untested.
    EXPECT_GT(by_helpers, 0);
    const auto after = snapshot_board(*board);
    // At least one helper place must exist, or the loop below would check nothing.
    ASSERT_GE(after.size(), 2u);
    for (std::size_t m = 1; m < after.size(); ++m) EXPECT_FALSE(after[m].path) << m;  // freed again
}

}  // namespace
}  // namespace kvn
