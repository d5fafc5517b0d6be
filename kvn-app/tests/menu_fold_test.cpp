#include <gtest/gtest.h>

#include <vector>

#include "app/app_state.h"
#include "config/save_queue.h"
#include "level_ui/level_models.h"
#include "levels/section_fold.h"
#include "menu_test_support.h"
#include "state/places_file.h"
#include "test_support.h"

namespace kvn {
namespace {

// The level filter's share of folding, as the search applies it: entries after a folded
// separator are hidden up to the next separator.
void filter_folded(App& app, std::size_t index) {
    auto& level = app.menu.levels[index];
    level.visible.clear();
    bool hiding = false;
    for (std::uint32_t i = 0; i < level.listing.entries->size(); ++i) {
        const MenuEntry& entry = (*level.listing.entries)[i];
        if (entry_separator_text(entry)) {
            hiding = app.menu.folded.contains(entry_path(entry));
            level.visible.push_back(i);
        } else if (!hiding) {
            level.visible.push_back(i);
        }
    }
}

struct FoldFixture {
    test::TempDir dir{"kvn-fold"};
    App app;
    std::vector<std::size_t> closed_after;

    FoldFixture() {
        app.run.places_path = dir.path() / "position.toml";
        app.menu.hooks.close_levels_after = [this](std::size_t level, bool) {
            closed_after.push_back(level);
            app.menu.levels.resize(level + 1);
        };
        app.menu.hooks.search_levels = [this](std::size_t level, bool) { filter_folded(app, level); };
        test::open_test_level(app, "/m", test::menu_listing("/m", {"a", "--- Teil", "b", "c/", "---", "d"}));
    }

    std::vector<QString> names(std::size_t level = 0) {
        std::vector<QString> out;
        for (const auto& row : app.menu.levels[level].rows->rows()) out.push_back(row.name);
        return out;
    }

    PathSet saved_folded() {
        wait_for_pending_save(app.run.places_path);
        auto places = load_places(app.run.places_path);
        return places ? places->folded : PathSet{};
    }
};

TEST(MenuSectionFold, OnlyLabelledSeparatorsFold) {
    FoldFixture f;
    for (const std::int32_t row : {4, 0, 3, -1, 6}) {
        EXPECT_FALSE(toggle_section_fold(f.app, 0, row)) << row;
    }
    EXPECT_FALSE(toggle_section_fold(f.app, 1, 1));
    EXPECT_TRUE(f.app.menu.folded.empty());
    EXPECT_TRUE(f.closed_after.empty());
}

TEST(MenuSectionFold, FoldingHidesTheSectionClosesDeeperLevelsAndDropsMarks) {
    FoldFixture f;
    const auto before = f.names();
    test::open_test_level(f.app, "/m/c", test::menu_listing("/m/c", {"x"}));
    f.app.menu.levels[0].marked.insert(PathKey("/m/b"));

    ASSERT_TRUE(toggle_section_fold(f.app, 0, 1));
    EXPECT_EQ(f.closed_after, (std::vector<std::size_t>{0}));
    EXPECT_EQ(f.app.menu.levels.size(), 1u);
    EXPECT_TRUE(f.app.menu.levels[0].marked.empty());
    EXPECT_EQ(f.names(), (std::vector<QString>{"a", "Teil", "", "d"}));
    EXPECT_TRUE(f.app.menu.levels[0].rows->at(1).folded);
    EXPECT_EQ(levels_model(f.app).at(0).row_count, 4);
    EXPECT_EQ(f.saved_folded(), PathSet{"/m/--- Teil"});

    // Every level of that folder shows it folded.
    auto& again = test::open_test_level(f.app, "/m", test::menu_listing("/m", {"--- Teil", "b"}));
    EXPECT_TRUE(again.rows->at(0).folded);

    ASSERT_TRUE(toggle_section_fold(f.app, 0, 1));
    EXPECT_EQ(f.names(), before);
    EXPECT_TRUE(f.app.menu.folded.empty());
    EXPECT_TRUE(f.saved_folded().empty());
}

}  // namespace
}  // namespace kvn
