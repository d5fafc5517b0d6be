/*
 * Checks the reader and writer of a menu folder's order file against real files in a temporary
 * folder. Most read tests write TOML text, read it with read_order_file, and compare the lists,
 * the foreign entries, the log taken from stderr and the copy ending in .fehlerhaft. The write
 * tests compare the exact bytes on disk, and some read the result back. Foreign entries, meaning
 * keys whose value is not a list of strings, come out of the read and are handed to the next
 * write, which is how they survive a rewrite.
 */
#include "sort/order_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

using Lists = std::map<std::string, OrderList>;

// The log lines that `body` writes (no log writer runs in the tests: lines go to stderr).
template <class Body>
std::string logged(Body&& body) {
    // GoogleTest allows one stderr capture at a time, so a body must not call logged itself. A
    // failed ASSERT inside a lambda body leaves only that lambda, so the capture is still ended
    // here.
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

// Holds the complete log text with its newline. Comparing a whole capture with it therefore also
// proves that the line came exactly once and alone.
std::string damaged_line(const fs::path& file) {
    return file.string() + " nicht ganz lesbar, Kopie als .fehlerhaft\n";
}

fs::path copy_of(const fs::path& file) {
    return file.string() + ".fehlerhaft";
}

// The result has two layers: the outer one fails on a read error, the inner one is empty when
// there is nothing to read. Both cases are recorded as non-fatal failures and give empty contents,
// because ASSERT macros cannot be used in a function that returns a value.
OrderFileContents read_present(const fs::path& file) {
    auto read = read_order_file(file);
    EXPECT_TRUE(read.has_value()) << (read ? "" : read.error().message);
    if (!read || !*read) {
        ADD_FAILURE() << "absent";
        return {};
    }
    return std::move(**read);
}

TEST(OrderFileRead, CleanFilesReadSilentlyAndMissingOnesAreAbsent) {
    TempDir dir;
    const fs::path file = dir / order_file_name;
    struct Case {
        const char* what;
        const char* text;
        Lists lists;
    } cases[] = {
        {"empty", "", {}},
        {"comments only", "# nichts\n\n# mehr nicht\n", {}},
        {"lists", "\"\" = [\"b\", \"a\"]\nsub = [\"x\"]\n\"sub/deeper\" = []\n",
         {{"", {"b", "a"}}, {"sub", {"x"}}, {"sub/deeper", {}}}},
    };
    for (const Case& c : cases) {
        write_file(file, c.text);
        std::string log = logged([&] { EXPECT_EQ(read_present(file).lists, c.lists) << c.what; });
        EXPECT_EQ(log, "") << c.what;
        EXPECT_FALSE(fs::exists(copy_of(file))) << c.what;
    }
    fs::remove(file);
    // A missing file is a success with an empty inner value, while the empty file above is present
    // and has no lists. Callers depend on that difference.
    auto missing = read_order_file(file);
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->has_value());
    EXPECT_FALSE(load_folder_order(dir.path()).has_value());
}

