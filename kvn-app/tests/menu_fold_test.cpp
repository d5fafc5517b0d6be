/*
 * Checks folding a section of a menu level: which rows can fold, what gets hidden, closed and
 * unmarked, and what is saved. The fixture opens one level and points the app at a places file in
 * a temporary folder. A fold changes a set of paths that the levels share and queues a save, so
 * reading the file back has to wait for that save.
 */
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

struct FoldFixture {
    test::TempDir dir{"kvn-fold"};
    App app;

    FoldFixture() {
        app.run.places_path = dir.path() / "position.toml";
        // Rows 0 to 5. The section of Teil is b and c, since the next separator ends it even
        // without a label.
        test::open_test_level(app, "/m", test::menu_listing("/m", {"a", "--- Teil", "b", "c/", "---", "d"}));
    }
    // A fold's save still on its way would make the removed test folder again.
    ~FoldFixture() { wait_for_all_saves(); }

    std::vector<QString> names(std::size_t level = 0) {
        std::vector<QString> out;
        const auto& rows = *app.menu.levels().at(level).rows;
        for (std::size_t row = 0; row < rows.size(); ++row) out.push_back(rows.at(row).name);
        return out;
    }

    PathSet saved_folded() {
        wait_for_pending_save(app.run.places_path);
        auto places = load_places(app.run.places_path);
        // A file that cannot be loaded also gives an empty set, so an empty result alone does not
        // prove that a save took place.
        return places ? places->folded : PathSet{};
    }
};

TEST(MenuSectionFold, OnlyLabelledSeparatorsFold) {
    FoldFixture f;
    test::open_test_level(f.app, "/m/c", test::menu_listing("/m/c", {"x"}));
    // A bare separator, a file, a folder, then one step outside the six rows on either side.
    for (const std::int32_t row : {4, 0, 3, -1, 6}) {
        EXPECT_FALSE(toggle_section_fold(f.app.menu.levels(), 0, row)) << row;
    }
    EXPECT_FALSE(toggle_section_fold(f.app.menu.levels(), 2, 1));
    EXPECT_TRUE(f.app.menu.levels().folded().empty());
    EXPECT_EQ(f.app.menu.levels().count(), 2u) << "no deeper level closed";
}

TEST(MenuSectionFold, FoldingHidesTheSectionClosesDeeperLevelsAndDropsMarks) {
    FoldFixture f;
    const auto before = f.names();
    test::open_test_level(f.app, "/m/c", test::menu_listing("/m/c", {"x"}));
    f.app.menu.levels().at(0).marked.insert(PathKey("/m/b"));

    ASSERT_TRUE(toggle_section_fold(f.app.menu.levels(), 0, 1));
    EXPECT_EQ(f.app.menu.levels().count(), 1u) << "the deeper level closed";
    EXPECT_TRUE(f.app.menu.levels().at(0).marked.empty());
    EXPECT_EQ(f.names(), (std::vector<QString>{"a", "Teil", "", "d"}));
    EXPECT_TRUE(f.app.menu.levels().at(0).rows->at(1).folded);
    EXPECT_EQ(levels_model(f.app.menu.levels()).at(0).row_count, 4);
    // The saved path keeps the dashes of the entry's raw name, though the row shows just Teil.
    EXPECT_EQ(f.saved_folded(), PathSet{"/m/--- Teil"});

    // Every level of that folder shows it folded.
    auto& again = test::open_test_level(f.app, "/m", test::menu_listing("/m", {"--- Teil", "b"}));
    EXPECT_TRUE(again.rows->at(0).folded);

    ASSERT_TRUE(toggle_section_fold(f.app.menu.levels(), 0, 1));
    EXPECT_EQ(f.names(), before);
    EXPECT_TRUE(f.app.menu.levels().folded().empty());
    EXPECT_TRUE(f.saved_folded().empty());
}

TEST(MenuSectionFold, ALargeLevelMakesAScreenfulOfRowsAndTheRestWhenRead) {
    FoldFixture f;
    std::vector<std::string> names = {"--- Oben"};
    for (std::string& name : test::numbered_names(6000)) names.push_back(std::move(name));
    names.insert(names.end(), {"--- Teil", "z"});
    test::open_test_level(f.app, "/m", test::menu_listing("/m", names));
    // The fixture's own level is already open, so the new one is the last.
    const std::size_t level = f.app.menu.levels().count() - 1;

    ASSERT_TRUE(toggle_section_fold(f.app.menu.levels(), level, 6001));
    const EntryRowModel& rows = *f.app.menu.levels().at(level).rows;
    // Of the 6003 entries (Oben, 6000 numbered names, Teil, z) the fold hides z alone, and Teil
    // keeps row 6001.
    ASSERT_EQ(rows.size(), 6002u);
    EXPECT_TRUE(rows.built(299));
    EXPECT_FALSE(rows.built(5000));
    EXPECT_EQ(rows.at(6001).name, "Teil");
    EXPECT_TRUE(rows.at(6001).folded);
    EXPECT_EQ(rows.at(5000).name, QString::fromStdString(names[5000]));
}

}  // namespace
}  // namespace kvn
