/*
 * Feeds hand-made watch events to the change handler and checks what becomes of the cached
 * listings. An event can patch a listing in place, drop a folder and send it to the refresh
 * thread, or call one of the reloads, and the paths concerned go to the change callback. Handling
 * keeps the clock, the reloads, the channel's receiving end and the callback in the test's hands,
 * so each outcome can be checked without a running watcher. Where the disk matters, a test changes
 * it first and sends the event afterwards. The last tests cover the table that turns event paths
 * into menu paths, and two text helpers.
 */
#include "cache/change_handling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "probe_test_support.h"
#include "watch/watch_table.h"
#include "watch_test_support.h"
#include "zip_test_archive.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;
using test::WatchCacheFixture;
using test::write_file;

// Events that are no modification leave modify at any. The rescan flag keeps its default; the test
// of missed events sets it itself.
WatchEvent event_of(WatchEventKind kind, Paths paths, ModifyKind modify = ModifyKind::any) {
    WatchEvent event;
    event.kind = kind;
    event.modify = modify;
    event.paths = std::move(paths);
    return event;
}

// A handler state over a test cache, with a clock that moves only when told, the reloads
// recorded, and what goes to the refresh thread and the change callback kept.
struct Handling {
    WatchCacheFixture fx;
    // An hour past the clock's zero point, so the first event does not carry the time of a
    // default-constructed time point.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    Receiver<Paths> refresh_rx;
    std::shared_ptr<WatchTable> table = std::make_shared<WatchTable>();
    std::vector<Paths> reported;
    std::vector<std::string> reload_calls;
    // Declared last and so destroyed first, as the callbacks inside it reach the members above.
    std::unique_ptr<WatchHandlerState> state;

    // The lambdas below keep a pointer to this object, so a Handling has to stay where it was
    // built.
    explicit Handling(const std::function<void(Config&)>& change = [](Config&) {}) : fx(change) {
        auto [tx, rx] = make_channel<Paths>();
        refresh_rx = std::move(rx);
        CacheReloads reloads;
        // Reads no order file: it notes the call and returns one fixed path, by which a test can
        // recognise this result in a report.
        reloads.reload_order_files = [this] {
            reload_calls.push_back("order");
            return Paths{fx / "ordered"};
        };
        // Notes the folders relative to the fixture's root, so the text is "below m/sub" whatever
        // the temporary folder is called. It then does a real reload, so the cache can be compared
        // with the disk.
        reloads.reload_cached_below = [this](const Paths& tops) {
            std::string call = "below";
            for (const auto& top : tops) call += " " + top.lexically_relative(fx.root).string();
            reload_calls.push_back(call);
            return fx.reload_below(tops);
        };
        // An empty list of folders stands for everything cached.
        reloads.reload_all_cached = [this] {
            reload_calls.push_back("all");
            return fx.reload_below({});
        };
        auto callback = std::make_shared<const ChangeCallback>([this](Paths paths) { reported.push_back(paths); });
        state = std::make_unique<WatchHandlerState>(fx.cache, std::move(tx), table, callback, std::move(reloads),
                                                    [this] { return now; });
    }

    void handle(WatchEvent event) { on_watch_event(*state, std::move(event)); }

    // Everything sent to the refresh thread so far, one list per message.
    std::vector<Paths> refreshed() {
        // Takes the messages out of the channel, so a second call shows only what was sent after
        // the first.
        std::vector<Paths> out;
        while (auto message = refresh_rx.try_recv()) out.push_back(std::move(*message.value));
        return out;
    }
};

