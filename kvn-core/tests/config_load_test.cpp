/*
 * Checks loading config.toml from raw bytes to a finished configuration: decoding, TOML reading,
 * carrying over old keys and clamping to limits. Most tests write a file into a temporary folder
 * through load_text and compare the loaded record or the error. Failures fall into two groups,
 * content that cannot be understood (invalid_data) and files that cannot be read, which keep
 * another kind. The last test ties loading to the save queue: a load must see the result of a save
 * already queued for the same path.
 */
#include "config/config_load.h"

#include "config/save_queue.h"

#include <gtest/gtest.h>

#include <toml++/toml.h>

#include <chrono>
#include <thread>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

IoResult<Config> load_text(std::string_view bytes) {
    TempDir dir;
    write_file(dir / "config.toml", bytes);
    // The result is made before dir is destroyed, so the file still exists while it is read.
    return load_config(dir / "config.toml");
}

// What a file without keys reads as: the defaults, the menu folder included.
Config clamped_defaults() {
    // load_config applies the limits to whatever it reads, so the expected record has to pass
    // through clamp_config too before the two can be compared as a whole.
    Config config = default_config();
    clamp_config(config);
    return config;
}

// Widens each character to two bytes: "r" becomes 72 00 in little endian and 00 72 in big endian.
// This is right for ASCII input only.
std::string utf16(std::string_view ascii, bool little_endian, bool mark) {
    std::string out;
    if (mark) out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : ascii) {
        out += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

TEST(LoadConfig, EncodingsAndDamage) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> root;  // nothing: the load fails; empty: the default
        std::string error_start = {};
    };
    const std::string text = "root = \"/daten\"\n";
    // Some literals are split, as in "\xFF\xFE" "a", because a hexadecimal escape takes in every
    // hex digit that follows and would swallow the "a". The rows without a mark are recognised by
    // where the zero byte of the first character lies.
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"only a UTF-16 mark", "\xFF\xFE", ""},
        {"odd UTF-16", "\xFF\xFE" "a", std::nullopt, "weder UTF-8 noch UTF-16"},
        {"UTF-8", text, "/daten"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text, "/daten"},
        {"UTF-16 LE with mark", utf16(text, true, true), "/daten"},
        {"UTF-16 BE with mark", utf16(text, false, true), "/daten"},
        {"UTF-16 LE by its zero byte", utf16(text, true, false), "/daten"},
        {"UTF-16 BE by its zero byte", utf16(text, false, false), "/daten"},
        {"Latin-1", "root = \"/Espa\xF1" "a\"\n", std::nullopt, "weder UTF-8 noch UTF-16"},
        {"UTF-8 with a stray byte", "root = \"/M\xC3\xA4rz\xFF\"\n", std::nullopt, "weder UTF-8 noch UTF-16"},
        {"not TOML", "root = = 1\n", std::nullopt, ""},
        {"wrong type", "size_percent = \"gross\"\n", std::nullopt, "invalid type: string \"gross\""},
    };
    for (const Case& test : cases) {
        auto loaded = load_text(test.bytes);
        if (test.root) {
            ASSERT_TRUE(loaded.has_value()) << test.name << ": " << loaded.error().message;
            Config expected = clamped_defaults();
            if (!test.root->empty()) expected.root = *test.root;
            // Comparing the whole record, not just root, shows that no other field was disturbed
            // by the encoding.
            EXPECT_TRUE(config_eq(*loaded, expected)) << test.name;
        } else {
            ASSERT_FALSE(loaded.has_value()) << test.name;
            EXPECT_EQ(loaded.error().kind, IoErrorKind::invalid_data) << test.name;
            EXPECT_TRUE(loaded.error().message.starts_with(test.error_start)) << test.name << ": " << loaded.error().message;
            // An empty error_start matches every message, so for the "not TOML" row this is the
            // check that there is a text at all.
            EXPECT_FALSE(loaded.error().message.empty()) << test.name;
        }
    }
}

TEST(LoadConfig, ReaderErrorsAreShortenedLineByLineOnOneLine) {
    auto loaded = load_text("size_percent = \"" + std::string(300, 'x') + "\"\n");
    ASSERT_FALSE(loaded.has_value());
    const std::string& message = loaded.error().message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // The ellipsis takes three bytes in UTF-8, so a shortened line has at most 123 bytes; two of
    // them and one separator make 247.
    EXPECT_LE(message.size(), 2 * (120u + 3) + 1) << message;  // two lines of 120 ASCII characters and "…"
    EXPECT_NE(loaded.error().message.find("\u2026"), std::string::npos);
    EXPECT_NE(loaded.error().message.find("in `size_percent`"), std::string::npos);
}

