/*
 * Runs the trash code against real files in a temporary folder and reads back what lands on disk:
 * the moved item, its info file, the folder modes and the log lines. The fixture sets up a home of
 * its own, so a test normally creates an item, trashes it and compares files/ with info/, which
 * have to agree on the name. Further tests call the rename and folder helpers directly, let
 * trash-cli and gio read and fill the same trash, and mount a second file system in a child
 * process. Checks that need a peer program or root are skipped where these are missing.
 */
#include "base/file_utils.h"
#include "desktop/trash.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "file_ops/file_ops.h"
#include "text/utf8.h"
#include "desktop/exec_line.h"
#include "platform_test_support.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::have_program;
using test::read_file;
using test::run_peer;
using test::write_file;

// Uses lstat, so a link would report itself and not its target. The mask drops the file type but
// keeps the setuid, setgid and sticky bits, so a comparison with 0700 also proves that none of
// those is set. After a failed lstat the zeroed struct yields 0.
mode_t mode_of(const fs::path& path) {
    struct stat st{};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Has to match the whole file, so an extra line or a missing final newline fails. Group 1 is the
// still encoded path; the date is checked for its shape, not for a valid month or hour.
const std::regex info_pattern(R"(\[Trash Info\]\nPath=([^\n]*)\nDeletionDate=\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\n)");

// The Path= value of an info file that has exactly the expected form.
std::string info_path(const fs::path& info) {
    std::smatch match;
    // The match keeps iterators into this string, so it must be a named variable that lives until
    // the return copies the group out.
    const std::string text = read_file(info);
    if (!std::regex_match(text, match, info_pattern)) {
        // ASSERT macros return void and cannot be used in a function with a result, hence the
        // recorded failure and the empty string.
        ADD_FAILURE() << "info file " << info << " reads: " << text;
        return {};
    }
    return match[1];
}

class TrashTest : public testing::Test {
protected:
    // Creates the source folder but not the trash, so the code under test has to make Trash, files
    // and info itself.
    void SetUp() override { fs::create_directories(items); }

    // Can be called again with the same name once the earlier file has been trashed; that is how
    // the tests produce several trash entries with one original path.
    fs::path item(const std::string& name, const std::string& content = "x") const {
        write_file(items / name, content);
        return items / name;
    }

    TrashResult trash(std::vector<fs::path> paths) const { return move_to_trash(paths); }

    // Members are initialised in the order of declaration and the other three are built from dir,
    // so it has to stay first. On the way out home is destroyed before dir.
    test::TempDir dir{"kvn-trash"};
    test::ScopedHome home{dir / "xdg"};
    fs::path items = dir / "items";
    fs::path trash_dir = dir / "xdg/data/Trash";
};

TEST_F(TrashTest, HomeTrashIsMadePrivateAndNamesAreNumbered) {
    const auto a = item("a.txt", "first");
    auto result = trash({a});
    EXPECT_TRUE(result.all_ok);
    ASSERT_EQ(result.moved.size(), 1u);
    EXPECT_EQ(result.moved[0].first, a);
    EXPECT_EQ(result.moved[0].second, trash_dir / "files/a.txt");
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(read_file(trash_dir / "files/a.txt"), "first");
    // Compared without encoding, which works because a.txt and the temporary path contain nothing
    // that would be escaped.
    EXPECT_EQ(info_path(trash_dir / "info/a.txt.trashinfo"), a.native());
    for (const auto& folder : {trash_dir, trash_dir / "files", trash_dir / "info"}) EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(trash_dir / "info/a.txt.trashinfo"), 0600u);

    // The first a.txt has left its place, so the same original path can be used again. Numbering
    // starts at 2, and the item and its info file carry the same number.
    item("a.txt", "second");
    result = trash({a});
    ASSERT_EQ(result.moved.size(), 1u);
    EXPECT_EQ(result.moved[0].second, trash_dir / "files/a.2.txt");
    EXPECT_EQ(info_path(trash_dir / "info/a.2.txt.trashinfo"), a.native());

    // The number goes before the extension, and .tar.gz counts as one extension. A leading dot
    // does not start an extension, so .bashrc gets its number at the end, like Makefile.
    const std::vector<std::pair<std::string, std::string>> second_names = {
        {"report.pdf", "report.2.pdf"}, {"archive.tar.gz", "archive.2.tar.gz"}, {".bashrc", ".bashrc.2"},
        {"Makefile", "Makefile.2"}};
    for (const auto& [name, second] : second_names) {
        ASSERT_TRUE(trash({item(name)}).all_ok);
        result = trash({item(name)});
        ASSERT_EQ(result.moved.size(), 1u);
        EXPECT_EQ(result.moved[0].second.filename(), second);
    }
}

