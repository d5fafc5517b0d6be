/*
 * Saves records over existing files and checks what survives. base_config and filled_config supply
 * the records, saved_text saves one over a given text and returns the result, and parsed turns
 * that into a table for single lookups. The earlier tests deal with content: known keys come from
 * the record, unknown ones from the old file, inside list elements too. The later ones deal mostly
 * with the target: links are followed, while write-protected files, closed folders, pipes and
 * devices are refused and stay as they were. At the end Python reads the saved texts as a second
 * opinion.
 */
#include "config/config_save.h"

#include "config/config_load.h"
#include "config/config_read.h"
#include "config/config_table.h"
#include "config/config_write.h"
#include "config/settings_file_write.h"
#include "config/settings_text.h"
#include "state/places_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "python_toml_check.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

Config base_config() {
    Config config = config_default_values();
    config.root = "/home/anna/Schreibtisch";
    return config;
}

// Every list filled; `sections` decides whether the lists can be written as sections.
Config filled_config(bool sections) {
    Config c = base_config();
    c.preview_size = PreviewSize{800, 600};
    c.title_mode = TitleMode::custom;
    c.exclude = {"*.tmp", "~*"};
    c.extra_paths.push_back(ExtraPath{"/a", true, false, false});
    c.extra_paths.push_back(ExtraPath{"/b", false, false, !sections});
    OtherRoot menu;
    menu.path = "/m1";
    menu.name = "Erstes";
    menu.tray_icon = true;
    // The nested table carries a key with a space, which TOML accepts only in quotes, so the
    // writers have to quote keys at depth as well.
    menu.settings = MenuSettings(toml::table{{"size_percent", 120},
                                             {"header_buttons", toml::array{"search", "pin"}},
                                             {"tief", toml::table{{"odd key", toml::table{{"b", true}}}}}});
    c.other_roots.push_back(menu);
    OtherRoot plain;
    plain.path = "/m2";
    // Without sections, /m2 has nothing but its path; this is the one difference in other_roots
    // between the two variants.
    if (sections) plain.icon = MenuIcon::folder;
    c.other_roots.push_back(plain);
    FolderFilter rule;
    rule.path = "/a/b";
    rule.hide = {"x", "y"};
    rule.sort = SortMode::date;
    rule.search_fuzzy = false;
    c.folder_filter.push_back(rule);
    c.entry_override.push_back(EntryOverride{"/a/b/c.txt", "Name", fs::path("/icons/i.png")});
    return c;
}

std::string saved_text(const Config& config, const std::string& existing) {
    TempDir dir;
    const fs::path path = dir / "config.toml";
    write_file(path, existing);
    auto saved = save_config(config, path);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in void
    // functions. After a failed save the caller goes on with whatever the file holds.
    EXPECT_TRUE(saved.has_value()) << saved.error().message;
    return read_file(path);
}

toml::table parsed(const std::string& text) {
    auto table = parse_toml(text);
    EXPECT_TRUE(table.has_value()) << text;
    // Text that does not parse becomes an empty table, so the caller's lookups fail as plain
    // expectations instead of touching a missing value.
    return table.value_or(toml::table{});
}


TEST(SaveConfig, OrderedTableWriterGivesTheTextOfTheRecordWriter) {
    std::vector<ListFieldOrder> orders;
    // A toml::table keeps its keys sorted by name, so the order of the record has to be handed to
    // the table writer separately: here for the fields of list elements, below for the top-level
    // keys.
    for (const std::string_view key : extras_list_keys) orders.push_back({key, known_element_fields(key)});
    for (const Config& config : {base_config(), filled_config(true), filled_config(false)}) {
        auto table = config_to_table(config);
        ASSERT_TRUE(table.has_value());
        auto ordered = write_ordered_table(*table, config_key_names(), orders);
        ASSERT_TRUE(ordered.has_value()) << ordered.error();
        EXPECT_EQ(*ordered, write_config(config).value_or(""));
    }
}

TEST(SaveConfig, NoExistingFileGivesTheRecordsText) {
    TempDir dir;
    const fs::path path = dir / "neu/tiefer/config.toml";  // the folders are created
    ASSERT_TRUE(save_config(filled_config(true), path));
    EXPECT_EQ(read_file(path), write_config(filled_config(true)).value_or("?"));
}

