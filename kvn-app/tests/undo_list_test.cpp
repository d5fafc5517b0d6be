// The program's undo list in a running menu: the newest step offered on its level, order
// steps written back into the folder cache, file steps undone off the UI thread, header and
// footer steps handed on to the configuration's owner.

#include <gtest/gtest.h>

#include <QObject>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levels/level_fill.h"
#include "menu_level_fixture.h"
#include "notices/level_notices.h"
#include "sort/order_stores.h"
#include "test_support.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"
#include "ui_loop_support.h"
#include "undo/undo.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

class UndoListTest : public test::LevelTest {
protected:
    void SetUp() override {
        test::ui_test_application();
        LevelTest::SetUp();
        set_ui_language("de");
        test::open_test_level(app(), root_, test::menu_listing(root_, {"a/", "b/"}));
    }

    Menus& menu() { return app().menu; }
    Undo& undo() { return app().menu.undo(); }
    // The level's undo offer; empty without one.
    std::string offer() {
        const MenuLevel& first = level(0);
        return first.notice_action == NoticeAction::undo ? first.notice_text : std::string();
    }
    void order_move(const fs::path& folder, std::optional<std::vector<std::string>> before) {
        undo().push_step(0, "order", ManualOrderStep{folder, std::move(before)});
    }
    std::optional<OrderList> stored_order(const fs::path& folder) {
        const auto orders = snapshot_manual_orders(*app().menu.levels().folder_cache()).orders;
        const auto found = orders.find(PathKey(folder));
        if (found == orders.end()) return std::nullopt;
        return found->second;
    }
};

TEST_F(UndoListTest, KeepsTheNewestTen) {
    for (int i = 0; i < 11; ++i) undo().push_step(0, "rename " + std::to_string(i), FileStep{});
    ASSERT_EQ(undo().steps().size(), 10u);
    EXPECT_EQ(undo().steps().front().description, "rename 1");
    EXPECT_EQ(offer(), "rename 10 (Strg+Z)");
}

TEST_F(UndoListTest, MovesInOneFolderMergeIntoOneStep) {
    undo().push_step(0, "rename", FileStep{});
    order_move(root_ / "a", std::vector<std::string>{"1", "2", "3"});
    order_move(root_ / "a/", std::vector<std::string>{"2", "1", "3"});
    ASSERT_EQ(undo().steps().size(), 2u);
    undo().undo_last(0);
    EXPECT_EQ(offer(), "rename (Strg+Z)");
    // The order files are written on a worker: the order before the first move comes back.
    EXPECT_TRUE(spin_until([&] { return stored_order(root_ / "a") == OrderList{"1", "2", "3"}; }));
    // A move in another folder between two in one: three steps.
    order_move(root_ / "a", std::vector<std::string>{"1", "2", "3"});
    order_move(root_ / "b", std::nullopt);
    order_move(root_ / "a", std::vector<std::string>{"x"});
    EXPECT_EQ(undo().steps().size(), 4u);
}

TEST_F(UndoListTest, UndoingAnOrderThatHadNoneRemovesItAndReloadsOnlyWhenSomethingWent) {
    test::open_test_level(app(), root_ / "a", test::menu_listing(root_ / "a", {"x", "y"}));
    const auto loads = [&] { return level(1).load_generation; };
    ASSERT_TRUE(store_manual_order(*app().menu.levels().folder_cache(), root_ / "a", OrderList{"y", "x"}));
    order_move(root_ / "a", std::nullopt);
    const auto before = loads();
    undo().undo_last(0);
    EXPECT_EQ(level(0).notice_text, "") << "the offer disappears";
    ASSERT_TRUE(spin_until([&] { return loads() != before; })) << "the level showing the folder loads again";
    EXPECT_FALSE(stored_order(root_ / "a"));

    // Nothing went: nothing to reload. A later step that does change the order reloads once.
    order_move(root_ / "a", std::nullopt);
    const auto again = loads();
    undo().undo_last(0);
    order_move(root_ / "a", OrderList{"x", "y"});
    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return loads() != again && stored_order(root_ / "a"); }));
    EXPECT_EQ(loads(), again + 1);

    menu().notices().set_level_notice(0, "Marke", NoticeAction::none, 0);
    undo().undo_last(0);  // empty: nothing happens, nothing shown
    EXPECT_EQ(level(0).notice_text, "Marke");
}

