/*
 * Tests the stores that keep manual orders and usage counts in memory and on disk. StoresRig loads
 * them the way the program does and can restart them, which shows what really reached the files. A
 * manual order goes into memory, into the file of every menu folder at or above the changed
 * folder, and into the central file, all before the call returns. Usage counts change in memory at
 * once and are written later by a save queue, so tests call settle() before they read that file.
 * The later tests rename entries, sort listings from the stores and have Python read the files.
 */
#include "sort/order_stores.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/config.h"
#include "config/save_queue.h"
#include "entry/menu_entry.h"
#include "python_toml_check.h"
#include "read/folder_read.h"
#include "sort/listing_order.h"
#include "sort/order_file.h"
#include "sort/order_lock.h"
#include "support/test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;
using Names = std::vector<std::string>;

template <class Body>
std::string logged(Body&& body) {
    // Takes in whatever the process writes to stderr until the body returns, and only one capture
    // may be active at a time.
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

// A set of stores as the program holds them, with the menu folders that keep their order in
// the folder and a record of the re-sorted folders; `restart` drops them and loads anew.
class StoresRig {
public:
    // The first load finds no config folder, so a rig begins with empty stores. A test that needs
    // existing files writes them and then calls restart().
    StoresRig() { start(); }

    fs::path config_file() const { return dir / "config" / "config.toml"; }
    // Only the config file's path is given to the load; both stores are expected beside it.
    fs::path order_store() const { return dir / "config" / "reihenfolge.toml"; }
    fs::path usage_store() const { return dir / "config" / "haeufigkeit.toml"; }

    // A menu folder that keeps its own order file (created on disk).
    fs::path order_root(const std::string& name) {
        // Calling this twice with one name registers the folder once. Registering does not load
        // anything: an order file already in the folder takes effect at the next restart().
        const fs::path root = dir / name;
        fs::create_directories(root);
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
        return root;
    }

    void start() {
        stores = std::make_unique<OrderStores>();
        // The hooks have to be in place before the load below, which needs the menu folders to
        // know which order files to read.
        stores->order_hooks.order_file_roots = [this] {
            std::vector<fs::path> sorted = roots;
            // Sorts by the number of path segments, so a menu folder comes before those nested in
            // it even when it was registered later, as "outer" is after "outer/inner". Folders of
            // equal depth stay in the order of registration.
            std::stable_sort(sorted.begin(), sorted.end(), [](const fs::path& a, const fs::path& b) {
                return std::distance(a.begin(), a.end()) < std::distance(b.begin(), b.end());
            });
            return sorted;
        };
        stores->order_hooks.resort_cached_folder = [this](const fs::path& folder) {
            // Stores are also changed from threads that tests start, so the record needs a lock of
            // its own.
            std::lock_guard lock(resorted_mutex);
            resorted.push_back(folder);
        };
        load_order_stores(*stores, config_file());
    }

    void restart() {
        // The old stores are destroyed before new ones load, so nothing in memory can hide a value
        // missing on disk. Counts are written with a delay; a test that wants them after a restart
        // calls settle() first.
        stores.reset();
        start();
    }

    ManualOrders orders() const {
        // Returns a copy, and the read access ends with this statement. A test can hold the result
        // as long as it likes without blocking a writer.
        return stores->manual_orders.read()->orders;
    }
    UsageCounts counts() const {
        return *stores->usage_counts.read();
    }
    // Waits for the usage file only. Order files need no such wait, since they are written when
    // store_manual_order returns.
    void settle() const { wait_for_pending_save(usage_store()); }

    TempDir dir;
    std::vector<fs::path> roots;
    std::mutex resorted_mutex;
    std::vector<fs::path> resorted;
    // Declared last and so destroyed first: its hooks use the roots, the mutex and the record
    // above, which must outlive it.
    std::unique_ptr<OrderStores> stores;
};

PathKey key(const fs::path& path) {
    return PathKey(path);
}

// --- loading at start ---

TEST(OrderStoresLoad, MenuFolderFilesDecideEveryListAtAndBelowThem) {
    StoresRig rig;
    const fs::path kept = rig.order_root("kept");
    const fs::path emptied = rig.order_root("emptied");
    const fs::path missing = rig.order_root("missing");
    const fs::path broken = rig.order_root("broken");
    const fs::path plain = rig.dir / "plain";
    std::string central;
    // The central file knows all nine folders, so each one missing from the expected result was
    // overruled by a menu folder's file. "kept/only-central" goes because the file in "kept" does
    // not name it, and "emptied" goes with everything below it because an empty file means no
    // lists. A missing or wholly unreadable file overrules nothing, so "missing" and "broken" keep
    // their central lists.
    for (const fs::path& folder : {kept, kept / "sub", kept / "only-central", emptied, emptied / "x", missing,
                                   missing / "y", broken, plain}) {
        central += fmt::format("\"{}\" = [\"central\"]\n", folder.string());
    }
    fs::create_directories(rig.config_file().parent_path());
    write_file(rig.order_store(), central);
    write_file(rig.usage_store(), fmt::format("\"{}\" = 7\n", (plain / "f").string()));
    write_file(kept / order_file_name, "\"\" = [\"file\"]\nsub = [\"file-sub\"]\nnew = []\n");
    write_file(emptied / order_file_name, "");
    write_file(broken / order_file_name, "no toml here\n");

    const std::string log = logged([&] { rig.restart(); });
    EXPECT_EQ(log, (broken / order_file_name).string() + " nicht ganz lesbar, Kopie als .fehlerhaft\n");
    const ManualOrders expected = {
        {key(kept), {"file"}},
        {key(kept / "new"), {}},
        {key(kept / "sub"), {"file-sub"}},
        {key(missing), {"central"}},
        {key(missing / "y"), {"central"}},
        {key(broken), {"central"}},
        {key(plain), {"central"}},
    };
    EXPECT_EQ(rig.orders(), expected);
    EXPECT_EQ(rig.counts(), (UsageCounts{{key(plain / "f"), 7}}));
}

TEST(OrderStoresLoad, MergeReportsTheFoldersWhoseOrderChanged) {
    const ManualOrders before = {
        {key("/m"), {"a"}},   {key("/m/gone"), {"x"}}, {key("/m/same"), {"s"}},
        {key("/m/diff"), {"1"}}, {key("/n"), {"n"}},
    };
    const ManualOrders file = {
        {key("/m"), {"a"}}, {key("/m/same"), {"s"}}, {key("/m/diff"), {"2"}}, {key("/m/new"), {}},
    };
    ManualOrders orders = before;
    // The file replaces everything at and below "/m". A list that the file lacks is removed and
    // reported, a new empty list counts as a change, and an equal list does not. "/n" lies outside
    // and is left as it was.
    const auto changed = merge_menu_folder_orders(orders, "/m", file);
    EXPECT_EQ(changed, (std::vector<fs::path>{"/m/diff", "/m/gone", "/m/new"}));
    ManualOrders expected = file;
    expected[key("/n")] = {"n"};
    EXPECT_EQ(orders, expected);
    // Merging the same file again reports nothing, so taking in an unchanged file causes no
    // sorting.
    EXPECT_TRUE(merge_menu_folder_orders(orders, "/m", file).empty());
}

TEST(OrderStoresLoad, DamagedCentralFilesKeepWhatIsReadable) {
    StoresRig rig;
    fs::create_directories(rig.config_file().parent_path());
    // Only "/a" is a complete list of strings. A number, a mixed array and an unclosed array each
    // cost just their own key.
    const std::string orders_text = "\"/a\" = [\"x\"]\n\"/b\" = 5\n\"/c\" = [\"y\", 1]\n\"/d\" = [\n";
    const std::string counts_text =
        "\"/f1\" = 3\n\"/f2\" = -1\n\"/f3\" = 4294967296\n\"/f4\" = \"oft\"\n\"/f5\" = 4294967295\n";
    write_file(rig.order_store(), orders_text);
    write_file(rig.usage_store(), counts_text);
    const std::string log = logged([&] { rig.restart(); });
    EXPECT_EQ(log, rig.order_store().string() + " nicht ganz lesbar, Kopie als .fehlerhaft\n" +
                       rig.usage_store().string() + " nicht ganz lesbar, Kopie als .fehlerhaft\n");
    EXPECT_EQ(rig.orders(), (ManualOrders{{key("/a"), {"x"}}}));
    // Counts have to fit 32 unsigned bits. 4294967295 is the largest that does; 4294967296 and -1
    // are dropped, not clamped.
    EXPECT_EQ(rig.counts(), (UsageCounts{{key("/f1"), 3}, {key("/f5"), 4294967295u}}));
    EXPECT_EQ(read_file(rig.order_store().string() + ".fehlerhaft"), orders_text);
    EXPECT_EQ(read_file(rig.usage_store().string() + ".fehlerhaft"), counts_text);
    // Both files are written again: the damage did not stop the store.
    ASSERT_TRUE(store_manual_order(*rig.stores, "/e", {"z"}).has_value());
    // The rewritten file holds only lists from memory. Unlike a menu folder's file, the central
    // file does not carry "/b" and "/c" along; they remain in the copy alone.
    EXPECT_EQ(read_file(rig.order_store()), "\"/a\" = [\"x\"]\n\"/e\" = [\"z\"]\n");
}

TEST(OrderStoresLoad, AnUnreadableCentralFileIsLeftAloneUntilTheNextStart) {
    StoresRig rig;
    const fs::path root = rig.order_root("menu");
    fs::create_directories(rig.order_store());  // a folder in the file's place cannot be read
    fs::create_directories(rig.usage_store());
    const std::string log = logged([&] { rig.restart(); });
    EXPECT_EQ(log, rig.order_store().string() + " nicht lesbar (Is a directory), bis zum Neustart nicht gespeichert\n" +
                       rig.usage_store().string() +
                       " nicht lesbar (Is a directory), bis zum Neustart nicht gespeichert\n");
    // An empty path is how the stores mark a file that must not be written. Saving over a file
    // that could not be read would destroy what it holds.
    EXPECT_FALSE(rig.stores->order_store_path.get().has_value());
    EXPECT_FALSE(rig.stores->usage_store_path.get().has_value());

    // Menus and the menu folder's file change; the central files are not touched.
    ASSERT_TRUE(store_manual_order(*rig.stores, root, {"b", "a"}).has_value());
    EXPECT_EQ(read_file(root / order_file_name), "\"\" = [\n    \"b\",\n    \"a\",\n]\n");
    // The use still counts in memory although there is no file to save it to.
    count_use(*rig.stores, root / "a");
    rig.settle();
    EXPECT_EQ(rig.counts(), (UsageCounts{{key(root / "a"), 1}}));
    EXPECT_TRUE(fs::is_empty(rig.order_store()));
    EXPECT_TRUE(fs::is_empty(rig.usage_store()));
}

// --- storing an order ---

TEST(OrderStoresStore, MissingFilesAreCreatedByTheFirstChange) {
    StoresRig rig;
    EXPECT_TRUE(rig.stores->order_store_path.get().has_value());
    // Loading creates nothing on disk, not even the config folder. The first stored change does.
    EXPECT_FALSE(fs::exists(rig.config_file().parent_path()));
    ASSERT_TRUE(store_manual_order(*rig.stores, "/x/ordner", {"b", "a", "c"}).has_value());
    ASSERT_TRUE(store_manual_order(*rig.stores, "/x", {"eins"}).has_value());
    EXPECT_EQ(read_file(rig.order_store()),
              "\"/x\" = [\"eins\"]\n"
              "\"/x/ordner\" = [\n"
              "    \"b\",\n"
              "    \"a\",\n"
              "    \"c\",\n"
              "]\n");
    // The hook runs once for each stored list, in the order of the calls, and gets the folder
    // whose list changed.
    EXPECT_EQ(rig.resorted, (std::vector<fs::path>{"/x/ordner", "/x"}));

    count_use(*rig.stores, "/x/ordner/b");
    count_use(*rig.stores, "/x/ordner/b");
    count_use(*rig.stores, "/x/a");
    rig.settle();
    EXPECT_EQ(read_file(rig.usage_store()), "\"/x/a\" = 1\n\"/x/ordner/b\" = 2\n");
}

TEST(OrderStoresStore, NestedMenuFoldersEachGetTheirFile) {
    StoresRig rig;
    const fs::path inner = rig.order_root("outer/inner");
    const fs::path outer = rig.order_root("outer");
    const fs::path beside = rig.order_root("beside");
    ASSERT_TRUE(store_manual_order(*rig.stores, beside, {"q"}).has_value());
    // The outer file holds a foreign entry and a list of its own that memory does not know.
    write_file(outer / order_file_name, "\"other\" = [\"o\"]\nzahl = 1\n");

    // "inner/deep" lies below both menu folders. The outer file is read first and only the changed
    // key is set in it, which is why "other" and "zahl" survive although memory holds neither.
    ASSERT_TRUE(store_manual_order(*rig.stores, inner / "deep", {"z", "y"}).has_value());
    EXPECT_EQ(read_file(outer / order_file_name),
              "\"inner/deep\" = [\n    \"z\",\n    \"y\",\n]\nother = [\"o\"]\nzahl = 1\n");
    // A file that did not exist is written from every list held for its menu folder.
    ASSERT_TRUE(store_manual_order(*rig.stores, inner, {"w"}).has_value());
    // Keys are relative to the folder that holds the file: the same list is "inner/deep" in the
    // outer file and "deep" here.
    EXPECT_EQ(read_file(inner / order_file_name), "\"\" = [\"w\"]\ndeep = [\n    \"z\",\n    \"y\",\n]\n");
    EXPECT_EQ(read_file(beside / order_file_name), "\"\" = [\"q\"]\n");
    // The locks taken for the writes are gone again, so the next writer need not wait.
    EXPECT_FALSE(fs::exists(outer / ".kvn-reihenfolge.toml.lock"));
    EXPECT_FALSE(fs::exists(inner / ".kvn-reihenfolge.toml.lock"));
}

TEST(OrderStoresStore, AnUnreadableMenuFolderFileStopsTheFilesButNotMemoryOrTheCentralFile) {
    StoresRig rig;
    const fs::path outer = rig.order_root("outer");
    const fs::path inner = rig.order_root("outer/inner");
    fs::create_directory(outer / order_file_name);  // cannot be read as a file
    // The folder lies below both menu folders, and the inner file could be written. It is still
    // left out once the outer one cannot be read, while memory and the central file take the
    // change. A failed result therefore does not mean that nothing was stored.
    auto stored = store_manual_order(*rig.stores, inner / "f", {"a"});
    ASSERT_FALSE(stored.has_value());
    EXPECT_EQ(stored.error().message, "Is a directory");
    EXPECT_FALSE(fs::exists(inner / order_file_name));
    EXPECT_EQ(rig.orders(), (ManualOrders{{key(inner / "f"), {"a"}}}));
    EXPECT_EQ(read_file(rig.order_store()), fmt::format("\"{}\" = [\"a\"]\n", (inner / "f").string()));
}

TEST(OrderStoresStore, ANameThatIsNotUtf8IsLeftOutOnceAndTheOthersAreSaved) {
    StoresRig rig;
    const fs::path root = rig.order_root("m");
    const std::string log =
        logged([&] { EXPECT_TRUE(store_manual_order(*rig.stores, root, {"d", "b\xE4r", "a"}).has_value()); });
    // The list goes to the menu folder's file and to the central one, yet the lost name is
    // reported once.
    EXPECT_EQ(log, "Reihenfolge ohne b\xEF\xBF\xBDr gespeichert: Name ist kein gültiges UTF-8\n");
    // The name leaves memory as well, so the order in use is the same before and after a restart.
    EXPECT_EQ(rig.orders(), (ManualOrders{{key(root), {"d", "a"}}}));
    EXPECT_EQ(read_file(root / order_file_name), "\"\" = [\n    \"d\",\n    \"a\",\n]\n");
    rig.restart();
    EXPECT_EQ(rig.orders(), (ManualOrders{{key(root), {"d", "a"}}}));
}

TEST(OrderStoresStore, HasManualOrderHoldsForAnEmptyList) {
    StoresRig rig;
    EXPECT_FALSE(has_manual_order(*rig.stores, "/m"));
    // An empty list is a stored order and differs from having none. "/m/", "/m" and "//m" are one
    // key.
    ASSERT_TRUE(store_manual_order(*rig.stores, "/m/", {}).has_value());
    EXPECT_TRUE(has_manual_order(*rig.stores, "/m"));
    EXPECT_TRUE(has_manual_order(*rig.stores, "//m"));
    EXPECT_FALSE(has_manual_order(*rig.stores, "/m/x"));
}

// Returns once the file was opened by anyone, or false after `deadline`.
bool wait_for_open(const fs::path& file, std::chrono::seconds deadline) {
    // The watch sees only what happens after it is set. A caller that starts the opener first
    // relies on it opening the file more than once.
    const int fd = ::inotify_init1(IN_CLOEXEC);
    if (fd < 0 || ::inotify_add_watch(fd, file.c_str(), IN_OPEN) < 0) return false;
    pollfd ready{fd, POLLIN, 0};
    // Only a result of 1 means an event; 0 is a timeout and -1 an error. poll counts in
    // milliseconds, hence the factor 1000.
    const bool opened = ::poll(&ready, 1, static_cast<int>(deadline.count() * 1000)) == 1;
    ::close(fd);
    return opened;
}

// A menu folder's order file whose lock another writer holds: the write waits for the lock
// without holding the orders, so the watcher can take changed order files in (and menus can
// sort) meanwhile, and the central file ends with both changes.
TEST(OrderStoresStore, AWriteWaitingForTheFileLockHoldsNoLockOfTheStores) {
    StoresRig rig;
    const fs::path root = rig.order_root("menu");
    // Long enough that the write cannot give up on the lock while the test is still looking.
    rig.stores->order_lock_timings.wait = std::chrono::minutes(5);
    const fs::path lock_file = root / ".kvn-reihenfolge.toml.lock";
    write_file(lock_file, lock_holder_identity());  // held by a live holder: this process

    auto stored = std::async(std::launch::async, [&] { return store_manual_order(*rig.stores, root, {"b", "a"}); });
    // The writer looks at the lock to judge its holder: it waits for it from now on.
    ASSERT_TRUE(wait_for_open(lock_file, std::chrono::seconds(30)));
    // Runs on a thread of its own so that a blocked merge shows up as a timeout here and does not
    // hang the test.
    auto meanwhile = std::async(std::launch::async, [&] {
        merge_order_files(*rig.stores, {{rig.dir / "other", ManualOrders{{key(rig.dir / "other"), {"x"}}}}});
        return has_manual_order(*rig.stores, rig.dir / "other");
    });
    // The answer is kept and asserted only after the lock file is gone. A future from std::async
    // waits for its thread when destroyed, so an early return with the file in place would sit out
    // the writer's long wait.
    const bool done = meanwhile.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    fs::remove(lock_file);
    ASSERT_TRUE(done) << "the orders stayed locked while the order file was waited for";
    EXPECT_TRUE(meanwhile.get());
    ASSERT_TRUE(stored.get().has_value());

    EXPECT_EQ(read_file(root / order_file_name), "\"\" = [\n    \"b\",\n    \"a\",\n]\n");
    rig.restart();
    // The two lists come back by different ways: the menu folder's from its own file, and that of
    // "other", which is no registered menu folder, from the central file.
    EXPECT_EQ(rig.orders(), (ManualOrders{{key(root), {"b", "a"}}, {key(rig.dir / "other"), {"x"}}}));
}

// A change made while an earlier one still waits for the order file's lock starts from the
// earlier list, and the file ends with the later list whichever write takes the lock first.
TEST(OrderStoresStore, AnUpdateStartsFromTheListStoredMeanwhile) {
    StoresRig rig;
    const fs::path root = rig.order_root("menu");
    rig.stores->order_lock_timings.wait = std::chrono::minutes(5);
    const fs::path lock_file = root / ".kvn-reihenfolge.toml.lock";
    write_file(lock_file, lock_holder_identity());

    auto first = std::async(std::launch::async, [&] { return store_manual_order(*rig.stores, root, {"b", "a"}); });
    ASSERT_TRUE(wait_for_open(lock_file, std::chrono::seconds(30)));
    std::optional<OrderList> seen;
    auto second = std::async(std::launch::async, [&] {
        // The callback gets the list as memory holds it now, with the first change in it, although
        // that change has not reached the order file yet. Building on a list read before would
        // lose it.
        return update_manual_order(*rig.stores, root, [&](std::optional<OrderList> now) {
            seen = now;
            OrderList list = now.value_or(OrderList{});
            list.push_back("---");
            return list;
        });
    });
    // Looks at memory alone, and the lock file stays until this holds or 30 seconds pass. The
    // update thus happens while the first write is still waiting.
    const auto has_both = [&] { return rig.orders() == ManualOrders{{key(root), {"b", "a", "---"}}}; };
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !has_both() && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::yield();
    fs::remove(lock_file);
    ASSERT_TRUE(first.get().has_value());
    ASSERT_TRUE(second.get().has_value());
    EXPECT_EQ(seen, (OrderList{"b", "a"}));
    // Whichever write gets the lock first, the earlier list must not end up over the later one.
    EXPECT_EQ(read_file(root / order_file_name), "\"\" = [\n    \"b\",\n    \"a\",\n    \"---\",\n]\n");
    rig.restart();
    EXPECT_EQ(rig.orders(), (ManualOrders{{key(root), {"b", "a", "---"}}}));
}

// --- renames and moves ---

TEST(OrderStoresRename, ListsNamesAndCountsFollowTheEntry) {
    // A rename replaces the name in the old parent's list, even when the entry goes to another
    // folder, and moves the lists stored at and below the old path. Paths are compared by
    // segments, so "/m/de" stays when "/m/d" moves. A moved list overwrites one with the same key,
    // but other lists below the target, such as "/o/d/keep", remain. A move under the same name
    // changes no list, so the result is false.
    struct Case {
        const char* what;
        ManualOrders before;
        fs::path from, to;
        bool changed;
        ManualOrders after;
    } cases[] = {
        {"an entry keeps its place, every occurrence",
         {{key("/m"), {"a", "x", "b", "x"}}},
         "/m/x", "/m/y", true,
         {{key("/m"), {"a", "y", "b", "y"}}}},
        {"a folder takes its list and those below it",
         {{key("/m"), {"d"}}, {key("/m/d"), {"1"}}, {key("/m/d/e"), {"2"}}, {key("/m/de"), {"3"}}},
         "/m/d", "/m/n", true,
         {{key("/m"), {"n"}}, {key("/m/de"), {"3"}}, {key("/m/n"), {"1"}}, {key("/m/n/e"), {"2"}}}},
        {"a moved folder replaces a list stored at its new place",
         {{key("/m/d"), {"1"}}, {key("/o/d"), {"old"}}, {key("/o/d/keep"), {"k"}}},
         "/m/d", "/o/d", true,
         {{key("/o/d"), {"1"}}, {key("/o/d/keep"), {"k"}}}},
        {"the old folder's list changes even when the entry moves away",
         {{key("/m"), {"x"}}},
         "/m/x", "/o/y", true,
         {{key("/m"), {"y"}}}},
        {"nothing to change", {{key("/m"), {"a"}}}, "/m/x", "/m/y", false, {{key("/m"), {"a"}}}},
        {"the same name in another folder", {{key("/m"), {"x"}}}, "/m/x", "/o/x", false, {{key("/m"), {"x"}}}},
    };
    for (Case& c : cases) {
        ManualOrders orders = c.before;
        EXPECT_EQ(rename_in_orders(orders, c.from, c.to), c.changed) << c.what;
        EXPECT_EQ(orders, c.after) << c.what;
    }

    UsageCounts counts = {{key("/m/d"), 1}, {key("/m/d/f"), 2}, {key("/m/dx"), 3}, {key("/m/n/f"), 9}};
    EXPECT_TRUE(rename_in_usage_counts(counts, "/m/d", "/m/n"));
    // The count moved from "/m/d/f" replaces the 9 stored at "/m/n/f"; the two are not added.
    // "/m/dx" is only a similar name and keeps its count.
    EXPECT_EQ(counts, (UsageCounts{{key("/m/dx"), 3}, {key("/m/n"), 1}, {key("/m/n/f"), 2}}));
    EXPECT_FALSE(rename_in_usage_counts(counts, "/m/zzz", "/m/y"));
}

TEST(OrderStoresRename, FilesAndCountsAreWrittenAfterARename) {
    StoresRig rig;
    const fs::path root = rig.order_root("menu");
    ASSERT_TRUE(store_manual_order(*rig.stores, root, {"a", "ordner"}).has_value());
    ASSERT_TRUE(store_manual_order(*rig.stores, root / "ordner", {"2", "1"}).has_value());
    count_use(*rig.stores, root / "ordner" / "1");
    // Only the stores are told of the rename. The folder itself never exists on disk in this test,
    // so the stores have to work from the paths alone.
    rename_in_stores(*rig.stores, root / "ordner", root / "Ordner neu");
    rig.settle();
    EXPECT_EQ(read_file(root / order_file_name),
              "\"\" = [\n    \"a\",\n    \"Ordner neu\",\n]\n\"Ordner neu\" = [\n    \"2\",\n    \"1\",\n]\n");
    EXPECT_EQ(read_file(rig.usage_store()), fmt::format("\"{}\" = 1\n", (root / "Ordner neu" / "1").string()));
    rig.restart();
    EXPECT_EQ(rig.orders(),
              (ManualOrders{{key(root), {"a", "Ordner neu"}}, {key(root / "Ordner neu"), {"2", "1"}}}));
    EXPECT_EQ(rig.counts(), (UsageCounts{{key(root / "Ordner neu" / "1"), 1}}));
}

TEST(OrderStoresRename, AFolderMovedIntoAnotherMenuFolderKeepsItsOrdersAfterARestart) {
    StoresRig rig;
    const fs::path from_root = rig.order_root("eins");
    const fs::path to_root = rig.order_root("zwei");
    const fs::path plain = rig.dir / "ohne";  // keeps no file of its own
    fs::create_directories(plain);
    ASSERT_TRUE(store_manual_order(*rig.stores, from_root / "projekt", {"b", "a"}).has_value());
    ASSERT_TRUE(store_manual_order(*rig.stores, from_root / "projekt" / "tief", {"y", "x"}).has_value());
    ASSERT_TRUE(store_manual_order(*rig.stores, to_root, {"alt"}).has_value());
    ASSERT_TRUE(store_manual_order(*rig.stores, plain / "p", {"2", "1"}).has_value());

    // The lists have to leave one menu folder's file and enter another's. The second rename starts
    // from a folder without a file, whose list was in the central file only.
    rename_in_stores(*rig.stores, from_root / "projekt", to_root / "unter" / "projekt");
    rename_in_stores(*rig.stores, plain / "p", to_root / "p");
    // The target's own list stays {"alt"}: a move brings the entry's lists along but does not add
    // its name to the new parent's list.
    const ManualOrders moved = {
        {key(to_root), {"alt"}},
        {key(to_root / "p"), {"2", "1"}},
        {key(to_root / "unter" / "projekt"), {"b", "a"}},
        {key(to_root / "unter" / "projekt" / "tief"), {"y", "x"}},
    };
    EXPECT_EQ(rig.orders(), moved);
    // The source file stays, now empty. That is more than tidiness: an empty file says that there
    // are no lists, while a missing one would let central lists count again at the next start.
    EXPECT_EQ(read_file(from_root / order_file_name), "");
    rig.restart();
    EXPECT_EQ(rig.orders(), moved);
}

// --- counting uses ---

TEST(OrderStoresUsage, ACountStopsAtItsLimit) {
    StoresRig rig;
    fs::create_directories(rig.config_file().parent_path());
    write_file(rig.usage_store(), "\"/m/f\" = 4294967295\n");
    rig.restart();
    // One more use would wrap the 32-bit count around to 0, so it stays at 4294967295. The parent
    // folder is still reported for sorting.
    count_use(*rig.stores, "/m/f");
    rig.settle();
    EXPECT_EQ(rig.counts(), (UsageCounts{{key("/m/f"), 4294967295u}}));
    EXPECT_EQ(read_file(rig.usage_store()), "\"/m/f\" = 4294967295\n");
    EXPECT_EQ(rig.resorted, (std::vector<fs::path>{"/m"}));
}

TEST(OrderStoresUsage, CountingNeverWaitsForTheFileAndSortingNeverWaitsForTheWrite) {
    StoresRig rig;
    // Keep the save thread busy with this file until the test lets go.
    std::promise<void> go;
    // A shared future can be copied into the queued job, which then blocks on it until the promise
    // is fulfilled.
    std::shared_future<void> gate = go.get_future().share();
    std::promise<void> running;
    queue_save(
        rig.usage_store(),
        [gate, &running]() -> IoResult<> {
            running.set_value();
            gate.wait();
            return {};
        },
        {});
    // Makes sure the job is running and not merely queued, so that the saves requested next really
    // have to wait behind it.
    running.get_future().wait();

    // Both calls must return while the save thread is blocked. If counting waited for the file,
    // the test would stop here, since the gate opens further down.
    count_use(*rig.stores, "/m/a");
    count_use(*rig.stores, "/m/a");
    EXPECT_EQ(rig.counts(), (UsageCounts{{key("/m/a"), 2}}));
    {
        // What a sort takes is free while the file waits to be written.
        EXPECT_TRUE(rig.stores->usage_counts.try_read().has_value());
    }
    EXPECT_FALSE(fs::exists(rig.usage_store()));
    // Has to come before settle(), which would otherwise wait for a job that waits for this
    // promise.
    go.set_value();
    rig.settle();
    // The written count is 2, the state after both uses.
    EXPECT_EQ(read_file(rig.usage_store()), "\"/m/a\" = 2\n");
}

TEST(OrderStoresUsage, UsageCountsOnlyWhereTheUsageSortIsUsed) {
    const Config plain = default_config();
    EXPECT_FALSE(usage_sort_in_use(plain, {}));

    Config main_sort = default_config();
    main_sort.sort = SortMode::usage;
    EXPECT_TRUE(usage_sort_in_use(main_sort, {}));

    Config rule = default_config();
    FolderFilter by_date;
    by_date.path = "/m";
    by_date.sort = SortMode::date;
    rule.folder_filter.push_back(by_date);
    // A folder rule counts only if it sorts by usage; a rule with another sort mode changes
    // nothing.
    EXPECT_FALSE(usage_sort_in_use(rule, {}));
    FolderFilter by_usage;
    by_usage.path = "/n";
    by_usage.sort = SortMode::usage;
    rule.folder_filter.push_back(by_usage);
    EXPECT_TRUE(usage_sort_in_use(rule, {}));

    const std::vector<MenuRootConfig> menus = {{"/a", std::make_shared<const Config>(default_config())},
                                               {"/b", std::make_shared<const Config>(main_sort)}};
    EXPECT_TRUE(usage_sort_in_use(plain, menus));
    // The first menu uses the default config, so leaving out the second removes the only reason to
    // count.
    EXPECT_FALSE(usage_sort_in_use(plain, std::span(menus).first(1)));
}

// --- the stores in the sort ---

std::vector<MenuEntry> listing_of(const fs::path& folder, Names names) {
    // Names enter in byte order whatever order a test added them in, so the sorted result owes
    // nothing to the order of insertion.
    std::sort(names.begin(), names.end());
    // One parent path is shared by all entries of the listing.
    auto parent = std::make_shared<const fs::path>(folder);
    std::vector<MenuEntry> entries;
    for (const std::string& name : names) entries.push_back(make_shared_entry(parent, name));
    return entries;
}

Names names_of(const std::vector<MenuEntry>& entries) {
    Names names;
    for (const MenuEntry& entry : entries) names.emplace_back(entry.name.view());
    return names;
}

TEST(OrderStoresSort, MovesInsertsRemovalsAndRenamesOfAManualOrder) {
    StoresRig rig;
    const fs::path root = rig.order_root("menu");
    const Config config = default_config();
    Names on_disk = {"a", "b", "c", "d"};
    auto shown = [&] {
        auto entries = listing_of(root, on_disk);
        // Each call sorts a fresh listing of what is on disk now, so no order from an earlier step
        // carries over.
        sort_listing_from_stores(*rig.stores, config, root, entries);
        return names_of(entries);
    };
    // Works on a copy of the orders. A missing key gives an empty list without adding one to the
    // stores, and the list is returned by value because the copy ends with the call.
    auto current = [&] { return rig.orders()[key(root)]; };
    auto store = [&](OrderList list) { ASSERT_TRUE(store_manual_order(*rig.stores, root, std::move(list))); };

    struct Step {
        const char* what;
        std::function<void()> change;
        Names list, shown;
    } steps[] = {
        {"move d to the top",
         [&] {
             // Nothing is stored yet, so the move starts from the order on display, a b c d. Later
             // moves start from the stored list.
             OrderList list = shown();
             ASSERT_TRUE(move_order_item(list, 3, 0));
             store(list);
         },
         {"d", "a", "b", "c"}, {"d", "a", "b", "c"}},
        {"move b behind c",
         [&] {
             OrderList list = current();
             // The target is a gap counted before the entry is taken out. In d a b c, moving index
             // 2 to gap 4, the end of the list, gives d a c b.
             ASSERT_TRUE(move_order_item(list, 2, 4));
             store(list);
         },
         {"d", "a", "c", "b"}, {"d", "a", "c", "b"}},
        {"insert a new entry after a",
         [&] {
             on_disk.push_back("neu");
             OrderList list = current();
             list.insert(list.begin() + 2, "neu");
             store(list);
         },
         {"d", "a", "neu", "c", "b"}, {"d", "a", "neu", "c", "b"}},
        {"an entry removed from disk stays listed without effect",
         [&] { std::erase(on_disk, "c"); },
         {"d", "a", "neu", "c", "b"}, {"d", "a", "neu", "b"}},
        {"a renamed entry keeps its place",
         [&] {
             // Changes the simulated folder together with the stores, as a real rename would.
             std::replace(on_disk.begin(), on_disk.end(), std::string("a"), std::string("z"));
             rename_in_stores(*rig.stores, root / "a", root / "z");
         },
         {"d", "z", "neu", "c", "b"}, {"d", "z", "neu", "b"}},
        {"an entry new on disk follows its neighbour in mode order",
         [&] { on_disk.push_back("e"); },
         {"d", "z", "neu", "c", "b"}, {"d", "e", "z", "neu", "b"}},
    };
    // The steps build on each other: each starts from the list and the names on disk that the one
    // before left.
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(current(), step.list) << step.what;
        EXPECT_EQ(shown(), step.shown) << step.what;
        // Reads the order file directly after each step, so memory and disk cannot drift apart
        // unnoticed.
        auto in_file = load_folder_order(root);
        ASSERT_TRUE(in_file.has_value()) << step.what;
        EXPECT_EQ((*in_file)[key(root)], step.list) << step.what;
    }
    rig.restart();
    // "e" is in no stored list. In name order the entries are b d e neu z, so its neighbour before
    // it is "d", and it is shown right behind that.
    EXPECT_EQ(shown(), (Names{"d", "e", "z", "neu", "b"}));
}

