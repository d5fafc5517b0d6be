/*
 * Runs the naming, planning, copying, moving, renaming and sweeping of files on real temporary
 * folders and checks what the disk holds afterwards as well as the results returned. Most
 * transfers go through transfer_entry, which takes the user's conflict choice; transfer_path,
 * copy_tree, move_back and the renames are called directly where a case needs an exact
 * destination. A copy grows under a hidden temporary name in the target folder, so many cases
 * compare that folder's full listing to catch a leftover. Cases that need a second file system,
 * root or much room are skipped where these are lacking, and kills and stops happen in forked
 * children.
 */
#include "file_ops/file_ops.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::read_file;
using kvn::test::run_unprivileged;
using kvn::test::TempDir;
using kvn::test::write_file;

// Sorted, because a directory iterator promises no order. Hidden names are included, so a
// temporary copy left behind makes a comparison fail.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Does not follow links, so a link to nothing counts as existing. A failed lstat of whatever cause
// counts as absent.
bool exists_plain(const fs::path& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

// Gives the type bits along with the permissions, and those of a link itself, as the transfer
// functions expect for their source. If the path is missing the test is marked failed and 0 comes
// back.
mode_t mode_of(const fs::path& path) {
    struct stat st{};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// Extends the file without writing, so it reads as zeros and takes next to no room where holes are
// supported. A failed assertion here leaves only this helper; the calling test goes on.
void make_sized(const fs::path& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// A folder on another file system than the temporary folder, or none (the test then skips).
class OtherDrive {
public:
    // Leaves the path empty when /dev/shm is missing or has the same device number as the
    // temporary folder, since a move between the two would then be a plain rename.
    OtherDrive() {
        struct stat shm{}, tmp{};
        if (::stat("/dev/shm", &shm) != 0 || ::stat(fs::temp_directory_path().c_str(), &tmp) != 0) return;
        if (shm.st_dev == tmp.st_dev) return;
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char name[] = "/dev/shm/kvn-file-ops-XXXXXX";
        if (::mkdtemp(name)) path_ = name;
    }
    // Errors are swallowed, as an exception leaving a destructor would end the whole test program.
    ~OtherDrive() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test itself.
#define NEED_OTHER_DRIVE(drive)                                                                   \
    if ((drive).path().empty()) GTEST_SKIP() << "no /dev/shm on a file system of its own here";

// The number goes before the last extension only. A folder's dot starts no extension, and neither
// does the first dot of a hidden name, so Fotos.2024 as a folder and .bashrc get it at the end.
TEST(FileOpsNames, NumberedNames) {
    struct Case {
        const char* name;
        bool folder;
        const char* expected;
    } cases[] = {
        {"Bericht.pdf", false, "Bericht 2.pdf"}, {"a.tar.gz", false, "a.tar 2.gz"}, {"abc.", false, "abc 2."},
        {".bashrc", false, ".bashrc 2"},         {"Fotos.2024", true, "Fotos.2024 2"}, {"..", false, ".. 2"},
        {"Neu", true, "Neu 2"},                  {"plain", false, "plain 2"},         {".a.txt", false, ".a 2.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(numbered_name(c.name, 2, c.folder).native(), c.expected) << c.name;
    // At the file system's longest names the number takes its room from the stem, between letters.
    const std::string umlauts = [] {
        std::string text;
        for (int i = 0; i < 125; ++i) text += "ä";
        return text;
    }();
    // The name is 255 bytes long already, so the two bytes of " 2" come off the stem: 251 becomes
    // 249.
    EXPECT_EQ(numbered_name(std::string(251, 'L') + ".txt", 2, false).native(), std::string(249, 'L') + " 2.txt");
    // 250 bytes of umlauts, " 2" and ".txt" make 256, one too many. Cutting a single byte would
    // split an ä, so a whole one goes and 248 bytes of stem remain.
    EXPECT_EQ(numbered_name(umlauts + ".txt", 2, false).native(), umlauts.substr(0, 248) + " 2.txt");
    EXPECT_EQ(numbered_name(std::string(255, 'F'), 12, true).native(), std::string(252, 'F') + " 12");
    // A trailing slash does not hide the name, but the root and a path ending in .. offer none to
    // place in a target folder.
    EXPECT_EQ(file_name_of("/a/b/")->native(), "b");
    EXPECT_FALSE(file_name_of("/"));
    EXPECT_FALSE(file_name_of("/a/.."));
    // A number that stands for no choice falls back to Skip, which leaves both sides of a conflict
    // as they are.
    EXPECT_EQ(conflict_choice_from(7), ConflictChoice::Skip);
}

// The count is of parts and not of bytes: 125 times ä makes 250 bytes.
std::string repeated(const std::string& part, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += part;
    return text;
}

TEST(FileOpsNames, ShortenedNamesCutBetweenCharactersAndKeepTheExtension) {
    // Room is counted in bytes. With 101 and ".txt" kept, 97 are left for signs of three bytes
    // each, so 32 of them fit and the result has 100. For ä and 241 the odd byte stays unused in
    // the same way.
    const struct {
        std::string name;
        std::size_t room;
        std::string expected;
    } cases[] = {
        {"Bericht.pdf", 11, "Bericht.pdf"},
        {repeated("a", 251) + ".txt", 240, repeated("a", 236) + ".txt"},
        {repeated("ä", 125), 241, repeated("ä", 120)},
        {repeated("€", 60) + ".txt", 101, repeated("€", 32) + ".txt"},
        {"x." + repeated("e", 250), 200, "x." + repeated("e", 198)},  // an extension too long to keep
        {"." + repeated("h", 250), 100, "." + repeated("h", 99)},     // a hidden name has no extension
        {repeated("\x80", 250), 100, repeated("\x80", 100)},          // no UTF-8: cut where it must
    };
    for (const auto& c : cases) EXPECT_EQ(shortened_name(c.name, c.room), c.expected) << c.name;
}

// The search starts at the plain name and goes on with 2, so a taken "Neu" and "Neu 2" lead to
// "Neu 3".
TEST(FileOpsNames, UniqueFolderCountsOnAndStopsAt999) {
    TempDir dir;
    fs::create_directory(dir / "Neu");
    fs::create_directory(dir / "Neu 2");
    auto made = create_unique_folder(dir.path(), "Neu");
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(*made, dir / "Neu 3");
    EXPECT_TRUE(fs::is_directory(*made));

    // Fills every number up to the limit. With the plain name that makes 999 folders, and the
    // failing call must not add another.
    for (int n = 4; n <= 999; ++n) fs::create_directory(dir / ("Neu " + std::to_string(n)));
    auto full = create_unique_folder(dir.path(), "Neu");
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().kind, IoErrorKind::already_exists);
    EXPECT_EQ(full.error().message, too_many_names_text);
    EXPECT_EQ(names_in(dir.path()).size(), 999u);

    // A missing parent has to end the search at once with its own error; taken for an occupied
    // name it would be reported as too many names.
    auto missing = create_unique_folder(dir / "gone", "Neu");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, IoErrorKind::not_found);
}

// Only a path is returned and nothing is created, so the test writes each file itself before
// asking for the next name.
TEST(FileOpsNames, UniqueTargetPathFromOneOrTwo) {
    TempDir dir;
    EXPECT_EQ(*unique_target_path(dir.path(), "a.txt", false, 1), dir / "a.txt");
    write_file(dir / "a.txt", "x");
    EXPECT_EQ(*unique_target_path(dir.path(), "a.txt", false, 1), dir / "a 2.txt");
    write_file(dir / "a 2.txt", "x");
    EXPECT_EQ(*unique_target_path(dir.path(), "a.txt", false, 2), dir / "a 3.txt");
    // Together with the plain name, all numbers up to 999 are now taken.
    for (int n = 3; n <= 999; ++n) write_file(dir / ("a " + std::to_string(n) + ".txt"), "");
    auto full = unique_target_path(dir.path(), "a.txt", false, 2);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().message, too_many_names_text);
}

// The plan looks at both sides and sorts the pair; the kind decides later whether a conflict
// choice is needed at all.
TEST(FileOpsPlan, KindsOfWhatTheFolderHolds) {
    TempDir dir;
    const fs::path src = dir / "src", dst = dir / "dst";
    fs::create_directories(src);
    fs::create_directories(dst / "folder");
    write_file(src / "same.txt", "gleich");
    write_file(dst / "same.txt", "gleich");
    write_file(src / "other.txt", "eins");
    write_file(dst / "other.txt", "zwei");
    write_file(src / "new.txt", "neu");
    fs::create_directory(src / "folder");
    write_file(src / "clash", "datei");
    fs::create_directory(dst / "clash");
    write_file(dir / "target.txt", "t");
    // Links are compared by where they point, without being followed. The pair "link" agrees and
    // counts as the same content, while "link2" differs and is a conflict, although its source
    // points to nothing.
    fs::create_symlink(dir / "target.txt", src / "link");
    fs::create_symlink(dir / "target.txt", dst / "link");
    fs::create_symlink(dir / "elsewhere", src / "link2");
    fs::create_symlink(dir / "target.txt", dst / "link2");
    // A second way into the source folder. A comparison of path texts alone would miss that
    // via/folder lies inside src, or that via is the folder the file is already in.
    fs::create_directory_symlink(src, dir / "via");

    struct Case {
        fs::path target, source;
        std::optional<TransferKind> kind;  // none: the plan fails
    } cases[] = {
        {dst, src / "new.txt", TransferKind::Free},
        {dst, src / "same.txt", TransferKind::SameContent},
        {dst, src / "other.txt", TransferKind::Conflict},
        {dst, src / "folder", TransferKind::BothFolders},
        {dst, src / "clash", TransferKind::Conflict},
        {dst, src / "link", TransferKind::SameContent},
        {dst, src / "link2", TransferKind::Conflict},
        {src, src / "new.txt", TransferKind::SameFolder},
        {dir / "via", src / "new.txt", TransferKind::SameFolder},
        {src / "folder", src, std::nullopt},
        {src, src, std::nullopt},
        {dir / "via" / "folder", src, std::nullopt},
        {dst, dir / "missing", std::nullopt},
    };
    for (const auto& c : cases) {
        auto plan = plan_transfer(c.target, c.source, true);
        if (!c.kind) {
            EXPECT_FALSE(plan) << c.source << " into " << c.target;
            continue;
        }
        ASSERT_TRUE(plan) << c.source << ": " << plan.error().message;
        EXPECT_EQ(plan->kind, *c.kind) << c.source << " into " << c.target;
        // The destination is the plain name in the target as it was given, even for a conflict; a
        // number is added only when the transfer is carried out.
        EXPECT_EQ(plan->destination, c.target / c.source.filename());
    }
    // A plan also fails for a missing source, so the message is checked to show that this one
    // failed for the right reason.
    auto into_itself = plan_transfer(dir / "via" / "folder", src, true);
    EXPECT_EQ(into_itself.error().message, into_itself_text);
}

// InsideCheck must give the same answer as path_is_inside for every pair of the two lists, among
// them links, missing paths, a trailing slash, a .. and a relative path.
TEST(FileOpsPlan, InsideCheckAnswersAsPathIsInside) {
    TempDir dir;
    const fs::path src = dir / "src";
    fs::create_directories(src / "folder" / "deep");
    write_file(src / "a.txt", "a");
    write_file(src / "folder" / "b.txt", "b");
    fs::create_directory_symlink(src, dir / "via");
    fs::create_symlink(src / "folder", src / "folder-link");
    const std::vector<fs::path> targets = {
        dir.path(), src, src / "folder" / "deep", dir / "via" / "folder", dir / "via" / "a.txt", src / "a.txt" / "x",
        dir / "missing", src / "folder-link" / "deep",
    };
    // In a row from one folder and then another, so that the folder resolved once is reused.
    const std::vector<fs::path> sources = {
        src / "a.txt",         src / "folder",         dir / "via" / "a.txt", src / "folder" / "b.txt",
        src / "folder-link",   dir / "via" / "folder", src / "folder" / "",   src / "folder" / "..",
        dir / "gone.txt",      src / "a.txt",          fs::path("a.txt"),     src / "folder" / "deep",
    };
    for (const auto& target : targets) {
        // One object serves all sources of a target, so what it remembers from one source could
        // spoil the answer for the next; a fresh object for each pair would hide that.
        InsideCheck inside(target);
        for (const auto& source : sources) {
            struct stat st{};
            // A source that cannot be examined is passed on with mode 0, which matches no file
            // type.
            const mode_t mode = ::lstat(source.c_str(), &st) == 0 ? st.st_mode : 0;
            // The check by name comes first, and the one that resolves paths runs only if it says
            // no. Neither has to agree with path_is_inside alone, only the two together.
            const bool checked = inside.named_inside(source) || inside.resolved_inside(source, mode);
            EXPECT_EQ(checked, path_is_inside(target, source)) << source << " holding " << target;
        }
    }
    // Resolved, the target is src/a.txt itself, though the two paths as written do not show it.
    InsideCheck through_link(dir / "via" / "a.txt");
    EXPECT_TRUE(through_link.resolved_inside(src / "a.txt", S_IFREG)) << "a file reached through a linked folder";
}

TEST(FileOpsPlan, SameContentIsReadOnlyUpTo64MiB) {
    TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    // Both pairs consist of zeros and are equal. At exactly 67,108,864 bytes they are still read
    // and found the same; one byte more and they count as a conflict unread.
    for (auto size : {off_t(64) << 20, (off_t(64) << 20) + 1}) {
        make_sized(dir / "a" / "big", size);
        make_sized(dir / "b" / "big", size);
        auto plan = plan_transfer(dir / "b", dir / "a" / "big", true);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->kind, size == (off_t(64) << 20) ? TransferKind::SameContent : TransferKind::Conflict) << size;
    }
    // Differing only in the last byte of a second block.
    std::string text(file_block_size + 10, 'x');
    // The sizes are equal and the first block is too, so a comparison that stopped after one block
    // would call these files the same.
    write_file(dir / "a" / "near", text);
    text.back() = 'y';
    write_file(dir / "b" / "near", text);
    EXPECT_EQ(plan_transfer(dir / "b", dir / "a" / "near", true)->kind, TransferKind::Conflict);
}

// The steps build on each other: Skip and KeepBoth leave the old file in place for Replace, and
// Replace then makes the identical pair that the second part needs.
TEST(FileOpsTransfer, ReplaceKeepBothSkipAndSameContent) {
    TempDir dir;
    const fs::path src = dir / "src", dst = dir / "dst";
    fs::create_directories(src);
    fs::create_directories(dst);
    write_file(src / "Bericht.pdf", "neu");
    write_file(dst / "Bericht.pdf", "alt");

    auto skipped = transfer_entry(dst, src / "Bericht.pdf", false, ConflictChoice::Skip, true);
    EXPECT_EQ(skipped.sort, TransferOutcome::Sort::Nothing);
    auto both = transfer_entry(dst, src / "Bericht.pdf", false, ConflictChoice::KeepBoth, true);
    ASSERT_EQ(both.sort, TransferOutcome::Sort::Done);
    EXPECT_EQ(both.path, dst / "Bericht 2.pdf");
    // Replace must take over the plain name and leave the numbered copy from the step before
    // alone.
    auto replaced = transfer_entry(dst, src / "Bericht.pdf", false, ConflictChoice::Replace, true);
    ASSERT_EQ(replaced.sort, TransferOutcome::Sort::Done) << replaced.error.message;
    EXPECT_EQ(read_file(dst / "Bericht.pdf"), "neu");
    EXPECT_EQ(names_in(dst), (std::vector<std::string>{"Bericht 2.pdf", "Bericht.pdf"}));
    EXPECT_EQ(read_file(src / "Bericht.pdf"), "neu");

    // Identical: a copy does nothing, a move takes the twin's place.
    EXPECT_EQ(transfer_entry(dst, src / "Bericht.pdf", false, ConflictChoice::Replace, true).sort,
              TransferOutcome::Sort::Nothing);
    // The result is Nothing because the target does not change, yet the source is gone. Skip does
    // not prevent this, as identical files are no conflict.
    EXPECT_EQ(transfer_entry(dst, src / "Bericht.pdf", true, ConflictChoice::Skip, true).sort,
              TransferOutcome::Sort::Nothing);
    EXPECT_FALSE(exists_plain(src / "Bericht.pdf"));
    EXPECT_EQ(read_file(dst / "Bericht.pdf"), "neu");
    // The twin is another name of the same file.
    fs::create_hard_link(dst / "Bericht.pdf", src / "Bericht.pdf");
    // Source and target are now two names of one file. A rename between such names succeeds
    // without doing anything, so the source name has to be removed in its own right, and the
    // content must survive under the other.
    EXPECT_EQ(transfer_entry(dst, src / "Bericht.pdf", true, ConflictChoice::Skip, true).sort,
              TransferOutcome::Sort::Nothing);
    EXPECT_FALSE(exists_plain(src / "Bericht.pdf"));
    EXPECT_EQ(read_file(dst / "Bericht.pdf"), "neu");

    // A folder never replaces a file, nor a file a folder.
    fs::create_directory(src / "x");
    write_file(dst / "x", "datei");
    write_file(src / "y", "datei");
    fs::create_directory(dst / "y");
    // Where the kinds differ, Replace acts like KeepBoth and the newcomer gets the next free
    // number.
    EXPECT_EQ(transfer_entry(dst, src / "x", false, ConflictChoice::Replace, true).path, dst / "x 2");
    EXPECT_EQ(transfer_entry(dst, src / "y", false, ConflictChoice::Replace, true).path, dst / "y 2");
    EXPECT_EQ(read_file(dst / "x"), "datei");
    EXPECT_TRUE(fs::is_directory(dst / "y"));
}

TEST(FileOpsTransfer, FailedReplaceLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    fs::create_directories(dir / "dst");
    // A pipe cannot be copied like a file, and opening one for reading would wait for a writer, so
    // the transfer has to refuse it by its type.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    write_file(dir / "dst" / "pipe", "alt");
    auto outcome = transfer_entry(dir / "dst", dir / "pipe", false, ConflictChoice::Replace, true);
    ASSERT_EQ(outcome.sort, TransferOutcome::Sort::Failed);
    EXPECT_EQ(outcome.error.kind, IoErrorKind::invalid_input);
    // The refusal must come before the old file is touched, even though replacing it was asked
    // for.
    EXPECT_EQ(read_file(dir / "dst" / "pipe"), "alt");
    EXPECT_EQ(names_in(dir / "dst"), std::vector<std::string>{"pipe"});
}

TEST(FileOpsTransfer, AFolderCopyStoppedByAPipeNamesThePipe) {
    TempDir dir;
    fs::create_directories(dir / "Musik");
    fs::create_directories(dir / "dst");
    // The hidden pipe lies inside the folder, so the copy begins and only then meets an entry it
    // cannot take.
    ASSERT_EQ(::mkfifo((dir / "Musik" / ".directory").c_str(), 0600), 0);
    auto outcome = transfer_entry(dir / "dst", dir / "Musik", false, ConflictChoice::KeepBoth, true);
    ASSERT_EQ(outcome.sort, TransferOutcome::Sort::Failed);
    EXPECT_EQ(outcome.error.kind, IoErrorKind::invalid_input);
    EXPECT_EQ(outcome.error.os_error, EINVAL);
    // The message names the entry that stopped the copy and not the folder the user chose, which
    // would not tell them what to remove.
    EXPECT_EQ(outcome.error.message, "keine gewöhnliche Datei: " + (dir / "Musik" / ".directory").string());
    EXPECT_TRUE(fs::is_fifo(dir / "Musik" / ".directory"));
}

TEST(FileOpsTransfer, ANameTakenMeanwhileIsNeverOverwritten) {
    TempDir dir;
    fs::create_directories(dir / "dst");
    write_file(dir / "a.txt", "mine");
    fs::create_directory(dir / "folder");
    write_file(dir / "dst" / "a.txt", "theirs");
    fs::create_directory(dir / "dst" / "folder");
    for (bool move : {false, true}) {
        for (const char* name : {"a.txt", "folder"}) {
            // Goes straight to an occupied destination, as happens when a name is taken between
            // the plan and the transfer. A plain rename would overwrite the file and also the
            // empty folder, so both need a check that holds at the moment of renaming.
            auto done = transfer_path(dir / name, dir / "dst" / name, mode_of(dir / name), move, true, false);
            ASSERT_FALSE(done) << name << " move " << move;
            EXPECT_EQ(done.error().kind, IoErrorKind::already_exists);
        }
    }
    EXPECT_EQ(read_file(dir / "dst" / "a.txt"), "theirs");
    EXPECT_EQ(read_file(dir / "a.txt"), "mine");
    EXPECT_EQ(names_in(dir / "dst"), (std::vector<std::string>{"a.txt", "folder"}));
}

TEST(FileOpsTransfer, LeftoverTemporaries) {
    TempDir dir;
    fs::create_directories(dir / "dst");
    write_file(dir / "a.txt", "neu");
    // A stale temporary file stands in the way of the first copy, and a filled folder in the way
    // of the second. The file may be cleared away, the folder may not, so b.txt needs another
    // temporary name.
    write_file(dir / "dst" / ".a.txt.kvn-tmp", "stale");
    write_file(dir / "b.txt", "neu");
    fs::create_directories(dir / "dst" / ".b.txt.kvn-tmp");
    write_file(dir / "dst" / ".b.txt.kvn-tmp" / "keep", "not ours to delete");
    EXPECT_TRUE(transfer_path(dir / "a.txt", dir / "dst" / "a.txt", mode_of(dir / "a.txt"), false, true, false));
    EXPECT_TRUE(transfer_path(dir / "b.txt", dir / "dst" / "b.txt", mode_of(dir / "b.txt"), false, true, false));
    EXPECT_EQ(read_file(dir / "dst" / "a.txt"), "neu");
    EXPECT_EQ(read_file(dir / "dst" / "b.txt"), "neu");
    EXPECT_EQ(read_file(dir / "dst" / ".b.txt.kvn-tmp" / "keep"), "not ours to delete");
    // The stale file is gone, the folder is still there, and neither copy left anything else.
    EXPECT_EQ(names_in(dir / "dst"), (std::vector<std::string>{".b.txt.kvn-tmp", "a.txt", "b.txt"}));
}

// A name of up to 255 bytes arrives whole, though its temporary copy needs a shorter name.
TEST(FileOpsTransfer, LongNamesArriveWholeAndLeaveNoTemporary) {
    // A dot in front and .kvn-tmp behind add nine bytes, so even the names of 250 bytes would
    // reach 259, above the usual limit of 255.
    const struct {
        std::string name;
        bool folder;
    } cases[] = {
        {repeated("a", 251) + ".txt", false},  // 255 bytes
        {repeated("b", 255), false},
        {repeated("ä", 125), false},  // 250 bytes
        {repeated("ä", 123) + ".txt", false},
        {repeated("c", 255), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        TempDir dir;
        fs::create_directories(dir / "dst");
        const fs::path source = dir / c.name;
        if (c.folder) {
            fs::create_directory(source);
            // A file inside shows that a folder's content arrives too and not just its long name.
            write_file(source / "inner", "i");
        } else {
            write_file(source, "long");
        }
        const auto copied = transfer_path(source, dir / "dst" / c.name, mode_of(source), false, true, false);
        ASSERT_TRUE(copied) << copied.error().message;
        // The listing proves both points at once: the name is neither shortened nor joined by a
        // temporary.
        EXPECT_EQ(names_in(dir / "dst"), std::vector<std::string>{c.name});
        EXPECT_EQ(read_file(c.folder ? dir / "dst" / c.name / "inner" : dir / "dst" / c.name), c.folder ? "i" : "long");
        EXPECT_TRUE(exists_plain(source));
    }
}

// Covers the cases of a merge: a.txt exists on both sides with different text, b.txt only in the
// source, and c.txt and untouched.txt only in the target, with b.txt and c.txt in the same
// subfolder.
void make_merge_fixture(const fs::path& src, const fs::path& dst) {
    fs::create_directories(src / "A" / "sub");
    fs::create_directories(dst / "A" / "sub");
    write_file(src / "A" / "a.txt", "neu");
    write_file(src / "A" / "sub" / "b.txt", "b");
    write_file(dst / "A" / "a.txt", "alt");
    write_file(dst / "A" / "sub" / "c.txt", "c");
    write_file(dst / "A" / "untouched.txt", "u");
}

// The clashing file carries the source's text, and the full listings make sure that nothing of the
// target was lost and nothing extra was left.
void expect_merged(const fs::path& dst) {
    EXPECT_EQ(read_file(dst / "A" / "a.txt"), "neu");
    EXPECT_EQ(names_in(dst / "A" / "sub"), (std::vector<std::string>{"b.txt", "c.txt"}));
    EXPECT_EQ(read_file(dst / "A" / "untouched.txt"), "u");
    EXPECT_EQ(names_in(dst / "A"), (std::vector<std::string>{"a.txt", "sub", "untouched.txt"}));
}

// Replace applies to the files within and not to the folder as a whole, so whatever only the
// target holds stays. The outcome names the existing folder and no numbered one.
TEST(FileOpsTransfer, MergeByMoveAndCopy) {
    for (bool move : {true, false}) {
        TempDir dir;
        make_merge_fixture(dir / "src", dir / "dst");
        auto outcome = transfer_entry(dir / "dst", dir / "src" / "A", move, ConflictChoice::Replace, true);
        ASSERT_EQ(outcome.sort, TransferOutcome::Sort::Done) << outcome.error.message;
        EXPECT_EQ(outcome.path, dir / "dst" / "A");
        expect_merged(dir / "dst");
        // A move has to take the emptied source folder away, a copy has to leave it.
        EXPECT_EQ(exists_plain(dir / "src" / "A"), !move);
    }
}

TEST(FileOpsTransfer, LinksAreCopiedAsLinks) {
    TempDir dir;
    fs::create_directories(dir / "src" / "tree");
    fs::create_directories(dir / "dst");
    write_file(dir / "x", "ziel");
    // Both relative links lead to the same x: one level up from src and two levels up from
    // src/tree.
    fs::create_symlink("../x", dir / "src" / "rel");
    fs::create_symlink("../../x", dir / "src" / "tree" / "rel");
    fs::create_symlink(dir / "x", dir / "src" / "abs");

    ASSERT_EQ(transfer_entry(dir / "dst", dir / "src" / "rel", false, ConflictChoice::Skip, true).sort,
              TransferOutcome::Sort::Done);
    // A relative link copied on its own is rewritten to start from its old folder. The parts are
    // joined without being tidied, hence the .. in the middle.
    EXPECT_EQ(fs::read_symlink(dir / "dst" / "rel"), dir / "src" / "../x");
    EXPECT_EQ(read_file(dir / "dst" / "rel"), "ziel");
    ASSERT_EQ(transfer_entry(dir / "dst", dir / "src" / "tree", false, ConflictChoice::Skip, true).sort,
              TransferOutcome::Sort::Done);
    // Inside a copied folder the link keeps its relative text, so links between members of the
    // tree go on pointing into the copy.
    EXPECT_EQ(fs::read_symlink(dir / "dst" / "tree" / "rel"), "../../x");

    fs::create_directories(dir / "moved");
    ASSERT_EQ(transfer_entry(dir / "moved", dir / "src" / "rel", true, ConflictChoice::Skip, true).sort,
              TransferOutcome::Sort::Done);
    EXPECT_FALSE(exists_plain(dir / "src" / "rel"));
    // A bare rename would carry the relative text along unchanged; a move therefore has to rewrite
    // the link as a copy does.
    EXPECT_TRUE(fs::read_symlink(dir / "moved" / "rel").is_absolute());
    EXPECT_EQ(read_file(dir / "moved" / "rel"), "ziel");
    ASSERT_EQ(transfer_entry(dir / "moved", dir / "src" / "abs", true, ConflictChoice::Skip, true).sort,
              TransferOutcome::Sort::Done);
    EXPECT_FALSE(exists_plain(dir / "src" / "abs"));
    // An absolute target needs no change, and what arrives is still a link and not the file behind
    // it.
    EXPECT_EQ(fs::read_symlink(dir / "moved" / "abs"), dir / "x");
    EXPECT_TRUE(S_ISLNK(mode_of(dir / "moved" / "abs")));
}

// A rename cannot cross file systems, so each move here is a copy followed by the removal of the
// source. Mode, links and leftovers need their own checks for that reason.
TEST(FileOpsTransfer, AcrossFileSystems) {
    OtherDrive other;
    NEED_OTHER_DRIVE(other);
    TempDir dir;
    fs::create_directories(dir / "tree" / "sub");
    write_file(dir / "tree" / "sub" / "f.txt", "tief");
    write_file(dir / "tree" / "top.txt", "oben");
    ::chmod((dir / "tree" / "top.txt").c_str(), 0640);
    fs::create_symlink("sub/f.txt", dir / "tree" / "link");
    write_file(dir / "file.txt", "datei");

    // Move a tree and a file over, then back again with move_back.
    for (const char* name : {"tree", "file.txt"}) {
        auto outcome = transfer_entry(other.path(), dir / name, true, ConflictChoice::Skip, true);
        ASSERT_EQ(outcome.sort, TransferOutcome::Sort::Done) << name << ": " << outcome.error.message;
        EXPECT_FALSE(exists_plain(dir / name));
    }
    EXPECT_EQ(read_file(other.path() / "tree" / "sub" / "f.txt"), "tief");
    EXPECT_EQ(mode_of(other.path() / "tree" / "top.txt") & 0777, 0640u);
    // The link is relative, so reading it over there shows that it resolves within the moved tree.
    EXPECT_EQ(read_file(other.path() / "tree" / "link"), "tief");
    EXPECT_EQ(read_file(other.path() / "file.txt"), "datei");
    EXPECT_EQ(names_in(other.path()), (std::vector<std::string>{"file.txt", "tree"}));
    // Undoing the move crosses file systems as well, so it needs the same copy and removal.
    ASSERT_TRUE(move_back(other.path() / "tree", dir / "tree"));
    EXPECT_EQ(read_file(dir / "tree" / "top.txt"), "oben");
    EXPECT_FALSE(exists_plain(other.path() / "tree"));

    // Identical twins across file systems both stay.
    write_file(dir / "file.txt", "datei");
    // On one file system a move removes an identical source; across two it stays, and the result
    // is Nothing in both cases.
    EXPECT_EQ(transfer_entry(other.path(), dir / "file.txt", true, ConflictChoice::Skip, true).sort,
              TransferOutcome::Sort::Nothing);
    EXPECT_TRUE(exists_plain(dir / "file.txt"));

    // A merge across file systems leaves identical files and their folder behind.
    make_merge_fixture(dir / "m", other.path() / "m");
    // The fixture puts this file only in the target. The same text in the source makes it an
    // identical pair within a merge.
    write_file(dir / "m" / "A" / "untouched.txt", "u");
    auto merged = transfer_entry(other.path() / "m", dir / "m" / "A", true, ConflictChoice::Replace, true);
    ASSERT_EQ(merged.sort, TransferOutcome::Sort::Done) << merged.error.message;
    expect_merged(other.path() / "m");
    // The other members have moved; only the identical file holds the folder back, and the merge
    // still counts as done.
    EXPECT_EQ(names_in(dir / "m" / "A"), std::vector<std::string>{"untouched.txt"});
}

// A copy keeps the source's mode whatever the umask would take away, special bits included, and
// its content whole also where the copy takes more than one call.
TEST(FileOpsTransfer, CopiesKeepModeAndContent) {
    TempDir dir;
    // 3,145,745 bytes, so the content is no whole number of blocks and its last piece is a short
    // one.
    const std::string big(3 * 1024 * 1024 + 17, 'k');
    const struct {
        const char* name;
        mode_t mode;
        const std::string& content;
    } cases[] = {{"plain", 0640, big}, {"read-only", 0444, big}, {"open to all", 0777, big}, {"set-user", 04755, big}};
    for (const auto& c : cases) {
        write_file(dir / c.name, c.content);
        // Set explicitly, as the mode a file is created with passes through the umask and would
        // not carry the set-user bit. Linux can drop that bit when a file is written to, so a copy
        // that set its mode before its content could lose it.
        ASSERT_EQ(::chmod((dir / c.name).c_str(), c.mode), 0) << c.name;
        ASSERT_TRUE(copy_tree(dir / c.name, dir / (std::string(c.name) + " copy"), mode_of(dir / c.name), true)) << c.name;
        EXPECT_EQ(mode_of(dir / (std::string(c.name) + " copy")) & 07777, c.mode) << c.name;
        EXPECT_EQ(read_file(dir / (std::string(c.name) + " copy")), c.content) << c.name;
    }
    // With nothing to copy, the file must still be created.
    write_file(dir / "empty", "");
    ASSERT_TRUE(copy_tree(dir / "empty", dir / "empty copy", mode_of(dir / "empty"), true));
    EXPECT_EQ(read_file(dir / "empty copy"), "");
}

// A file with holes is copied by its data: the copy reads back the same, holes and the data
// around them and a hole at its end, and takes no more room than its source.
TEST(FileOpsTransfer, CopyOfFileWithHolesKeepsThem) {
    TempDir dir;
    const off_t size = off_t{1} << 30;
    // Each entry is an offset and the bytes written there. "ende!" starts five bytes before the
    // end and so closes the file; the other two files end in a hole.
    const struct {
        const char* name;
        std::vector<std::pair<off_t, std::string>> data;
    } cases[] = {{"only a hole", {}},
                 {"data at both ends", {{0, "anfang"}, {size - 5, "ende!"}}},
                 {"data inside", {{off_t{300} << 20, std::string(200000, 'd')}, {off_t{700} << 20, "mitte"}}}};
    for (const auto& c : cases) {
        const fs::path source = dir / c.name;
        make_sized(source, size);
        // Writing at an offset allocates blocks only around it, so the rest of the gigabyte stays
        // a hole.
        const int fd = ::open(source.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        for (const auto& [at, bytes] : c.data)
            ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size())) << c.name;
        ::close(fd);
        // st_blocks counts units of 512 bytes. If they cover the full size the file system has
        // filled the holes in, and the comparison of room would say nothing.
        struct stat before{};
        ASSERT_EQ(::stat(source.c_str(), &before), 0);
        if (before.st_blocks * 512 >= size) GTEST_SKIP() << "this file system keeps no holes";

        const fs::path copy = dir / (std::string(c.name) + " copy");
        ASSERT_TRUE(copy_tree(source, copy, mode_of(source), true)) << c.name;
        struct stat after{};
        ASSERT_EQ(::stat(copy.c_str(), &after), 0);
        EXPECT_EQ(after.st_size, size) << c.name;
        // 2048 blocks are 1 MiB of tolerance, as the copy may be laid out a little differently
        // from its source.
        EXPECT_LE(after.st_blocks, before.st_blocks + 2048) << c.name << ": the holes were written out";
        const int back = ::open(copy.c_str(), O_RDONLY);
        ASSERT_GE(back, 0);
        for (const auto& [at, bytes] : c.data) {
            // Room for one byte before and one after the data, since a copy that misplaced the
            // edge of a hole would show it there. The question marks cannot be mistaken for a
            // hole's zeros.
            std::string read(bytes.size() + 2, '?');
            const off_t from = at > 0 ? at - 1 : 0;
            const ssize_t got = ::pread(back, read.data(), read.size(), from);
            // At offset 0 no byte comes before and at the end of the file none after. "anfang" is
            // thus expected with one zero behind it, "ende!" with one in front.
            const std::string expected = (at > 0 ? std::string(1, '\0') : std::string()) + bytes +
                                         (at + static_cast<off_t>(bytes.size()) < size ? std::string(1, '\0') : "");
            // Cut to what was read, so a failed or short read fails the comparison.
            read.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
            EXPECT_EQ(read.substr(0, expected.size()), expected) << c.name << " at " << at;
        }
        ::close(back);
        fs::remove(copy);
        fs::remove(source);
    }
}

// Taking a move back obeys the same rule as the move itself: an occupied old name is an error, and
// both files keep their content.
TEST(FileOpsTransfer, MoveBackNeverOverwrites) {
    TempDir dir;
    write_file(dir / "now", "jetzt");
    write_file(dir / "before", "anderes");
    auto back = move_back(dir / "now", dir / "before");
    ASSERT_FALSE(back);
    EXPECT_EQ(back.error().kind, IoErrorKind::already_exists);
    EXPECT_EQ(back.error().message, already_there_text);
    EXPECT_EQ(read_file(dir / "now"), "jetzt");
    EXPECT_EQ(read_file(dir / "before"), "anderes");
    ASSERT_TRUE(move_back(dir / "now", dir / "again"));
    EXPECT_EQ(read_file(dir / "again"), "jetzt");
}

TEST(FileOpsRename, NoReplaceAndItsFallback) {
    TempDir dir;
    // The direct rename and its fallback have to behave alike. Folders cannot be hard linked, so
    // the fallback must treat them in another way, and a file and a folder go through each step.
    for (auto rename : {&rename_if_free, &rename_if_free_by_link}) {
        write_file(dir / "a", "a");
        write_file(dir / "b", "b");
        fs::create_directory(dir / "d");
        fs::create_directory(dir / "e");
        write_file(dir / "e" / "x", "x");
        EXPECT_EQ(rename(dir / "a", dir / "b").error().kind, IoErrorKind::already_exists);
        EXPECT_EQ(rename(dir / "d", dir / "e").error().kind, IoErrorKind::already_exists);
        EXPECT_EQ(read_file(dir / "b"), "b");
        EXPECT_EQ(read_file(dir / "e" / "x"), "x");
        ASSERT_TRUE(rename(dir / "a", dir / "c"));
        ASSERT_TRUE(rename(dir / "d", dir / "f"));
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"b", "c", "e", "f"}));
        // Clears the folder, as the second function starts from the same names.
        for (const char* name : {"b", "c", "e", "f"}) fs::remove_all(dir / name);
    }
}

