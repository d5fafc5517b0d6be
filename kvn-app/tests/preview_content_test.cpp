// What the preview reads of a path, and how its worker behaves against slow, stale and dead
// paths.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "fuse_drive.h"
#include "own_process_support.h"
#include "base/qt_main_thread.h"
#include "log/timing.h"
#include "preview_window/content_worker.h"
#include "preview_window/preview_control.h"
#include "preview_host_fake.h"
#include "probe/probe_registry.h"
#include "run/run_state.h"
#include "test_support.h"
#include "zip_test_archive.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;
using namespace std::chrono_literals;

// The counter and the expected generation are both 1, so the work never counts as stale. Each call
// makes flags of its own, so one test cannot stop another's work.
ContentHandles fresh_handles() {
    auto counter = std::make_shared<std::atomic<std::uint64_t>>(1);
    return ContentHandles{GenerationCheck{counter, 1}, std::make_shared<std::atomic<bool>>(false), nullptr,
                          std::make_shared<std::atomic<bool>>(false), nullptr};
}

// Builds the content directly on the test's thread, with no worker, time limit or window involved.
PreviewContent content_of(const fs::path& path) {
    return build_preview_content(path, fresh_handles(), ContentSizes{64, 64, 64, 32}, KnownModified{}, false, "de");
}

// Supplies what the worker needs to hand results back: a Qt application whose events the test
// processes itself, and a poster that brings calls onto this thread. Results therefore arrive only
// while a test spins, or inside the call that started the work.
class PreviewWorker : public testing::Test {
protected:
    void SetUp() override {
        // With a window system the preview waits for its window; these follow the worker alone.
        if (test::ran_in_own_process()) GTEST_SKIP() << "ran in a process of its own";
        // A process may hold only one application object. If another test left one, it is used and
        // qt_ stays null, so TearDown does not destroy what this fixture did not make.
        if (!QCoreApplication::instance()) qt_ = std::make_unique<QCoreApplication>(argc_, argv_);
        install_qt_main_thread_poster(&context_);
    }
    // GoogleTest runs this after a skipped SetUp too. The poster goes first, so that nothing is
    // posted through it to an application already destroyed; resetting a null qt_ does nothing.
    void TearDown() override {
        uninstall_qt_main_thread_poster();
        qt_.reset();
    }
    // The condition is tested before the deadline and before any event is processed, so one that
    // already holds passes at once. After the limit the result is false, and the caller's check
    // fails instead of the test hanging.
    template <class F>
    bool spin_until(F&& done, std::chrono::seconds limit = 30s) {
        // A timer event every 10 ms keeps the loop turning when the condition changes on another
        // thread without a Qt event.
        QTimer wake;
        wake.start(10);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }

    // QCoreApplication keeps references to argc and argv, so they must outlive it. They are
    // declared before qt_ and therefore destroyed after it.
    int argc_ = 1;
    // Room for 13 letters and the closing zero, in a writable array because argv points to
    // non-const characters.
    char name_[14] = "kvn_app_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> qt_;
    QObject context_;
    TempDir dir_{"kvn-preview"};
};