TEST(OrderStoresSort, UsageOrderComesBeforeTheManualOrder) {
    StoresRig rig;
    Config config = default_config();
    config.sort = SortMode::usage;
    const fs::path folder = "/m";
    count_use(*rig.stores, folder / "c");
    count_use(*rig.stores, folder / "c");
    count_use(*rig.stores, folder / "b");
    auto entries = listing_of(folder, {"a", "b", "c", "d"});
    sort_listing_from_stores(*rig.stores, config, folder, entries);
    // "c" has two uses and "b" one. "a" and "d" have none and follow by name.
    EXPECT_EQ(names_of(entries), (Names{"c", "b", "a", "d"}));

    ASSERT_TRUE(store_manual_order(*rig.stores, folder, {"d", "c"}));
    entries = listing_of(folder, {"a", "b", "c", "d"});
    sort_listing_from_stores(*rig.stores, config, folder, entries);
    // The listed names come first in list order; the rest follows by usage, "b" with one use
    // before "a" with none.
    EXPECT_EQ(names_of(entries), (Names{"d", "c", "b", "a"}));

    config.manual_order = false;
    entries = listing_of(folder, {"a", "b", "c", "d"});
    sort_listing_from_stores(*rig.stores, config, folder, entries);
    // With the manual order switched off the stored list stays where it is but has no effect, so
    // the result is that of the first sort.
    EXPECT_EQ(names_of(entries), (Names{"c", "b", "a", "d"}));
    // Lets the queued usage save finish before the rig and its folder go away.
    rig.settle();
}

