#include "watch/inotify_tree_watcher.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <tuple>

#include "probe_test_support.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::eventually;
using test::TempDir;
using test::write_file;

// Collects what the watcher delivers; optionally holds the event thread at a gate.
struct Recorder {
    std::mutex mutex;
    std::vector<WatchEvent> events;
    int errors = 0;
    std::shared_ptr<test::Gate> gate;

    WatchHandler handler() {
        return [this](WatchResult result) {
            if (gate) gate->wait();
            std::lock_guard lock(mutex);
            if (result) {
                events.push_back(std::move(*result));
            } else {
                ++errors;
            }
        };
    }
    // True once an event of the kind with exactly these paths arrived.
    bool saw(WatchEventKind kind, std::vector<fs::path> paths, ModifyKind modify = ModifyKind::any) {
        return eventually([&] {
            std::lock_guard lock(mutex);
            return std::any_of(events.begin(), events.end(), [&](const WatchEvent& e) {
                return e.kind == kind && e.paths == paths && (kind != WatchEventKind::modify || e.modify == modify);
            });
        });
    }
    bool saw_rescan() {
        return eventually(
            [&] {
                std::lock_guard lock(mutex);
                return std::any_of(events.begin(), events.end(), [](const WatchEvent& e) { return e.rescan; });
            },
            std::chrono::seconds(30));
    }
};

TEST(InotifyRecords, ParseWhatEncodeWrites) {
    const std::vector<InotifyRecord> records = {
        {1, IN_CREATE, 0, "a.txt"},
        {2, IN_MOVED_FROM | IN_ISDIR, 77, std::string(16, 'x')},  // a name that fills its padding
        {-1, IN_Q_OVERFLOW, 0, ""},
    };
    const std::vector<std::byte> bytes = encode_inotify_records(records);
    const auto parsed = parse_inotify_records(bytes);
    ASSERT_EQ(parsed.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(parsed[i].wd, records[i].wd);
        EXPECT_EQ(parsed[i].mask, records[i].mask);
        EXPECT_EQ(parsed[i].cookie, records[i].cookie);
        EXPECT_EQ(parsed[i].name, records[i].name);
    }

    // Cut inside the second record's name, and inside a header: only whole records come out.
    EXPECT_EQ(parse_inotify_records(std::span(bytes.data(), 32 + 20)).size(), 1u);
    EXPECT_EQ(parse_inotify_records(std::span(bytes.data(), 10)).size(), 0u);
}

TEST(InotifyTreeWatcher, DecodesRealChanges) {
    TempDir dir("kvn-inotify");
    const fs::path top = fs::canonical(dir.path());
    fs::create_directories(top / "a/deep");
    fs::create_directories(top / "b");
    TempDir outside("kvn-inotify-out");
    const fs::path away = fs::canonical(outside.path());
    fs::create_directories(away / "in/inner");

    Recorder rec;
    auto watcher = InotifyTreeWatcher::create(rec.handler());
    ASSERT_TRUE(watcher) << watcher.error();
    ASSERT_TRUE((*watcher)->watch(top, true));
    EXPECT_EQ((*watcher)->watch_count(), 4u);

    write_file(top / "f.txt", "");
    EXPECT_TRUE(rec.saw(WatchEventKind::create, {top / "f.txt"}));
    { std::ofstream(top / "f.txt", std::ios::app) << "more"; }
    EXPECT_TRUE(rec.saw(WatchEventKind::modify, {top / "f.txt"}, ModifyKind::data));

    // A rename inside the watched tree is one event with both ends, also across folders.
    fs::rename(top / "f.txt", top / "g.txt");
    EXPECT_TRUE(rec.saw(WatchEventKind::modify, {top / "f.txt", top / "g.txt"}, ModifyKind::name));
    fs::rename(top / "g.txt", top / "a/deep/g.txt");
    EXPECT_TRUE(rec.saw(WatchEventKind::modify, {top / "g.txt", top / "a/deep/g.txt"}, ModifyKind::name));
    fs::remove(top / "a/deep/g.txt");
    EXPECT_TRUE(rec.saw(WatchEventKind::remove, {top / "a/deep/g.txt"}));

    // New folders are watched, and a renamed folder reports under its new name.
    fs::create_directory(top / "new");
    EXPECT_TRUE(rec.saw(WatchEventKind::create, {top / "new"}));
    ASSERT_TRUE(eventually([&] { return (*watcher)->watch_count() == 5u; }));
    write_file(top / "new/x", "");
    EXPECT_TRUE(rec.saw(WatchEventKind::create, {top / "new/x"}));
    fs::rename(top / "a", top / "b/a2");
    EXPECT_TRUE(rec.saw(WatchEventKind::modify, {top / "a", top / "b/a2"}, ModifyKind::name));
    write_file(top / "b/a2/deep/y", "");
    EXPECT_TRUE(rec.saw(WatchEventKind::create, {top / "b/a2/deep/y"}));

    // Moved out: only the old end, and its watches go; moved in: only the new end, watched.
    fs::rename(top / "new", away / "new");
    EXPECT_TRUE(rec.saw(WatchEventKind::modify, {top / "new"}, ModifyKind::name));
    fs::rename(away / "in", top / "in");
    EXPECT_TRUE(rec.saw(WatchEventKind::modify, {top / "in"}, ModifyKind::name));
    write_file(top / "in/inner/z", "");
    EXPECT_TRUE(rec.saw(WatchEventKind::create, {top / "in/inner/z"}));
    EXPECT_TRUE(eventually([&] { return (*watcher)->watch_count() == 6u; }));  // top, b, a2, deep, in, inner

    (*watcher)->unwatch(top);
    EXPECT_EQ((*watcher)->watch_count(), 0u);
    EXPECT_EQ(rec.errors, 0);
}