TEST(SaveConfig, UnknownTopLevelKeysSurviveAfterTheKnownOnes) {
    // Mixes three kinds of keys: size_percent, where the record's 100 beats the file's 130;
    // unknown keys, which have to be kept with their types; and stripe_rows and
    // show_function_key_restart, which must be gone after the save.
    const std::string existing =
        "size_percent = 130\n"
        "mein_schluessel = 1\n"
        "stripe_rows = true\n"
        "show_function_key_restart = false\n"
        "zeitpunkt = 1979-05-27T07:32:00Z\n"
        "[abschnitt]\n"
        "liste = [1, 2]\n"
        "[abschnitt.innen]\n"
        "wert = \"x\"\n";
    const std::string text = saved_text(filled_config(true), existing);
    const toml::table table = parsed(text);
    EXPECT_EQ(table["mein_schluessel"].value<std::int64_t>(), 1);
    EXPECT_EQ(table["abschnitt"]["innen"]["wert"].value<std::string>(), "x");
    EXPECT_TRUE(table["zeitpunkt"].is_date_time());
    EXPECT_FALSE(table.contains("stripe_rows"));
    EXPECT_FALSE(table.contains("show_function_key_restart"));
    EXPECT_EQ(table["size_percent"].value<std::int64_t>(), 100);  // the record's value

    // Known keys first, in their order; then the others by name, sections after the lines.
    const std::string known = write_config(filled_config(true)).value_or("?");
    // Finds the blank line before the first section. Adding 1 keeps the line break of the last
    // plain line but not the blank line, because the unknown plain keys belong right there:
    // written after a section header, mein_schluessel = 1 would become part of that section.
    const std::size_t known_lines_end = known.find("\n\n[");
    EXPECT_TRUE(text.starts_with(known.substr(0, known_lines_end + 1))) << text;
    EXPECT_LT(text.find("mein_schluessel = 1\n"), text.find("zeitpunkt = "));
    EXPECT_LT(text.find("[[entry_override]]"), text.find("[abschnitt]\n"));
    EXPECT_LT(text.find("[abschnitt]\n"), text.find("[abschnitt.innen]\n"));

    // Everything the record knows reads back unchanged.
    auto back = config_from_table(table);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(config_eq(*back, filled_config(true)));
}

TEST(SaveConfig, UnknownKeysOfListElementsFollowTheirPath) {
    Config config = base_config();
    config.extra_paths.push_back(ExtraPath{"/a"});  // written in its short form
    config.extra_paths.push_back(ExtraPath{"/b"});
    config.entry_override.push_back(EntryOverride{"/x", "X", std::nullopt});
    config.entry_override.push_back(EntryOverride{"/x", "Zweites X", std::nullopt});
    // Of the three extra_paths elements just /a has a counterpart in the record. The extra key of
    // /weg goes with its element, and the last one has no path to be matched by, so rot is kept
    // while blau and ohne Pfad are not.
    const std::string existing =
        "extra_paths = [{ path = \"/a\", farbe = \"rot\" }, { path = \"/weg\", farbe = \"blau\" }, "
        "{ farbe = \"ohne Pfad\" }]\n"
        "[[entry_override]]\npath = \"/x\"\nmerk = 1\n";
    const toml::table table = parsed(saved_text(config, existing));
    const toml::array* extra = table["extra_paths"].as_array();
    ASSERT_TRUE(extra && extra->size() == 2);
    // The short form became a table to carry its extra key.
    EXPECT_EQ((*extra)[0].as_table()->size(), 2u);
    EXPECT_EQ(table["extra_paths"][0]["path"].value<std::string>(), "/a");
    EXPECT_EQ(table["extra_paths"][0]["farbe"].value<std::string>(), "rot");
    EXPECT_EQ(table["extra_paths"][1].value<std::string>(), "/b");
    // Two elements with one path: the extras of the file's one element go to the first only.
    const toml::array* overrides = table["entry_override"].as_array();
    ASSERT_TRUE(overrides && overrides->size() == 2);
    EXPECT_EQ(table["entry_override"][0]["merk"].value<std::int64_t>(), 1);
    EXPECT_EQ(table["entry_override"][0]["name"].value<std::string>(), "X");
    EXPECT_FALSE((*overrides)[1].as_table()->contains("merk"));

    auto back = config_from_table(table);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(config_eq(*back, config));

    // Each element of the file finds its own counterpart in order.
    const toml::table both = parsed(saved_text(config, "[[entry_override]]\npath = \"/x\"\nmerk = 1\n"
                                                        "[[entry_override]]\npath = \"/x\"\nmerk = 2\n"));
    // With two file elements for /x the first hands its key to X and the second to Zweites X, so
    // equal paths are paired by position.
    EXPECT_EQ(both["entry_override"][0]["merk"].value<std::int64_t>(), 1);
    EXPECT_EQ(both["entry_override"][1]["merk"].value<std::int64_t>(), 2);
}