TEST(FileOpsErrors, PermissionDenied) {
    TempDir dir;
    fs::create_directories(dir / "closed");
    fs::create_directories(dir / "open" / "held");
    write_file(dir / "secret", "s");
    write_file(dir / "open" / "held" / "f", "f");
    write_file(dir / "mine", "m");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir / "closed").c_str(), 0555);
    ::chmod((dir / "secret").c_str(), 0600);
    ::chmod((dir / "open" / "held").c_str(), 0555);  // its file cannot be deleted
    // Root ignores permission bits, so the transfers run without root rights. Their results come
    // back as an exit status, with one bit for each failed check; 2 is left free for the case that
    // the rights could not be dropped.
    const int status = run_unprivileged(
        [&] {
            int fails = 0;
            auto into_closed = transfer_entry(dir / "closed", dir / "mine", false, ConflictChoice::Skip, true);
            if (into_closed.error.kind != IoErrorKind::permission_denied) fails |= 4;
            auto unreadable = transfer_entry(dir / "open", dir / "secret", false, ConflictChoice::Skip, true);
            // An unreadable source must not leave an empty file under its name in the target.
            if (unreadable.error.kind != IoErrorKind::permission_denied || exists_plain(dir / "open" / "secret"))
                fails |= 8;
            // A move that cannot write to the target folder has to keep its source.
            auto stuck = transfer_entry(dir / "open" / "held", dir / "mine", true, ConflictChoice::Skip, true);
            if (stuck.sort != TransferOutcome::Sort::Failed || !exists_plain(dir / "mine")) fails |= 16;
            return fails;
        },
        {dir.path(), dir / "mine", dir / "open"});
    ASSERT_NE(status, 2) << "could not drop root rights";
    EXPECT_EQ(status, 0);
}