// No text here is valid as a whole, so the lists show what the reader saves statement by
// statement. An unclosed array costs its own key, and the next key that starts a line is read
// again.
TEST(OrderFileRead, DamagedFilesKeepACopyAndEveryReadableStatement) {
    struct Case {
        const char* what;
        std::string text;
        Lists lists;
        std::vector<std::string> foreign_keys;
    } cases[] = {
        {"duplicate key: the later entry wins", "a = [\"1\"]\nb = [\"x\"]\na = [\"2\"]\n",
         {{"a", {"2"}}, {"b", {"x"}}}, {}},
        {"broken name line loses only its key",
         "a = [\n    \"1\",\n    \"2\n]\nb = [\n    \"x\",\n    \"y\",\n]\nc = [\"z\"]\n",
         {{"b", {"x", "y"}}, {"c", {"z"}}}, {}},
        {"a broken line between keys", "a = [\"1\"]\nthis is no toml\nb = [\"2\"]\n",
         {{"a", {"1"}}, {"b", {"2"}}}, {}},
        {"an unindented name splits its array; a closing bracket stays with its key",
         "a = [\n\"1\",\n]\nb = [\n  \"2\",\n]\nbroken = \n", {{"b", {"2"}}}, {}},
        {"a lone table header becomes a foreign entry", "[t]\nx = [\"1\"]\nbad = [\n", {{"x", {"1"}}}, {"t"}},
        {"invalid UTF-8 is replaced", "a = [\"caf\xE9\"]\n", {{"a", {"caf\xEF\xBF\xBD"}}}, {}},
        {"a line starting with Unicode white space belongs to the statement above",
         "a = [\"1\"]\n\u3000junk\nb = [\"2\"]\n", {{"b", {"2"}}}, {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path file = dir / order_file_name;
        write_file(file, c.text);
        OrderFileContents contents;
        std::string log = logged([&] { contents = read_present(file); });
        EXPECT_EQ(log, damaged_line(file)) << c.what;
        EXPECT_EQ(contents.lists, c.lists) << c.what;
        std::vector<std::string> foreign;
        for (auto&& [key, value] : contents.foreign_entries) foreign.emplace_back(key.str());
        EXPECT_EQ(foreign, c.foreign_keys) << c.what;
        // The copy keeps the original bytes, not the repaired text: for the UTF-8 case it still
        // holds the byte E9, while the list above holds EF BF BD.
        EXPECT_EQ(read_file(copy_of(file)), c.text) << c.what;
    }
}

TEST(OrderFileRead, NothingSalvageableIsAbsentAndTheSameDamageIsReportedOnce) {
    TempDir dir;
    const fs::path file = dir / order_file_name;
    write_file(file, "this is\nno toml at all [\n");
    std::string log = logged([&] {
        // The log spans both reads, so its equality with a single line requires the second read of
        // the same bytes to stay silent.
        for (int i = 0; i < 2; ++i) {
            auto read = read_order_file(file);
            ASSERT_TRUE(read.has_value());
            EXPECT_FALSE(read->has_value());
        }
    });
    EXPECT_EQ(log, damaged_line(file));

    // Other damage: a new copy and a new line.
    write_file(file, "a = [\"1\"]\na = [\"2\"]\n");
    log = logged([&] { read_present(file); });
    EXPECT_EQ(log, damaged_line(file));
    EXPECT_EQ(read_file(copy_of(file)), "a = [\"1\"]\na = [\"2\"]\n");
}

TEST(OrderFileRead, EntriesKeptForOthersAreNoDamageAndSurviveEveryWrite) {
    TempDir dir;
    const fs::path file = dir / order_file_name;
    write_file(file,
               "zahl = 5\n"
               "\"\" = [\"b\", \"a\"]\n"
               "gemischt = [\"a\", 1]\n"
               "inline = { x = 1, y = [\"q\"] }\n"
               "[tabelle]\n"
               "schluessel = \"wert\"\n");
    // Round 0 reads the handwritten text and round 1 reads what round 0 wrote, so the same checks
    // on the foreign entries cover both the parse and the rewrite. Only the lists differ, because
    // round 0 adds "sub" before it writes.
    for (int round = 0; round < 2; ++round) {
        OrderFileContents contents;
        const std::string log = logged([&] { contents = read_present(file); });
        EXPECT_EQ(log, "") << "round " << round;
        EXPECT_FALSE(fs::exists(copy_of(file)));
        const Lists lists = round == 0 ? Lists{{"", {"b", "a"}}} : Lists{{"", {"b", "a"}}, {"sub", {"n"}}};
        EXPECT_EQ(contents.lists, lists);
        // These are zahl, gemischt, inline and tabelle. One number among its strings is enough to
        // make gemischt foreign, and its string is then not used as a name.
        ASSERT_EQ(contents.foreign_entries.size(), 4u);
        EXPECT_EQ(contents.foreign_entries["zahl"].value<int64_t>(), 5);
        EXPECT_EQ(contents.foreign_entries["tabelle"]["schluessel"].value<std::string>(), "wert");
        EXPECT_EQ(contents.foreign_entries["gemischt"][1].value<int64_t>(), 1);
        EXPECT_EQ(contents.foreign_entries["inline"]["y"][0].value<std::string>(), "q");

        ManualOrders orders = resolve_order_keys(dir.path(), contents.lists);
        orders[PathKey(dir / "sub")] = {"n"};
        ASSERT_TRUE(write_order_file(orders, dir.path(), contents.foreign_entries).has_value());
    }
    // One line per key in key order; tables kept for others stand inline on their key's line.
    EXPECT_EQ(read_file(file),
              "\"\" = [\n    \"b\",\n    \"a\",\n]\n"
              "gemischt = [\"a\", 1]\n"
              "inline = { x = 1, y = [\"q\"] }\n"
              "sub = [\"n\"]\n"
              "tabelle = { schluessel = \"wert\" }\n"
              "zahl = 5\n");
}

TEST(OrderFileRead, EntriesKeptForOthersOfEveryKindReadBackEqual) {
    TempDir dir;
    const fs::path file = dir / order_file_name;
    write_file(file,
               "i = -17\nhex = 0xff\nf = 6.25e-3\ninf = -inf\nb = false\ns = 'lit\\eral'\n"
               "ml = \"\"\"\nzwei\nzeilen\"\"\"\nodt = 1979-05-27T07:32:00.125-07:30\nodt_z = 1979-05-27T07:32:00Z\n"
               "ldt = 1979-05-27T07:32:00\nld = 1979-05-27\nlt = 00:32:00.999999\n"
               "arr = [[1, 2], [\"a\", { k = \"v\" }], []]\n"
               "[t]\n\"quoted key\" = { inner = [] }\nempty = {}\n[[aot]]\nz = 1\n[[aot]]\n");
    const OrderFileContents first = read_present(file);
    // Thirteen plain keys from i to arr, plus the table t and the table array aot.
    ASSERT_EQ(first.foreign_entries.size(), 15u);
    ASSERT_TRUE(write_order_file({}, dir.path(), first.foreign_entries).has_value());
    OrderFileContents second;
    const std::string log = logged([&] { second = read_present(file); });
    EXPECT_EQ(log, "");
    EXPECT_TRUE(second.lists.empty());
    // Compares parsed values, not spelling, so the writer is free to choose another notation for
    // an entry.
    EXPECT_EQ(second.foreign_entries, first.foreign_entries) << read_file(file);
}

TEST(OrderFileKeys, ResolveDropsDotDotAndIgnoresEmptyAndDotSegments) {
    const fs::path root = "/m";
    const Lists lists = {
        {"", {"root"}},          {"a", {"a1"}},        {"a/", {"a2"}},      {"a//b", {"ab2"}},
        {"a/b", {"ab1"}},        {"./c", {"c"}},       {"../x", {"out"}},   {"d/../e", {"out2"}},
        {"//", {"slashes"}},
    };
    // Several keys can name one folder, and the later key in the map's byte order wins. "a/"
    // follows "a", so a2 stays. In "a//b" the third byte is a slash, which sorts before the b of
    // "a/b", so ab1 stays. A key with ".." is dropped even where, as in "d/../e", it would end
    // inside the menu folder.
    const ManualOrders resolved = resolve_order_keys(root, lists);
    const ManualOrders expected = {
        // "" and "//" name the menu folder; "//" is later in byte order.
        {PathKey("/m"), {"slashes"}},
        {PathKey("/m/a"), {"a2"}},
        {PathKey("/m/a/b"), {"ab1"}},
        {PathKey("/m/c"), {"c"}},
    };
    EXPECT_EQ(resolved, expected);
}

TEST(OrderFileWrite, OnlyTheMenuFoldersListsByRelativeKeyInTheFixedLayout) {
    TempDir dir;
    const fs::path root = dir / "menü";
    fs::create_directory(root);
    // "menü2" begins with the text of the root's path but is no part of it, so membership has to
    // go by path segments. A folder whose path is not UTF-8 is skipped without an error, unlike a
    // bad name inside a list.
    const ManualOrders orders = {
        {PathKey(dir.path()), {"outside"}},
        {PathKey(root), {"eins", "zwei", "drei"}},
        {PathKey(root / "Sub Ordner"), {"nur"}},
        {PathKey(root / "leer"), {}},
        {PathKey(root / "a-b_c"), {"it's", "\"quoted\""}},
        {PathKey(dir / "menü2"), {"neighbour"}},
        {PathKey(root / "bad\xFF"), {"skipped"}},
    };
    ASSERT_TRUE(write_order_file(orders, root, toml::table{}).has_value());
    // Lists of up to one name stand on one line; longer ones get a line per name and a trailing
    // comma. A key is quoted only when it has to be, as with the blank in "Sub Ordner", and a name
    // with double quotes is written in single quotes.
    EXPECT_EQ(read_file(root / order_file_name),
              "\"\" = [\n"
              "    \"eins\",\n"
              "    \"zwei\",\n"
              "    \"drei\",\n"
              "]\n"
              "\"Sub Ordner\" = [\"nur\"]\n"
              "a-b_c = [\n"
              "    \"it's\",\n"
              "    '\"quoted\"',\n"
              "]\n"
              "leer = []\n");
    // Read back: the same lists for the menu folder and below it.
    auto back = load_folder_order(root);
    ASSERT_TRUE(back.has_value());
    ManualOrders expected = orders;
    std::erase_if(expected, [&](const auto& item) {
        return !item.first.is_at_or_below(PathKey(root)) || item.first == PathKey(root / "bad\xFF");
    });
    EXPECT_EQ(*back, expected);
}

TEST(OrderFileWrite, ANameThatIsNotUtf8FailsTheWriteAndKeepsTheFile) {
    TempDir dir;
    write_file(dir / order_file_name, "x = [\"1\"]\n");
    auto written = write_order_file({{PathKey(dir.path()), {"ok", "bad\xFF"}}}, dir.path(), toml::table{});
    // One bad name fails the whole write before the old file is touched. The message shows the
    // byte FF as U+FFFD, so the message itself stays valid UTF-8.
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().kind, IoErrorKind::other);
    EXPECT_EQ(written.error().message, "Name ist kein gültiges UTF-8: bad\xEF\xBF\xBD");
    EXPECT_EQ(read_file(dir / order_file_name), "x = [\"1\"]\n");
}

TEST(OrderFileLinks, NoLinkInTheMenuFolderIsFollowed) {
    TempDir dir;
    const fs::path root = dir / "menu";
    fs::create_directory(root);
    const fs::path secret = dir / "secret.txt";
    write_file(secret, "not toml {{{\n");

    // An order file that is a link is not read through: its target's bytes never reach a
    // copy beside the menu folder.
    fs::create_symlink(secret, root / order_file_name);
    // A link is reported as an error, not as an absent file.
    auto read = read_order_file(root / order_file_name);
    EXPECT_FALSE(read.has_value());
    EXPECT_FALSE(fs::exists(copy_of(root / order_file_name)));

    // Writing replaces the link itself; the target stays as it was.
    ASSERT_TRUE(write_order_file({{PathKey(root), {"a"}}}, root, toml::table{}).has_value());
    EXPECT_FALSE(fs::is_symlink(root / order_file_name));
    EXPECT_EQ(read_file(secret), "not toml {{{\n");

    // A link planted under the copy's name is replaced, not written through.
    const fs::path victim = dir / "victim.txt";
    write_file(victim, "keep me");
    fs::create_symlink(victim, copy_of(root / order_file_name));
    write_file(root / order_file_name, "a = [\"1\"]\na = [\"2\"]\n");
    logged([&] { read_present(root / order_file_name); });
    EXPECT_EQ(read_file(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(copy_of(root / order_file_name)));
    EXPECT_EQ(read_file(copy_of(root / order_file_name)), "a = [\"1\"]\na = [\"2\"]\n");
}

TEST(OrderFileWrite, AMissingOrReadOnlyFolderFailsWithItsError) {
    TempDir dir;
    auto missing = write_order_file({{PathKey(dir / "gone"), {"a"}}}, dir / "gone", toml::table{});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, IoErrorKind::not_found);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // Permission bits do not bind root, so the write goes through run_unprivileged. The outcome
    // comes back as a number, which the check below explains.
    const int status = test::run_unprivileged(
        [&] {
            auto read_only = write_order_file({{PathKey(dir.path()), {"a"}}}, dir.path(), toml::table{});
            if (read_only.has_value()) return 3;
            return read_only.error().kind == IoErrorKind::permission_denied ? 0 : 4;
        },
        {dir.path()});
    // Write permission returns before the check, so the folder can be emptied even when the check
    // fails.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(status, 0) << "3: written into a read-only folder; 4: another error";
}

}  // namespace
}  // namespace kvn