TEST_F(UndoListTest, TrashNoticeBecomesTheOffer) {
    undo().record_with_notice(0, "„a.txt“ liegt im Papierkorb", {});
    EXPECT_EQ(level(0).notice_text, "„a.txt“ liegt im Papierkorb");
    EXPECT_EQ(level(0).notice_action, NoticeAction::none) << "a timed notice";
    EXPECT_TRUE(undo().steps().empty());
    undo().record_with_notice(0, "„a.txt“ liegt im Papierkorb", {{"/x/a.txt", "/t/files/a.txt"}});
    EXPECT_EQ(offer(), "„a.txt“ liegt im Papierkorb · Rückgängig (Strg+Z)");
}

// The settings window switches the language while the menu shows an offer.
TEST_F(UndoListTest, OfferFollowsTheLanguage) {
    const StepWording in_trash = [] { return tr(ui_context(), txt::in_trash, {QStringLiteral("a.txt")}).toStdString(); };
    undo().push_step(0, "fixed", FileStep{});
    undo().record_with_notice(0, in_trash, {{"/x/a.txt", "/t/files/a.txt"}});
    EXPECT_EQ(offer(), "„a.txt“ liegt im Papierkorb · Rückgängig (Strg+Z)");
    set_ui_language("en");
    EXPECT_EQ(offer(), "“a.txt” is in the trash · Undo (Ctrl+Z)");
    EXPECT_EQ(undo().steps().front().description, "fixed") << "a step without wording keeps its text";
    set_ui_language("de");
    EXPECT_EQ(undo().steps().back().description, "„a.txt“ liegt im Papierkorb · Rückgängig");
    EXPECT_EQ(offer(), "„a.txt“ liegt im Papierkorb · Rückgängig (Strg+Z)");
}

TEST_F(UndoListTest, HeaderFooterStepRestoresTheEarlierSettings) {
    auto before = std::make_shared<Config>(default_config());
    before->show_search_bar = false;
    std::optional<bool> restored;
    QObject::connect(&app().menu, &Menus::header_footer_restore_requested, &app().menu,
                     [&](std::shared_ptr<const Config> config) { restored = config->show_search_bar; });
    undo().push_step(0, "hidden", HeaderFooterStep{before});
    undo().undo_last(0);
    EXPECT_EQ(restored, false);
}

// The notice's button undoes as Ctrl+Z does.
TEST_F(UndoListTest, TheOffersButtonUndoesTheNewestStep) {
    undo().push_step(0, "first", FileStep{});
    undo().push_step(0, "second", FileStep{});
    app().run.test_mode = true;  // file steps are undone at once
    menu().notices().run_notice_action(0);
    EXPECT_EQ(undo().steps().size(), 1u);
    EXPECT_EQ(offer(), "first (Strg+Z)");
}

// Ctrl+Z acts on the level that has the keys, which need not be the one showing the offer.
TEST_F(UndoListTest, TheOfferStandsOnOneLevelOnly) {
    test::open_test_level(app(), root_ / "a", test::menu_listing(root_ / "a", {"x.txt"}));
    const auto undo_offer = [&](std::size_t index) {
        return level(index).notice_action == NoticeAction::undo ? level(index).notice_text : std::string();
    };
    app().run.test_mode = true;  // file steps are undone at once
    undo().push_step(0, "first", FileStep{});
    undo().push_step(1, "second", FileStep{});
    EXPECT_EQ(undo_offer(0), "") << "the older offer names a step that is no longer the newest";
    EXPECT_EQ(undo_offer(1), "second (Strg+Z)");

    undo().undo_last(0);
    EXPECT_EQ(undo_offer(0), "first (Strg+Z)");
    EXPECT_EQ(undo_offer(1), "") << "its button would undo the first step";
    undo().undo_last(0);
    EXPECT_EQ(undo_offer(0), "");

    // Any other notice of a level stays.
    menu().notices().set_level_notice(1, "Marke", NoticeAction::none, 0);
    undo().push_step(0, "third", FileStep{});
    EXPECT_EQ(level(1).notice_text, "Marke");
}