// A tmpfs of 1 MiB stands for a full drive; mounting it needs root.
class FullDrive {
public:
    // Without root, or when a step fails, the path stays empty and the test skips itself.
    FullDrive() {
        if (::geteuid() != 0) return;
        char name[] = "/tmp/kvn-full-XXXXXX";
        if (!::mkdtemp(name)) return;
        if (::mount("tmpfs", name, "tmpfs", 0, "size=1m") != 0) {
            ::rmdir(name);
            return;
        }
        // Set only once the mount has succeeded, so the destructor does not unmount or remove
        // anything that was not set up here.
        path_ = name;
    }
    // The mount has to go first, since a folder in use as a mount point cannot be removed.
    // MNT_DETACH takes it away even while something still has it open.
    ~FullDrive() {
        if (path_.empty()) return;
        ::umount2(path_.c_str(), MNT_DETACH);
        ::rmdir(path_.c_str());
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(FileOpsErrors, FullDriveLeavesTheSourceIntact) {
    FullDrive full;
    if (full.path().empty()) GTEST_SKIP() << "cannot mount a small tmpfs (needs root)";
    TempDir dir;
    // 2 MiB, twice what the drive holds. The tree also has a file that would fit, so its copy can
    // fail after part of it has arrived.
    const std::string big(2 << 20, 'b');
    write_file(dir / "big.bin", big);
    fs::create_directories(dir / "tree");
    write_file(dir / "tree" / "small", "klein");
    write_file(dir / "tree" / "zbig", big);
    write_file(dir / "big2.bin", big);
    write_file(full.path() / "big2.bin", "alt");

    struct Case {
        const char* name;
        ConflictChoice choice;
    } cases[] = {{"big.bin", ConflictChoice::Skip}, {"tree", ConflictChoice::Skip}, {"big2.bin", ConflictChoice::Replace}};
    for (const auto& c : cases) {
        // All three are moves, where a source removed before its copy is complete would be lost.
        auto outcome = transfer_entry(full.path(), dir / c.name, true, c.choice, true);
        ASSERT_EQ(outcome.sort, TransferOutcome::Sort::Failed) << c.name;
        EXPECT_EQ(outcome.error.kind, IoErrorKind::storage_full) << c.name;
    }
    EXPECT_EQ(read_file(dir / "big.bin"), big);
    EXPECT_EQ(read_file(dir / "tree" / "zbig"), big);
    EXPECT_EQ(read_file(dir / "tree" / "small"), "klein");
    EXPECT_EQ(read_file(dir / "big2.bin"), big);
    // The replacement did not fit, so the old file has to be there unchanged, and the listing
    // below must show neither a partial tree nor a temporary.
    EXPECT_EQ(read_file(full.path() / "big2.bin"), "alt");
    EXPECT_EQ(names_in(full.path()), std::vector<std::string>{"big2.bin"});
}

}  // namespace
}  // namespace kvn