TEST(SaveConfig, ExtrasOfDamagedOrForeignEncodedFilesAreKept) {
    std::string utf16 = "\xFF\xFE";
    // Each ASCII character followed by a zero byte is UTF-16 in little-endian order, matching the
    // mark FF FE at the start. The braces build a string of these two characters, not a repeat
    // count and a character.
    for (const char c : std::string("mein_schluessel = 7\n")) utf16 += std::string{c, '\0'};
    const std::vector<std::string> existing = {
        "mein_schluessel = 7\nsize_percent == 1\n",  // a broken line is dropped
        utf16,
        "mein_schluessel = 7\n\xFF\xFE\xFD\n",
    };
    for (const std::string& bytes : existing) {
        const toml::table table = parsed(saved_text(base_config(), bytes));
        EXPECT_EQ(table["mein_schluessel"].value<std::int64_t>(), 7) << bytes;
    }
}

TEST(SaveConfig, ThroughARelativeLinkTheTargetIsReplaced) {
    TempDir dir;
    fs::create_directories(dir / "korvelin");
    fs::create_directories(dir / "shared");
    write_file(dir / "shared/config.toml", "mein_schluessel = 1\n");
    // A relative link counts from the folder it lies in, not from the working directory. The save
    // has to resolve it that way and replace the file in shared; a rename onto the link's own name
    // would destroy the link and leave shared untouched.
    fs::create_symlink("../shared/config.toml", dir / "korvelin/config.toml");
    ASSERT_TRUE(save_config(filled_config(false), dir / "korvelin/config.toml"));
    EXPECT_TRUE(fs::is_symlink(dir / "korvelin/config.toml"));
    const toml::table table = parsed(read_file(dir / "shared/config.toml"));
    EXPECT_EQ(table["mein_schluessel"].value<std::int64_t>(), 1);
    EXPECT_EQ(table["root"].value<std::string>(), "/home/anna/Schreibtisch");
}

TEST(SaveConfig, AWriteProtectedFileIsNeverReplaced) {
    TempDir dir;
    fs::create_directories(dir / "shared");
    const fs::path target = dir / "shared/config.toml";
    write_file(target, "size_percent = 130\n");
    ::chmod(target.c_str(), 0444);
    // The folder stays writable, so a rename would replace the target in spite of its mode 0444.
    // The refusal must therefore come from checking the target's own rights, and it names the
    // target even when the save goes through the link.
    fs::create_symlink(target, dir / "config.toml");
    for (const fs::path& path : {target, dir / "config.toml"}) {
        auto saved = save_config(base_config(), path);
        ASSERT_FALSE(saved.has_value()) << path;
        EXPECT_EQ(saved.error().kind, IoErrorKind::permission_denied);
        EXPECT_EQ(saved.error().message, "schreibgeschützt: " + target.string());
        // A window names the file in its own words, so it must know this refusal from others.
        EXPECT_EQ(write_protected_file(saved.error()), target);
        EXPECT_EQ(read_file(target), "size_percent = 130\n");
    }
    EXPECT_TRUE(fs::is_symlink(dir / "config.toml"));
    // Neither a plain EACCES error nor the right words under another kind may be taken for this
    // refusal.
    EXPECT_EQ(write_protected_file(io_error_from_errno(EACCES)), std::nullopt);
    EXPECT_EQ(write_protected_file(IoError{IoErrorKind::other, 0, "schreibgeschützt: " + target.string()}), std::nullopt);
}

// Root passes over a folder's rights: while it lives, the thread gives up that power.
class FolderRightsHold {
public:
    // Does nothing for ordinary users or when the rights cannot be read; dropped_ then stays false
    // and the destructor leaves the thread alone.
    FolderRightsHold() {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &head_, saved_) != 0) return;
        __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
        // Clears bits 1, 2 and 3, a mask of 14, all found in the first of the two 32-bit halves.
        // Just the effective set shrinks; the permitted set keeps the bits, which is what lets the
        // destructor raise them again.
        held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        dropped_ = ::syscall(SYS_capset, &head_, held) == 0;
    }
    ~FolderRightsHold() {
        if (dropped_) ::syscall(SYS_capset, &head_, saved_);
    }
    // A copy would restore the rights at its own end, while the first object still counts on their
    // being gone.
    FolderRightsHold(const FolderRightsHold&) = delete;
    FolderRightsHold& operator=(const FolderRightsHold&) = delete;

private:
    // Version 3 works with two data structs, hence the arrays of length 2, and the 0 stands for
    // the calling thread.
    __user_cap_header_struct head_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// A settings file chosen in a folder the user may not write into: refused in the words of a
