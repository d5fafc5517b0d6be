/*
 * Compares what the desktop entry reader returns with values worked out by hand. The tests climb
 * through its layers: read_regular_file fetches the text, parse_desktop_lines picks values by key,
 * parse_desktop_entry turns them into a name, a link target and a hidden flag, and
 * load_desktop_entry starts from a path. A locale reaches the parser as an ordered list of keys,
 * and the desktop names as a colon-separated string, so table tests can pass both in without
 * touching the process. The values kept for the whole process are tested in a child process. The
 * entries installed on the machine are then checked against Python's ini reader, and the XDG path
 * helpers come last.
 */
#include "xdg/desktop_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <utility>

#include "xdg/xdg_paths.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;
using test::write_file;

using Values = std::vector<std::optional<std::string>>;

// Taking the keys as a vector by value lets a test write a braced list, which then lives until the
// parse returns. The answer holds one slot for each key, in the order asked.
Values lines(std::string_view text, std::vector<std::string> keys) {
    return parse_desktop_lines(text, keys);
}

// --- reading ---

TEST(DesktopEntryRead, RegularFilesOnlyAndAtMost64KiB) {
    TempDir dir;
    write_file(dir / "a.desktop", "[Desktop Entry]\nName=A\n");
    // The limit is inclusive: exactly desktop_entry_max_bytes is read in full, while one byte more
    // makes the file count as empty instead of being cut off.
    write_file(dir / "full.desktop", std::string(desktop_entry_max_bytes, 'x'));
    write_file(dir / "big.desktop", std::string(desktop_entry_max_bytes + 1, 'x'));
    fs::create_directory(dir / "folder.desktop");
    // Links are judged by what they lead to: a link to a regular file reads like the file, one to
    // a folder gives empty text, and one to nothing is an error.
    fs::create_symlink(dir / "a.desktop", dir / "link.desktop");
    fs::create_symlink(dir / "folder.desktop", dir / "folderlink.desktop");
    fs::create_symlink(dir / "gone", dir / "dangling.desktop");
    // Nobody opens the writing end of this FIFO, so an ordinary blocking open for reading would
    // hang the test. The reader has to come back with empty text.
    ASSERT_EQ(::mkfifo((dir / "fifo.desktop").c_str(), 0600), 0);

    EXPECT_EQ(read_regular_file(dir / "a.desktop").value(), "[Desktop Entry]\nName=A\n");
    EXPECT_EQ(read_regular_file(dir / "link.desktop").value(), "[Desktop Entry]\nName=A\n");
    EXPECT_EQ(read_regular_file(dir / "full.desktop").value().size(), desktop_entry_max_bytes);
    // Not regular or too large: empty text, no error.
    for (const char* name : {"big.desktop", "folder.desktop", "folderlink.desktop", "fifo.desktop"}) {
        const auto got = read_regular_file(dir / name);
        ASSERT_TRUE(got.has_value()) << name << ": " << got.error().message;
        EXPECT_EQ(*got, "") << name;
    }
    EXPECT_EQ(read_regular_file("/dev/null").value(), "");
    // Missing: an error of the reader's kind that names the file.
    const std::pair<const char*, IoErrorKind> missing[] = {{"dangling.desktop", IoErrorKind::not_found},
                                                           {"missing.desktop", IoErrorKind::not_found},
                                                           {"a.desktop/inside", IoErrorKind::other}};
    // The third name uses a regular file as if it were a folder. The system reports that
    // differently from a missing name, so the kind is other and not not_found.
    for (const auto& [name, kind] : missing) {
        const auto got = read_regular_file(dir / name);
        ASSERT_FALSE(got.has_value()) << name;
        EXPECT_EQ(got.error().kind, kind) << name;
        EXPECT_NE(got.error().message.find(name), std::string::npos) << got.error().message;
    }
}

TEST(DesktopEntryRead, UnreadableFileIsAnErrorAndLoadsAsNone) {
    TempDir dir;
    const fs::path file = dir / "secret.desktop";
    write_file(file, "[Desktop Entry]\nName=Secret\n");
    ::chmod(file.c_str(), 0);
    ::chmod(dir.path().c_str(), 0755);
    // Root may read a file whatever its mode, so the check runs without privileges. The folder was
    // opened to 0755 first, so that the refusal comes from the file's own mode 0 and not from the
    // way to it. Each failing step returns its own number, which the final EXPECT_EQ then prints.
    const int status = test::run_unprivileged([&] {
        const auto got = read_regular_file(file);
        if (got.has_value()) return 3;
        if (got.error().message.find("secret.desktop") == std::string::npos) return 4;
        if (got.error().kind != IoErrorKind::permission_denied || got.error().os_error != EACCES) return 6;
        // The loader folds the reader's error into an empty optional, so its callers learn that
        // there is no entry but not why.
        const std::vector<std::string> keys = {"Name"};
        return load_desktop_entry(file, keys, "").has_value() ? 5 : 0;
    });
    EXPECT_EQ(status, 0);
}

