/*
 * Checks how reading threads publish the step and path they are busy with, so that another thread
 * can report them. A StepBoard holds the markers: the owner uses entry 0, and helpers claim
 * further ones for as long as their HelperStepMarker lives. mark_read_step writes to the calling
 * thread's marker, so tests that install one on the main thread take it away again at the end.
 */
#include "read/step_marker.h"

#include "read/read_step.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace kvn {
namespace {

namespace fs = std::filesystem;

TEST(StepMarker, WithoutAMarkerNothingIsPublished) {
    // Clears a marker that an earlier test may have left on this thread.
    take_step_marker();
    mark_read_step(ReadStep::metadata, "/home/u/x");
    EXPECT_EQ(current_step_board(), nullptr);
}

TEST(StepMarker, OwnerPublishesStepsAndReusesThePathBuffer) {
    auto board = std::make_shared<StepBoard>();
    install_owner_marker(board);
    EXPECT_EQ(current_step_board(), board);
    mark_read_step(ReadStep::metadata, "/home/u/menu/a-rather-long-item-name.txt");
    // Remembers the address of the characters. The first path is the longest, so later ones fit
    // without a new allocation and the address must stay the same.
    const char* buffer = board->markers[0]->path.data();
    mark_read_step(ReadStep::desktop_entry, "/home/u/menu/a-rather-long-item-name.txt");
    mark_read_step(ReadStep::own_icon, "/home/u/menu/short");
    EXPECT_EQ(board->markers[0]->path.data(), buffer) << "a shorter path goes into the same buffer";
    auto seen = snapshot_marker(*board->markers[0]);
    ASSERT_TRUE(seen.path);
    EXPECT_EQ(*seen.path, fs::path("/home/u/menu/short"));
    EXPECT_EQ(seen.step, "own_icon");
    // Compares addresses, not letters.
    EXPECT_EQ(seen.step.data(), read_step_name(ReadStep::own_icon).data()) << "the static text, not a copy";

    take_step_marker();
    mark_read_step(ReadStep::read_dir, "/elsewhere");
    EXPECT_EQ(*snapshot_marker(*board->markers[0]).path, fs::path("/home/u/menu/short"))
        << "the owner's marker keeps its last contents";
}

TEST(StepMarker, HelpersClaimFreeMarkersFromEntryOneAndFreeThemAtTheEnd) {
    auto board = std::make_shared<StepBoard>();
    install_owner_marker(board);
    mark_read_step(ReadStep::read_dir, "/big/folder");
    // working holds the main thread until both helpers have marked their item. done keeps them
    // alive meanwhile, since a helper that ended would free its marker before the snapshot.
    std::latch working(2), done(1);
    std::vector<std::thread> helpers;
    for (int i = 0; i < 2; ++i) {
        helpers.emplace_back([&, i] {
            HelperStepMarker marker(board, "/big/folder");
            mark_read_step(ReadStep::metadata, "/big/folder/item" + std::to_string(i));
            working.count_down();
            done.wait();
        });
    }
    working.wait();
    auto all = snapshot_board(*board);
    ASSERT_EQ(all.size(), 3u);
    // Which helper gets which entry is up to the scheduler, so the item names are not compared.
    for (std::size_t i = 1; i < 3; ++i) {
        ASSERT_TRUE(all[i].path);
        EXPECT_EQ(all[i].step, "metadata");
    }
    auto report = step_to_report(*board);
    ASSERT_TRUE(report && report->path);
    EXPECT_EQ(report->step, "metadata") << "a helper's single item says more than the folder";
    done.count_down();
    for (auto& t : helpers) t.join();

    all = snapshot_board(*board);
    EXPECT_FALSE(all[1].path);
    EXPECT_FALSE(all[2].path);
    // With no helper at work, the report falls back to the owner's step on the whole folder.
    EXPECT_EQ(step_to_report(*board)->step, "read_dir");

    // A later helper reuses a free marker instead of adding one.
    std::thread([&] { HelperStepMarker marker(board, "/big/folder"); }).join();
    // Still the owner and two helper entries; a new one would make it four.
    EXPECT_EQ(snapshot_board(*board).size(), 3u);
    take_step_marker();
}

// Folder and name are joined with exactly one slash, also after "/home/u/menu/" and "/". An empty
// name stands for the folder itself.
TEST(StepMarker, ReadStepsNameTheItemInTheFolder) {
    auto board = std::make_shared<StepBoard>();
    install_owner_marker(board);
    struct Case {
        ReadStep step;
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {ReadStep::read_dir, "/home/u/menu", "", "/home/u/menu"},
        {ReadStep::metadata, "/home/u/menu", "a.txt", "/home/u/menu/a.txt"},
        {ReadStep::desktop_entry, "/home/u/menu/", "b.desktop", "/home/u/menu/b.desktop"},
        {ReadStep::metadata, "/", "etc", "/etc"},
    };
    for (const auto& c : cases) {
        mark_read_step(c.step, c.folder, c.name);
        auto seen = snapshot_marker(*board->markers[0]);
        ASSERT_TRUE(seen.path);
        EXPECT_EQ(seen.path->string(), c.path);
        EXPECT_EQ(seen.step, read_step_name(c.step));
    }
    mark_read_step(ReadStep::metadata, "/home/u/menu", "a-longer-name.txt");
    const char* buffer = board->markers[0]->path.data();
    mark_read_step(ReadStep::own_icon, "/home/u/menu", "a-longer-name.txt");
    mark_read_step(ReadStep::metadata, "/home/u/menu", "c.txt");
    // Joining the path from two parts must reuse the buffer as well.
    EXPECT_EQ(board->markers[0]->path.data(), buffer);
    EXPECT_EQ(snapshot_marker(*board->markers[0]).path->string(), "/home/u/menu/c.txt");
    take_step_marker();
}

TEST(StepMarker, HelperWithoutBoardDoesNothing) {
    // Runs on a new thread, which has no marker from another test.
    std::thread([] {
        HelperStepMarker marker(nullptr, "/x");
        mark_read_step(ReadStep::metadata, "/x/y");
        EXPECT_EQ(current_step_board(), nullptr);
    }).join();
    // A board without markers has nothing to report.
    EXPECT_FALSE(step_to_report(StepBoard{}));
}

}  // namespace
}  // namespace kvn
