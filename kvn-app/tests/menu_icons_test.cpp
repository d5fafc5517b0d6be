#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "icons/icon_loader.h"
#include "levels/level_icons.h"
#include "menu_level_fixture.h"

namespace kvn {
namespace {

class MenuIcons : public test::LevelTest {
protected:
    void TearDown() override {
        open_gate();
        test::LevelTest::TearDown();
    }

    void open_gate() {
        const std::lock_guard lock(gate_lock_);
        gate_open_ = true;
        gate_changed_.notify_all();
    }

    // Every file has its own type, so every row has its own key and load.
    static std::string icon_test_name(int i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d.t%03d", i, i);
        return name;
    }

    std::mutex gate_lock_;
    std::condition_variable gate_changed_;
    bool gate_open_ = false;
};

TEST_F(MenuIcons, ShownLinesLoadFirstOthersAreDroppedAndRowsGetTheirIcons) {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back(icon_test_name(i));
    cache_listing(root_, test::level_entries(root_, names), 1);

    IconLoader& loader = *app().menu.levels().icons();
    loader.state().worker_limit = 1;
    // The first load holds the one worker until the test opens the gate.
    loader.load = [this](const IconRequest&, std::string&, IconDecodeGate&) {
        std::unique_lock lock(gate_lock_);
        gate_changed_.wait(lock, [this] { return gate_open_; });
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkCyan);
        return image;
    };
    open_root();
    ASSERT_TRUE(spin_until([&] { return level(0).rows && level(0).rows->size() == 200; }));
    ASSERT_FALSE(loader.state().icon_jobs.empty()) << "opening the level asked for its first screen";

    // The user scrolled to lines 100 to 109: those first, one screen below, then one above;
    // the first screen's waiting loads are dropped.
    set_level_shown_lines(app().menu.levels(), 0, 100, 10);
    std::vector<std::string> waiting;
    for (const auto& [location, jobs] : loader.state().icon_jobs) {
        for (const auto& request : jobs.waiting) waiting.push_back(request.key);
    }
    std::vector<std::string> expected;
    for (int i = 100; i < 120; ++i) expected.push_back("ext:t" + icon_test_name(i).substr(6));
    for (int i = 90; i < 100; ++i) expected.push_back("ext:t" + icon_test_name(i).substr(6));
    EXPECT_EQ(waiting, expected);
    EXPECT_FALSE(loader.state().icons_in_flight.contains("ext:t050"));

    // The same lines again ask for nothing.
    set_level_shown_lines(app().menu.levels(), 0, 100, 10);
    EXPECT_EQ(loader.state().icon_jobs.begin()->second.waiting.size(), expected.size());

    EXPECT_FALSE(level(0).rows->at(105).has_icon) << "the built-in icon until the real one comes";
    open_gate();
    ASSERT_TRUE(spin_until([&] { return level(0).rows->at(95).has_icon && level(0).rows->at(105).has_icon; }));
    EXPECT_EQ(level(0).rows->at(105).icon.pixelColor(0, 0), QColor(Qt::darkCyan));
    EXPECT_TRUE(level(0).rows->at(0).has_icon) << "the load that was running still counts";
    EXPECT_FALSE(level(0).rows->at(50).has_icon);

    // A row built later takes the cached icon at once.
    const MenuEntry* cached = level_entry_at(level(0), 105);
    ASSERT_TRUE(cached);
    const LevelEntryIcon icon = level_entry_icon(app().menu.levels(), *cached);
    EXPECT_EQ(icon.key, "ext:t105");
    EXPECT_FALSE(icon.picture.isNull());
}

// An entry whose own icon cannot be read shows its ordinary icon meanwhile, as its neighbour
// of the same type does; the own icon, read later, takes its place.
TEST_F(MenuIcons, AnUnreadableOwnIconLeavesTheEntrysOrdinaryIcon) {
    cache_listing(root_, test::level_entries(root_, {"a.txt", "b.txt"}), 1);
    app().run.entry_overrides[root_ / "a.txt"] = EntryOverride{root_ / "a.txt", "", root_ / "own.png"};
    IconLoader& loader = *app().menu.levels().icons();
    std::atomic<bool> own_readable{false};
    loader.load = [&](const IconRequest& request, std::string& error, IconDecodeGate&) -> IconAnswer {
        if (request.custom && !own_readable) {
            error = "kaputt";
            return {};
        }
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(request.custom ? Qt::red : Qt::green);
        return image;
    };
    open_root();
    ASSERT_TRUE(spin_until([&] { return level(0).rows && level(0).rows->size() == 2; }));
    ASSERT_TRUE(spin_until([&] { return level(0).rows->at(0).has_icon && level(0).rows->at(1).has_icon; }))
        << "the entry with the unreadable own icon shows none";
    EXPECT_EQ(level(0).rows->at(0).icon.pixelColor(0, 0), QColor(Qt::green));
    // A row built anew shows the ordinary icon at once.
    const MenuEntry* entry = level_entry_at(level(0), 0);
    ASSERT_TRUE(entry);
    const LevelEntryIcon icon = level_entry_icon(app().menu.levels(), *entry);
    EXPECT_EQ(icon.key, "own:" + (root_ / "own.png").native());
    EXPECT_EQ(icon.picture.pixelColor(0, 0), QColor(Qt::green));

    own_readable = true;
    request_level_icons(app().menu.levels(), 0);
    ASSERT_TRUE(spin_until([&] { return level(0).rows->at(0).icon.pixelColor(0, 0) == QColor(Qt::red); }));
    EXPECT_EQ(level(0).rows->at(1).icon.pixelColor(0, 0), QColor(Qt::green));
}

}  // namespace
}  // namespace kvn