// --- lines and keys ---

TEST(DesktopEntryLines, GroupsAndKeys) {
    // The wanted list has one slot for each key. An empty optional means the key is absent; an
    // empty string means the key is there with nothing after the equals sign.
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> keys;
        Values want;
    };
    // Two rules carry this table. The entry group must come first: a key or another group ahead of
    // it makes every key absent. After that the last matching line wins, and a line that is not
    // UTF-8 wins as absent. So A followed by a bad line gives nothing, while a bad line followed
    // by B gives B. Later groups are skipped, but a second entry group goes on filling the same
    // values: Name=A, Icon=i, then Name=B gives B and i.
    const std::vector<Case> cases = {
        {"comments and empty lines before the group", "# c\n\n  \n[Desktop Entry]\nName=A\n", {"Name"}, {"A"}},
        {"another group first", "[Desktop Action new]\nName=X\n[Desktop Entry]\nName=A\n", {"Name"}, {std::nullopt}},
        {"a key before any group", "Name=X\n[Desktop Entry]\nName=A\n", {"Name"}, {std::nullopt}},
        {"action group after the entry", "[Desktop Entry]\nName=A\n[Desktop Action new]\nName=X\nExec=y\n",
         {"Name", "Exec"}, {"A", std::nullopt}},
        {"second entry group continues", "[Desktop Entry]\nName=A\nIcon=i\n[Other]\nName=X\n[Desktop Entry]\nName=B\n",
         {"Name", "Icon"}, {"B", "i"}},
        {"spaces around key and value", "[Desktop Entry]\n  Name  =   Foo  \n", {"Name"}, {"Foo"}},
        {"carriage returns and tabs", "[Desktop Entry]\r\nName=\tFoo\t\r\n", {"Name"}, {"Foo"}},
        {"first = splits", "[Desktop Entry]\nExec=a=b\n", {"Exec"}, {"a=b"}},
        {"empty value", "[Desktop Entry]\nName=\n", {"Name"}, {""}},
        {"line without =", "[Desktop Entry]\nName\nName=A\n", {"Name"}, {"A"}},
        {"last line without line feed", "[Desktop Entry]\nName=A", {"Name"}, {"A"}},
        {"localized key only by its full name", "[Desktop Entry]\nName=Files\nName[de]=Dateien\n",
         {"Name", "Name[de]", "Name[fr]"}, {"Files", "Dateien", std::nullopt}},
        {"other suffixes do not match", "[Desktop Entry]\nNameX=1\nName[x=2\nName[$e=3\n", {"Name"}, {std::nullopt}},
        {"flag group matches", "[Desktop Entry]\nExec[$i]=run $HOME\n", {"Exec"}, {"run $HOME"}},
        {"later line wins", "[Desktop Entry]\nName=A\nName=B\n", {"Name"}, {"B"}},
        {"invalid UTF-8 is absent", "[Desktop Entry]\nName=caf\xE9\n", {"Name"}, {std::nullopt}},
        {"invalid UTF-8 clears an earlier value", "[Desktop Entry]\nName=A\nName=\xFF\n", {"Name"}, {std::nullopt}},
        {"a valid later line restores", "[Desktop Entry]\nName=\xC0\xAF\nName=B\n", {"Name"}, {"B"}},
        {"bytes of keys and group are exact", "[desktop entry]\nName=A\n", {"Name"}, {std::nullopt}},
        {"one line answers repeated keys", "[Desktop Entry]\nName=A\n", {"Name", "Name"}, {"A", "A"}},
        {"empty text", "", {"Name"}, {std::nullopt}},
        {"binary junk", "\x7F" "ELF\x01\x02\0\0[Desktop Entry]\n", {"Name"}, {std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_desktop_lines(c.text, c.keys), c.want) << c.what;
    }
}

