/*
 * Tests the texts of the interface from the compressed resource up to the properties of Texts.
 * Catalogues are inflated one language at a time on first use, texts are looked up by language and
 * number with German as the fallback, and placeholders and plural forms are then filled in. Most
 * tests use a UiContext of their own; SwitchSetsNumberAndSeparator changes the global one through
 * set_ui_language. The inflated catalogues are shared by the whole process, so a test that looks
 * at them must allow for what earlier tests have already loaded.
 */
#include "texts/plural_rules.h"
#include "texts/text_catalogue.h"
#include "texts/text_ids.h"
#include "texts/text_resource.h"
#include "texts/texts_global.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace kvn {
namespace {

// The column number of English; German is 0.
constexpr int en = 5;

// A new context for each call keeps the lookups apart and leaves the global language alone.
QString text_in(int language, TextId text, const QStringList& arguments = {}) {
    UiContext context;
    context.set_language(language);
    return tr(context, text, arguments);
}

TEST(TextCatalogue, FallsBackToGermanTextByText) {
    EXPECT_EQ(text_in(0, txt::connecting_to_target), QString::fromUtf8("Verbinde mit dem Ziel …"));
    EXPECT_EQ(text_in(en, txt::connecting_to_target), QString::fromUtf8("Connecting to the target …"));
    // The columns run from 0 to 27, so 28 is the first number past the end. Such numbers give
    // German rather than an error or an empty text.
    EXPECT_EQ(text_in(28, txt::connecting_to_target), QString::fromUtf8("Verbinde mit dem Ziel …"));
    EXPECT_EQ(text_in(1000, txt::connecting_to_target), QString::fromUtf8("Verbinde mit dem Ziel …"));
    // The text-field menu is English in German's column and empty everywhere else.
    for (int language : {0, en, 9, 27}) EXPECT_EQ(text_in(language, txt::field_cut), "Cut") << language;
    // One past the last text: nothing in any language, German included.
    const TextId past_last{catalogue_text_count};
    for (int language : {0, en, 9, 27, 28}) EXPECT_EQ(text_in(language, past_last), QString()) << language;
}

TEST(TextCatalogue, FillsTheCataloguesPlaceholders) {
    EXPECT_EQ(text_in(0, txt::in_trash, {"Notiz.txt"}), QString::fromUtf8("„Notiz.txt“ liegt im Papierkorb"));
    EXPECT_EQ(text_in(0, txt::copied_undo, {"x", "y"}), QString::fromUtf8("„x“ nach „y“ kopiert · Rückgängig"));
    // An empty argument list leaves the placeholder visible rather than losing it.
    EXPECT_EQ(text_in(0, txt::in_trash), QString::fromUtf8("„{}“ liegt im Papierkorb"));
}

TEST(TextCatalogue, PlaceholderRules) {
    struct Case {
        const char* pattern;
        std::vector<std::string> arguments;
        const char* expected;
    };
    // An empty pair of braces counts on its own, apart from numbered ones: in "{0}{}" both take
    // the first argument, which gives "aa". Blanks and a plus sign around a number are accepted. A
    // placeholder with no matching argument, a negative or too large number, or a name stays as
    // written, and surplus arguments are dropped. Doubled braces give a single one.
    const Case cases[] = {
        {"{}/{}", {"a"}, "a/{}"},
        {"{0}{}", {"a", "b"}, "aa"},
        {"{1} vor {0}", {"x", "y"}, "y vor x"},
        {"{{x}}", {}, "{x}"},
        {"a } b", {}, "a } b"},
        {"a { b", {"z"}, "a { b"},
        {"{ 1 }|{+1}", {"a", "b"}, "b|b"},
        {"{-1}{n}{+}{-}", {"a", "b"}, "{-1}{n}{+}{-}"},
        {"{  }", {"a"}, "{  }"},
        {"{99999999999999999999}", {"a"}, "{99999999999999999999}"},
        {"{2}", {"a"}, "{2}"},
        {"nur {{ Klammer", {}, "nur { Klammer"},
        {"{}{}", {"a", "b", "c"}, "ab"},
        {"}}{{", {}, "}{"},
        {"{}", {}, "{}"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(format_placeholders(c.pattern, c.arguments), c.expected) << c.pattern;
    const std::vector<std::string> one = {"a"};
    // The count fills {n} only and uses up no argument, so {} and {0} both still give the first
    // one. Without a count {n} stays as written, as the table shows.
    EXPECT_EQ(format_placeholders("{n} von {} {0}", one, -3), "-3 von a a");
    EXPECT_EQ(format_placeholders("{ n }", {}, 7), "7");
}

// Packs a text in the zlib format, which ends in a checksum. compressBound gives the largest size
// needed, and compress2 replaces it with the size actually written, so the buffer has to be cut
// down afterwards.
std::vector<unsigned char> deflate_text(const std::string& text) {
    uLongf size = compressBound(text.size());
    std::vector<unsigned char> out(size);
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
    out.resize(size);
    return out;
}

TEST(TextCatalogue, BrokenChunksGiveALanguageWithoutTexts) {
    // The length is passed because the text contains zero bytes, at which a plain literal would
    // end. They separate the texts: "a" takes the range 0 to 1, the empty text 2 to 2, and "b" 3
    // to 4, with the end not included.
    const auto good = catalogue_from_chunk(deflate_text(std::string("a\0\0b", 4)));
    EXPECT_EQ(good.text, std::string("a\0\0b", 4));
    ASSERT_EQ(good.ranges.size(), 3u);
    EXPECT_EQ(good.ranges[1], std::make_pair(2u, 2u));
    EXPECT_EQ(good.ranges[2], std::make_pair(3u, 4u));

    auto damaged = deflate_text("Hallo");
    damaged[damaged.size() - 1] ^= 0xFF;  // Adler-32 no longer matches
    // In order: a wrong checksum, a UTF-8 sequence cut off after its first byte, an encoded
    // surrogate, no data at all, and a zlib header with nothing behind it. The second and third
    // inflate without error and are refused for their text alone.
    const std::vector<std::vector<unsigned char>> broken = {
        damaged, deflate_text("ab\xC3"), deflate_text("\xED\xA0\x80"), {}, {0x78, 0xDA}};
    for (const auto& chunk : broken) {
        const auto catalogue = catalogue_from_chunk(chunk);
        EXPECT_EQ(catalogue.text, "");
        // A refused chunk still leaves one empty range, the same as a catalogue holding a single
        // empty text.
        ASSERT_EQ(catalogue.ranges.size(), 1u);
        EXPECT_EQ(catalogue.ranges[0], std::make_pair(0u, 0u));
    }
}

TEST(TextCatalogue, ResourceHoldsEveryTextOnceAndOnlyUsedLanguagesInflate) {
    ASSERT_EQ(text_offsets[0], 0u);
    // Chunk i lies between offset i and offset i + 1, so the 28 chunks need 29 offsets. They must
    // never fall, and the last one has to equal the size of the blob.
    for (std::size_t i = 0; i < 28; ++i) ASSERT_LE(text_offsets[i], text_offsets[i + 1]);
    ASSERT_EQ(text_offsets[28], text_blob.size());
    // Earlier tests of this process may have used any language: those not used yet show it.
    std::vector<std::size_t> unused;
    // German is left out because the fallback below loads it, and 22 because this test loads it
    // itself. The list must be taken before the first lookup.
    for (std::size_t i = 1; i < catalogue_language_count; ++i)
        if (i != 22 && !catalogue_slot_filled(i)) unused.push_back(i);
    UiContext context;
    context.set_language(22);
    EXPECT_EQ(tr(context, txt::quit), QString::fromUtf8("Avsluta"));
    EXPECT_TRUE(catalogue_slot_filled(22));
    // The text-field menu's words are German's (in English) in every language: the fallback.
    EXPECT_EQ(tr(context, txt::field_cut), "Cut");
    EXPECT_TRUE(catalogue_slot_filled(0));
    // Looking up one language and falling back to German must not have inflated any of the others.
    for (std::size_t i : unused) EXPECT_FALSE(catalogue_slot_filled(i)) << i;
    // German is the last resort for missing texts, so its catalogue must have a range for every
    // text number.
    EXPECT_EQ(catalogue_slot(0).ranges.size(), catalogue_text_count);
}

TEST(PluralRules, TheSpokenCases) {
    struct Case {
        PluralRule rule;
        std::vector<std::pair<std::int32_t, std::size_t>> counts;
    };
    // Each pair is a count and the index of the form it takes. The last digits are not enough: in
    // the Russian rule 21 takes form 0 like 1, but 11 and 111 take form 2, and in the Polish rule
    // 21 takes form 2. Negative counts follow no mirrored pattern either: the Russian rule gives
    // form 2 for both -1 and -21, the French one form 0 for -5.
    const Case cases[] = {
        {plural_rule_one_other, {{0, 1}, {1, 0}, {2, 1}, {-1, 1}}},
        {plural_rule_fr, {{0, 0}, {1, 0}, {2, 1}, {-5, 0}}},
        {plural_rule_ru, {{1, 0}, {21, 0}, {2, 1}, {4, 1}, {22, 1}, {5, 2}, {11, 2}, {14, 2}, {111, 2}, {-1, 2}, {-21, 2}}},
        {plural_rule_pl, {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {22, 1}, {5, 2}, {12, 2}, {13, 2}, {14, 2}, {25, 2}, {21, 2}}},
        {plural_rule_ro, {{0, 1}, {101, 1}, {1, 0}, {20, 2}, {100, 2}}},
        {plural_rule_ar, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {110, 3}, {11, 4}, {99, 4}, {100, 5}, {101, 5}, {102, 5}}},
        {plural_rule_cs, {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {22, 2}, {0, 2}}},
        {plural_rule_none, {{0, 0}, {1, 0}, {1000000, 0}}},
    };
    for (const Case& c : cases)
        for (const auto& [n, form] : c.counts) EXPECT_EQ(c.rule(n), form) << n;
}

TEST(PluralTexts, ChoosesTheFormAndFillsTheCount) {
    UiContext context;
    EXPECT_EQ(tr_plural(context, plural_files, {}, 0), "0 Dateien");
    EXPECT_EQ(tr_plural(context, plural_files, {}, 1), "1 Datei");
    // The count goes into {n} and the folder name into {}, so neither displaces the other.
    EXPECT_EQ(tr_plural(context, plural_copy_or_move, {"Projekte"}, 3),
              QString::fromUtf8("3 Einträge nach „Projekte“ kopieren oder verschieben?"));
    context.set_language(en);
    EXPECT_EQ(tr_plural(context, plural_files, {}, 1), "1 file");
    EXPECT_EQ(tr_plural(context, plural_files, {}, 2), "2 files");
    context.set_language(9);
    // French uses the singular for 0, where German above uses the plural.
    EXPECT_EQ(tr_plural(context, plural_files, {}, 0), "0 fichier");
    // Without its own column a language shows German, chosen by the German rule.
    PluralText german_only{};
    german_only.columns[0] = plural_files.columns[0];
    // The context is still French, whose rule would pick form 0 for the count 0 and give "0
    // Datei". The rule has to come from the column that supplies the text.
    EXPECT_EQ(tr_plural(context, german_only, {}, 0), "0 Dateien");
    context.set_language(40);
    EXPECT_EQ(tr_plural(context, plural_entries, {}, 1), "1 Eintrag");

    // A rule that points past the column's forms takes the first; a form without {n} has no count.
    static const char* const two[] = {"eins", "viele ohne Zahl"};
    PluralText short_arabic{};
    short_arabic.columns[0] = {two, 2};
    short_arabic.columns[1] = {two, 2};
    context.set_language(1);
    // The Arabic rule gives form 5 for 100, but the column has only two forms, so the first is
    // taken instead of reading past the array.
    EXPECT_EQ(tr_plural(context, short_arabic, {}, 100), "eins");
    context.set_language(0);
    EXPECT_EQ(tr_plural(context, short_arabic, {}, 5), "viele ohne Zahl");
    // With no column at all, not even a German one, the result is an empty string.
    EXPECT_EQ(tr_plural(context, PluralText{}, {}, 5), QString());
}

// Saves and clears the variables that choose the language, and puts them back on destruction.
// Without it the results would depend on the locale of the machine, and the changes would reach
// later tests of the same process.
struct Environment {
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    Environment() {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            // The value is copied into a string, because the pointer from getenv may no longer be
            // valid once the environment changes. An unset variable is kept as nullopt, apart from
            // an empty one, so that it can be unset again.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
    }
};

TEST(UiLanguage, ChoosesFromSettingThenEnvironment) {
    Environment environment;
    struct Case {
        const char* setting;
        const char* variable;
        const char* value;
        const char* code;
        const char* supported;
    };
    // code is what the setting or the variable yields, supported the language then used, which is
    // English if there are no texts for the code. Values from the environment are cut at the
    // region and old codes mapped, as with iw to he, but a setting is taken literally: "DE" and
    // "de-AT" both end in English. From LANGUAGE only the first entry counts, so ":sv" gives an
    // empty code and not Swedish.
    const Case cases[] = {
        {"", "LANG", "pt_BR.UTF-8", "pt", "pt"},
        {"", "LANGUAGE", "fr:en", "fr", "fr"},
        {"", "LANG", "nn_NO.UTF-8", "nb", "nb"},
        {"", "LANG", "no_NO", "nb", "nb"},
        {"", "LANG", "iw_IL", "he", "he"},
        {"", "LANG", "C", "C", "en"},
        {"", "LANG", "POSIX", "POSIX", "en"},
        {"", "LC_ALL", "de_AT@euro", "de", "de"},
        {"", "LANGUAGE", ":sv", "", "en"},
        {"", nullptr, nullptr, "", "en"},
        {"DE", "LANG", "fr_FR", "DE", "en"},
        {"de-AT", nullptr, nullptr, "de-AT", "en"},
        {"deutsch", nullptr, nullptr, "deutsch", "en"},
        {"zz", nullptr, nullptr, "zz", "en"},
        {"uk", "LANG", "fr_FR", "uk", "uk"},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so that only its own variable is set. This also leaves
        // LANGUAGE and LC_ALL unset for the check after the loop, where either would win over
        // LC_MESSAGES.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
        if (c.variable) ::setenv(c.variable, c.value, 1);
        EXPECT_EQ(language_code(c.setting), c.code) << c.setting << " " << (c.value ? c.value : "");
        EXPECT_EQ(supported_language(c.setting), c.supported) << c.setting << " " << (c.value ? c.value : "");
    }
    // An earlier variable wins even when a later one names another language.
    ::setenv("LC_MESSAGES", "ja_JP", 1);
    ::setenv("LANG", "ko_KR", 1);
    EXPECT_EQ(language_code(""), "ja");
}

TEST(UiLanguage, SwitchSetsNumberAndSeparator) {
    struct Case {
        const char* setting;
        int language;
        QString separator;
        bool right_to_left;
    };
    // An unsupported code gets the number and the separator of English. Persian has a decimal
    // separator of its own, and writing from right to left does not imply one: Hebrew and Arabic
    // keep the point here.
    const Case cases[] = {
        {"de", 0, ".", false}, {"uk", 25, ",", false}, {"fa", 7, QString(QChar(0x066B)), true},
        {"he", 10, ".", true}, {"ar", 1, ".", true}, {"zz", 5, ".", false}, {"en", 5, ".", false},
    };
    for (const Case& c : cases) {
        set_ui_language(c.setting);
        EXPECT_EQ(ui_context().language(), c.language) << c.setting;
        EXPECT_EQ(ui_context().decimal_separator(), c.separator) << c.setting;
        EXPECT_EQ(writes_right_to_left(ui_context()), c.right_to_left) << c.setting;
    }
    set_ui_language("de");
}

TEST(TextsGlobal, PropertiesFollowTheLanguage) {
    UiContext context;
    Texts texts(context, nullptr);
    texts_global_init(texts);
    int renewed = 0;
    // Counts the signals, so that one change of language can be shown to announce itself exactly
    // once.
    QObject::connect(&texts, &Texts::language_changed, [&] { ++renewed; });
    EXPECT_EQ(texts.quit_label(), "Beenden");
    ASSERT_EQ(texts.sort_choices().size(), 8);
    ASSERT_EQ(texts.sort_choices_inherit().size(), 9);
    EXPECT_EQ(texts.sort_choices_inherit().first(), QString::fromUtf8("Wie überall"));
    // The inheriting list is the plain one with a single entry in front, so an index in one is off
    // by one in the other.
    EXPECT_EQ(texts.sort_choices_inherit().mid(1), texts.sort_choices());
    EXPECT_EQ(texts.file_type_choices().size(), 6);
    EXPECT_EQ(texts.context_menu_labels().move_to_trash, "In den Papierkorb legen");

    // The same Texts object must give the new language from here on, without being built again.
    context.set_language(en);
    EXPECT_EQ(renewed, 1);
    EXPECT_EQ(texts.quit_label(), "Quit");
    EXPECT_EQ(texts.sort_choices().first(), "Folders first, by name");
    EXPECT_EQ(texts.context_menu_labels().open, "Open");
}

// The entry menu names the desktop's file manager, never another system's, in every language.
TEST(TextsGlobal, TheEntryMenuShowsInTheFileManagerInEveryLanguage) {
    UiContext context;
    Texts texts(context, nullptr);
    // Runs over every catalogue, as one wrong translation would go unnoticed if only German and
    // English were checked. The language name is printed with each failure.
    for (std::size_t language = 0; language < catalogue_language_count; ++language) {
        context.set_language(static_cast<int>(language));
        const QString shown = texts.context_menu_labels().show_in_file_manager;
        EXPECT_EQ(shown, tr(context, txt::show_in_file_manager)) << catalogue_languages[language];
        EXPECT_EQ(shown, texts.show_level_in_file_manager()) << catalogue_languages[language];
        EXPECT_FALSE(shown.contains("Finder")) << catalogue_languages[language] << ": " << shown.toStdString();
    }
}

TEST(TextsGlobal, TextFunctions) {
    UiContext context;
    Texts texts(context, nullptr);
    // File names are wrapped in the Unicode isolates U+2068 and U+2069, which keep a name written
    // from right to left from reordering the words around it. A single entry is named, while for 0
    // or 2 entries the text gives the count and leaves the name out.
    EXPECT_EQ(texts.text_moved_to_trash("a.txt", 1), QString::fromUtf8("„\u2068a.txt\u2069“ liegt im Papierkorb"));
    EXPECT_EQ(texts.text_moved_to_trash("a.txt", 0), QString::fromUtf8("0 Einträge liegen im Papierkorb"));
    EXPECT_EQ(texts.text_trash_failed("a.txt", 2), QString::fromUtf8("2 Einträge konnten nicht in den Papierkorb"));
    // Without a reason there is no message at all, rather than one that ends in a bare colon.
    EXPECT_EQ(texts.text_invalid_regex(""), QString());
    EXPECT_EQ(texts.text_invalid_regex("x"), QString::fromUtf8("Regulärer Ausdruck fehlerhaft: x"));
    EXPECT_EQ(texts.text_moved_undo("a", "b"), QString::fromUtf8("„\u2068a\u2069“ nach „\u2068b\u2069“ verschoben · Rückgängig"));
    EXPECT_EQ(texts.text_version_available("3.3"), QString::fromUtf8("Version 3.3 verfügbar"));
}

}  // namespace
}  // namespace kvn