TEST_F(UndoListTest, FileStepsAreUndoneOnTheUndoThreadAndReportedOnTheUiThread) {
    test::write_file(root_ / "b.txt", "x");
    undo().push_step(0, "renamed", FileStep{FileStepSort::renamed, {{root_ / "a.txt", root_ / "b.txt"}}});
    ASSERT_EQ(offer(), "renamed (Strg+Z)");
    undo().undo_last(0);
    EXPECT_TRUE(undo().steps().empty());
    EXPECT_EQ(offer(), "renamed (Strg+Z)") << "the result comes later";
    ASSERT_TRUE(spin_until([&] { return offer().empty(); }));
    EXPECT_TRUE(fs::exists(root_ / "a.txt"));
    EXPECT_FALSE(fs::exists(root_ / "b.txt"));

    // A name taken since: nothing is touched, the level says so; the step is gone all the same.
    test::write_file(root_ / "c.txt", "x");
    undo().push_step(0, "renamed", FileStep{FileStepSort::renamed, {{root_ / "a.txt", root_ / "c.txt"}}});
    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return level(0).notice_text == "Inzwischen geändert, nicht zurückgenommen"; }));
    EXPECT_TRUE(undo().steps().empty());
    EXPECT_TRUE(fs::exists(root_ / "c.txt"));
}

// An older step's undo relies on the newer ones' undos being done.
TEST_F(UndoListTest, AFurtherUndoWaitsForTheRunningOneAndIsDroppedWhenThatFails) {
    test::write_file(root_ / "c.txt", "x");
    undo().push_step(0, "first", FileStep{FileStepSort::renamed, {{root_ / "a.txt", root_ / "b.txt"}}});
    undo().push_step(0, "second", FileStep{FileStepSort::renamed, {{root_ / "b.txt", root_ / "c.txt"}}});
    undo().undo_last(0);
    undo().undo_last(0);
    EXPECT_EQ(undo().steps().size(), 1u) << "the first step is taken only once the second is back";
    ASSERT_TRUE(spin_until([&] { return fs::exists(root_ / "a.txt"); }));
    EXPECT_TRUE(undo().steps().empty());
    EXPECT_FALSE(fs::exists(root_ / "b.txt"));
    EXPECT_FALSE(fs::exists(root_ / "c.txt"));

    // The newer undo refused (its entry is gone): the older step stays for a later Ctrl+Z.
    undo().push_step(0, "first", FileStep{FileStepSort::renamed, {{root_ / "x.txt", root_ / "a.txt"}}});
    undo().push_step(0, "second", FileStep{FileStepSort::renamed, {{root_ / "y.txt", root_ / "gone.txt"}}});
    undo().undo_last(0);
    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return level(0).notice_text == "Inzwischen geändert, nicht zurückgenommen"; }));
    ASSERT_EQ(undo().steps().size(), 1u);
    EXPECT_EQ(undo().steps().back().description, "first");
    EXPECT_TRUE(fs::exists(root_ / "a.txt"));
}

// The step of a file action still running is the newest one to the user.
TEST_F(UndoListTest, AnUndoDuringAFileActionWaitsForItsStepAndIsDroppedWithoutOne) {
    undo().push_step(0, "renamed", FileStep{FileStepSort::renamed, {{root_ / "a.txt", root_ / "b.txt"}}});
    undo().file_action_started();
    undo().undo_last(0);
    EXPECT_EQ(undo().steps().size(), 1u) << "the rename is not undone while the action runs";
    undo().push_step(0, "order", ManualOrderStep{root_, std::nullopt});
    undo().file_action_ended();
    ASSERT_EQ(undo().steps().size(), 1u);
    EXPECT_EQ(undo().steps().back().description, "renamed");

    // The action added nothing: the press was meant for it, and the rename stays on offer.
    undo().file_action_started();
    undo().undo_last(0);
    undo().file_action_ended();
    ASSERT_EQ(undo().steps().size(), 1u);
    EXPECT_EQ(offer(), "renamed (Strg+Z)");
}

}  // namespace
}  // namespace kvn