TEST(DesktopEntryLines, EnvironmentExpansionOnlyWithTheFlag) {
    // HOME gets a fixed value so that the wanted strings can be written out. ScopedEnv with an
    // empty optional removes the variable, which a row below tells apart from one set to unusable
    // bytes, though both expand to nothing.
    ScopedEnv home("HOME", "/home/u");
    // The name holds a letter outside ASCII, written as its two UTF-8 bytes. In the row that uses
    // it, the name runs on through that letter, the R, the underscore and the digit, and stops at
    // the full stop.
    ScopedEnv uni("V\xC3\x84R_1", "unicode");
    ScopedEnv bad("KVN_BAD_BYTES", "\xFF");
    ScopedEnv unset("KVN_UNSET_VAR", std::nullopt);
    struct Case {
        const char* line;
        const char* want;
    };
    // A dollar sign that starts no usable name stays as it is: at the end of the value, before a
    // hyphen, or before a brace that is never closed. A doubled dollar and an empty pair of braces
    // each leave a single one, so a${}b becomes a$b. The letter e may stand beside other flags, as
    // in [$ie].
    const Case cases[] = {
        {"Exec[$e]=$HOME/bin/x", "/home/u/bin/x"},
        {"Exec[$e]=${HOME}", "/home/u"},
        {"Exec[$e]=$$x", "$x"},
        {"Exec=$HOME", "$HOME"},
        {"Exec[$e]=a${}b", "a$b"},
        {"Exec[$e]=a${HOME", "a${HOME"},
        {"Exec[$e]=cost 5$", "cost 5$"},
        {"Exec[$e]=$-x", "$-x"},
        {"Exec[$e]=[$KVN_UNSET_VAR]", "[]"},
        {"Exec[$e]=[${KVN_UNSET_VAR}]", "[]"},
        {"Exec[$e]=[$KVN_BAD_BYTES]", "[]"},
        {"Exec[$e]=$V\xC3\x84R_1.", "unicode."},
        {"Exec[$ie]=$HOME", "/home/u"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("[Desktop Entry]\n") + c.line + "\n";
        // The key is asked for as plain Exec although the line carries a flag group, so each row
        // also checks that the flags are taken off before the names are compared.
        EXPECT_EQ(lines(text, {"Exec"}), Values{c.want}) << c.line;
    }
}

TEST(DesktopEntryValues, Unescape) {
    struct Case {
        const char* in;
        const char* want;
    };
    // The text is read from left to right and each pair is used up once: two backslashes followed
    // by s give a backslash and an s, not a backslash and a space. An unknown escape loses its
    // backslash, and a lone backslash at the end stays.
    const Case cases[] = {
        {"a\\sb", "a b"},       {"a\\nb", "a\nb"},   {"a\\tb", "a\tb"},   {"a\\rb", "a\rb"},
        {"a\\\\b", "a\\b"},     {"a\\;b", "a;b"},    {"a\\xb", "axb"},    {"end\\", "end\\"},
        {"\\\\s", "\\s"},       {"plain", "plain"},  {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(unescape_desktop_value(c.in), c.want) << c.in;
}

// --- languages ---

TEST(DesktopEntryLanguage, KeyCandidates) {
    using Keys = std::vector<std::string>;
    struct Case {
        const char* locale;
        Keys want;
    };
    // The order is the rule here, since the first usable key wins: language with country and
    // modifier, then with country, then with modifier, then the language alone, then the plain
    // key. The character set is dropped, and a part the locale lacks drops its candidates. C,
    // POSIX and a locale without a language leave just the plain key.
    const Case cases[] = {
        {"de_DE.UTF-8@euro", {"Name[de_DE@euro]", "Name[de_DE]", "Name[de@euro]", "Name[de]", "Name"}},
        {"de_DE.UTF-8", {"Name[de_DE]", "Name[de]", "Name"}},
        {"de_DE", {"Name[de_DE]", "Name[de]", "Name"}},
        {"de", {"Name[de]", "Name"}},
        {"de@euro", {"Name[de@euro]", "Name[de]", "Name"}},
        {"sr_RS@latin", {"Name[sr_RS@latin]", "Name[sr_RS]", "Name[sr@latin]", "Name[sr]", "Name"}},
        {"C", {"Name"}},
        {"C.UTF-8", {"Name"}},
        {"POSIX", {"Name"}},
        {"", {"Name"}},
        {".UTF-8", {"Name"}},
    };
    for (const auto& c : cases) EXPECT_EQ(localized_key_candidates("Name", c.locale), c.want) << c.locale;
}

TEST(DesktopEntryLanguage, NamePickedForTheEnvironment) {
    // The odd lines are there for the fallback: an empty translation and one that is not UTF-8
    // both have to give way to the plain Name, and the Spanish one holds escapes that must be
    // undone after it is picked.
    const std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Files\n"
        "Name[de]=Dateien\n"
        "Name[de_DE]=Dateien DE\n"
        "Name[de@euro]=Dateien Euro\n"
        "Name[de_DE@euro]=Dateien DE Euro\n"
        "Name[fr]=Fichiers\n"
        "Name[it]=\n"
        "Name[pt_BR]=Arquivos\n"
        "Name[sr@latin]=Datoteke\n"
        "Name[ja]=\x83\x74\x83\x40\x83\x43\x83\x8B\n"  // Shift-JIS, not UTF-8
        "Name[es]=Archivos\\sy\\\\carpetas\n";
    // A null pointer removes the variable, while an empty string sets it to nothing. The rows need
    // both, because an empty LC_ALL must let LC_MESSAGES decide just as a missing one does.
    struct Case {
        const char* language;  // LANGUAGE, which the entry reader does not consult
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* want;
    };
    // For de_AT@euro the keys for de_AT@euro and de_AT are not in the text, so the third
    // candidate, Name[de@euro], gives Dateien Euro. Among the variables LC_ALL comes before
    // LC_MESSAGES and that before LANG. A value of C still counts as set, so it ends the search
    // and gives the plain name although LANG says German.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8@euro", "Dateien DE Euro"},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "Dateien DE"},
        {nullptr, nullptr, nullptr, "de_AT.UTF-8", "Dateien"},
        {nullptr, nullptr, nullptr, "de_AT@euro", "Dateien Euro"},
        {nullptr, nullptr, nullptr, "de", "Dateien"},
        {nullptr, nullptr, nullptr, "it_IT.UTF-8", "Files"},  // empty translation
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", "Arquivos"},
        {nullptr, nullptr, nullptr, "pt_PT.UTF-8", "Files"},
        {nullptr, nullptr, nullptr, "sr_RS@latin", "Datoteke"},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", "Files"},  // translation not UTF-8
        {nullptr, nullptr, nullptr, "es_ES.UTF-8", "Archivos y\\carpetas"},
        {nullptr, nullptr, nullptr, "C", "Files"},
        {nullptr, nullptr, nullptr, "POSIX", "Files"},
        {nullptr, nullptr, nullptr, nullptr, "Files"},
        {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "Fichiers"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "Fichiers"},
        {nullptr, "", "fr_FR.UTF-8", "de_DE.UTF-8", "Fichiers"},   // empty counts as unset
        {nullptr, "\xFF", nullptr, "fr_FR.UTF-8", "Fichiers"},     // so does one that is not UTF-8
        {nullptr, "C", nullptr, "de_DE.UTF-8", "Files"},
        {"fr:de", nullptr, nullptr, "de_DE.UTF-8", "Dateien DE"},
        {"fr", nullptr, nullptr, nullptr, "Files"},
    };
    for (const auto& c : cases) {
        // All four variables are set or removed for each row; one left alone would let the
        // language of whoever runs the test decide the result.
        ScopedEnv language("LANGUAGE", c.language ? std::optional<std::string>(c.language) : std::nullopt);
        ScopedEnv lc_all("LC_ALL", c.lc_all ? std::optional<std::string>(c.lc_all) : std::nullopt);
        ScopedEnv lc_messages("LC_MESSAGES", c.lc_messages ? std::optional<std::string>(c.lc_messages) : std::nullopt);
        ScopedEnv lang("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
        // read_message_locale looks at the environment on each call, which this loop depends on.
        // message_locale keeps its first answer and would give every row the same language.
        const auto keys = localized_key_candidates("Name", read_message_locale());
        const auto info = parse_desktop_entry(text, keys, "");
        EXPECT_EQ(info.name, std::optional<std::string>(c.want))
            << "LANGUAGE=" << (c.language ? c.language : "-") << " LC_ALL=" << (c.lc_all ? c.lc_all : "-")
            << " LC_MESSAGES=" << (c.lc_messages ? c.lc_messages : "-") << " LANG=" << (c.lang ? c.lang : "-");
    }
}

TEST(DesktopEntryLanguage, ProcessValuesAreReadOnce) {
    // The values stick for the life of the process, so a child process takes them and the other
    // tests stay unaffected. For the same reason setenv needs no undoing here. The numbers
    // returned tell which step failed.
    const int status = test::run_in_child([] {
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        ::setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
        if (message_locale() != "de_DE.UTF-8") return 2;
        if (current_desktop_names() != "ubuntu:GNOME") return 3;
        // This first call fixes the key list from the locale read above, so the change to French
        // that follows must not reach it.
        if (*desktop_name_keys() != std::vector<std::string>{"Name[de_DE]", "Name[de]", "Name"}) return 4;
        ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
        ::setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
        if (message_locale() != "de_DE.UTF-8" || current_desktop_names() != "ubuntu:GNOME") return 5;
        if (desktop_name_keys()->front() != "Name[de_DE]") return 6;
        // The reader that load_desktop_entry uses sees the same values.
        const std::string file = ::testing::TempDir() + "kvn-once.desktop";
        test::write_file(file, "[Desktop Entry]\nName=Files\nName[de]=Dateien\nOnlyShowIn=GNOME;\n");
        // Called without keys or desktops, the loader uses the kept values: Name[de_DE] is
        // missing, so Name[de] gives Dateien, and GNOME in the kept desktop names satisfies
        // OnlyShowIn. With the changed environment the name would be Files and the entry hidden.
        const auto info = load_desktop_entry(file);
        ::unlink(file.c_str());
        if (!info || info->name != "Dateien" || info->hidden) return 7;
        // The program's language, not the process's, once the start gave it.
        set_desktop_entry_locale("fr");
        // Setting the locale replaces key lists that are already in use, for the name and the
        // comment alike.
        if (desktop_name_keys()->front() != "Name[fr]" || desktop_comment_keys()->front() != "Comment[fr]") return 8;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

// --- visibility and links ---

TEST(DesktopEntryParse, Visibility) {
    struct Case {
        const char* keys;
        const char* desktops;
        bool hidden;
    };
    // The desktop names are tried in order, and the first one found in either list decides. With
    // ubuntu:GNOME, OnlyShowIn=GNOME and NotShowIn=ubuntu, ubuntu comes first and hides the entry,
    // although GNOME would show it. If no name is found, the entry is hidden exactly when
    // OnlyShowIn is present, even with an empty value. NoDisplay and Hidden hide it whatever the
    // lists say, but just for the exact values true and 1.
    const Case cases[] = {
        {"", "GNOME", false},
        {"NoDisplay=true\n", "", true},
        {"NoDisplay=1\n", "", true},
        {"NoDisplay=True\n", "", false},
        {"NoDisplay=false\n", "", false},
        {"Hidden=true\n", "", true},
        {"Hidden=1\n", "", true},
        {"Hidden=yes\n", "", false},
        {"OnlyShowIn=KDE;\n", "ubuntu:GNOME", true},
        {"OnlyShowIn=GNOME;\n", "ubuntu:GNOME", false},
        {"OnlyShowIn=GNOME;\nNotShowIn=ubuntu;\n", "ubuntu:GNOME", true},  // the first name decides
        {"OnlyShowIn=ubuntu;\nNotShowIn=GNOME;\n", "ubuntu:GNOME", false},
        {"NotShowIn=GNOME;\n", "ubuntu:GNOME", true},
        {"NotShowIn=KDE;\n", "ubuntu:GNOME", false},
        {"OnlyShowIn=GNOME;\n", "", true},
        {"NotShowIn=GNOME;\n", "", false},
        {"OnlyShowIn=\n", "", true},
        {"OnlyShowIn=;\n", "::", true},                 // empty pieces match nothing
        {"OnlyShowIn=GNOME;\n", ":GNOME:", false},
        {"OnlyShowIn=gnome;\n", "GNOME", true},        // bytes, case matters
        {"OnlyShowIn=GNOME\\;X;\n", "GNOME\\", false},  // raw pieces, no unescaping
        {"NoDisplay=true\nOnlyShowIn=GNOME;\n", "GNOME", true},
        {"Hidden=true\nNotShowIn=KDE;\n", "GNOME", true},
    };
    const std::vector<std::string> name_keys = {"Name"};
    for (const auto& c : cases) {
        const std::string text = std::string("[Desktop Entry]\nName=A\n") + c.keys;
        EXPECT_EQ(parse_desktop_entry(text, name_keys, c.desktops).hidden, c.hidden)
            << c.keys << " on '" << c.desktops << "'";
    }
}

TEST(DesktopEntryParse, LinkTargetsAndEmptyRecords) {
    const std::vector<std::string> name_keys = {"Name"};
    // The lambda adds the group header, so each body below holds keys alone. No desktop names are
    // passed, as the link target does not depend on them.
    auto target = [&](const std::string& body) {
        return parse_desktop_entry("[Desktop Entry]\n" + body, name_keys, "").link_target;
    };
    EXPECT_EQ(target("Type=Link\nURL=file:///tmp/a%20b\n"), fs::path("/tmp/a b"));
    EXPECT_EQ(target("Type=Link\nURL=/srv/x\n"), fs::path("/srv/x"));
    EXPECT_EQ(target("Type=Link\nURL=https://example.org/\n"), std::nullopt);
    // The URL alone is not enough: the type must be exactly Link, with a capital L, and the URL
    // must name a local path.
    EXPECT_EQ(target("Type=Application\nURL=file:///tmp/x\n"), std::nullopt);
    EXPECT_EQ(target("Type=link\nURL=file:///tmp/x\n"), std::nullopt);
    EXPECT_EQ(target("Type=Link\n"), std::nullopt);
    EXPECT_EQ(target("Type=Link\nURL[$e]=file://$HOME/x\n"),
              std::getenv("HOME") ? std::optional(fs::path(std::string(std::getenv("HOME")) + "/x")) : std::nullopt);

    // Text without an entry group gives an empty record and not an error. It also counts as
    // visible, so a caller has to look at the name to notice that nothing was found.
    for (const char* junk : {"", "no entry at all", "[Other]\nName=x\n", "\xFF\xFE\x00\x01"}) {
        const auto info = parse_desktop_entry(junk, name_keys, "GNOME");
        EXPECT_FALSE(info.name) << junk;
        EXPECT_FALSE(info.link_target) << junk;
        EXPECT_FALSE(info.hidden) << junk;
    }
    // An empty plain Name leaves the name absent.
    EXPECT_FALSE(parse_desktop_entry("[Desktop Entry]\nName=\n", name_keys, "").name);
}

TEST(DesktopEntryLoad, FilesFoldersLinksAndEncodings) {
    TempDir dir;
    const std::vector<std::string> keys = {"Name[de]", "Name"};
    write_file(dir / "app.desktop", "[Desktop Entry]\nType=Application\nName=App\nName[de]=Anwendung\n");
    // Both names hold single Latin-1 bytes that are not valid UTF-8, so falling back from Name[de]
    // to Name finds nothing usable either.
    write_file(dir / "latin1.desktop", "[Desktop Entry]\nName=Caf\xE9\nName[de]=K\xF6ln\n");
    write_file(dir / "target.txt", "x");
    // The folder's path is absolute, so its leading slash follows the two of the scheme and the
    // host part stays empty.
    write_file(dir / "link.desktop", "[Desktop Entry]\nType=Link\nName=Doc\nURL=file://" +
                                         (dir / "target.txt").string() + "\n");
    fs::create_symlink(dir / "app.desktop", dir / "alias.desktop");
    fs::create_directory(dir / "folder.desktop");

    auto app = load_desktop_entry(dir / "app.desktop", keys, "");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name, "Anwendung");
    auto alias = load_desktop_entry(dir / "alias.desktop", keys, "");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->name, "Anwendung");

    auto latin1 = load_desktop_entry(dir / "latin1.desktop", keys, "");
    ASSERT_TRUE(latin1);  // readable, only its values are unusable
    EXPECT_FALSE(latin1->name);
    EXPECT_FALSE(latin1->hidden);

    auto link = load_desktop_entry(dir / "link.desktop", keys, "");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->link_target, dir / "target.txt");

    auto folder = load_desktop_entry(dir / "folder.desktop", keys, "");
    ASSERT_TRUE(folder);  // reads as empty text: an entry without keys
    EXPECT_FALSE(folder->name);
    EXPECT_FALSE(folder->hidden);

    // A missing file is the one case here that gives no record at all; the folder above gives one
    // that is merely empty.
    EXPECT_FALSE(load_desktop_entry(dir / "missing.desktop", keys, ""));
}

// --- the entries of this machine ---

int run(const std::string& command) {
    // std::system returns a wait status, not an exit code. A shell that cannot find the command
    // exits with a code other than zero, and a shell ended by a signal gives -1, so a caller need
    // only compare with zero.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DesktopEntrySystem, EveryValidEntryOfThisMachineParses) {
    const fs::path apps = "/usr/share/applications";
    std::vector<fs::path> files;
    std::error_code ec;
    // The error code overloads keep a missing or unreadable folder from throwing: the loop just
    // ends, and the test is skipped if nothing was collected.
    for (auto it = fs::recursive_directory_iterator(apps, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const auto& p = it->path();
        // Paths are put between single quotes in shell commands further down, so a name that holds
        // such a quote is left out.
        if (p.extension() == ".desktop" && it->is_regular_file() && p.string().find('\'') == std::string::npos) {
            files.push_back(p);
        }
    }
    if (files.empty()) GTEST_SKIP() << apps << " holds no desktop entries on this machine";
    if (run("desktop-file-validate --help >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup installs desktop-file-utils)";
    }
    std::vector<fs::path> valid;
    for (const auto& f : files) {
        // Entries the validator rejects are dropped, because the checks below demand a Name that
        // is there and not empty.
        if (run("desktop-file-validate '" + f.string() + "' >/dev/null 2>&1") == 0) valid.push_back(f);
    }
    if (valid.empty()) GTEST_SKIP() << "desktop-file-validate accepts none of the entries in " << apps;

    // Python's own ini reader gives the raw values of each [Desktop Entry] group to compare with.
    TempDir dir;
    // Left to its defaults, the Python reader would change what is compared: it lowers the case of
    // keys, splits at colons too, refuses repeated keys and interprets percent signs. Each of
    // these is switched off. The fields are parted by the control character 0x1f, so that spaces
    // and equals signs in a value do no harm.
    write_file(dir / "dump.py",
               "import configparser, sys\n"
               "for p in sys.argv[1:]:\n"
               "    c = configparser.RawConfigParser(delimiters=('=',), comment_prefixes=('#',),\n"
               "                                     strict=False, interpolation=None)\n"
               "    c.optionxform = str\n"
               "    try:\n"
               "        c.read(p, encoding='utf-8')\n"
               "        items = c.items('Desktop Entry')\n"
               "    except Exception:\n"
               "        continue\n"
               "    for k, v in items:\n"
               "        print(p + '\\x1f' + k + '\\x1f' + v)\n");
    std::string command = "python3 '" + (dir / "dump.py").string() + "'";
    for (const auto& f : valid) command += " '" + f.string() + "'";
    command += " >'" + (dir / "out").string() + "'";
    ASSERT_EQ(run(command), 0);
    std::map<std::string, std::map<std::string, std::string>> reference;
    for (const auto& line : test::split_lines(test::read_file(dir / "out"))) {
        const auto a = line.find('\x1f');
        // If the first search fails, a + 1 wraps round to 0 and this search merely starts at the
        // beginning; the check that follows drops the line. Lines with fewer than two separators,
        // such as the rest of a value that spans several lines, are skipped the same way.
        const auto b = line.find('\x1f', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        reference[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
    }

    std::size_t names_checked = 0;
    for (const auto& f : valid) {
        const auto text = read_regular_file(f);
        ASSERT_TRUE(text.has_value()) << text.error().message;
        ASSERT_FALSE(text->empty()) << f;
        const std::vector<std::string> plain = {"Name"};
        const auto info = parse_desktop_entry(*text, plain, "");
        ASSERT_TRUE(info.name.has_value()) << f << " has a Name that we did not find";
        EXPECT_FALSE(info.name->empty()) << f;

        const auto ref = reference.find(f.string());
        if (ref == reference.end()) continue;  // Python could not read it; our parse above stands
        const auto& values = ref->second;
        // An absent key stays apart from an empty value, because the mere presence of OnlyShowIn
        // matters below.
        auto raw = [&](const std::string& key) -> std::optional<std::string> {
            const auto it = values.find(key);
            return it == values.end() ? std::nullopt : std::optional(it->second);
        };
        EXPECT_EQ(info.name, unescape_desktop_value(raw("Name").value_or(""))) << f;
        auto is_true = [](const std::optional<std::string>& v) { return v == "true" || v == "1"; };
        // The entry was parsed without desktop names, so no list can match: NotShowIn never hides
        // it and any OnlyShowIn does. That leaves the two flags and the presence of that key.
        EXPECT_EQ(info.hidden, is_true(raw("NoDisplay")) || is_true(raw("Hidden")) || raw("OnlyShowIn").has_value())
            << f;

        // Each translation of the file, picked by its own language, up to twenty per file.
        std::vector<std::string> locales;
        for (const auto& [key, value] : values) {
            // Five characters stand before the language and one after it: Name[de] has 8, so the
            // cut starts at 5 and takes 8 - 6 = 2, which is de.
            if (key.starts_with("Name[") && key.ends_with("]")) locales.push_back(key.substr(5, key.size() - 6));
        }
        // The step spreads the checks over the whole list. With 45 translations it is 45 / 20 + 1
        // = 3, which checks 15 of them; below 20 it is 1 and all are checked.
        const std::size_t step = locales.size() / 20 + 1;
        for (std::size_t i = 0; i < locales.size(); i += step) {
            const auto keys = localized_key_candidates("Name", locales[i]);
            std::optional<std::string> want;
            for (const auto& k : keys) {
                // The choice is made a second time on Python's values, so the parser is not
                // measured against itself. A candidate with an empty value is passed over, and
                // escapes are undone only after the choice.
                if (auto v = raw(k); v && !v->empty()) {
                    want = unescape_desktop_value(*v);
                    break;
                }
            }
            EXPECT_EQ(parse_desktop_entry(*text, keys, "").name, want) << f << " in " << locales[i];
            ++names_checked;
        }
    }
    std::cout << valid.size() << " of " << files.size() << " entries valid, " << names_checked
              << " translated names compared\n";
}

// --- XDG helpers ---

TEST(XdgPaths, FileUriToPath) {
    struct Case {
        const char* text;
        std::optional<std::string> want;
    };
    // The host must be empty or localhost in any case. A fragment is cut off, but a question mark
    // stays part of the path. Percent codes turn into single bytes, whether or not these form
    // UTF-8, and broken ones stay as written; a zero byte is refused, since no path can hold one.
    // Text that starts with a slash is already a path, so its %41 is not decoded.
    const Case cases[] = {
        {"file:///tmp/a%20b", "/tmp/a b"},
        {"FILE://localhost/tmp/x#frag", "/tmp/x"},
        {"file://LocalHost/tmp/x", "/tmp/x"},
        {"file:/tmp/x", "/tmp/x"},
        {"file:///tmp/x?y=1", "/tmp/x?y=1"},
        {"file:///tmp/%e4%C3%a4", "/tmp/\xE4\xC3\xA4"},
        {"file:///tmp/%zz%4", "/tmp/%zz%4"},
        {"file:///tmp/%2Fx", "/tmp//x"},
        {"/tmp/%41", "/tmp/%41"},
        {"file://server/share", std::nullopt},
        {"file://server", std::nullopt},
        {"file://", std::nullopt},
        {"file:relative", std::nullopt},
        {"file:", std::nullopt},
        {"file:///a%00b", std::nullopt},
        {"file:#x", std::nullopt},
        {"https://example.org/x", std::nullopt},
        {"relative/path", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = file_uri_to_path(c.text);
        // The strings are compared, not the paths: path comparison goes by components and would
        // take /tmp//x and /tmp/x for the same.
        EXPECT_EQ(got ? std::optional(got->string()) : std::nullopt, c.want) << c.text;
    }
}

TEST(XdgPaths, BaseFolders) {
    struct Case {
        const char* value;
        const char* home;
        std::optional<std::string> want;
    };
    // An absolute value is used even without HOME. A relative or empty one counts as unset and
    // leads to the folder below HOME, which must itself be absolute; otherwise there is no folder,
    // and no relative path is ever made up from the two.
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data"},
        {"relative/data", "/home/u", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/share"},
        {nullptr, "/home/u", "/home/u/.local/share"},
        {"relative", nullptr, std::nullopt},
        {nullptr, "home/u", std::nullopt},
        {nullptr, "", std::nullopt},
        {"/x/data", nullptr, "/x/data"},
    };
    for (const auto& c : cases) {
        // Both variables are set or removed in each row, so the folders of whoever runs the test
        // cannot slip into the result.
        ScopedEnv value("XDG_DATA_HOME", c.value ? std::optional<std::string>(c.value) : std::nullopt);
        ScopedEnv home("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        const auto got = xdg_dir("XDG_DATA_HOME", ".local/share");
        EXPECT_EQ(got ? std::optional(got->string()) : std::nullopt, c.want)
            << (c.value ? c.value : "-") << " / " << (c.home ? c.home : "-");
    }
}

}  // namespace
}  // namespace kvn