TEST_F(TrashTest, PathIsTheRealPathPercentEncoded) {
    fs::create_symlink(items, dir / "via-link");
    item("Über mich.txt");
    auto result = trash({dir / "via-link" / "Über mich.txt"});
    ASSERT_EQ(result.moved.size(), 1u);
    // The result reports the path as the caller gave it, through the link, while the info file
    // below records the folder the link leads to.
    EXPECT_EQ(result.moved[0].first, dir / "via-link" / "Über mich.txt");
    EXPECT_EQ(info_path(trash_dir / "info/Über mich.txt.trashinfo"),
              percent_encode_path(fs::canonical(items).native(), "-._~/") + "/%C3%9Cber%20mich.txt");
    // The second argument lists punctuation that stays as it is. The slash and ~ survive, the
    // space becomes %20, the two bytes of ü become %C3%BC, and % itself becomes %25.
    EXPECT_EQ(percent_encode_path("a b/ü%~", "-._~/"), "a%20b/%C3%BC%25~");
}

TEST_F(TrashTest, FoldersAndDanglingLinksMoveToo) {
    fs::create_directories(items / "folder/inner");
    write_file(items / "folder/inner/f", "f");
    // The target does not exist, so a check that follows links would take this item for missing.
    // The link itself has to move.
    fs::create_symlink(items / "nowhere", items / "dangling");
    auto result = trash({items / "folder", items / "dangling"});
    EXPECT_TRUE(result.all_ok);
    ASSERT_EQ(result.moved.size(), 2u);
    EXPECT_EQ(read_file(trash_dir / "files/folder/inner/f"), "f");
    EXPECT_TRUE(fs::is_symlink(trash_dir / "files/dangling"));
}

TEST_F(TrashTest, FailingItemsAreLoggedAndTheOthersStillMove) {
    const auto good = item("good.txt");
    TrashResult result;
    // The good item comes last on purpose: it moves only if none of the three failures before it
    // ends the loop. The log lines are expected in the order of the items.
    const auto log = test::logged([&] { result = trash({"/", items / "..", items / "missing.txt", good}); });
    EXPECT_FALSE(result.all_ok);
    ASSERT_EQ(result.moved.size(), 1u);
    EXPECT_EQ(result.moved[0].first, good);
    const auto lines = test::split_lines(log);
    ASSERT_EQ(lines.size(), 3u) << log;
    EXPECT_EQ(lines[0], "Papierkorb: kein Dateiname");
    EXPECT_EQ(lines[1], "Papierkorb: kein Dateiname");
    EXPECT_TRUE(lines[2].starts_with("Papierkorb: " + (items / "missing.txt").native() + ": ")) << lines[2];
}

TEST_F(TrashTest, WithoutDataHomeNothingMoves) {
    test::ScopedEnv no_data("XDG_DATA_HOME", std::nullopt);
    test::ScopedEnv no_home("HOME", std::nullopt);
    const auto a = item("a.txt");
    TrashResult result;
    const auto log = test::logged([&] { result = trash({a}); });
    EXPECT_FALSE(result.all_ok);
    EXPECT_TRUE(result.moved.empty());
    EXPECT_EQ(log, "Papierkorb: weder XDG_DATA_HOME noch HOME gesetzt\n");
    EXPECT_TRUE(fs::exists(a));
}