// A folder that cannot be watched gives the system's kind and errno, and a message naming it.
TEST(InotifyTreeWatcher, FailuresKeepTheSystemKind) {
    TempDir dir("kvn-inotify");
    write_file(dir / "file", "x");
    Recorder rec;
    auto watcher = InotifyTreeWatcher::create(rec.handler());
    ASSERT_TRUE(watcher) << watcher.error();
    const std::tuple<fs::path, IoErrorKind, int> cases[] = {
        {dir / "missing", IoErrorKind::not_found, ENOENT},
        {dir / "file/below", IoErrorKind::other, ENOTDIR},
    };
    for (const auto& [folder, kind, os_error] : cases) {
        for (const bool recursive : {false, true}) {
            const auto watched = (*watcher)->watch(folder, recursive);
            ASSERT_FALSE(watched) << folder;
            EXPECT_EQ(watched.error().kind, kind) << folder;
            EXPECT_EQ(watched.error().os_error, os_error) << folder;
            EXPECT_EQ(watched.error().message, folder.string() + ": " + std::strerror(os_error));
        }
    }
    EXPECT_EQ((*watcher)->watch_count(), 0u);
}

TEST(InotifyTreeWatcher, OverflowThroughTheDecodingSeam) {
    Recorder rec;
    auto watcher = InotifyTreeWatcher::create(rec.handler());
    ASSERT_TRUE(watcher);
    const std::vector<InotifyRecord> overflow = {{-1, IN_Q_OVERFLOW, 0, ""}};
    (*watcher)->deliver_raw(encode_inotify_records(overflow));
    std::lock_guard lock(rec.mutex);
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_TRUE(rec.events[0].rescan);
    EXPECT_TRUE(rec.events[0].paths.empty());
    EXPECT_EQ(rec.events[0].kind, WatchEventKind::other);
}

// A drive taken away under a folder watched below the menu folder: the folder itself stays,
// showing what lies beneath the drive, and is watched on.
TEST(InotifyTreeWatcher, UnmountedDriveIsAChangeOfItsFolder) {
    TempDir dir("kvn-inotify");
    const fs::path top = fs::canonical(dir.path());
    fs::create_directories(top / "stick");
    Recorder rec;
    auto watcher = InotifyTreeWatcher::create(rec.handler());
    ASSERT_TRUE(watcher);
    ASSERT_TRUE((*watcher)->watch(top, true));
    // A fresh descriptor numbers its watches from 1, in the order they were made.
    const std::vector<InotifyRecord> unmount = {{2, IN_UNMOUNT, 0, ""}};
    (*watcher)->deliver_raw(encode_inotify_records(unmount));
    EXPECT_TRUE(rec.saw(WatchEventKind::modify, {top / "stick"}, ModifyKind::any));
    EXPECT_TRUE((*watcher)->watches(top / "stick"));
    std::lock_guard lock(rec.mutex);
    for (const WatchEvent& event : rec.events) EXPECT_NE(event.kind, WatchEventKind::remove);
}

// The kernel's own overflow: the event thread is held while more changes happen than the
// kernel queues.
TEST(InotifyTreeWatcher, RealQueueOverflowIsReported) {
    std::size_t queue_limit = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queue_limit;
    if (queue_limit == 0 || queue_limit > 100'000) GTEST_SKIP() << "queue limit " << queue_limit;

    TempDir dir("kvn-inotify-flood");
    Recorder rec;
    rec.gate = std::make_shared<test::Gate>();
    auto watcher = InotifyTreeWatcher::create(rec.handler());
    ASSERT_TRUE(watcher);
    ASSERT_TRUE((*watcher)->watch(dir.path(), false));
    write_file(dir / "first", "");  // holds the event thread at the gate
    ASSERT_TRUE(rec.gate->wait_for_blocked(1));
    for (std::size_t i = 0; i < queue_limit + 100; ++i) write_file(dir / ("f" + std::to_string(i)), "");
    rec.gate->release();
    EXPECT_TRUE(rec.saw_rescan());
}

}  // namespace
}  // namespace kvn
