/*
 * Drives the per-level search of a menu and checks the rows it shows against a plain reference
 * search over the same listing. A test opens a level on a made-up or cached listing, changes the
 * level's text, then compares `visible`, the selection and the stack of passes in `search_hits`.
 * Searches with many candidates, and walks through sub-folders, run on a worker whose result is a
 * task for the main thread; while `search_job` is set, that result is still due. Some tests let
 * the Qt event loop deliver these tasks, others hold them back and run them by hand in a chosen
 * order. The fixture installs the poster that carries the tasks and drops the application state
 * after each test.
 */
#include "levels/level_search.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <numeric>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "cache/preload.h"
#include "config/config.h"
#include "entry/menu_entry.h"
#include "app_test_support.h"
#include "fake_platform.h"
#include "lib/main_thread.h"
#include "base/qt_main_thread.h"
#include "levels/menu_level.h"
#include "menu_show/first_open.h"
#include "search/search_parts.h"
#include "test_support.h"
#include "showing_probe.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kvn::test::TempDir;
using kvn::test::listed_entry;
using kvn::test::write_file;

// Creates the one QCoreApplication of the process on first use and returns the same one to later
// tests. It is not deleted, so the poster that is given its address can be installed again for
// each test.
QCoreApplication& search_test_application() {
    if (!QCoreApplication::instance()) {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // both must outlast this call; as plain locals they would dangle.
        static int argc = 1;
        static char name[] = "menu_search_test";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    return *QCoreApplication::instance();
}


// Generated names of a large folder, a few of them divider lines.
SharedEntries large_listing(const fs::path& folder, std::size_t count) {
    // The entries share one parent path instead of holding 100,000 copies of it.
    const auto parent = std::make_shared<const fs::path>(folder);
    const char* stems[] = {"Bericht", "Foto", "rechnung", "Notiz", "IMG_", "Übersicht", "data", "Projekt"};
    const char* exts[] = {".pdf", ".jpg", ".txt", ".docx", ".png", ".md", ".zip", ""};
    std::vector<MenuEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = i % 1000 == 999 ? "--- Abschnitt " : "";
        // 7 and 3 are odd, so stem and extension both follow from i % 8 and each stem has one
        // fixed extension. The number does not repeat below 100,003 entries, which keeps names
        // distinct. Entry 1 is "Projekt 7919.docx"; entry 999 is "--- Abschnitt Foto 10844.md".
        name += std::string(stems[(i * 7) % 8]) + " " + std::to_string((i * 7919) % 100'003) + exts[(i * 3) % 8];
        entries.push_back(listed_entry(parent, std::move(name), i % 20 == 0 ? DisplayKind::folder : DisplayKind::file));
    }
    return make_shared_entries(std::move(entries));
}

// Gives each test a temporary folder, the main thread poster and a way to build an App with a
// level in it. TearDown runs before `dir` is destroyed, so the application state is gone before
// its folder object is.
class LevelSearchTest : public ::testing::Test {
protected:
    TempDir dir{"kvn-level-search"};

    void SetUp() override {
        install_qt_main_thread_poster(&search_test_application());
    }
    void TearDown() override {
        // The state goes first, while tasks for the main thread can still be posted; only then is
        // the poster taken away.
        drop_app_state();
        uninstall_qt_main_thread_poster();
    }

    // Builds the application state from the default configuration, after `change` has adjusted it.
    // A folder cache on a fake platform is added only on request; the sub-folder searches need
    // one.
    App& make_app(const std::function<void(Config&)>& change = {}, bool with_cache = false) {
        Config config = default_config();
        config.root = dir / "m";
        config.log_timing = false;
        // Calling an empty std::function throws, so the default argument has to be skipped here.
        change ? change(config) : void();
        AppSetup setup;
        if (with_cache) {
            FolderCacheSetup cache_setup;
            cache_setup.platform = std::make_shared<kvn::test::FakePlatform>();
            // The cache gets its own clone, taken after `change` has run and before `config` is
            // moved into the setup below; a clone made after that move would copy a moved-from
            // object.
            cache_setup.config = std::make_shared<const Config>(clone_config(config));
            setup.folder_cache = FolderCache::create(std::move(cache_setup));
        }
        setup.config = std::make_shared<const Config>(std::move(config));
        setup.config_path = dir / "korvelin/config.toml";
        setup.keys_mode = true;
        return *build_app_state(std::move(setup));
    }

    // Appends a level that already has its listing and runs the first search on it, with no text
    // typed yet. The new level is the last one, hence count() - 1; in a fresh App that is index 0,
    // which the tests use from then on.
    MenuLevel& open_level(App& app, const fs::path& folder, SharedEntries listing) {
        MenuLevel level = new_menu_level(folder, 300);
        level.listing.entries = std::move(listing);
        app.menu.levels().append_level(std::move(level));
        search_levels(app.menu.levels(), app.menu.levels().count() - 1, false);
        return app.menu.levels().at(app.menu.levels().count() - 1);
    }

    // Runs the event loop until the level's search has landed (or a generous deadline passed).
    static bool wait_for_search(App& app, std::size_t index) {
        // Results land as tasks on this thread, so the loop has to process events; merely sleeping
        // would never deliver one. The condition is tested first, so a search that ended on the UI
        // thread returns at once. A level that no longer exists also counts as done. False means
        // that 30 seconds passed with the job still set.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (index >= app.menu.levels().count() || !app.menu.levels().at(index).search_job) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        }
        return false;
    }
};

// The reference result: each call searches all entries from scratch, so it can't inherit a mistake
// from an earlier pass. The hits become 32-bit numbers to compare directly with `visible`. The
// prepared query is dereferenced unchecked, so `text` must be one that prepare_search accepts.
std::vector<std::uint32_t> core_search(const EntryList& entries, const char* text, bool fuzzy) {
    std::vector<std::size_t> all(entries.size());
    std::iota(all.begin(), all.end(), 0);
    const auto hits = search_entries(*prepare_search(text, fuzzy), entries, all, SearchOverrides(), 1);
    return {hits.begin(), hits.end()};
}

// Types and deletes text on a level of 100,000 entries and checks after each step that narrowing
// an earlier pass gives the same rows as a full search, and that the worker is used exactly when
// there are enough candidates.
TEST_F(LevelSearchTest, LargeFolderSearchesOnAWorkerAndEqualsTheCoreSearch) {
    App& app = make_app();
    const SharedEntries listing = large_listing(dir / "m", 100'000);
    open_level(app, dir / "m", listing);

    // Each step: the text typed (or left after deleting), and the passes on the stack after it.
    struct Step {
        const char* text;
        std::size_t passes;
    };
    const Step steps[] = {
        {"n", 1}, {"no", 2}, {"not", 3}, {"no", 2}, {"nox", 3},  // back to "no", then narrowed again
        {"b", 1}, {"be", 2}, {"be 1", 3}, {"be 12", 4}, {"über", 1}, {"pro*md", 1}, {"1", 1}, {"zzzz", 1},
    };
    // The candidates each text starts from, from a stack of core results kept beside the level.
    std::vector<std::pair<SearchQuery, std::size_t>> model;
    for (const Step& step : steps) {
        const SearchQuery query = *prepare_search(step.text, false);
        while (!model.empty() && !search_narrows(model.back().first, query)) model.pop_back();
        // Passes that the new text doesn't narrow have been popped, so the top one supplies the
        // candidates, or the whole listing does if none is left. For "not" these are the hits of
        // "no": the 12,500 "Notiz" names, one in eight, still above the threshold. For "b" after
        // "nox" the stack is empty and all 100,000 count.
        const std::size_t candidates = model.empty() ? listing->size() : model.back().second;
        const std::vector<std::uint32_t> expected = core_search(*listing, step.text, false);
        model.emplace_back(query, expected.size());

        set_search_text(app.menu.levels(), 0, step.text);
        // Checked before any event is processed. The job ends only when its result runs on this
        // thread, so even a very fast worker can't make this check fail by chance.
        EXPECT_EQ(static_cast<bool>(app.menu.levels().at(0).search_job), candidates >= worker_search_threshold)
            << step.text << ": " << candidates << " candidates";
        ASSERT_TRUE(wait_for_search(app, 0)) << step.text;
        const MenuLevel& level = app.menu.levels().at(0);
        EXPECT_EQ(level.visible, expected) << step.text;
        // The counts the footer shows, taken from the search instead of a walk of the hits.
        const auto folders = std::count_if(expected.begin(), expected.end(),
                                           [&](std::uint32_t i) { return (*listing)[i].kind == DisplayKind::folder; });
        EXPECT_EQ(level.entry_count_cache, expected.size()) << step.text;
        EXPECT_EQ(level.folder_count_cache, static_cast<std::uint32_t>(folders)) << step.text;
        EXPECT_EQ(level.search_hits.size(), step.passes) << step.text;
        // A search with hits selects the first row; one without, such as "zzzz", selects nothing.
        EXPECT_EQ(level.selected_row, expected.empty() ? -1 : 0) << step.text;
        EXPECT_TRUE(level.search_typing);
    }
    set_search_text(app.menu.levels(), 0, "");
    EXPECT_TRUE(app.menu.levels().at(0).search_job) << "clearing a large level filters it on a worker too";
    ASSERT_TRUE(wait_for_search(app, 0));
    // All rows return because this listing has no folded section and no entry reserved for
    // searching. The passes and the cached names are dropped along with the text.
    EXPECT_EQ(app.menu.levels().at(0).visible.size(), listing->size());
    EXPECT_TRUE(app.menu.levels().at(0).search_hits.empty());
    EXPECT_FALSE(app.menu.levels().at(0).search_name_cache);
    EXPECT_EQ(app.menu.levels().at(0).selected_row, -1);
}

// With 3,000 entries the searches finish inside set_search_text, so the rows can be compared
// without waiting. The second half switches fuzzy search on and enters the same text again, which
// has to start a new stack of passes.
TEST_F(LevelSearchTest, FuzzySwitchStartsFromAllEntriesAndSmallFoldersStayOnTheUiThread) {
    bool fuzzy = false;
    App& app = make_app([&](Config& c) { c.search_fuzzy = fuzzy; });
    const SharedEntries listing = large_listing(dir / "m", 3000);
    open_level(app, dir / "m", listing);
    for (const char* text : {"be", "ber", "brcht"}) {
        set_search_text(app.menu.levels(), 0, text);
        EXPECT_FALSE(app.menu.levels().at(0).search_job) << "below 8192 entries the UI thread searches alone";
        EXPECT_EQ(app.menu.levels().at(0).visible, core_search(*listing, text, false)) << text;
    }
    // The same text with fuzzy search on cannot narrow the plain passes.
    auto config = std::make_shared<Config>(clone_config(*app.run.effective_config));
    config->search_fuzzy = true;
    // The configuration is replaced as a whole: a changed clone takes the place of the shared one,
    // and the next search reads the setting from there.
    app.run.effective_config = config;
    set_search_text(app.menu.levels(), 0, "brcht");
    EXPECT_EQ(app.menu.levels().at(0).search_hits.size(), 1u);
    EXPECT_EQ(app.menu.levels().at(0).visible, core_search(*listing, "brcht", true));
    // No generated name contains "brcht" in one piece, but "Bericht" has its letters in that
    // order. Hits here therefore show that the fuzzy search did not merely filter the rows of the
    // plain one.
    EXPECT_FALSE(app.menu.levels().at(0).visible.empty());
}

TEST_F(LevelSearchTest, ChangedSearchSettingsSearchTheOpenTextAgain) {
    App& app = make_app();
    const SharedEntries listing = large_listing(dir / "m", 3000);
    open_level(app, dir / "m", listing);
    set_search_text(app.menu.levels(), 0, "brcht");
    EXPECT_EQ(app.menu.levels().at(0).visible, core_search(*listing, "brcht", false));

    auto config = std::make_shared<Config>(clone_config(*app.run.effective_config));
    config->search_fuzzy = true;
    app.run.effective_config = config;
    // Nothing is typed here; the call itself has to search the unchanged text again under the new
    // configuration.
    search_again_with_new_settings(app.menu.levels());
    EXPECT_EQ(app.menu.levels().at(0).search_text, "brcht");
    EXPECT_EQ(app.menu.levels().at(0).visible, core_search(*listing, "brcht", true));
    EXPECT_FALSE(app.menu.levels().at(0).visible.empty());

    // A level without a text keeps its rows.
    set_search_text(app.menu.levels(), 0, "");
    // `auto` makes a copy of the rows, so the comparison below is with the state before the call
    // and not with the same vector.
    const auto shown = app.menu.levels().at(0).visible;
    search_again_with_new_settings(app.menu.levels());
    EXPECT_EQ(app.menu.levels().at(0).visible, shown);
}

// Holds the results that workers hand to the UI thread, so a test runs them when and in the
// order it chooses.
class HeldResults {
public:
    // Takes the place of the poster installed by the fixture, so from here on a result runs only
    // when the test calls it. Workers post from their own threads, hence the lock. The poster
    // keeps `this`, so the object must stay alive while it is installed.
    HeldResults() {
        set_main_thread_poster([this](MainThreadTask task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        });
    }
    // Runs at the end of the test body, before the fixture's TearDown, and removes the poster
    // before the object it points to is gone. Results still held are destroyed without being run.
    ~HeldResults() { uninstall_qt_main_thread_poster(); }
    // Waits until `count` results were handed over, then takes them.
    std::vector<MainThreadTask> take(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                // Hands over everything queued, which may be more than `count`, or fewer once the
                // deadline has passed; callers therefore check the size before they index. The
                // queue is left empty for the next take. The lock ends with this block, so that a
                // worker can post while the loop yields.
                if (tasks_.size() >= count || std::chrono::steady_clock::now() > deadline) return std::exchange(tasks_, {});
            }
            std::this_thread::yield();
        }
    }

private:
    std::mutex mutex_;
    std::vector<MainThreadTask> tasks_;
};