namespace kvn {
namespace {

// Sets the time of writing and leaves the time of access alone. For a link the link's own time is
// changed, not that of the file it points to.
void set_written(const std::filesystem::path& path, std::time_t when) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Copies killed at random moments leave their temporary copies; the sweep before the next
// transfer into the folder takes exactly those, never a user's file of a similar name.
TEST(FileOpsLeftovers, KilledCopiesAreSweptBeforeTheNextTransfer) {
    TempDir dir;
    const fs::path source_folder = dir / "quelle";
    const fs::path target = dir / "ziel";
    fs::create_directories(source_folder / "Ordner" / "tief");
    fs::create_directory(target);
    // 24 MiB in one file and 200 small files in a folder give a kill time to land in the middle of
    // either kind of copy.
    write_file(source_folder / "Gross.bin", std::string(24 << 20, 'g'));
    for (int i = 0; i < 200; ++i) write_file(source_folder / "Ordner" / "tief" / std::to_string(i), "x");
    write_file(target / "Gross.bin", "alt");
    int left = 0;
    for (int round = 0; round < 12; ++round) {
        const bool folder = round % 2 == 1;
        const fs::path source = source_folder / (folder ? "Ordner" : "Gross.bin");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not return into the test, where the destructor of the shared temporary
        // folder would delete it under the parent, so it leaves through _exit.
        if (child == 0) {
            struct stat st{};
            ::lstat(source.c_str(), &st);
            (void)transfer_path(source, target / (folder ? "Ordner" : "Gross.bin"), st.st_mode, false, true, true);
            ::_exit(0);
        }
        // Killed when its temporary copy is there, or when it has finished.
        for (int wait = 0; wait < 20'000; ++wait) {
            // Gives up after 20,000 waits of 50 microseconds, which is at least one second; the
            // kill then comes wherever the copy stands.
            if (exists_plain(target / (folder ? ".Ordner.kvn-tmp" : ".Gross.bin.kvn-tmp"))) break;
            if (::waitpid(child, nullptr, WNOHANG) == child) break;
            ::usleep(50);
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::error_code ignored;
        // A folder copy that finished before the kill would occupy the name in the next folder
        // round and upset the listing.
        fs::remove_all(target / "Ordner", ignored);
        // Counts the rounds in which a temporary really was left. Without one the sweep would have
        // had nothing to do and the test would prove nothing.
        left += exists_plain(target / ".Gross.bin.kvn-tmp") || exists_plain(target / ".Ordner.kvn-tmp");
        // The next run starts after the kill.
        const auto next_start = std::chrono::system_clock::now() + std::chrono::seconds(1);
        // What was written before the given start counts as left by an earlier run. The extra
        // second keeps a file written just before the kill on the older side.
        remove_transfer_leftovers(target, next_start);
        const std::vector<std::string> expected = {"Gross.bin"};
        ASSERT_EQ(names_in(target), expected) << "round " << round;
    }
    EXPECT_GT(left, 0) << "no kill met a copy under way";

    // Each name misses the pattern in one way: no dot in front, something behind the ending, or
    // nothing between the dot and the ending.
    const std::vector<std::string> kept = {"Bericht.pdf.kvn-tmp", ".Bericht.pdf.kvn-tmp.bak", ".kvn-tmp", "..kvn-tmp",
                                           ".Bericht.pdf.kvn-tmpx"};
    for (const auto& name : kept) write_file(target / name, "x");
    // The name fits the pattern, but the file is newer than the start passed to the sweep below,
    // so it has to stay.
    write_file(target / ".Neu.pdf.kvn-tmp", "this run's own copy");
    write_file(target / ".Bericht.pdf.kvn-tmp", "left");
    write_file(target / ".Bericht.pdf.3.kvn-tmp", "left");
    fs::create_symlink(source_folder / "Gross.bin", target / ".Link.kvn-tmp");
    const std::time_t before = std::time(nullptr) - 3600;
    // The near misses are made as old as the real leftovers, so that only their names can save
    // them.
    for (const auto& name : kept) set_written(target / name, before);
    set_written(target / ".Bericht.pdf.kvn-tmp", before);
    set_written(target / ".Bericht.pdf.3.kvn-tmp", before);
    set_written(target / ".Link.kvn-tmp", before);
    const std::string log = test::logged([&] {
        // The start lies a minute back and the leftovers an hour. The two Bericht files and the
        // link go, which makes three.
        EXPECT_EQ(remove_transfer_leftovers(target, std::chrono::system_clock::now() - std::chrono::minutes(1)), 3u);
    });
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"Gross.bin", ".Neu.pdf.kvn-tmp"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(target), expected);
    EXPECT_TRUE(fs::exists(source_folder / "Gross.bin")) << "a link is removed, never followed";
    EXPECT_NE(log.find("Übrig gebliebene Datei entfernt: " + (target / ".Bericht.pdf.kvn-tmp").string()),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace kvn

namespace kvn {
namespace {

// What a stop of the child did, as its exit status.
enum StopStatus : int { stopped = 0, finished = 1, failed_otherwise = 2, never_began = 3, later_one_ran = 4 };

// The stop holds for the rest of a process: each case stops in a child of its own, once the
// transfer's temporary copy is there. The copy and its temporary are gone, a move keeps its
// whole source, and a transfer asked for afterwards touches nothing.
TEST(FileOpsStop, StoppedTransfersTakeTheirTemporaryCopiesAway) {
    OtherDrive other;
    TempDir dir;
    const fs::path source_folder = dir / "quelle";
    fs::create_directories(source_folder / "Ordner");
    // 1 GiB, so that the stop arrives while the copy is still running.
    const off_t big = off_t{1} << 30;
    // Room taken, not holes: a file of holes alone is copied at once, before any stop.
    for (const fs::path& file : {source_folder / "Gross.bin", source_folder / "Ordner" / "Gross.bin"}) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // posix_fallocate returns its error number instead of setting errno, which is why that
        // value goes to strerror.
        const int allocated = ::posix_fallocate(fd, 0, big);
        ::close(fd);
        if (allocated != 0) GTEST_SKIP() << "no room can be taken here: " << std::strerror(allocated);
    }
    write_file(source_folder / "Ordner" / "klein.txt", "klein");
    write_file(source_folder / "Spaeter.txt", "später");
    const struct Case {
        const char* name;
        bool move;
        bool other_drive;  // a move there copies
    } cases[] = {
        {"Gross.bin", false, false}, {"Ordner", false, false}, {"Gross.bin", true, true}, {"Ordner", true, true}};
    for (const auto& c : cases) {
        // Leaves out only the moves that need a second file system; the copies are still tested.
        if (c.other_drive && other.path().empty()) continue;
        const fs::path target = (c.other_drive ? other.path() : dir.path()) / "ziel";
        fs::create_directories(target);
        const fs::path source = source_folder / c.name;
        const fs::path temporary = target / ("." + std::string(c.name) + ".kvn-tmp");
        const mode_t mode = mode_of(source);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StopStatus status = failed_otherwise;
            // The transfer blocks its thread until it ends, so the stop has to come from another
            // one. The status is read only after the join, which keeps the two threads from
            // touching it at once.
            std::thread worker([&] {
                auto done = transfer_path(source, target / c.name, mode, c.move, true, false);
                status = done ? finished : is_transfer_stop(done.error()) ? stopped : failed_otherwise;
            });
            // Waits at least 20 seconds, 400,000 times 50 microseconds, before it gives up on the
            // temporary.
            for (int wait = 0; wait < 400'000 && !exists_plain(temporary); ++wait) ::usleep(50);
            // Noted before the stop, because a stopped transfer takes its temporary away and
            // nothing would be left to look for.
            const bool began = exists_plain(temporary);
            stop_transfers();
            worker.join();
            // A small file that would arrive at once if the stop did not hold for later transfers
            // too.
            auto later = transfer_entry(target, source_folder / "Spaeter.txt", c.move, ConflictChoice::Skip, true);
            // Comes before the other results: if no temporary was seen, the stop interrupted
            // nothing that this case could judge.
            if (!began) status = never_began;
            else if (later.sort != TransferOutcome::Sort::Failed || !is_transfer_stop(later.error))
                status = later_one_ran;
            ::_exit(status);
        }
        int wait_status = 0;
        ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
        // False if a signal ended the child, in which case its exit status would mean nothing.
        ASSERT_TRUE(WIFEXITED(wait_status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(wait_status), stopped) << c.name << (c.move ? " moved" : " copied");
        // Empty means no copy, no temporary and no later file. The next case uses the same target
        // folder when it is on the same drive.
        EXPECT_EQ(names_in(target), std::vector<std::string>{}) << c.name;
        const fs::path big_source = c.name == std::string("Ordner") ? source / "Gross.bin" : source;
        // For the moves this shows that the source was not removed or cut short before the copy
        // was complete.
        EXPECT_EQ(fs::file_size(big_source), static_cast<std::uintmax_t>(big)) << c.name;
        if (c.name == std::string("Ordner")) EXPECT_EQ(read_file(source / "klein.txt"), "klein");
        EXPECT_EQ(read_file(source_folder / "Spaeter.txt"), "später");
    }
}

}  // namespace
}  // namespace kvn