TEST(PreviewContent, ExtensionsAndKinds) {
    struct Case {
        const char* name;
        std::string bytes;
        PreviewKind kind;
        bool has_text;
    };
    TempDir dir("kvn-preview");
    // The name is matched without regard to case. A PDF signature decides for data.bin but not for
    // report.docx, whose extension already says otherwise. The string in zero.txt is given its
    // length of 20, since a constructor without one would stop at the first zero byte; the file
    // keeps its kind, but shows no text.
    const std::vector<Case> cases = {
        {"notes.TXT", "eins\nzwei\n", PreviewKind::Text, true},
        {".bashrc", "export A=1\n", PreviewKind::Text, true},
        {"data.bin", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", PreviewKind::Pdf, false},
        {"report.docx", "%PDF-1.7\n", PreviewKind::Other, false},
        {"zero.txt", std::string("Kopf\0\0\0\0\0\0\0\x01\x02\xff\0\0\0Ende", 20), PreviewKind::Text, false},
    };
    for (const Case& c : cases) {
        write_file(dir / c.name, c.bytes);
        const PreviewContent content = content_of(dir / c.name);
        EXPECT_EQ(content.kind, c.kind) << c.name;
        EXPECT_EQ(content.text.has_value(), c.has_text) << c.name;
        EXPECT_EQ(content.notice, PreviewNotice::None) << c.name;
        // The renderer that is asked for a document's pages has none to give.
        EXPECT_FALSE(content.pdf_pages.has_value()) << c.name;
    }
    EXPECT_EQ(preview_extension("/x/notes.TXT"), "txt");
    // A leading dot starts a hidden file's name, not an extension, so .bashrc has none. It is
    // still shown as text above, which therefore cannot rest on the extension alone.
    EXPECT_EQ(preview_extension("/x/.bashrc"), "");
    EXPECT_EQ(preview_extension("/x/Makefile"), "");
    EXPECT_EQ(preview_extension("/x/.."), "");
}

// Each file is small and stands for one rule: the line limits, the view chosen by extension, or a
// file whose content does not bear out its extension.
TEST(PreviewContent, TextModesAndLimits) {
    TempDir dir("kvn-preview");
    const std::string long_line(20000, 'x');
    write_file(dir / "a.txt", long_line + "\n");
    write_file(dir / "a.rs", long_line + "\n");
    write_file(dir / "empty.txt", "");
    write_file(dir / "t.csv", "a,b\n1,2\n");
    write_file(dir / "blank.md", "\n\n\n");
    write_file(dir / "head.md", "# Titel\n\nText\n");
    write_file(dir / "plain.eml", "nur Text ohne Kopf\n");
    write_file(dir / "big.txt", std::string(3 * 1048576, 'a'));

    const auto plain = content_of(dir / "a.txt");
    ASSERT_TRUE(plain.text);
    EXPECT_EQ(plain.text->mode, TextMode::Plain);
    // Cut to the limit, and the ellipsis that says so.
    EXPECT_EQ(plain.text->longest_line, preview_plain_text_columns + 1);
    const auto code = content_of(dir / "a.rs");
    ASSERT_TRUE(code.text);
    EXPECT_EQ(code.text->mode, TextMode::Code);
    EXPECT_EQ(code.text->longest_line, preview_code_text_columns + 1);

    const auto empty = content_of(dir / "empty.txt");
    ASSERT_TRUE(empty.text);
    // An empty file still has a text, one with no lines. A Markdown file of nothing but blank
    // lines, further down, has no text at all.
    EXPECT_TRUE(empty.text->text_lines.empty());
    EXPECT_FALSE(empty.text->head_cut);

    EXPECT_EQ(content_of(dir / "t.csv").text->mode, TextMode::Table);
    EXPECT_FALSE(content_of(dir / "blank.md").text);
    // The marker # makes the line a heading, which shows as a bold first line.
    const auto markdown = content_of(dir / "head.md");
    ASSERT_TRUE(markdown.text);
    EXPECT_EQ(markdown.text->mode, TextMode::Rich);
    ASSERT_FALSE(markdown.text->rich_lines.empty());
    EXPECT_TRUE(markdown.text->rich_lines[0].bold);
    const auto not_mail = content_of(dir / "plain.eml");
    ASSERT_TRUE(not_mail.text);
    // Without header lines the file is no mail, so it is shown as its raw text and no mail details
    // are filled in.
    EXPECT_EQ(not_mail.text->mode, TextMode::Code);
    EXPECT_FALSE(not_mail.mail);

    const auto big = content_of(dir / "big.txt");
    ASSERT_TRUE(big.text);
    EXPECT_TRUE(big.text->head_cut);
    // Only the first preview_read_limit bytes are read, and head_cut says so. The size below is
    // still that of the whole file, 3 × 1048576 bytes.
    EXPECT_EQ(big.text->copy_text.size(), preview_read_limit);
    EXPECT_EQ(big.size, 3u * 1048576);
}

// A heading is styled on its own: what would start a block there is escaped, the rest stays.
TEST(PreviewContent, AHeadingStartsNoBlockOfItsOwn) {
    TempDir dir("kvn-preview");
    // Without its #, each of the first seven headings would start a block: a list, a quotation, a
    // rule, a link definition or a code fence. The last four would not: ** is emphasis, 1.5 has no
    // space after its dot, (x) makes an ordinary link, and the lone star stands at the end.
    write_file(dir / "heads.md",
               "# * Hinweis\n# 1. Einleitung\n# 12) Punkt\n# > Zitat\n# ***\n# [a]: b\n# ~~~ c\n"
               "# **Wichtig** Satz\n# 1.5 Version\n# [Seite](x)\n# Stern *\n");
    const auto content = content_of(dir / "heads.md");
    ASSERT_TRUE(content.text);
    std::vector<std::string> texts;
    for (const PreviewLine& line : content.text->rich_lines) texts.push_back(line.text);
    // One backslash before the deciding character is enough: *** becomes \*** and 1. becomes 1\.,
    // the number itself staying as written.
    EXPECT_EQ(texts, (std::vector<std::string>{"\\* Hinweis", "1\\. Einleitung", "12\\) Punkt", "\\> Zitat", "\\***",
                                               "\\[a]: b", "\\~~~ c", "**Wichtig** Satz", "1.5 Version", "[Seite](x)",
                                               "Stern *"}));
}

TEST(PreviewContent, FoldersLinksAndMissingPaths) {
    TempDir dir("kvn-preview");
    // A folder with a picture's extension: being a folder must win over what the name suggests.
    fs::create_directories(dir / "photos.jpg" / "inner");
    write_file(dir / "photos.jpg" / "a", "1");
    write_file(dir / "photos.jpg" / ".hidden", "1");
    const auto folder = content_of(dir / "photos.jpg");
    EXPECT_EQ(folder.kind, PreviewKind::Folder);
    // The direct entries: inner, a and the hidden file. Hidden ones count, and a subfolder counts
    // as one whatever it holds.
    EXPECT_EQ(folder.entry_count, 3u);
    EXPECT_TRUE(folder.entry_count_complete);
    EXPECT_FALSE(folder.size);

    fs::create_symlink("gone.txt", dir / "dangling.txt");
    // The link itself exists, so the notice is TargetUnreachable and not Gone. The target is
    // reported as it was written, relative, and the kind still comes from the link's own name.
    const auto dangling = content_of(dir / "dangling.txt");
    EXPECT_EQ(dangling.notice, PreviewNotice::TargetUnreachable);
    EXPECT_EQ(dangling.link_target, "gone.txt");
    EXPECT_EQ(dangling.kind, PreviewKind::Text);

    EXPECT_EQ(content_of(dir / "missing.txt").notice, PreviewNotice::Gone);

    // A desktop entry of type Link is treated like a link: its URL is followed, and a missing
    // target gets the same notice as a dangling symlink.
    write_file(dir / "gone.desktop", "[Desktop Entry]\nType=Link\nURL=file://" + (dir / "nowhere.txt").string() + "\n");
    EXPECT_EQ(content_of(dir / "gone.desktop").notice, PreviewNotice::TargetUnreachable);

    write_file(dir / "target.txt", "Ziel\n");
    write_file(dir / "to.desktop", "[Desktop Entry]\nType=Link\nURL=file://" + (dir / "target.txt").string() + "\n");
    const ContentResult followed =
        preview_content_worker(dir / "to.desktop", fresh_handles(), ContentSizes{}, KnownModified{}, false);
    // The content is that of the target, while followed_target records where it came from.
    ASSERT_TRUE(followed.content.followed_target);
    EXPECT_EQ(*followed.content.followed_target, dir / "target.txt");
    ASSERT_TRUE(followed.content.text);
    EXPECT_EQ(followed.content.text->text_lines, std::vector<std::string>{"Ziel"});
}

TEST(PreviewContent, ADrawingRefusedAsItIsReadIsNoPictureOfItsOwn) {
    TempDir dir("kvn-preview");
    // The drawing is well formed but refers to a picture outside itself, and that reference is why
    // it is refused.
    write_file(dir / "outside.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                                    R"(width="48" height="48"><image xlink:href="/elsewhere.png" width="48" height="48"/></svg>)");
    const ContentResult result =
        preview_content_worker(dir / "outside.svg", fresh_handles(), ContentSizes{}, KnownModified{}, false);
    // Its icon takes its place, not a picture the window would keep as the file's own.
    EXPECT_FALSE(result.content.picture_resolved);
    EXPECT_FALSE(result.picture.own);
    EXPECT_FALSE(result.picture.pixel_size);
}

TEST(PreviewContent, ProgramsAndTheSignerLimit) {
    TempDir dir("kvn-preview");
    // resize_file only sets the length, so the 300 MiB need not be written out. The limit for
    // asking about a signer lies somewhere between the two sizes.
    for (const auto& [name, size] : {std::pair{"small.exe", 10 * 1048576}, std::pair{"large.exe", 300 * 1048576}}) {
        write_file(dir / name, "MZ");
        fs::resize_file(dir / name, static_cast<std::uintmax_t>(size));
    }
    EXPECT_TRUE(content_of(dir / "small.exe").signer_request);
    EXPECT_FALSE(content_of(dir / "large.exe").signer_request);
}

// The paths below continue through the archive file, as in a.zip/docs/readme.txt. No file system
// can open such a path, so the worker has to find where the archive ends and the member begins.
TEST(PreviewContent, ArchiveMembersAreUnpackedIntoThePrivateFolder) {
    TempDir dir("kvn-preview");
    TempDir tmp("kvn-preview-tmp");
    // Set before the first member is unpacked, so that temporary files go into a folder that
    // belongs to this test.
    test::ScopedEnv tmp_env("TMPDIR", tmp.path().string());
    test::TestArchive archive;
    archive.members = {test::stored_member("docs/readme.txt", "hallo\n"), test::folder_member("docs/sub/"),
                       test::stored_member("docs/sub/x.txt", "x")};
    write_file(dir / "a.zip", archive.build());

    const auto member =
        preview_content_worker(dir / "a.zip" / "docs" / "readme.txt", fresh_handles(), {}, KnownModified{}, false);
    EXPECT_TRUE(member.content.in_archive);
    ASSERT_TRUE(member.content.unpacked_path);
    // Unpacking must leave the user's folder alone: the copy lies outside the folder that holds
    // the archive.
    EXPECT_FALSE(member.content.unpacked_path->string().starts_with(dir.path().string()));
    ASSERT_TRUE(member.content.text);
    EXPECT_EQ(member.content.text->text_lines, std::vector<std::string>{"hallo"});

    const auto folder = preview_content_worker(dir / "a.zip" / "docs" / "sub", fresh_handles(), {}, KnownModified{}, false);
    EXPECT_EQ(folder.content.kind, PreviewKind::Folder);
    // Only x.txt lies directly in docs/sub; the entry for the folder itself is not counted.
    EXPECT_EQ(folder.content.entry_count, 1u);

    const auto missing = preview_content_worker(dir / "a.zip" / "nope.txt", fresh_handles(), {}, KnownModified{}, false);
    EXPECT_EQ(missing.content.notice, PreviewNotice::Gone);

    // The archive itself is no member of itself: it shows its listing.
    const auto whole = preview_content_worker(dir / "a.zip", fresh_handles(), {}, KnownModified{}, false);
    EXPECT_EQ(whole.content.notice, PreviewNotice::None);
    EXPECT_FALSE(whole.content.in_archive);
    EXPECT_EQ(whole.content.archive.state, ArchiveState::Complete);
    // The two files and the folder entry each have a row.
    EXPECT_EQ(whole.content.archive.rows.size(), 3u);
}

// A worker whose results are counted, with short timers.
struct CountingWorker {
    // Counts what the worker reports.
    struct Counts final : PreviewContentSink {
        std::vector<ContentResult> results;
        int loading = 0;
        int no_access_count = 0;
        int target_silent_count = 0;

        // The generation is ignored: the tests count what the worker chooses to deliver, and stale
        // results must be held back before they get here.
        void content_arrived(std::uint64_t, ContentResult result) override { results.push_back(std::move(result)); }
        void loading_visible() override { ++loading; }
        void no_access() override { ++no_access_count; }
        void target_silent() override { ++target_silent_count; }
        // True until the first result and never again, since the list is not emptied between
        // requests.
        bool still_loading() const override { return results.empty(); }
    };

    // Members are built in this order and destroyed in reverse. The worker uses the counter and
    // reports to counts, so it comes last and is gone before either of them.
    std::shared_ptr<std::atomic<std::uint64_t>> generation = std::make_shared<std::atomic<std::uint64_t>>(0);
    Counts counts;
    // Short names for the fields inside counts, so that a test reads counting.results; they are
    // references, not copies.
    std::vector<ContentResult>& results = counts.results;
    int& loading = counts.loading;
    int& no_access = counts.no_access_count;
    int& target_silent = counts.target_silent_count;
    PreviewContentWorker worker;

    explicit CountingWorker(std::shared_ptr<ProbeRegistry> registry, ContentTimings timings = {})
        : worker(generation, std::move(registry), counts, timings) {}
};

TEST_F(PreviewWorker, AFastFileIsAppliedBeforeTheStartReturns) {
    write_file(dir_ / "a.txt", "eins\n");
    CountingWorker counting(nullptr);
    // Without a limit, as in test mode: a loaded machine may take longer than 4 ms.
    counting.worker.start(dir_ / "a.txt", {}, KnownModified{}, false, true);
    // No event has been processed since start, so the result can only have been delivered inside
    // that call.
    ASSERT_EQ(counting.results.size(), 1u);
    EXPECT_EQ(counting.results[0].path, dir_ / "a.txt");
    EXPECT_TRUE(spin_until([&] { return counting.loading == 1; }));
    // Waits until the worker has nothing under way before counting goes out of scope.
    EXPECT_TRUE(spin_until([&] { return counting.worker.busy_paths() == 0; }));
}

TEST_F(PreviewWorker, OnlyTheLastOfManyQuickRequestsIsApplied) {
    RunState run;
    PreviewTimings timings;
    // The window is not released during the test, so all the requests meet the same open preview.
    timings.release = 1h;
    // Long enough that every request after the first counts as quick on a loaded machine too,
    // where making the window can take longer than the usual delay.
    timings.content_delay = 3s;
    test::FakePreviewHost host;
    PreviewControl control(run, host, nullptr, nullptr, timings);
    std::vector<fs::path> paths;
    for (int i = 0; i < 100; ++i) {
        paths.push_back(dir_ / ("f" + std::to_string(i) + ".txt"));
        write_file(paths.back(), "Zeile " + std::to_string(i) + "\n");
    }
    control.show_preview(0, paths[0]);
    // The first request has to be in before the burst starts; otherwise it could be replaced by a
    // later one and the counts below would mean something else.
    ASSERT_TRUE(spin_until([&] { return control.applied_results() == 1; }));
    for (std::size_t i = 1; i < paths.size(); ++i) control.show_preview(0, paths[i]);
    // At least two results and no busy path: the final request is in, and no reader is still
    // running that could add another.
    ASSERT_TRUE(spin_until([&] { return control.applied_results() >= 2 && control.worker().busy_paths() == 0; }));
    // Whatever was still under way settles; nothing else arrives.
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(300);
    // The answer is not checked, because passing the time is the whole purpose.
    spin_until([&] { return !settle.isActive(); });
    // One result for the first file and one for f99; the 98 requests in between leave no result.
    EXPECT_EQ(control.applied_results(), 2u);
    EXPECT_EQ(control.last_applied_path(), paths.back());
    ASSERT_NE(control.model(), nullptr);
    EXPECT_EQ(control.model()->text_rows(), QStringList{QStringLiteral("Zeile 99")});
    EXPECT_EQ(control.model()->notice_index(), 0);
}

// A preview that shows its content at once and keeps its window, for the entries the menus
// list again.
struct ListedPreview {
    RunState run;
    // A lambda fills the timings because they must be complete before control, declared further
    // down, is built from them.
    PreviewTimings timings = [] {
        PreviewTimings quick;
        quick.release = 1h;
        quick.content_delay = 1ms;
        return quick;
    }();
    test::FakePreviewHost host;
    // Declared last, so it is destroyed while the run state and the host it was given still exist.
    PreviewControl control{run, host, nullptr, nullptr, timings};
};

FileTime modified_time(const fs::path& file) {
    struct stat info {};
    // An EXPECT, since an ASSERT returns without a value and does not compile in a function that
    // returns one.
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return FileTime{info.st_mtim.tv_sec, static_cast<std::uint32_t>(info.st_mtim.tv_nsec)};
}

TEST_F(PreviewWorker, ARewrittenFileIsReadAgainOnlyWhenItsTimeChanged) {
    ListedPreview preview;
    PreviewControl& control = preview.control;
    const fs::path file = dir_ / "a.txt";
    write_file(file, "eins\n");
    // Long written: its time tells every change.
    const struct timespec long_ago[2] = {{0, UTIME_OMIT}, {1'000'000, 0}};
    // UTIME_OMIT leaves the access time as it is; only the modification time is set, to a moment
    // long past.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), long_ago, 0), 0);
    const auto listed_time = [&] { return modified_time(file); };
    control.show_preview(0, file);
    ASSERT_TRUE(spin_until([&] { return control.applied_results() == 1; }));
    // Listed as read, with no time known, or under another path: nothing is read again.
    control.entry_listed(file, listed_time());
    // An unknown time says nothing about a change, so it must not count as a different one.
    control.entry_listed(file, FileTime{});
    control.entry_listed(dir_ / "b.txt", FileTime{1, 0});
    write_file(file, "zwei\n");
    const struct timespec later[2] = {{0, UTIME_OMIT}, {1'000'005, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
    // The time is now five seconds later than the one the content was read with, which is the only
    // reason to read again.
    control.entry_listed(file, listed_time());
    ASSERT_TRUE(spin_until([&] { return control.applied_results() >= 2 && control.worker().busy_paths() == 0; }));
    // Exactly two, so the three listings before the rewrite brought no result of their own.
    EXPECT_EQ(control.applied_results(), 2u);
    EXPECT_EQ(control.model()->text_rows(), QStringList{QStringLiteral("zwei")});
    // The new time is the one shown now.
    control.entry_listed(file, listed_time());
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(200);
    spin_until([&] { return !settle.isActive(); });
    // After the second read its time is the one to compare with. If the first time had been kept,
    // this listing would have caused a third read.
    EXPECT_EQ(control.applied_results(), 2u);
}

TEST_F(PreviewWorker, ATextReadJustAfterAChangeIsReadAgainUnderTheSameTime) {
    ListedPreview preview;
    PreviewControl& control = preview.control;
    const fs::path file = dir_ / "a.txt";
    // The file is read moments after it was written. A time that fresh cannot vouch for the
    // content, as another write may still get the same one.
    write_file(file, "");
    control.show_preview(0, file);
    ASSERT_TRUE(spin_until([&] { return control.applied_results() == 1; }));
    const FileTime emptied = modified_time(file);
    // Written within the clock step its time was taken in: the time stays.
    write_file(file, "eins\n");
    // Puts back the exact time of the empty file, nanoseconds included, so that the time alone
    // shows no difference.
    const struct timespec same[2] = {{0, UTIME_OMIT}, {emptied.seconds, static_cast<long>(emptied.nanos)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), same, 0), 0);
    control.entry_listed(file, emptied);
    // Waits for the text itself; the number of reads does not matter here.
    ASSERT_TRUE(spin_until([&] { return control.model()->text_rows() == QStringList{QStringLiteral("eins")}; }));
}

TEST_F(PreviewWorker, AListingWhileTheFileIsReadAgainIsLookedAtOnceItIsIn) {
    ListedPreview preview;
    PreviewControl& control = preview.control;
    const fs::path file = dir_ / "a.txt";
    // Writes and then sets the time, in that order, because writing would replace a time set
    // before. The ASSERT leaves only this lambda, not the test.
    const auto rewrite = [&](const std::string& content, std::int64_t seconds) {
        write_file(file, content);
        const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    rewrite("eins\n", 1'000'000);
    control.show_preview(0, file);
    ASSERT_TRUE(spin_until([&] { return control.applied_results() == 1; }));
    rewrite("zwei\n", 1'000'001);
    control.entry_listed(file, modified_time(file));
    // Listed again before that read is in, under a time it does not come with: it is read once more.
    control.entry_listed(file, FileTime{1'000'002, 0});
    // Three results: the first showing, the read for the rewrite, and the one for the listing that
    // came in meanwhile.
    ASSERT_TRUE(spin_until([&] { return control.applied_results() >= 3 && control.worker().busy_paths() == 0; }));
    EXPECT_EQ(control.model()->text_rows(), QStringList{QStringLiteral("zwei")});
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(200);
    spin_until([&] { return !settle.isActive(); });
    // The file's own time is 1'000'001 and the listing said 1'000'002, so the two never agree. One
    // further read settles it all the same; reading until they match would go on without end.
    EXPECT_EQ(control.applied_results(), 3u);
}

TEST_F(PreviewWorker, AFileReadAgainKeepsNothingOfWhatItWas) {
    ListedPreview preview;
    PreviewControl& control = preview.control;
    const fs::path file = dir_ / "a.txt";
    // Counted up before each use, so the writes carry the times 1'000'001, 1'000'002 and so on.
    std::int64_t seconds = 0;
    const auto rewrite = [&](const std::string& content) {
        write_file(file, content);
        // A time of its own at each write, as a clock of coarse steps would not give.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000 + ++seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    // Lists the file under its present time and waits for the given total of results, so each call
    // has to name one more than the last.
    const auto read_again = [&](std::uint64_t results) {
        control.entry_listed(file, modified_time(file));
        return spin_until([&] { return control.applied_results() >= results && control.worker().busy_paths() == 0; });
    };
    // Longer than what the preview reads, so a note on the cut must show at first; the short
    // rewrite then has to clear it.
    rewrite(std::string(1'100'000, 'x'));
    control.show_preview(0, file);
    ASSERT_TRUE(spin_until([&] { return control.applied_results() == 1; }));
    ASSERT_FALSE(control.model()->cut_size_text().isEmpty());
    // Cut short: all of it is shown, so no note says only its start is.
    rewrite("kurz\n");
    ASSERT_TRUE(read_again(2));
    EXPECT_EQ(control.model()->text_rows(), QStringList{QStringLiteral("kurz")});
    EXPECT_TRUE(control.model()->cut_size_text().isEmpty());
    // Binary data: no text, and none of the old one left to read out.
    rewrite(std::string("\177ELF\0\0\0\0\1\0\0\0", 12));
    ASSERT_TRUE(read_again(3));
    // Every field of the text view has to be reset, since the same model goes on from one content
    // to the next.
    EXPECT_EQ(control.model()->view_mode(), 0);
    EXPECT_TRUE(control.model()->text_rows().isEmpty());
}

TEST_F(PreviewWorker, AFolderIsReadAgainWhenItsLevelTakesAnotherListing) {
    ListedPreview preview;
    PreviewControl& control = preview.control;
    const fs::path folder = dir_ / "fach";
    fs::create_directory(folder);
    write_file(folder / "eins.txt", "x");
    const auto settled = [&](std::uint64_t results) {
        return spin_until([&] { return control.applied_results() >= results && control.worker().busy_paths() == 0; });
    };
    // The number stands for the listing the folder's level shows. Only whether it changed matters,
    // not its value.
    preview.host.listings[folder] = 7;
    control.show_preview(0, folder);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(control.model()->entry_count(), 1);
    // Its time in the parent's listing stays; the level's listing is what tells the change.
    write_file(folder / "zwei.txt", "x");
    // Still listing 7, so nothing is read although a file was added. The number is then changed to
    // 8, and the next call reads the folder again.
    control.entry_listed(folder, FileTime{});
    preview.host.listings[folder] = 8;
    control.entry_listed(folder, FileTime{});
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(control.model()->entry_count(), 2);
    // The same listing once more, or none shown: nothing is read again.
    control.entry_listed(folder, FileTime{});
    // A folder with no listing shown gives nothing to compare, which is not taken for a change.
    preview.host.listings.erase(folder);
    control.entry_listed(folder, FileTime{});
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(200);
    spin_until([&] { return !settle.isActive(); });
    EXPECT_EQ(control.applied_results(), 2u);
}

TEST_F(PreviewWorker, AFileShownAsGoneIsReadAgainWhenItIsListedAgain) {
    ListedPreview preview;
    PreviewControl& control = preview.control;
    const fs::path file = dir_ / "a.txt";
    const fs::path away = dir_ / "weg.txt";
    write_file(file, "eins\n");
    // Taken before the file is moved; a rename keeps the modification time, so it is still right
    // when the file comes back.
    const FileTime time = modified_time(file);
    const int gone = static_cast<int>(PreviewNotice::Gone);
    const auto settled = [&](std::uint64_t results) {
        return spin_until([&] { return control.applied_results() >= results && control.worker().busy_paths() == 0; });
    };
    control.show_preview(0, file);
    ASSERT_TRUE(settled(1));
    // Moved away and back, as from the trash: its time is the one it was read with.
    fs::rename(file, away);
    // Nothing is assumed from the message: the path is looked at again, and that look finds the
    // file gone and brings the second result.
    control.entry_gone(file);
    ASSERT_TRUE(settled(2));
    ASSERT_EQ(control.model()->notice_index(), gone);
    fs::rename(away, file);
    // The time equals the one the text was read with, which for a file on show would mean no
    // change. Being shown as gone has to override that comparison.
    control.entry_listed(file, time);
    ASSERT_TRUE(settled(3));
    EXPECT_EQ(control.model()->notice_index(), 0);
    EXPECT_EQ(control.model()->text_rows(), QStringList{QStringLiteral("eins")});
    // Shown as gone while the menus still list it; then a new file of its name is there.
    fs::remove(file);
    control.show_preview(0, file);
    ASSERT_TRUE(settled(4));
    ASSERT_EQ(control.model()->notice_index(), gone);
    write_file(file, "zwei\n");
    // No time is known here. For a file on show that would cause no read, but for one shown as
    // gone being listed is enough.
    control.entry_listed(file, FileTime{});
    ASSERT_TRUE(settled(5));
    EXPECT_EQ(control.model()->text_rows(), QStringList{QStringLiteral("zwei")});
}

TEST_F(PreviewWorker, ClosingDropsWhatIsUnderWayAndReleasesTheWindowLater) {
    RunState run;
    run.test_mode = true;
    PreviewTimings timings;
    // Short enough to see the release, long enough for the checks between closing and releasing.
    timings.release = 200ms;
    test::FakePreviewHost host;
    PreviewControl control(run, host, nullptr, nullptr, timings);
    write_file(dir_ / "a.txt", "eins\n");
    EXPECT_FALSE(control.preview_is_open());
    // The menu looked inactive before the first preview: its window is dimmed from the start.
    control.set_inactive(true);
    // The result says whether the key was taken, not whether the preview is now open: the second
    // toggle closes it and returns true as well.
    EXPECT_TRUE(control.toggle_preview(0, dir_ / "a.txt"));
    EXPECT_TRUE(control.preview_is_open());
    ASSERT_NE(control.model(), nullptr);
    EXPECT_TRUE(control.model()->shown());
    EXPECT_TRUE(control.model()->dimmed());
    control.set_inactive(false);
    EXPECT_FALSE(control.model()->dimmed());
    EXPECT_EQ(run.recorded_actions, std::vector<std::string>{"würde Vorschau zeigen: " + (dir_ / "a.txt").string()});
    EXPECT_TRUE(control.toggle_preview(0, dir_ / "a.txt"));
    EXPECT_FALSE(control.preview_is_open());
    // Closing only hides: the model still exists and can be asked. It goes when the release time
    // has passed, as the next check shows.
    EXPECT_FALSE(control.model()->shown());
    EXPECT_TRUE(spin_until([&] { return control.model() == nullptr; }));

    // Space with the setting off is not the preview's.
    Config config;
    config.space_preview = SpacePreview::off;
    run.replace_raw_config(std::move(config));
    // False hands the key back, so the caller can use the space for something else.
    EXPECT_FALSE(control.toggle_preview(0, dir_ / "a.txt"));
}

TEST_F(PreviewWorker, ThePlaceFollowsTheMenusOnlyWhereItMust) {
    RunState run;
    run.test_mode = true;
    test::FakePreviewHost host;
    // A reference into the host, so every change below is what the control sees when it next asks
    // for the placement.
    PreviewPlacementInput& menus = host.placement;
    menus.menus_left = 600;
    menus.menus_right = 900;
    menus.anchor = std::pair{600.0, 200.0};
    menus.row_height = 24;
    menus.work_area = ScreenRect{0, 0, 1920, 1040};
    PreviewControl control(run, host, nullptr, nullptr);
    write_file(dir_ / "a.txt", "a");
    write_file(dir_ / "b.txt", "b");
    control.show_preview(0, dir_ / "a.txt");
    // The window stands 8 pixels right of the menus: 900 + 8 = 908. The later places follow in the
    // same way from 1100 and 1200.
    EXPECT_EQ(control.model()->window_x(), 908);
    // The edge on the other side moves: the preview stays.
    menus.menus_left = 500;
    control.menus_changed();
    EXPECT_EQ(control.model()->window_x(), 908);
    // A deeper level on its side pushes it along.
    menus.menus_right = 1100;
    control.menus_changed();
    EXPECT_EQ(control.model()->window_x(), 1108);
    // Another row of the same level keeps the place; a row of another level places anew.
    menus.menus_right = 1200;
    control.show_preview(0, dir_ / "b.txt");
    // The menus now end at 1200, past the preview's left edge at 1108, yet the same level keeps
    // its place. Only the request for level 1 moves it to 1200 + 8 = 1208.
    EXPECT_EQ(control.model()->window_x(), 1108);
    control.show_preview(1, dir_ / "a.txt");
    EXPECT_EQ(control.model()->window_x(), 1208);
}

TEST_F(PreviewWorker, FolderSizesArriveAfterTheContent) {
    RunState run;
    run.test_mode = true;
    test::FakePreviewHost host;
    PreviewControl control(run, host, nullptr, nullptr);
    fs::create_directories(dir_ / "f" / "sub");
    write_file(dir_ / "f" / "a", std::string(1000, 'a'));
    write_file(dir_ / "f" / "sub" / "b", std::string(24, 'b'));
    control.show_preview(0, dir_ / "f");
    // The content comes first and the sizes later, so both have to be waited for: one applied
    // result, and no size pending.
    ASSERT_TRUE(spin_until([&] { return control.applied_results() == 1 && !control.model()->size_pending(); }));
    // entry_count is the direct content, a and sub. The file and subfolder counts below come from
    // the walk through the whole tree: a and sub/b, and the one folder sub.
    EXPECT_EQ(control.model()->entry_count(), 2);
    EXPECT_EQ(control.model()->folder_file_count(), 2);
    EXPECT_EQ(control.model()->folder_subfolder_count(), 1);
    EXPECT_FALSE(control.model()->size_incomplete());
    EXPECT_FALSE(control.model()->size_text().isEmpty());
}

// A picture file of that size, filled with one colour.
void write_picture(const fs::path& path, int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // A failure here ends only this helper; the calling test goes on and fails at its own checks.
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG"));
}

TEST_F(PreviewWorker, APictureReachedByQuickArrowingGetsItsPicture) {
    RunState run;
    run.test_mode = true;
    test::FakePreviewHost host;
    QImage row_icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    row_icon.fill(Qt::red);
    // The icon the row would show, in a colour and size the real picture does not have, so the two
    // cannot be mistaken.
    host.icons[dir_ / "b.png"] = row_icon;
    PreviewControl control(run, host, nullptr, nullptr);
    write_file(dir_ / "a.txt", "eins\n");
    write_picture(dir_ / "b.png", 800, 600);
    control.show_preview(0, dir_ / "a.txt");
    // Follows the first request at once, so it counts as quick and its content waits. That wait is
    // the gap in which the icon has to stand in.
    control.show_preview(0, dir_ / "b.png");
    // Until its content comes, the row's icon stands in.
    EXPECT_EQ(control.model()->picture().cacheKey(), row_icon.cacheKey());
    EXPECT_FALSE(control.model()->is_picture());
    ASSERT_TRUE(spin_until([&] { return control.applied_results() == 2; }));
    EXPECT_TRUE(control.model()->is_picture());
    EXPECT_EQ(control.model()->picture_width(), 800);
    EXPECT_EQ(control.model()->picture_size_text(), QStringLiteral("800 × 600"));
    EXPECT_FALSE(control.model()->picture().isNull());
    EXPECT_NE(control.model()->picture().cacheKey(), row_icon.cacheKey());
    // Pictures are looked up by path and by the box they were fitted to, here 480 by 560. A
    // picture kept for another box would not do.
    EXPECT_NE(control.picture_cache().find(dir_ / "b.png", 480, 560), nullptr);
}

TEST_F(PreviewWorker, AReturnToARecentPictureShowsItAtOnce) {
    RunState run;
    run.test_mode = true;
    test::FakePreviewHost host;
    PreviewControl control(run, host, nullptr, nullptr);
    write_picture(dir_ / "b.png", 300, 200);
    write_file(dir_ / "a.txt", "eins\n");
    control.show_preview(0, dir_ / "b.png");
    // Checked without processing events: in test mode the first content is applied within the
    // call.
    ASSERT_EQ(control.applied_results(), 1u);
    // A QImage's cacheKey is shared by its copies but differs for an image decoded anew, so equal
    // keys below mean that the picture was kept and not read again.
    const qint64 shown = control.model()->picture().cacheKey();
    ASSERT_EQ(control.picture_cache().size(), 1u);
    control.show_preview(0, dir_ / "a.txt");
    ASSERT_TRUE(spin_until([&] { return control.applied_results() == 2; }));
    EXPECT_TRUE(control.model()->picture().isNull());

    // Back to the picture: it shows before its content comes, and the unchanged file keeps it.
    std::optional<qint64> before_content;
    // The worker finds the file unchanged and says so without sending a picture. The one already
    // shown must not be cleared by that empty answer.
    QObject::connect(&control, &PreviewControl::content_applied, [&](const ContentResult& result) {
        EXPECT_TRUE(result.content.unchanged);
        EXPECT_TRUE(result.picture.empty());
    });
    QObject::connect(control.model(), &PreviewModel::picture_changed, [&] {
        // Keeps only the first change after the return. An optional that was never set compares
        // unequal to the key, so a missing signal fails the check too.
        if (!before_content) before_content = control.model()->picture().cacheKey();
    });
    control.show_preview(0, dir_ / "b.png");
    EXPECT_EQ(before_content, shown);
    EXPECT_EQ(control.applied_results(), 3u);
    EXPECT_EQ(control.model()->picture().cacheKey(), shown);
    EXPECT_EQ(control.model()->picture_size_text(), QStringLiteral("300 × 200"));

    // A close forgets the kept pictures.
    control.close_preview();
    EXPECT_EQ(control.picture_cache().size(), 0u);
}

TEST_F(PreviewWorker, ZoomingPastTheFitAsksOnceForTheWholePicture) {
    RunState run;
    run.test_mode = true;
    test::FakePreviewHost host;
    PreviewControl control(run, host, nullptr, nullptr);
    // Larger than the content worker decodes: the picture job fits it to the window.
    write_picture(dir_ / "big.png", 3000, 2000);
    // The file's size is known as 3000 × 2000, but the picture held is only as large as the window
    // needs: 480 wide.
    control.show_preview(0, dir_ / "big.png");
    PreviewModel& model = *control.model();
    ASSERT_EQ(model.picture_width(), 3000);
    EXPECT_EQ(model.picture().width(), 480);
    // No window is there to report the size of its picture area, so the test does it. Zooming
    // needs it to work out the fit.
    model.set_picture_area_width(480);
    model.set_picture_area_height(560);
    // Toggles about the centre of the 480 by 560 area. A page_zoom of 1 shows the picture at its
    // own size, 0 fits it to the window.
    control.zoom_toggle(240, 280);
    EXPECT_EQ(model.page_zoom(), 1);
    EXPECT_EQ(model.picture().size(), QSize(3000, 2000));
    // Remembered to show that the second zoom, by the wheel, uses the whole picture already
    // loaded: the key stays the same.
    const qint64 whole = model.picture().cacheKey();
    control.zoom_toggle(240, 280);
    EXPECT_EQ(model.page_zoom(), 0);
    control.zoom_wheel(2, 240, 280);
    EXPECT_GT(model.page_zoom(), 0);
    EXPECT_EQ(model.picture().cacheKey(), whole);
}

TEST_F(PreviewWorker, FactsTitleAndOpenWithArriveWithTheContent) {
    // The home and the system folders are redirected before the control exists, so the machine's
    // own programs and defaults cannot change the result.
    test::ScopedHome home(dir_ / "home");
    test::ScopedEnv config_dirs("XDG_CONFIG_DIRS", (dir_ / "sys-config").string());
    test::ScopedEnv data_dirs("XDG_DATA_DIRS", (dir_ / "sys-data").string());
    fs::create_directories(dir_ / "home" / "data");
    // The redirected home would hide the system's type database, and without it a .txt file might
    // not be known as text/plain.
    fs::create_symlink("/usr/share/mime", dir_ / "home" / "data" / "mime");
    write_file(dir_ / "home" / "data" / "applications" / "edit.desktop",
               "[Desktop Entry]\nType=Application\nName=Schreiber\nExec=/bin/true %f\n");
    write_file(dir_ / "home" / "config" / "mimeapps.list", "[Default Applications]\ntext/plain=edit.desktop\n");

    RunState run;
    run.test_mode = true;
    test::FakePreviewHost host;
    // Only a.txt has a row title; b.txt is left out on purpose, to show the fallback to the file's
    // name.
    host.titles[dir_ / "a.txt"] = QStringLiteral("Anton");
    PreviewControl control(run, host, nullptr, nullptr);
    write_file(dir_ / "a.txt", "eins\n");
    write_file(dir_ / "b.txt", "zwei\n");
    control.show_preview(0, dir_ / "a.txt");
    EXPECT_EQ(control.model()->entry_name(), QStringLiteral("Anton"));
    EXPECT_EQ(control.model()->open_with_text(), QStringLiteral("Schreiber"));
    // Not among the rows: the file's name.
    control.show_preview(0, dir_ / "b.txt");
    ASSERT_TRUE(spin_until([&] { return control.applied_results() == 2; }));
    EXPECT_EQ(control.model()->entry_name(), QStringLiteral("b.txt"));
    EXPECT_EQ(control.model()->open_with_text(), QStringLiteral("Schreiber"));
    control.close_preview();
    // The host is told each title as the preview changes, and an empty one at the end when it
    // closes.
    EXPECT_EQ(host.previewed_titles, (std::vector<QString>{QStringLiteral("Anton"), QStringLiteral("b.txt"), QString()}));

    // A picture's details leave its facts in key order (this system reads none).
    write_picture(dir_ / "c.png", 10, 10);
    control.show_preview(0, dir_ / "c.png");
    EXPECT_TRUE(control.model()->facts().isEmpty());

    // A song shows the media row; playing it is only recorded under test.
    write_file(dir_ / "song.mp3", std::string(64, '\0'));
    control.show_preview(0, dir_ / "song.mp3");
    EXPECT_TRUE(control.model()->media_shown());
    // Waits for the path and not for a count of results, which the requests before have already
    // raised.
    ASSERT_TRUE(spin_until([&] { return control.last_applied_path() == dir_ / "song.mp3"; }));
    EXPECT_EQ(run.recorded_actions.back(), "würde abspielen: " + (dir_ / "song.mp3").string());
}

TEST_F(PreviewWorker, TheOpeningAndTheQuickPictureAreTimedUntilDrawn) {
    RunState run;
    run.test_mode = true;
    test::FakePreviewHost host;
    PreviewControl control(run, host, nullptr, nullptr);
    write_file(dir_ / "a.txt", "eins\n");
    write_picture(dir_ / "b.png", 40, 30);
    // Counts the marks set so far in the running trace. Without a trace the answer is 0, so a
    // missing trace fails the counts below as well.
    const auto marks = [](StepKind kind) {
        std::size_t set = 0;
        if (const StepRecord* trace = current_trace(kind))
            for (const auto& mark : trace->marks) set += mark.has_value();
        return set;
    };

    EXPECT_TRUE(control.toggle_preview(0, dir_ / "a.txt"));
    // Begun, window shown, content in the model; drawing is the window's to tell.
    EXPECT_EQ(marks(StepKind::preview), 5u);
    control.show_preview(0, dir_ / "b.png");
    ASSERT_TRUE(spin_until([&] { return control.applied_results() == 2; }));
    EXPECT_EQ(marks(StepKind::idle_repaint), 4u);
    // Stands in for the window's report of a drawn frame. It completes both traces, the opening
    // and the change of picture, which then stop being current.
    control.frame_drawn();
    EXPECT_TRUE(spin_until([] {
        return current_trace(StepKind::preview) == nullptr && current_trace(StepKind::idle_repaint) == nullptr;
    }));

    // A close before a frame drops the traces; without timing there are none.
    EXPECT_TRUE(control.toggle_preview(0, dir_ / "a.txt"));
    // The first toggle closes the open preview and the second opens it again, so a fresh trace is
    // running when the next close has to drop it.
    EXPECT_TRUE(control.toggle_preview(0, dir_ / "a.txt"));
    EXPECT_NE(current_trace(StepKind::preview), nullptr);
    control.close_preview();
    EXPECT_EQ(current_trace(StepKind::preview), nullptr);
    Config config;
    // Set while the preview is closed, so the next opening is the first to see it and must not
    // begin a trace.
    config.log_timing = false;
    run.replace_raw_config(std::move(config));
    EXPECT_TRUE(control.toggle_preview(0, dir_ / "a.txt"));
    EXPECT_EQ(current_trace(StepKind::preview), nullptr);
}

TEST(PreviewFolderSize, AStaleWalkIsAbandoned) {
    TempDir dir("kvn-preview");
    for (int i = 0; i < 200; ++i) write_file(dir / ("f" + std::to_string(i)), "x");
    auto counter = std::make_shared<std::atomic<std::uint64_t>>(5);
    FolderSizeProgress progress;
    EXPECT_EQ(folder_size_walk(dir.path(), progress, GenerationCheck{counter, 5}).files, 200u);
    // The counter stands at 5 and this walk belongs to 4, so a newer request has replaced it. The
    // same folder gave all 200 files under the current generation.
    EXPECT_EQ(folder_size_walk(dir.path(), progress, GenerationCheck{counter, 4}).status, FolderSizeStatus::Abandoned);
}

TEST(PreviewFolderSize, ALinkToAFolderCountsItsTargetButNoLinkBelow) {
    TempDir dir("kvn-preview");
    fs::create_directories(dir / "target" / "inner");
    for (int i = 0; i < 3; ++i) write_file(dir / "target" / ("f" + std::to_string(i)), "xy");
    fs::create_directories(dir / "elsewhere");
    write_file(dir / "elsewhere" / "g", "z");
    // Points to a folder with a file of its own. If the walk followed it, elsewhere would count as
    // a second folder and g as a file.
    fs::create_directory_symlink(dir / "elsewhere", dir / "target" / "inner" / "away");
    fs::create_directory_symlink(dir / "target", dir / "link");
    auto counter = std::make_shared<std::atomic<std::uint64_t>>(1);
    FolderSizeProgress progress;
    const FolderSizeResult counted = folder_size_walk(dir / "link", progress, GenerationCheck{counter, 1});
    EXPECT_EQ(counted.status, FolderSizeStatus::Complete);
    // Only inner. The link asked for is followed, but neither it nor its target counts as a folder
    // of the result.
    EXPECT_EQ(counted.folders, 1u);
    // The link below counts as an entry of its own, not as the folder it points to.
    EXPECT_EQ(counted.files, 4u);
}

// Runs the worker against a mounted drive that does not answer until it is released, so that reads
// block for real and the tests can count the threads stuck in it.
class PreviewDeadDrive : public PreviewWorker {
protected:
    void SetUp() override {
        PreviewWorker::SetUp();
        std::string why;
        // A system that cannot mount such a drive skips the test; a mount that should have worked
        // and did not is a failure.
        switch (drive_.mount(why)) {
            case test::FuseDeadDrive::Mount::mounted: break;
            case test::FuseDeadDrive::Mount::not_possible: GTEST_SKIP() << why;
            case test::FuseDeadDrive::Mount::failed: FAIL() << why;
        }
    }
    void TearDown() override {
        // The order matters: releasing the drive lets the blocked calls return, the wait lets
        // their threads end, and only then does the base class take the poster and the application
        // away.
        drive_.release();
        spin_until([] { return test::threads_named("probe") == 0; });
        PreviewWorker::TearDown();
    }

    // Declared before the drive, which is mounted inside it, so that the drive is destroyed first
    // and the folder removed last.
    TempDir work_{"kvn-fuse"};
    test::FuseDeadDrive drive_{work_.path()};
};

TEST_F(PreviewDeadDrive, ADeadDriveShowsNoAnswerWithoutHoldingTheUiThread) {
    ProbeTimings probe_timings;
    probe_timings.recheck_try = 200ms;
    // One re-check try while the test runs: further tries would start "probe" threads of
    // their own at any moment and blur the count of the threads the requests start.
    probe_timings.recheck_interval = 1h;
    auto registry = ProbeRegistry::create(probe_metadata, [](const fs::path&) { return false; }, probe_timings);
    ContentTimings timings;
    timings.no_answer = 300ms;
    CountingWorker counting(registry, timings);
    const fs::path dead = drive_.root() / "a.txt";

    // Measured around the call alone: a lookup made on this thread would block here, since nothing
    // releases the drive before the end.
    const auto before = std::chrono::steady_clock::now();
    counting.worker.start(dead, {}, KnownModified{}, false);
    // The lookup never answers; the start came back all the same.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_TRUE(spin_until([&] { return counting.loading == 1; }));
    ASSERT_TRUE(spin_until([&] { return counting.no_access == 1; }));
    // Giving up is reported through no_access; no half-filled result may come with it.
    EXPECT_TRUE(counting.results.empty());
    EXPECT_TRUE(registry->is_pending(dead));

    // Asked again while the guard re-checks it: refused at once, without a thread. The
    // guard's one re-check (a "probe" thread too, blocked in the drive) starts 200 ms after
    // the lookup hung: counted once it runs beside the blocked reader.
    ASSERT_TRUE(spin_until([&] { return test::threads_named("probe") >= 2; }));
    const int threads = test::threads_named("probe");
    counting.worker.start(dead, {}, KnownModified{}, false);
    // No event was processed since start, so the refusal came from inside the call, and the
    // unchanged thread count below shows that no reader was sent.
    EXPECT_EQ(counting.no_access, 2);
    EXPECT_EQ(test::threads_named("probe"), threads);

    // Many other files of the drive: the blocked threads stop at the drive's limit.
    const int loading_before = counting.loading;
    int started = 0;
    for (int i = 0; i < 10; ++i) {
        const int refused = counting.no_access;
        counting.worker.start(drive_.root() / ("b" + std::to_string(i)), {}, KnownModified{}, false);
        // The count grew during start, so this file was refused at once. Only the files that got a
        // reader go on to show that they are loading.
        if (counting.no_access != refused) continue;
        ++started;
        // Waiting for each reader before the next request keeps the requests from overtaking one
        // another, so the count of loading signals can be exact.
        ASSERT_TRUE(spin_until([&] { return counting.loading == loading_before + started; }));
    }
    // It stood at 2 before the loop, so at least one of the ten files was turned away by the
    // limit.
    EXPECT_GT(counting.no_access, 2);
    // One blocked reader per file up to the limit, and the guard's one re-check of each.
    EXPECT_LE(test::threads_named("probe"), 2 * static_cast<int>(probe_timings.max_stuck_per_prefix));
    EXPECT_TRUE(counting.results.empty());

    // Frees the blocked readers and waits for them, so that the worker is not destroyed while they
    // are still in use.
    drive_.release();
    EXPECT_TRUE(spin_until([&] { return counting.worker.busy_paths() == 0; }));
}

TEST_F(PreviewDeadDrive, AskedAgainWhileItHangsThePathShowsOnceTheDriveAnswers) {
    // The guard's own re-check hears nothing until the end: the path stays pending meanwhile.
    std::promise<void> guard_hears;
    // A std::function has to be copyable, and a plain future is not, so the lambda holds a shared
    // one. If an ASSERT ends the test early, the destroyed promise makes the future ready, and the
    // guard's thread does not wait for ever.
    const ProbeFunction guard_probe = [heard = guard_hears.get_future().share()](const fs::path& path) {
        heard.wait();
        return probe_metadata(path);
    };
    ProbeTimings probe_timings;
    probe_timings.recheck_try = 1h;
    auto registry = ProbeRegistry::create(guard_probe, [](const fs::path&) { return false; }, probe_timings);
    ContentTimings timings;
    // After 300 ms without an answer the worker reports no access, although its thread is still
    // waiting in the drive.
    timings.no_answer = 300ms;
    CountingWorker counting(registry, timings);
    const fs::path dead = drive_.root() / "a.txt";

    counting.worker.start(dead, {}, KnownModified{}, false);
    ASSERT_TRUE(spin_until([&] { return counting.no_access == 1; }));
    ASSERT_TRUE(registry->is_pending(dead));
    ASSERT_TRUE(spin_until([&] { return test::threads_named("probe") >= 2; }));
    const int threads = test::threads_named("probe");
    counting.worker.start(dead, {}, KnownModified{}, false);
    // Refused at once like any request for a pending path, but remembered: it is this request that
    // shows the file later.
    EXPECT_EQ(counting.no_access, 2);
    EXPECT_EQ(test::threads_named("probe"), threads);

    // The drive answers: the request asked last shows the file, the hung one's answer is stale.
    drive_.release();
    // Two requests were made and one result arrives, because the first one's answer belongs to an
    // older generation.
    ASSERT_TRUE(spin_until([&] { return counting.results.size() == 1; }));
    EXPECT_EQ(counting.results.front().path, dead);
    EXPECT_EQ(counting.results.front().content.notice, PreviewNotice::None);

    // Asked once more while the guard still counts it as silent: its thread came back, so
    // the request goes ahead.
    ASSERT_TRUE(spin_until([&] { return counting.worker.busy_paths() == 0; }));
    // The guard is still held back by the promise, so the path is pending as it was at the
    // refusal. What differs is that no reader is stuck on it any more.
    ASSERT_TRUE(registry->is_pending(dead));
    counting.worker.start(dead, {}, KnownModified{}, false);
    ASSERT_TRUE(spin_until([&] { return counting.results.size() == 2; }));
    EXPECT_EQ(counting.results.back().content.notice, PreviewNotice::None);
    // Still 2, so the third request was not refused.
    EXPECT_EQ(counting.no_access, 2);
    // Lets the guard's probe look at the path. The drive answers by now, so the path stops being
    // pending.
    guard_hears.set_value();
    EXPECT_TRUE(spin_until([&] { return !registry->is_pending(dead); }));
}

}  // namespace
}  // namespace kvn