TEST_F(TrashTest, TakenInfoNamesAndTheNameLimit) {
    // An info file of someone else reserves its name even without the item.
    fs::create_directories(trash_dir / "info");
    write_file(trash_dir / "info/b.txt.trashinfo", "[Trash Info]\n");
    auto result = trash({item("b.txt")});
    ASSERT_EQ(result.moved.size(), 1u);
    EXPECT_EQ(result.moved[0].second.filename(), "b.2.txt");

    // With all 999 names taken the item stays where it is, and no info file is left behind.
    fs::create_directories(trash_dir / "files");
    write_file(trash_dir / "files/c.txt", "");
    // Together with c.txt this makes 1 + 998 = 999 taken names. They are taken in files/ only,
    // with no info file to announce them.
    for (int n = 2; n <= 999; ++n) write_file(trash_dir / "files" / ("c." + std::to_string(n) + ".txt"), "");
    const auto c = item("c.txt", "keep");
    // The folder holds two entries at this point, for b.txt and b.2.txt. The same count afterwards
    // shows that no attempted name left its info file behind.
    const auto infos_before = std::distance(fs::directory_iterator(trash_dir / "info"), fs::directory_iterator());
    const auto log = test::logged([&] { result = trash({c}); });
    EXPECT_FALSE(result.all_ok);
    EXPECT_EQ(log, "Papierkorb: zu viele gleichnamige Einträge im Papierkorb\n");
    EXPECT_EQ(read_file(c), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(trash_dir / "info"), fs::directory_iterator()), infos_before);
}

// Names up to the 255 bytes Linux allows: the trash name leaves room for ".trashinfo", is cut
// between characters and keeps the extension; Path= keeps the whole name, so it comes back.
TEST_F(TrashTest, LongNamesFitTheTrashAndComeBackWhole) {
    const auto times = [](const std::string& part, std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += part;
        return text;
    };
    const struct {
        std::string name;
        std::string extension;
    } cases[] = {
        {times("a", 251) + ".txt", ".txt"},  // 255 bytes
        {times("b", 255), ""},
        {times("ä", 125), ""},               // 250 bytes: the cut falls inside an ä
        {times("ä", 123) + ".txt", ".txt"},  // 250 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        const fs::path original = items / c.name;
        std::vector<fs::path> trashed;
        // The second round needs a number as well, which has to fit into the same limit, so its
        // stem is cut shorter than the first.
        for (const char* content : {"first", "second"}) {
            auto result = trash({item(c.name, content)});
            ASSERT_TRUE(result.all_ok);
            ASSERT_EQ(result.moved.size(), 1u);
            trashed.push_back(result.moved[0].second);
        }
        EXPECT_NE(trashed[0], trashed[1]);
        for (const auto& place : trashed) {
            const std::string name = place.filename();
            // 255 bytes less the 10 of ".trashinfo" leave 245. For 125 times ä, at two bytes each,
            // byte 245 is the first half of a character, so at most 122 of them, 244 bytes, can
            // stay.
            EXPECT_LE(name.size(), 245u) << name;
            EXPECT_TRUE(is_valid_utf8(name)) << name;
            EXPECT_TRUE(name.ends_with(c.extension)) << name;
            EXPECT_EQ(info_path(trash_dir / "info" / (name + ".trashinfo")),
                      percent_encode_path(original.native(), "-._~/"));
        }
        EXPECT_EQ(read_file(trashed[0]), "first");
        EXPECT_EQ(read_file(trashed[1]), "second");

        // trash-restore asks for the index of the entry, and printf answers 0. The path is quoted
        // for the inner shell command, then the whole command is quoted again for sh -c.
        if (have_program("trash-restore")) {
            auto [restored, said] = run_peer("sh -c " + shell_single_quote("printf '0\\n' | trash-restore " +
                                                                              shell_single_quote(original.native())));
            EXPECT_EQ(restored, 0) << said;
            EXPECT_TRUE(fs::exists(original)) << said;
            fs::remove(original);
        }
    }
}

// A name that appears between the check and the move is never overwritten.
TEST_F(TrashTest, RenameNeverReplaces) {
    // Both ways of renaming go through the same steps, so the fallback is held to the same
    // promise. Each round must leave the target free for the next one.
    for (const bool fallback : {false, true}) {
        SCOPED_TRACE(fallback ? "link fallback" : "renameat2");
        const auto rename = fallback ? rename_if_free_by_link : rename_if_free;
        const fs::path from = item("from", "new");
        const fs::path to = dir / "to";
        write_file(to, "taken");
        auto moved = rename(from, to);
        ASSERT_FALSE(moved.has_value());
        EXPECT_EQ(moved.error().kind, IoErrorKind::already_exists);
        EXPECT_EQ(read_file(to), "taken");
        EXPECT_EQ(read_file(from), "new");

        fs::remove(to);
        ASSERT_TRUE(rename(from, to).has_value());
        EXPECT_EQ(read_file(to), "new");
        EXPECT_FALSE(fs::exists(from));
        fs::remove(to);

        // A folder neither replaces a file nor a folder with content.
        fs::create_directories(items / "d");
        write_file(items / "d/f", "f");
        write_file(to, "taken");
        EXPECT_FALSE(rename(items / "d", to).has_value());
        EXPECT_EQ(read_file(to), "taken");
        fs::remove(to);
        fs::create_directories(to);
        // The content matters: rename(2) by itself would replace an empty folder, so this case
        // uses a filled one.
        write_file(to / "g", "g");
        EXPECT_FALSE(rename(items / "d", to).has_value());
        EXPECT_EQ(read_file(to / "g"), "g");
        fs::remove_all(to);
        ASSERT_TRUE(rename(items / "d", to).has_value());
        EXPECT_EQ(read_file(to / "f"), "f");
        fs::remove_all(to);
    }
}