// write-protected file and naming the folder, so a window can say it in its own language.
TEST(SaveConfig, AFolderThatTakesNoNewFileIsNamedInTheRefusal) {
    TempDir dir;
    const fs::path folder = dir / "Gesperrt";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0555);
    // Stays empty unless the probe is refused, so it may be read only after the check of held.
    std::optional<IoResult<>> saved;
    bool held = false;
    {
        // The inner block ends the hold before the folder is opened up again. The probe tries with
        // a real file whether the folder's rights have any effect; if it can be created, a save
        // would prove nothing.
        FolderRightsHold hold;
        const fs::path probe = folder / "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        } else {
            held = true;
            saved = save_config(base_config(), folder / "Sicherung.toml");
        }
    }
    ::chmod(folder.c_str(), 0755);
    // Comes after the folder has its rights back, so that it can be cleared away after a skip too.
    if (!held) GTEST_SKIP() << "a folder's rights hold nobody back here";
    ASSERT_FALSE(saved->has_value());
    EXPECT_EQ(saved->error().kind, IoErrorKind::permission_denied);
    EXPECT_EQ(write_protected_file(saved->error()), folder);
    // No half-made file may be left behind by the refused save.
    EXPECT_TRUE(fs::is_empty(folder));
}

// A device or a pipe behind config.toml (or in its place) is refused as the reader refuses
// it, and stays what it was; position.toml the same.
TEST(SaveConfig, WhatIsNoRegularFileIsNeverReplaced) {
    TempDir dir;
    // Opening a pipe normally blocks until the other end is opened as well, so a save that opened
    // it before looking at its type could hang here.
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A device of our own where we may make one (as root); else the real one, which a user
    // could not replace anyway.
    fs::path device = dir / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) device = "/dev/null";
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    fs::create_symlink(fifo, dir / "a/config.toml");
    fs::create_symlink(device, dir / "b/config.toml");
    // stat follows links and so checks the pipe and the device themselves, while is_symlink checks
    // that the links to them were not replaced.
    const auto still = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(fifo.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        EXPECT_EQ(::stat(device.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_TRUE(fs::is_symlink(dir / "a/config.toml"));
        EXPECT_TRUE(fs::is_symlink(dir / "b/config.toml"));
    };
    for (const fs::path& path : {dir / "a/config.toml", dir / "b/config.toml", fifo}) {
        SCOPED_TRACE(path.string());
        auto saved = save_config(base_config(), path);
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error().kind, IoErrorKind::invalid_input);
        // Names the path as it was passed in, link or not, unlike the write-protected refusal,
        // which names the link's target.
        EXPECT_EQ(saved.error().message, "keine gewöhnliche Datei: " + path.string());
        still();
    }
    EXPECT_EQ(save_config(base_config(), fifo).error().message, read_settings_file(fifo).error().message);

    fs::create_symlink(fifo, dir / "a/position.toml");
    EXPECT_FALSE(update_places_file(dir / "a/position.toml", [](Places& places) { places.v1_look_done = true; }));
    still();
}

TEST(SaveConfig, NonUtf8PathsAreWrittenAsTheirLossyText) {
    Config config = base_config();
    // The bytes FC and DF are not valid UTF-8, and each becomes one U+FFFD. The save succeeds, but
    // the path read back is no longer the one in the record.
    config.root = fs::path("/home/anna/Gr\xFC\xDF");
    const toml::table table = parsed(saved_text(config, "mein_schluessel = 1\n"));
    EXPECT_EQ(table["root"].value<std::string>(), "/home/anna/Gr\uFFFD\uFFFD");
    EXPECT_EQ(table["mein_schluessel"].value<std::int64_t>(), 1);
}

TEST(SaveConfig, PythonReadsEverySavedFileAsWeDo) {
    std::vector<std::string> texts;
    for (const Config& config : {base_config(), filled_config(true), filled_config(false)}) {
        texts.push_back(saved_text(config, ""));
        // Brings in forms that two parsers could read differently: quoted keys, a float, an array
        // of mixed types, an escape, and a subtable that belongs to the list element opened before
        // it.
        texts.push_back(saved_text(config,
                                   "mein_schluessel = 1.5\n\"schlüssel mit leerzeichen\" = [\"a\", { b = 2 }]\n"
                                   "extra_paths = [{ path = \"/a\", farbe = \"rot\" }]\n"
                                   "[[other_roots]]\npath = \"/m1\"\nneu = { tief = [1, 2] }\n"
                                   "[other_roots.eigen]\nx = \"y\"\n"
                                   "[abschnitt]\n'quoted \"key\"' = \"a\\nb\"\n[abschnitt.innen]\nwert = true\n"));
    }
    EXPECT_EQ(test::python_reads_like_us(texts), std::vector<std::string>(texts.size(), "ok"));
    // The extras really were merged into the elements.
    const toml::table table = parsed(texts[3]);
    EXPECT_EQ(table["other_roots"][0]["eigen"]["x"].value<std::string>(), "y");
    EXPECT_EQ(table["other_roots"][0]["neu"]["tief"][1].value<std::int64_t>(), 2);
    EXPECT_EQ(table["extra_paths"][0]["farbe"].value<std::string>(), "rot");
}

}  // namespace
}  // namespace kvn