TEST(LoadConfig, ReadErrorsKeepTheirKind) {
    TempDir dir;
    auto missing = load_config(dir / "config.toml");
    ASSERT_FALSE(missing.has_value());
    // A missing file is an error with its own kind, whereas an empty file loads as the defaults.
    EXPECT_EQ(missing.error().kind, IoErrorKind::not_found);

    fs::create_directory(dir / "folder.toml");
    auto folder = load_config(dir / "folder.toml");
    ASSERT_FALSE(folder.has_value());
    // A folder cannot be read as a file. The exact kind is left open; it just must not look like
    // damaged content.
    EXPECT_NE(folder.error().kind, IoErrorKind::invalid_data);
}

TEST(LoadConfig, OldFunctionKeysAreCarriedOver) {
    struct Case {
        const char* text;
        bool more;
        bool open_folder;
    };
    const std::string old_keys_off =
        "show_function_key_settings = false\nshow_function_key_pin_menu = false\n"
        "show_function_key_open_folder = false\n";
    // Each row completes the set of four old switches. With all four false the newer "more" key
    // turns out false as well; with restart true it stays on. An explicit "more" wins over the old
    // keys, as the third row shows.
    const std::vector<Case> cases = {
        {"show_function_key_restart = false\n", false, false},
        {"show_function_key_restart = true\n", true, false},  // open_folder as written
        {"show_function_key_restart = false\nshow_function_key_more = true\n", true, false},
    };
    for (const Case& test : cases) {
        auto loaded = load_text(old_keys_off + test.text);
        ASSERT_TRUE(loaded.has_value()) << test.text;
        EXPECT_EQ(loaded->show_function_key_more, test.more) << test.text;
        EXPECT_EQ(loaded->show_function_key_open_folder, test.open_folder) << test.text;
    }

    // Without an open_folder key, "more = false" switches that key off too, but a written value is
    // kept. With "more = true" the missing key reads as true.
    const std::vector<Case> more_off = {
        {"show_function_key_more = false\n", false, false},
        {"show_function_key_more = false\nshow_function_key_open_folder = true\n", false, true},
        {"show_function_key_more = true\n", true, true},
    };
    for (const Case& test : more_off) {
        auto loaded = load_text(test.text);
        ASSERT_TRUE(loaded.has_value()) << test.text;
        EXPECT_EQ(loaded->show_function_key_more, test.more) << test.text;
        EXPECT_EQ(loaded->show_function_key_open_folder, test.open_folder) << test.text;
    }
}

TEST(LoadConfig, LegacyFlagsNeedAllFourSwitchesFalse) {
    const toml::table all_false{{"show_function_key_settings", false},
                                {"show_function_key_pin_menu", false},
                                {"show_function_key_open_folder", false},
                                {"show_function_key_restart", false}};
    EXPECT_TRUE(legacy_key_flags(all_false).old_function_keys_off);
    EXPECT_TRUE(legacy_key_flags(all_false).has_open_folder_key);
    toml::table with_text = all_false;
    // The text "false" is not the boolean false, so the four switches no longer count as off.
    with_text.insert_or_assign("show_function_key_restart", "false");
    EXPECT_FALSE(legacy_key_flags(with_text).old_function_keys_off);
    toml::table with_more = all_false;
    // The mere presence of the newer key, even as false, means the old switches are not to be
    // carried over.
    with_more.insert_or_assign("show_function_key_more", false);
    EXPECT_FALSE(legacy_key_flags(with_more).old_function_keys_off);
    EXPECT_FALSE(legacy_key_flags(toml::table{}).has_open_folder_key);
}

TEST(LoadConfig, LimitsAreApplied) {
    // One value lies above its upper limit and one below its lower: 400 is cut to 250 and 0 raised
    // to 1, without an error.
    auto loaded = load_text("size_percent = 400\ncolumns_max = 0\n");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->size_percent, 250u);
    EXPECT_EQ(loaded->columns_max, 1u);
}

TEST(LoadConfig, WaitsForAQueuedSaveOfTheFile) {
    TempDir dir;
    const fs::path path = dir / "config.toml";
    write_file(path, "size_percent = 110\n");
    queue_save(
        path,
        [path]() -> IoResult<> {
            // The delay keeps the old 110 in the file for a while, so a load that did not wait for
            // the queue would read 110 instead of 120.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            write_file(path, "size_percent = 120\n");
            return {};
        },
        {});
    auto loaded = load_config(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->size_percent, 120u);
}

}  // namespace
}  // namespace kvn