TEST_F(TrashTest, PrivateFolderRules) {
    const uid_t uid = ::geteuid();
    EXPECT_TRUE(ensure_private_dir(dir / "own", uid).has_value());
    EXPECT_EQ(mode_of(dir / "own"), 0700u);
    // A second call on a folder that already exists and fits must succeed, since every later
    // trashing meets the folders of the first.
    EXPECT_TRUE(ensure_private_dir(dir / "own", uid).has_value());
    fs::create_symlink(dir / "own", dir / "link");
    auto refused = ensure_private_dir(dir / "link", uid);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, (dir / "link").native() + " ist kein eigener Ordner");
    // The folder is fine except for the expected owner, so this isolates the ownership check. The
    // next line shows that missing parents are not created.
    EXPECT_FALSE(ensure_private_dir(dir / "own", uid + 1).has_value());
    EXPECT_FALSE(ensure_private_dir(dir / "no/parent", uid).has_value());
}

// What we trash, trash-cli and gio list (and trash-cli restores); what they trash, our
// numbering steps around.
TEST_F(TrashTest, PeersListAndRestoreOurItemsAndWeSeeTheirs) {
    if (!have_program("trash-list") || !have_program("trash-restore")) {
        GTEST_SKIP() << "trash-cli is not installed (scripts/setup installs it)";
    }
    const auto a = item("a b.txt", "ours");
    ASSERT_TRUE(trash({a}).all_ok);
    auto [status, listed] = run_peer("trash-list");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::regex_search(listed, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d " + a.native() + "\n")))
        << listed;

    // gio lists through the desktop's trash service, started on a bus of its own here.
    auto [gio_status, gio_listed] = run_peer("dbus-run-session -- gio trash --list");
    // A failing gio is only noted on stderr, because the trash-cli checks that follow do not
    // depend on it.
    if (gio_status == 0) {
        EXPECT_NE(gio_listed.find("trash:///a%20b.txt\t" + a.native()), std::string::npos) << gio_listed;
    } else {
        std::cerr << "gio trash --list not checked (needs gvfs, installed by scripts/setup): " << gio_listed;
    }

    auto [restored, said] = run_peer("sh -c " + shell_single_quote("printf '0\\n' | trash-restore " +
                                                                      shell_single_quote(a.native())));
    EXPECT_EQ(restored, 0) << said;
    EXPECT_EQ(read_file(a), "ours");
    EXPECT_FALSE(fs::exists(trash_dir / "info/a b.txt.trashinfo"));

    // Theirs first: trash-put takes c.txt, gio c.2.txt; ours then steps to c.3.txt.
    ASSERT_EQ(run_peer("trash-put " + shell_single_quote(item("c.txt").native())).status, 0);
    // If gio fails, its c.txt stays in place and is simply rewritten by the next item call. Our
    // item then becomes c.2.txt, and the list shows two entries instead of three.
    const bool gio_trashes = run_peer("env GIO_USE_VFS=local gio trash " + shell_single_quote(item("c.txt").native())).status == 0;
    auto result = trash({item("c.txt")});
    ASSERT_EQ(result.moved.size(), 1u);
    EXPECT_EQ(result.moved[0].second.filename(), gio_trashes ? "c.3.txt" : "c.2.txt");
    listed = run_peer("trash-list").output;
    std::size_t count = 0;
    for (std::size_t at = listed.find((items / "c.txt").native()); at != std::string::npos;
         at = listed.find((items / "c.txt").native(), at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, gio_trashes ? 3u : 2u) << listed;
}

// Items of another file system go to that volume's trash; a private tmpfs stands in for a
// USB stick.
TEST_F(TrashTest, VolumeTrashOnASecondFileSystem) {
    const fs::path volume = dir / "vol";
    fs::create_directories(volume);
    const bool trash_cli = have_program("trash-list");
    // The mounts must not touch the test process, so they are made in a child. Its recorded
    // failures stay in its own memory and reach the parent only as exit status 1; 77 means that
    // the setup was not permitted.
    const int status = test::run_in_child([&] {
        if (::unshare(CLONE_NEWNS) != 0) return 77;
        // Mounts in a new namespace may still be shared with the old one. Without this step the
        // tmpfs could show up outside the child.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
        if (::mount("tmpfs", volume.c_str(), "tmpfs", 0, "mode=0755") != 0) return 77;
        const uid_t uid = ::geteuid();
        const std::string own = ".Trash-" + std::to_string(uid);
        fs::create_directories(volume / "sub");
        write_file(volume / "sub/a.txt", "a");

        auto result = move_to_trash(std::vector<fs::path>{volume / "sub/a.txt"});
        EXPECT_TRUE(result.all_ok);
        EXPECT_EQ(read_file(volume / own / "files/a.txt"), "a");
        // On a volume the path is relative to its top folder, so it stays right when the volume is
        // mounted elsewhere.
        EXPECT_EQ(info_path(volume / own / "info/a.txt.trashinfo"), "sub/a.txt");
        EXPECT_EQ(mode_of(volume / own), 0700u);
        EXPECT_FALSE(fs::exists(dir / "xdg/data/Trash/files/a.txt"));
        if (trash_cli) {
            const auto listed = run_peer("trash-list").output;
            EXPECT_NE(listed.find(" " + (volume / "sub/a.txt").native() + "\n"), std::string::npos) << listed;
        }

        // A shared sticky .Trash gets a folder per user.
        fs::create_directories(volume / ".Trash");
        ::chmod((volume / ".Trash").c_str(), 01777);
        write_file(volume / "b.txt", "b");
        result = move_to_trash(std::vector<fs::path>{volume / "b.txt"});
        // The .Trash-uid folder from the first step still exists here, so this also shows that a
        // sticky .Trash is preferred to it.
        EXPECT_EQ(read_file(volume / ".Trash" / std::to_string(uid) / "files/b.txt"), "b");
        EXPECT_EQ(info_path(volume / ".Trash" / std::to_string(uid) / "info/b.txt.trashinfo"), "b.txt");

        // Without the sticky bit it is not used.
        ::chmod((volume / ".Trash").c_str(), 0777);
        write_file(volume / "c.txt", "c");
        result = move_to_trash(std::vector<fs::path>{volume / "c.txt"});
        EXPECT_EQ(read_file(volume / own / "files/c.txt"), "c");

        // A per-user trash of someone else is refused, and the item stays.
        if (uid == 0) {
            // Changing the owner needs root, and root could still write into the folder
            // afterwards. The refusal therefore comes from the ownership check and not from file
            // permissions.
            EXPECT_EQ(::chown((volume / own).c_str(), 4242, 4242), 0);
            write_file(volume / "d.txt", "d");
            std::string log = test::logged([&] { result = move_to_trash(std::vector<fs::path>{volume / "d.txt"}); });
            EXPECT_FALSE(result.all_ok);
            EXPECT_EQ(log, "Papierkorb: " + (volume / own).native() + " ist kein eigener Ordner\n");
            EXPECT_TRUE(fs::exists(volume / "d.txt"));
        }

        // A volume where no trash can be made: the log line names the folder it could not make.
        fs::remove_all(volume / own);
        write_file(volume / "e.txt", "e");
        // The item has to be written before this remount. A read-only file system stops root too,
        // so creating the removed folder again must fail; if the remount itself is refused, these
        // checks are left out.
        if (::mount(nullptr, volume.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0) {
            std::string log = test::logged([&] { result = move_to_trash(std::vector<fs::path>{volume / "e.txt"}); });
            EXPECT_FALSE(result.all_ok);
            EXPECT_TRUE(log.starts_with("Papierkorb: " + (volume / own).native() + ": ")) << log;
            EXPECT_TRUE(fs::exists(volume / "e.txt"));
        }
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (status == 77) GTEST_SKIP() << "no second file system: a private tmpfs mount needs root";
    EXPECT_EQ(status, 0) << "see the failures printed by the child above";
}

}  // namespace
}  // namespace kvn
