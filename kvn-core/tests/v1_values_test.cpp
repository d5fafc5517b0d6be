/*
 * Converts single values of version-1 settings, namely colours, folder lists and hotkeys, and
 * compares the results with tables of expected output. Small adapters turn each converter's
 * several outcomes into one comparable value, so that "converted", "left alone" and "refused" can
 * stand side by side in a table. The tests share no state and can run in any order.
 */
#include "v1import/v1_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "v1import/v1_hotkey.h"

namespace kvn {
namespace {

// The converted colour, the target unchanged ("="), or rejected (nothing).
std::optional<std::string> converted(std::string_view value, std::string_view reference = "#010203") {
    // "=" is no colour, so finding it afterwards proves that the converter accepted the value
    // without writing to the target.
    std::string target = "=";
    if (!convert_v1_colour(target, value, reference)) return std::nullopt;
    return target;
}

TEST(V1Colour, NotationsOfVersion1) {
    // Alpha comes first in eight-digit and four-number forms and has to be full: "255;255;128;0"
    // becomes #ff8000, while "128,0,0,0" is refused for its alpha of 128. An empty value keeps the
    // target, but one made of blanks is refused.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"#FF8000", "#ff8000"},
        {"0XFF8000", "#ff8000"},
        {"&HFF8000", "#ff8000"},
        {"#FFFF8000", "#ff8000"},
        {"255, 128, 0", "#ff8000"},
        {"255;255;128;0", "#ff8000"},
        {" +255 ;+128; 0 ", "#ff8000"},
        {"#80FF8000", std::nullopt},
        {"#F80", std::nullopt},
        {"&h12345", std::nullopt},
        {"0x", std::nullopt},
        {"#red", std::nullopt},
        {"128,0,0,0", std::nullopt},
        {"1,2", std::nullopt},
        {"300,0,0", std::nullopt},
        {"-1,0,0", std::nullopt},
        {"Red", "#ff0000"},
        {" red ", "#ff0000"},
        {"RebeccaPurple", "#663399"},
        {"LightGrey", "#d3d3d3"},
        {"lightgray", "#d3d3d3"},
        {"YellowGreen", "#9acd32"},
        {"AliceBlue", "#f0f8ff"},
        {"Transparent", std::nullopt},
        {"currentcolor", std::nullopt},
        {"Control", std::nullopt},
        {"", "="},
        {"   ", std::nullopt},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(converted(value), expected) << "«" << value << "»";
    // The comparison with the reference is made on the colour, not on the spelling: "white" and
    // "#FFFFFF" are the same, so nothing is written.
    EXPECT_EQ(converted("white", "#FFFFFF"), "=") << "the version-1 default keeps the target";
    EXPECT_EQ(converted("#ABCDEF", "#abcdef"), "=");
}

// The table is one string of words separated by single spaces, two words per colour. The loop
// counts the first word and then one more for each space, so a doubled or trailing space would
// also raise the count.
TEST(V1Colour, TheNameTableHoldsTheCssColours) {
    std::size_t names = 0;
    std::string_view table = css_named_colours;
    for (std::size_t at = 0; at != std::string_view::npos; at = table.find(' ', at + 1)) ++names;
    EXPECT_EQ(names, 2 * 148);
}

std::vector<ExtraPath> folders(std::string_view text) { return parse_v1_folder_options(text); }

TEST(V1FolderList, PiecesAndTheirOptions) {
    auto items = folders("C:\\Menu recursiv:True onlyFiles:False|D:\\More");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].path, "C:\\Menu");
    EXPECT_TRUE(items[0].recursive);
    EXPECT_FALSE(items[0].only_files);
    EXPECT_EQ(items[1].path, "D:\\More");
    EXPECT_FALSE(items[1].recursive || items[1].only_files || items[1].search_only);

    // The options are recognised as `recursiv:` followed by `onlyFiles:`. In reverse order the
    // value of `onlyFiles:` becomes "true recursiv:true", which switches on neither option, yet
    // the path still ends before the first of them.
    items = folders("C:\\Menu onlyFiles:true recursiv:true");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].path, "C:\\Menu");
    EXPECT_FALSE(items[0].only_files) << "the text after the option is not a form of true";
    EXPECT_FALSE(items[0].recursive);

    EXPECT_FALSE(folders("C:\\Menu recursiv:yes")[0].recursive);
    EXPECT_TRUE(folders("C:\\Menu recursiv: TRUE ")[0].recursive);
    // Pieces that are empty or blank yield no item, so stray separators do not produce entries
    // with an empty path.
    items = folders("| | C:\\A||");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].path, "C:\\A");
    EXPECT_TRUE(folders(" \t ").empty());
}

// Flattens the result variant to text. `std::get` throws if a further alternative is ever added
// and not handled above it.
std::string hotkey(std::string_view value) {
    const V1Hotkey result = convert_v1_hotkey(value);
    if (std::holds_alternative<V1HotkeyUnchanged>(result)) return "unchanged";
    if (std::holds_alternative<V1HotkeyRefused>(result)) return "refused";
    return std::get<std::string>(result);
}

TEST(V1Hotkey, NamesOfManyLanguages) {
    // Modifiers come out in a fixed order and once each: "Win+Shift+F12" gives shift before super,
    // and a doubled Ctrl counts once. Two modifiers without a key are accepted, one alone or two
    // keys are refused. Parts such as "none" or "(x)" are skipped beside others, but alone they
    // leave the hotkey unchanged. "F05" is read as F5, while F25 is out of range.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Ctrl+Alt+M", "control+alt+KeyM"},
        {"Win+Shift+F12", "shift+super+F12"},
        {"Strg+Umschalttaste+Eingabe", "control+shift+Enter"},
        {"Ctrl+Bild auf", "control+PageUp"},
        {"Alt+D5", "alt+Digit5"},
        {"Alt+NumPad7", "alt+Numpad7"},
        {"Alt+F25", "refused"},
        {"Alt+F05", "alt+F5"},
        {"F9", "F9"},
        {"Ctrl+Alt", "control+alt"},
        {"Ctrl", "refused"},
        {"Ctrl+A+B", "refused"},
        {"(keine)", "unchanged"},
        {"None", "unchanged"},
        {"", "unchanged"},
        {"Ctrl+Fin", "control+End"},
        {"MAYÚSCULAS + Ctrl + Ввод", "control+shift+Enter"},
        {"Ctrl + none + (x) + 7", "control+Digit7"},
        {"Ctrl+Ctrl+LWin+Oem5", "control+super+Backslash"},
        {"Ctrl+Entf+", "control+Delete"},
        {"Ctrl+Wibble", "refused"},
        {"+", "refused"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(hotkey(value), expected) << value;
}

}  // namespace
}  // namespace kvn