// --- every file read back by Python's own TOML reader ---

using test::json_text;

std::string json_list(const OrderList& list) {
    std::vector<std::string> items;
    for (const std::string& name : list) items.push_back(json_text(name));
    return fmt::format("[{}]", fmt::join(items, ", "));
}

TEST(OrderStoresFiles, PythonReadsEveryWrittenFileToTheSameValues) {
    StoresRig rig;
    // These names force different ways of quoting: both kinds of quotes, runs of three,
    // backslashes, control characters, and an empty name. They serve both as list items and, apart
    // from the empty one, as folder names.
    const Names odd = {"plain",        "Menü äöü €",    "quote\"d",         "back\\slash",   "single'quote",
                       "it's \"both\"", "new\nline",     "tab\there",        "ctrl\x01\x1f\x7f", "'''three'",
                       "\"\"\"three\"", "emoji 😀",       "",                 "ends\"",        "a ' \" \\ mix"};
    const fs::path root = rig.order_root("menü root");
    ManualOrders orders;
    orders[key(root)] = odd;
    orders[key(root / "eins")] = {"nur"};
    orders[key(root / "leer")] = {};
    for (const std::string& name : odd) {
        // An empty name appended to the root gives the root's own key again, which would overwrite
        // the list of odd names stored above.
        if (name.empty()) continue;
        orders[key(root / name)] = {name, "zweiter"};
    }
    std::vector<std::pair<fs::path, std::string>> checks;  // (TOML file, expected JSON)

    // The central files.
    ASSERT_TRUE(write_order_toml(orders, rig.order_store()).has_value());
    UsageCounts counts;
    std::uint32_t n = 0;
    // Gives each folder a different count, from 0 to 16 times 1000003 for the seventeen lists,
    // well within 32 bits.
    for (const auto& [folder, list] : orders) counts[key(folder.path() / "f")] = n++ * 1000003u;
    counts[key("/max")] = 4294967295u;
    counts[key("/bad\xFF")] = 1;  // left out: not UTF-8
    ASSERT_TRUE(write_usage_counts(counts, rig.usage_store()).has_value());
    {
        std::vector<std::string> items;
        for (const auto& [folder, list] : orders) items.push_back(json_text(folder.str()) + ": " + json_list(list));
        checks.emplace_back(rig.order_store(), "{" + fmt::format("{}", fmt::join(items, ", ")) + "}");
        items.clear();
        for (const auto& [path, count] : counts) {
            // The expected text leaves out the same path that the writer has to leave out.
            if (path.str() != "/bad\xFF") items.push_back(json_text(path.str()) + ": " + std::to_string(count));
        }
        checks.emplace_back(rig.usage_store(), "{" + fmt::format("{}", fmt::join(items, ", ")) + "}");
    }

    // A menu folder's file with entries kept for others.
    write_file(root / order_file_name,
               "zahl = 5\nf = 1.5\nwahr = true\ngemischt = [\"a\", 1]\ninline = { x = 1, \"schlüssel mit\" = "
               "\"wert\" }\nml = { t = \"zeile\\nzwei\", u = [\"a\\nb\"] }\n\"\" = [\"ersetzt\"]\n[tabelle]\ns = \"w\"\n[tabelle.unter]\nn = 2\n[[aot]]\nz = 1\n"
               "[[aot]]\nz = 2\n");
    {
        auto contents = read_order_file(root / order_file_name);
        ASSERT_TRUE(contents && *contents);
        // "zahl" and the other foreign entries go in as they were read. The list "ersetzt" is no
        // foreign entry, so it gives way to the root's list from orders.
        ASSERT_TRUE(write_order_file(orders, root, (*contents)->foreign_entries).has_value());
        std::vector<std::string> items = {
            "\"zahl\": 5", "\"f\": 1.5", "\"wahr\": true", "\"gemischt\": [\"a\", 1]",
            "\"inline\": {\"x\": 1, \"schlüssel mit\": \"wert\"}",
            "\"ml\": {\"t\": \"zeile\\nzwei\", \"u\": [\"a\\nb\"]}",
            "\"tabelle\": {\"s\": \"w\", \"unter\": {\"n\": 2}}", "\"aot\": [{\"z\": 1}, {\"z\": 2}]",
        };
        const PathKey root_key(root);
        for (const auto& [folder, list] : orders) {
            // Forms the relative key by cutting off the root's text and then the slash:
            // "<root>/eins" becomes "/eins" and then "eins", and the root itself becomes the empty
            // key.
            std::string relative = folder.str().substr(root_key.str().size());
            if (!relative.empty()) relative.erase(0, 1);
            items.push_back(json_text(relative) + ": " + json_list(list));
        }
        checks.emplace_back(root / order_file_name, "{" + fmt::format("{}", fmt::join(items, ", ")) + "}");
        // And our own reader takes the file back without calling it damaged.
        const std::string log = logged([&] {
            auto back = load_folder_order(root);
            ASSERT_TRUE(back.has_value());
            // All lists lie at or below the root, so this one file has to give back the complete
            // set.
            EXPECT_EQ(*back, orders);
        });
        EXPECT_EQ(log, "");
    }

    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [path, json] : checks) files.emplace_back(read_file(path), json);
    // One call checks all three files and has to answer "ok" once for each, in the same number as
    // the checks.
    EXPECT_EQ(test::python_compares(files), Names(checks.size(), "ok"));
}

}  // namespace
}  // namespace kvn