// Runs late results in awkward orders: after a newer text, after a reload, after the listing was
// swapped, and after the level was closed. The listings all stay above 8192 entries, so that each
// of these searches really goes to a worker.
TEST_F(LevelSearchTest, ResultsOfAReplacedTextAreDropped) {
    App& app = make_app();
    const SharedEntries listing = large_listing(dir / "m", 50'000);
    open_level(app, dir / "m", listing);
    HeldResults held;

    // The result of "b" is ready before "fo" is typed, but reaches the UI thread only after
    // the result of "fo": it must not replace it.
    set_search_text(app.menu.levels(), 0, "b");
    auto first = held.take(1);
    set_search_text(app.menu.levels(), 0, "fo");
    auto second = held.take(1);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // The newer result lands first and ends the wait. The older one then runs on a level that has
    // moved on and must leave rows and passes alone.
    second[0]();
    first[0]();
    EXPECT_FALSE(app.menu.levels().at(0).search_job);
    EXPECT_EQ(app.menu.levels().at(0).visible, core_search(*listing, "fo", false));
    ASSERT_EQ(app.menu.levels().at(0).search_hits.size(), 1u) << "the pass of \"b\" was never taken";
    EXPECT_EQ(app.menu.levels().at(0).search_hits[0].query.folded, "fo");

    // A reload of the level while its search runs: the old listing's result is dropped, and
    // meanwhile the level shows nothing of the old listing.
    set_search_text(app.menu.levels(), 0, "r");
    auto before_reload = held.take(1);
    const SharedEntries reloaded = large_listing(dir / "m", 20'000);
    app.menu.levels().at(0).listing.entries = reloaded;
    EXPECT_FALSE(search_levels(app.menu.levels(), 0, false));
    // Rows are indexes into the listing. One kept from the old listing, say 49,999, would point
    // past the end of the new one with its 20,000 entries.
    for (std::uint32_t number : app.menu.levels().at(0).visible) ASSERT_LT(number, reloaded->size());
    auto after_reload = held.take(1);
    ASSERT_EQ(before_reload.size(), 1u);
    ASSERT_EQ(after_reload.size(), 1u);
    before_reload[0]();
    EXPECT_TRUE(app.menu.levels().at(0).search_job) << "the old result does not end the wait";
    after_reload[0]();
    EXPECT_EQ(app.menu.levels().at(0).visible, core_search(*reloaded, "r", false));

    // The listing patched in place while the search runs, without a new search: the result
    // of the old listing is not shown; the level is searched again.
    set_search_text(app.menu.levels(), 0, "no");
    auto before_patch = held.take(1);
    const SharedEntries patched = large_listing(dir / "m", 12'000);
    app.menu.levels().at(0).listing.entries = patched;
    ASSERT_EQ(before_patch.size(), 1u);
    before_patch[0]();
    // The landing result finds another listing than the one it searched and starts a new search
    // instead of showing its rows. That one goes to a worker too, with 12,000 candidates, so the
    // job is set again and a second result follows.
    EXPECT_TRUE(app.menu.levels().at(0).search_job);
    auto after_patch = held.take(1);
    ASSERT_EQ(after_patch.size(), 1u);
    after_patch[0]();
    EXPECT_FALSE(app.menu.levels().at(0).search_job);
    EXPECT_EQ(app.menu.levels().at(0).visible, core_search(*patched, "no", false));

    // A level closed while its search runs: the result finds no level and is dropped.
    set_search_text(app.menu.levels(), 0, "n");
    auto orphan = held.take(1);
    ASSERT_EQ(orphan.size(), 1u);
    // Removes all levels, so the held task has to look its level up again when it runs and cope
    // with finding none.
    app.menu.levels().drop_levels_from(0);
    orphan[0]();
    EXPECT_TRUE(app.menu.levels().empty());
}

// A key that acts on the rows settles the search a worker still runs: the level shows the
// hits of the whole text at once, with the first selected, and the worker's late result
// changes nothing. With the listing patched meanwhile the search runs again there, also on
// the UI thread.
TEST_F(LevelSearchTest, SettlingTakesTheTypedTextWithoutWaitingForTheWorker) {
    App& app = make_app();
    const SharedEntries listing = large_listing(dir / "m", 20'000);
    open_level(app, dir / "m", listing);
    Levels& levels = app.menu.levels();
    HeldResults held;

    set_search_text(levels, 0, "foto 1");
    ASSERT_TRUE(levels.at(0).search_job);
    // The rows are not the hits yet, so the match after settling is the work of
    // settle_level_search and not of an earlier step.
    EXPECT_NE(levels.at(0).visible, core_search(*listing, "foto 1", false));
    // The worker is finished at this point, but its result stays undelivered until after the level
    // has been settled.
    auto late = held.take(1);
    settle_level_search(levels, 0);
    EXPECT_FALSE(levels.at(0).search_job);
    EXPECT_EQ(levels.at(0).visible, core_search(*listing, "foto 1", false));
    EXPECT_EQ(levels.at(0).selected_row, 0);
    ASSERT_EQ(late.size(), 1u);
    late[0]();
    EXPECT_EQ(levels.at(0).visible, core_search(*listing, "foto 1", false));
    // A second pass here would mean that the late result had been added on top of the settled one.
    ASSERT_EQ(levels.at(0).search_hits.size(), 1u);

    set_search_text(levels, 0, "notiz");
    const SharedEntries patched = large_listing(dir / "m", 9'000);
    // 9,000 entries are still above the threshold of 8192, so an ordinary search of this listing
    // would go to a worker. Settling must finish it on this thread all the same.
    levels.at(0).listing.entries = patched;
    settle_level_search(levels, 0);
    EXPECT_FALSE(levels.at(0).search_job) << "settling handed the search to a worker again";
    EXPECT_EQ(levels.at(0).visible, core_search(*patched, "notiz", false));

    settle_level_search(levels, 0);  // nothing pending: nothing changes
    EXPECT_EQ(levels.at(0).visible, core_search(*patched, "notiz", false));
}

// Checks how far the search reaches below the open folder. Depth 2 finds the file in m/a/b, depth
// 1 stops at m/a, and depth 0 or the switched-off setting leaves only the folder's own hit. Own
// hits come first, then those of the sub-folders.
TEST_F(LevelSearchTest, SubfolderHitsComeFromAWorkerAfterTheOwnHits) {
    write_file(dir / "m/Notiz oben.txt", "");
    write_file(dir / "m/a/Notiz unten.txt", "");
    write_file(dir / "m/a/b/notiz tief.txt", "");
    struct Case {
        std::uint64_t depth;
        bool subfolders;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {2, true, {"Notiz oben.txt", "Notiz unten.txt", "notiz tief.txt"}},
        {1, true, {"Notiz oben.txt", "Notiz unten.txt"}},
        {0, true, {"Notiz oben.txt"}},
        {2, false, {"Notiz oben.txt"}},
    };
    for (const Case& c : cases) {
        App& app = make_app(
            [&](Config& config) {
                config.preload_depth = c.depth;
                config.search_subfolders = c.subfolders;
            },
            true);
        SharedEntries own;
        for (const char* folder : {"m", "m/a", "m/a/b"}) {
            // All three folders are read into the cache in every case, also for depth 0 and 1. A
            // name missing from the result is thus due to the settings and not to a folder that
            // was not read yet. The first listing, that of "m", becomes the level's own.
            auto read = app.menu.levels().folder_cache()->cached_or_read_listing(dir / folder);
            ASSERT_TRUE(read);
            if (!own) own = *read;
        }
        open_level(app, dir / "m", own);
        set_search_text(app.menu.levels(), 0, "notiz");
        // The folder is far below the size that calls for a worker; here the walk through
        // sub-folders alone decides.
        EXPECT_EQ(static_cast<bool>(app.menu.levels().at(0).search_job), c.depth != 0 && c.subfolders)
            << "a walk through the sub-folders never runs on the UI thread";
        ASSERT_TRUE(wait_for_search(app, 0));
        std::vector<std::string> names;
        for (std::size_t row = 0; row < app.menu.levels().at(0).visible.size(); ++row)
            names.emplace_back(level_entry_at(app.menu.levels().at(0), row)->name.view());
        EXPECT_EQ(names, c.names) << "depth " << c.depth;
        EXPECT_EQ(app.menu.levels().at(0).entry_count_cache, c.names.size()) << "depth " << c.depth;

        // A longer text narrows the sub-folder hits of the pass before without walking again.
        set_search_text(app.menu.levels(), 0, "notiz t");
        EXPECT_FALSE(app.menu.levels().at(0).search_job) << "depth " << c.depth;
        // Each case builds its own App, so the state of this one goes before the next make_app.
        drop_app_state();
    }
}

// A search made before the preload is finished can find only what the cache holds by then. The end
// of the preload has to repeat it, without any typing, so that the hits from the sub-folders
// appear.
TEST_F(LevelSearchTest, ThePreloadsEndSearchesTheShownLevelsAgainInWhatItRead) {
    write_file(dir / "m/Notiz oben.txt", "");
    write_file(dir / "m/a/Notiz unten.txt", "");
    App& app = make_app(
        [](Config& config) {
            config.preload_depth = 2;
            config.search_subfolders = true;
        },
        true);
    const auto names = [&app] {
        std::vector<std::string> shown;
        for (std::size_t row = 0; row < app.menu.levels().at(0).visible.size(); ++row)
            shown.emplace_back(level_entry_at(app.menu.levels().at(0), row)->name.view());
        return shown;
    };
    // The menu is shown and searched while the preload has read only its own folder.
    auto own = app.menu.levels().folder_cache()->cached_or_read_listing(dir / "m");
    ASSERT_TRUE(own);
    // The flags are set by hand, since the test does not go through a real opening of the menu.
    // This and the call below come before the preload runs, so its end meets a menu that counts as
    // shown.
    show_state(app.menu.showing()).menu_shown = true;
    show_state(app.menu.showing()).prewarm_started = true;
    app.menu.showing().prepare_first_open_when_preloaded();
    open_level(app, dir / "m", *own);
    set_search_text(app.menu.levels(), 0, "notiz");
    ASSERT_TRUE(wait_for_search(app, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"Notiz oben.txt"}));

    // The hand-over the start gives the preload: once it has read everything, the search runs again.
    const auto cache = app.menu.levels().folder_cache();
    // The preload runs on a thread of its own, as a worker would. join() only waits for the
    // reading; what the hooks hand to the main thread runs in the event loop below.
    std::thread([&] { run_preload(cache, {dir / "m"}, 2, 50000, first_open_preload_hooks(false)); }).join();
    const std::vector<std::string> both{"Notiz oben.txt", "Notiz unten.txt"};
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // wait_for_search would not do here: until the hand-over has run, no job is set and it would
    // return at once. The loop waits for the rows themselves.
    while (names() != both && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(names(), both);
}

// The entries are numbered 0 to 5 in the order they are added. Without a text, the folded "---
// Bilder" hides entry 2 and the flag hides entry 5, which leaves 0, 1, 3 and 4.
TEST_F(LevelSearchTest, EmptyTextShowsFoldedSectionsShutAndSearchOnlyEntriesOnlyWhileSearching) {
    App& app = make_app();
    const auto parent = std::make_shared<const fs::path>(dir / "m");
    std::vector<MenuEntry> entries;
    for (const char* name : {"alpha", "--- Bilder", "bild", "--- Texte", "text"})
        entries.push_back(listed_entry(parent, name));
    entries.push_back(listed_entry(parent, "bild versteckt"));
    entries.back().only_in_search = 1;
    // Folding is recorded under the folder's path joined with the divider's name, and before the
    // level is opened, so that the first filtering already takes it into account.
    app.menu.levels().toggle_folded(dir / "m/--- Bilder");
    open_level(app, dir / "m", make_shared_entries(std::move(entries)));
    EXPECT_EQ(app.menu.levels().at(0).visible, (std::vector<std::uint32_t>{0, 1, 3, 4}));
    EXPECT_TRUE(app.menu.levels().at(0).has_separators);

    set_search_text(app.menu.levels(), 0, "bild");
    // Searching ignores the folding and brings in the entry reserved for it. The divider "---
    // Bilder" contains the text as well but is no hit.
    EXPECT_EQ(app.menu.levels().at(0).visible, (std::vector<std::uint32_t>{2, 5}));
    EXPECT_EQ(app.menu.levels().at(0).selected_row, 0);
    set_search_text(app.menu.levels(), 0, "");
    EXPECT_EQ(app.menu.levels().at(0).visible, (std::vector<std::uint32_t>{0, 1, 3, 4}));
    EXPECT_EQ(app.menu.levels().at(0).selected_row, -1);
    EXPECT_FALSE(app.menu.levels().at(0).search_typing);
}

TEST_F(LevelSearchTest, ReleasedListingShowsNothing) {
    App& app = make_app();
    open_level(app, dir / "m", large_listing(dir / "m", 10));
    // Leaves the level with a null listing, not an empty one. Typing must then end with no rows
    // and no selection, and at once, as nothing is awaited here.
    app.menu.levels().at(0).listing.entries.reset();
    set_search_text(app.menu.levels(), 0, "b");
    EXPECT_TRUE(app.menu.levels().at(0).visible.empty());
    EXPECT_EQ(app.menu.levels().at(0).selected_row, -1);
}

// "\r\n" counts as one break and goes as a whole, while of "\n\n" only the last is taken. A lone
// "\r" is not a break and stays.
TEST(LevelSearchText, TrimLineBreakTakesOneBreakOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc\r\n", "abc"}, {"abc\n", "abc"}, {"abc\n\n", "abc\n"}, {"abc\r", "abc\r"}, {"", ""}, {"\r\n", ""},
    };
    for (const auto& [pasted, kept] : cases) EXPECT_EQ(trim_line_break(pasted), kept) << pasted;
}

}  // namespace
}  // namespace kvn