TEST(ChangeHandling, NewFileIsPatchedInPlace) {
    Handling h;
    const fs::path m = h.fx / "m";
    fs::create_directories(m);
    // Cached while still empty, so a.txt can enter the listing only through the event.
    ASSERT_TRUE(h.fx.cache_folder(m));
    write_file(m / "a.txt", "x");

    h.handle(event_of(WatchEventKind::create, {m / "a.txt"}));
    ASSERT_EQ(h.reported.size(), 1u);
    // The folder whose listing is affected comes first, then the path from the event.
    EXPECT_EQ(h.reported[0], (Paths{m, m / "a.txt"}));
    EXPECT_TRUE(h.refreshed().empty());
    EXPECT_EQ(h.fx.names(m), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(h.state->in_place_patches, 1u);

    // A write to the file patches its entry (the new size left the time alone, the entry
    // may stay equal); the file is no cached folder, so nothing goes to the refresh.
    { std::ofstream(m / "a.txt", std::ios::app) << "more"; }
    h.handle(event_of(WatchEventKind::modify, {m / "a.txt"}, ModifyKind::data));
    EXPECT_EQ(h.reported.back(), (Paths{m, m / "a.txt"}));
    EXPECT_TRUE(h.refreshed().empty());
    EXPECT_TRUE(h.fx.cached_matches_disk(m));
}

TEST(ChangeHandling, LimiterForgetsTheFolderAfter50PatchesInAWindow) {
    Handling h;
    const fs::path m = h.fx / "m";
    fs::create_directories(m);
    ASSERT_TRUE(h.fx.cache_folder(m));
    // The clock stands still, so all 50 events fall into one window. The files do not exist on
    // disk, and the patches are counted all the same.
    for (int i = 0; i < 50; ++i) h.handle(event_of(WatchEventKind::create, {m / std::to_string(i)}));
    EXPECT_EQ(h.state->in_place_patches, 50u);
    EXPECT_TRUE(h.fx.cached(m));

    h.handle(event_of(WatchEventKind::create, {m / "51st"}));
    EXPECT_FALSE(h.fx.cached(m));
    // Past the limit the folder goes to the refresh thread once, in place of further patches.
    EXPECT_EQ(h.refreshed(), std::vector<Paths>{Paths{m}});
    // Not cached any more: nothing to send.
    h.handle(event_of(WatchEventKind::create, {m / "52nd"}));
    EXPECT_TRUE(h.refreshed().empty());

    // A second later the window starts afresh.
    ASSERT_TRUE(h.fx.cache_folder(m));
    // The clock does not move by itself; without this step the event would still fall into the
    // full window.
    h.now += std::chrono::seconds(1);
    h.handle(event_of(WatchEventKind::create, {m / "next"}));
    EXPECT_TRUE(h.fx.cached(m));
    // This is 50 from the first window and 1 from the new one; the two events in between patched
    // nothing.
    EXPECT_EQ(h.state->in_place_patches, 51u);
}

TEST(ChangeHandling, RenamedFolderTakesItsCachedTreeAlong) {
    Handling h;
    const fs::path m = h.fx / "m";
    fs::create_directories(m / "old/sub");
    // Cached as well, to show that only the renamed tree is dropped and not its sibling.
    fs::create_directories(m / "other");
    for (const fs::path& folder : {m, m / "old", m / "old/sub", m / "other"}) ASSERT_TRUE(h.fx.cache_folder(folder));
    // Renamed on disk before the event goes out, as the patched listing of m has to match the disk
    // afterwards.
    fs::rename(m / "old", m / "new");

    h.handle(event_of(WatchEventKind::modify, {m / "old", m / "new"}, ModifyKind::name));
    EXPECT_FALSE(h.fx.cached(m / "old"));
    EXPECT_FALSE(h.fx.cached(m / "old/sub"));
    EXPECT_TRUE(h.fx.cached(m / "other"));
    EXPECT_TRUE(h.fx.cached_matches_disk(m));  // both ends patched
    // Each path follows its parent, so m appears twice: repeated folders are not merged.
    EXPECT_EQ(h.reported.back(), (Paths{m, m / "old", m, m / "new"}));
}

TEST(ChangeHandling, FolderSortedByDateFollowsItsSubFolder) {
    Handling h([](Config& c) { c.sort = SortMode::date; });
    const fs::path m = h.fx / "m";
    fs::create_directories(m / "sub");
    write_file(m / "older", "x");
    // Times set by hand make the order certain. With the newest first, older from one hour ago
    // stands before sub from two hours ago.
    fs::last_write_time(m / "sub", fs::file_time_type::clock::now() - std::chrono::hours(2));
    fs::last_write_time(m / "older", fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(h.fx.cache_folder(m));
    ASSERT_TRUE(h.fx.cache_folder(m / "sub"));
    ASSERT_EQ(h.fx.names(m), (std::vector<std::string>{"older", "sub"}));

    write_file(m / "sub/new", "x");  // the folder's time moves to now
    h.handle(event_of(WatchEventKind::create, {m / "sub/new"}));
    // The folder m is added although the event names nothing directly in it, because the new time
    // of sub changes its place there.
    EXPECT_EQ(h.reported.back(), (Paths{m / "sub", m / "sub/new", m}));
    EXPECT_EQ(h.fx.names(m), (std::vector<std::string>{"sub", "older"}));
    EXPECT_TRUE(h.fx.cached_matches_disk(m));
    EXPECT_TRUE(h.fx.cached_matches_disk(m / "sub"));
    // One patch adds the new file to the listing of sub, the other moves sub in the listing of m.
    EXPECT_EQ(h.state->in_place_patches, 2u);
}

TEST(ChangeHandling, OrderGitignoreAndArchiveChangesReloadWhatTheyAffect) {
    struct Case {
        const char* name;
        bool hide_gitignored;
        std::vector<std::string> calls;
    };
    // A .gitignore counts only while ignored files are hidden, and then for the folder it lies in.
    // An archive is reloaded under its own path, since it can be shown as a folder, and its ending
    // may be in upper case.
    const std::vector<Case> cases = {
        {".kvn-reihenfolge.toml", false, {"order"}},
        {".gitignore", false, {}},
        {".gitignore", true, {"below m"}},
        {"Photos.ZIP", false, {"below m/Photos.ZIP"}},
        {"plain.txt", false, {}},
    };
    for (const auto& c : cases) {
        Handling h([&](Config& config) { config.hide_gitignored = c.hide_gitignored; });
        const fs::path m = h.fx / "m";
        fs::create_directories(m);
        // The named file is never created, so the choice of reload rests on its name and the
        // config.
        h.handle(event_of(WatchEventKind::modify, {m / c.name}, ModifyKind::data));
        EXPECT_EQ(h.reload_calls, c.calls) << c.name << " " << c.hide_gitignored;
        // The path returned by the order reload has to lead the report.
        if (c.calls == std::vector<std::string>{"order"}) {
            EXPECT_EQ(h.reported.back().front(), h.fx / "ordered");
        }
    }
}

TEST(ChangeHandling, AGitignoreReloadsBelowWhenAMenuBelowItFollowsGitignoreFiles) {
    // (root of the menu below, whether that menu follows .gitignore files)
    const std::vector<std::pair<const char*, bool>> cases = {{"m/code/src", true}, {"m/code/src", false}, {"other", true}};
    for (const auto& [root, follows] : cases) {
        Handling h;
        const fs::path m = h.fx / "m";
        fs::create_directories(m / "code" / "src");
        // A copy changed for this menu alone, so a reload can only come from the menu's setting
        // and not from the main config.
        auto menu = std::make_shared<Config>(*h.fx.cache->current_config());
        menu->hide_gitignored = follows;
        *h.fx.cache->menu_configs.write() = {MenuRootConfig{h.fx / root, menu}};
        h.handle(event_of(WatchEventKind::modify, {m / "code" / ".gitignore"}, ModifyKind::data));
        // Both conditions are needed: m/code/src lies below the changed folder m/code, while other
        // lies elsewhere and is left alone even though it follows such files.
        const bool reloads = follows && std::string_view(root).starts_with("m/");
        EXPECT_EQ(h.reload_calls, reloads ? std::vector<std::string>{"below m/code"} : std::vector<std::string>{})
            << root << " " << follows;
    }
}

TEST(ChangeHandling, ArchivePackedAnewReloadsItsShownFolders) {
    // Written in place, or written beside and renamed over the old one as packers do.
    for (const bool renamed : {false, true}) {
        Handling h;
        const fs::path m = h.fx / "m";
        const fs::path archive = m / "Fotos.zip";
        fs::create_directories(m);
        const auto pack = [](const fs::path& to, std::vector<const char*> names) {
            test::TestArchive packed;
            for (const char* name : names) packed.members.push_back(test::stored_member(name, name));
            // The stream is a temporary that closes at the end of the statement, so the archive is
            // complete on disk before the event is sent. Opening it also empties an older file at
            // that path.
            std::ofstream(to, std::ios::binary) << packed.build();
        };
        pack(archive, {"ordner/eins.txt"});
        // The archive and the folder inside it are cached like ordinary folders, so there is
        // something to reload.
        for (const fs::path& folder : {m, archive, archive / "ordner"}) ASSERT_TRUE(h.fx.cache_folder(folder));

        pack(renamed ? h.fx / "neu.zip" : archive, {"ordner/eins.txt", "ordner/zwei.txt"});
        if (renamed) fs::rename(h.fx / "neu.zip", archive);
        // The rename event carries only the final name, so the cached folders inside have to be
        // found from the archive's path alone.
        h.handle(renamed ? event_of(WatchEventKind::modify, {archive}, ModifyKind::name)
                         : event_of(WatchEventKind::modify, {archive}, ModifyKind::data));
        // Ends the test here when nothing was reported, as back() on an empty vector is undefined.
        ASSERT_FALSE(h.reported.empty());
        const Paths& reported = h.reported.back();
        // Other paths may be reported too, so this asks only whether the folder inside the archive
        // is among them.
        EXPECT_NE(std::find(reported.begin(), reported.end(), archive / "ordner"), reported.end())
            << "renamed " << renamed;
    }
}

TEST(ChangeHandling, MissedEventsReloadEverythingCached) {
    Handling h;
    const fs::path m = h.fx / "m";
    fs::create_directories(m / "sub");
    ASSERT_TRUE(h.fx.cache_folder(m));
    ASSERT_TRUE(h.fx.cache_folder(m / "sub"));
    write_file(m / "sub/unseen", "x");  // a change whose event was lost

    // Without paths it is not known where changes were missed, so everything cached has to be read
    // again.
    WatchEvent overflow = event_of(WatchEventKind::other, {});
    overflow.rescan = true;
    test::StderrCapture log;
    h.handle(overflow);
    // The order lists come first, so the listings read after them can follow the new lists.
    EXPECT_EQ(h.reload_calls, (std::vector<std::string>{"order", "all"}));
    // m lists sub, whose time moved too.
    Paths reported = h.reported.back();
    // The path from the order reload stays in front. The others are sorted so that the order of
    // the reload does not matter.
    std::sort(reported.begin() + 1, reported.end());
    EXPECT_EQ(reported, (Paths{h.fx / "ordered", m, m / "sub"}));
    EXPECT_TRUE(h.fx.cached_matches_disk(m));
    EXPECT_TRUE(h.fx.cached_matches_disk(m / "sub"));
    EXPECT_TRUE(h.refreshed().empty());
    EXPECT_EQ(log.count("Änderungen verpasst, Ordner werden neu gelesen: []\n"), 1) << log.text();

    // With paths, only what lies below them.
    overflow.paths = {m / "sub"};
    // The record of calls only grows, so the two from the first event are cleared.
    h.reload_calls.clear();
    h.handle(overflow);
    EXPECT_EQ(h.reload_calls, (std::vector<std::string>{"order", "below m/sub"}));
}

TEST(ChangeHandling, IgnoredResults) {
    Handling h;
    h.handle(event_of(WatchEventKind::access, {h.fx / "a"}));
    // Called directly, because handle() takes an event and not the error that can come in its
    // place.
    on_watch_event(*h.state, std::unexpected(std::string("broken")));
    EXPECT_TRUE(h.reported.empty());
    // Kinds without flags still report their paths.
    h.handle(event_of(WatchEventKind::other, {h.fx / "a"}));
    // One report in all: the access event and the error added none.
    EXPECT_EQ(h.reported.size(), 1u);
    EXPECT_TRUE(h.refreshed().empty());
}

TEST(ChangeHandling, EventPathsUnderTheirMenuPaths) {
    WatchTable table;
    // The path in the menu comes first, the watched folder behind it second.
    add_watch_table_entry(table, "/home/u/Docs", "/real/docs");
    add_watch_table_entry(table, "/same", "/same");
    struct Case {
        fs::path event;
        Paths expected;
    };
    // Menu paths come before the event's own path. Whole path parts are compared, so /real/docsx
    // is not below /real/docs, and a pair of equal paths gives the path once.
    const std::vector<Case> cases = {
        {"/real/docs/a", {"/home/u/Docs/a", "/real/docs/a"}},
        {"/real/docs", {"/home/u/Docs", "/real/docs"}},
        {"/real/docs/sub/b", {"/home/u/Docs/sub/b", "/real/docs/sub/b"}},
        {"/real/docsx/a", {"/real/docsx/a"}},
        {"/same/a", {"/same/a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(watch_event_paths(table, {c.event}), c.expected) << c.event;
}

// Links leading into a watched folder: each link's path shows the events below its target, two
// links to one folder both, a path a pair shows already gets no second pair, and a pair taken
// out shows nothing any more.
TEST(ChangeHandling, EventPathsUnderTheLinksToThem) {
    WatchTable table;
    add_watch_table_entry(table, "/home/u/Menu", "/data/menu");
    EXPECT_FALSE(add_watch_table_alias(table, "/home/u/Menu/Echt", "/data/menu/Echt")) << "the menu's pair shows it";
    // The menu's pair shows a file in this folder as Menu/Echt/a but never as Menu/Innen/a, so
    // this link needs a pair of its own.
    EXPECT_TRUE(add_watch_table_alias(table, "/home/u/Menu/Innen", "/data/menu/Echt"));
    EXPECT_TRUE(add_watch_table_alias(table, "/home/u/Menu/Auch", "/data/menu/Echt"));
    // The pair for Innen already turns Echt/unten into Innen/unten; a further pair would show the
    // same path twice.
    EXPECT_FALSE(add_watch_table_alias(table, "/home/u/Menu/Innen/unten", "/data/menu/Echt/unten"));
    EXPECT_FALSE(add_watch_table_alias(table, "/same", "/same"));
    EXPECT_EQ(watch_event_paths(table, {"/data/menu/Echt/a"}),
              (Paths{"/home/u/Menu/Echt/a", "/home/u/Menu/Innen/a", "/home/u/Menu/Auch/a", "/data/menu/Echt/a"}));
    // Here the target comes first and the link second, the reverse of adding. Both are needed, as
    // Auch leads to the same target and has to stay.
    remove_watch_table_pair(table, "/data/menu/Echt", "/home/u/Menu/Innen");
    EXPECT_EQ(watch_event_paths(table, {"/data/menu/Echt/a"}),
              (Paths{"/home/u/Menu/Echt/a", "/home/u/Menu/Auch/a", "/data/menu/Echt/a"}));
}

TEST(ChangeHandling, SmallTexts) {
    EXPECT_EQ(quoted_path_list({}), "[]");
    EXPECT_EQ(quoted_path_list({"/a", "/b \"c\"\\d\ne\x01", std::string("/bad\xff")}),
              "[\"/a\", \"/b \\\"c\\\"\\\\d\\ne\\u{1}\", \"/bad\\xFF\"]");
    // Something has to stand before the last dot: in ..zip that is another dot, while .zip is a
    // bare name without an ending.
    for (const char* yes : {"a.zip", "A.ZiP", "..zip", "x.y.zip"}) EXPECT_TRUE(has_zip_extension(yes)) << yes;
    for (const char* no : {".zip", "zip", "a.zipx", "a.zi", "..", "a.gz"}) EXPECT_FALSE(has_zip_extension(no)) << no;
}

}  // namespace
}  // namespace kvn
