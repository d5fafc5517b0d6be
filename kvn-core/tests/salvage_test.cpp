#include "config/salvage.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/config_read.h"
#include "config/file_extras.h"
#include "config/toml_lenient.h"
#include "config/toml_parse.h"

namespace kvn {
namespace {

using Items = std::vector<std::string>;

toml::table parse(std::string_view text) {
    auto table = parse_toml(text);
    EXPECT_TRUE(table.has_value()) << text;
    return table ? std::move(*table) : toml::table{};
}

struct Salvaged {
    toml::table accepted;
    Items problems;
};

Salvaged salvage_config(std::string_view text) {
    Salvaged out;
    salvage_config_values(parse(text), out.accepted, out.problems);
    return out;
}

TEST(ConfigSalvage, KeepsEveryEntryThatFitsTheRecord) {
    struct Case {
        const char* name;
        std::string text;
        Items problems;
        std::string kept;  // the accepted table as TOML, compared as tables
    };
    const std::vector<Case> cases = {
        {"nothing wrong", "size_percent = 120\nmein_schluessel = 1\n", {},
         "size_percent = 120\nmein_schluessel = 1\n"},
        {"a number given as text", "row_height_percent = 300\nsize_percent = \"groß\"\nstripe_rows = true\nsort = \"name\"\n",
         {"size_percent"}, "row_height_percent = 300\nstripe_rows = true\nsort = \"name\"\n"},
        {"several bad scalars, in key order", "z_unknown = 1\nsize_percent = true\nsort = \"sideways\"\nicon_size_percent = -1\n",
         {"icon_size_percent", "size_percent", "sort"}, "z_unknown = 1\n"},
        {"an other_roots element without a usable path",
         "other_roots = [\"/a\", { path = 5 }, { path = \"/c\", name = \"C\" }]\n", {"other_roots (1/3)"},
         "other_roots = [\"/a\", { path = \"/c\", name = \"C\" }]\n"},
        {"an other_roots element with one bad entry beside a good path",
         "other_roots = [\"/a\", { path = \"/b\", icon = 5, name = \"B\" }, \"/c\"]\n", {"other_roots.icon"},
         "other_roots = [\"/a\", { path = \"/b\", name = \"B\" }, \"/c\"]\n"},
        {"names of several elements are reported once and sorted",
         "folder_filter = [{ path = \"/a\", sort = 1, show = 2 }, { path = \"/b\", sort = \"x\" }, 7]\n",
         {"folder_filter (1/3)", "folder_filter.show", "folder_filter.sort"},
         "folder_filter = [{ path = \"/a\" }, { path = \"/b\" }]\n"},
        {"a text list with a number in it", "exclude = [\"a\", 1, \"b\"]\n", {"exclude (1/3)"},
         "exclude = [\"a\", \"b\"]\n"},
        {"a list where no array fits", "exclude = 5\n", {"exclude"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Salvaged result = salvage_config(c.text);
        EXPECT_EQ(result.problems, c.problems);
        EXPECT_EQ(result.accepted, parse(c.kept)) << result.accepted;
        EXPECT_TRUE(config_from_table(result.accepted).has_value());
    }
}

TEST(ConfigSalvage, TableValueKeepsTheEntriesThatPass) {
    // A reader that takes a table `t` whose entries must all be integers.
    const TableReads reads = [](const toml::table& table) {
        const auto* t = table["t"].as_table();
        if (!t) return !table.contains("t");
        for (const auto& [key, value] : *t) {
            if (!value.is_integer()) return false;
        }
        return true;
    };
    toml::table accepted;
    Items problems;
    salvage_values(parse("t = { b = \"x\", a = \"y\", c = 3 }\nu = 1\n"), reads, accepted, problems);
    EXPECT_EQ(problems, (Items{"t.a", "t.b"}));
    EXPECT_EQ(accepted, parse("t = { c = 3 }\nu = 1\n"));
}

// A reader that takes a table `t` holding "p" and only integers: every entry is judged on
// its own, beside one that the table needs.
bool t_needs_p_and_integers(const toml::table& table, int& reads_done) {
    ++reads_done;
    const auto* t = table["t"].as_table();
    if (!t) return !table.contains("t");
    for (const auto& [key, value] : *t) {
        if (!value.is_integer()) return false;
    }
    return t->contains("p");
}

// The salvage of one table value adding its entries one at a time, each tested with all
// kept before it: what the grouped salvage must give.
Salvaged one_at_a_time(const toml::table& t) {
    int reads_done = 0;
    const auto test = [&](const toml::table& candidate) {
        toml::table top;
        top.insert("t", candidate);
        return t_needs_p_and_integers(top, reads_done);
    };
    Salvaged out;
    toml::table kept;
    bool any = test(kept);
    for (auto it = t.begin(); !any && it != t.end(); ++it) {
        toml::table alone;
        alone.insert(it->first, it->second);
        if (test(alone)) {
            kept = std::move(alone);
            any = true;
        }
    }
    if (!any) {
        out.problems.push_back("t");
        return out;
    }
    std::set<std::string> removed;
    for (const auto& [key, value] : t) {
        if (kept.contains(key.str())) continue;
        kept.insert(key, value);
        if (!test(kept)) {
            kept.erase(key.str());
            removed.insert("t." + std::string(key.str()));
        }
    }
    out.accepted.insert("t", std::move(kept));
    out.problems.assign(removed.begin(), removed.end());
    return out;
}

// The salvage of a table holding `t` alone, by that reader.
Salvaged salvage_t(const toml::table& t, int& reads_done) {
    toml::table table;
    table.insert("t", t);
    Salvaged out;
    salvage_values(table, [&](const toml::table& candidate) { return t_needs_p_and_integers(candidate, reads_done); },
                   out.accepted, out.problems);
    return out;
}

TEST(ConfigSalvage, GroupedSalvageOfATableGivesWhatOneAtATimeGives) {
    // Every choice of bad entries among seven, the needed one among them.
    const std::vector<std::string> keys = {"a", "b", "c", "p", "q", "r", "s"};
    for (unsigned bad = 0; bad < (1u << keys.size()); ++bad) {
        toml::table t;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if ((bad >> i) & 1u) {
                t.insert(keys[i], "bad");
            } else {
                t.insert(keys[i], static_cast<std::int64_t>(i));
            }
        }
        int reads_done = 0;
        const Salvaged grouped = salvage_t(t, reads_done);
        const Salvaged expected = one_at_a_time(t);
        EXPECT_EQ(grouped.problems, expected.problems) << t;
        EXPECT_EQ(grouped.accepted, expected.accepted) << t;
    }
}

TEST(ConfigSalvage, OneBadEntryAmongManyCostsAFewReads) {
    toml::table t;
    t.insert("p", 1);
    for (int i = 0; i < 4096; ++i) t.insert(fmt::format("x{:04}", i), i);
    t.insert_or_assign("x1234", "bad");
    int reads_done = 0;
    const Salvaged out = salvage_t(t, reads_done);
    EXPECT_EQ(out.problems, (Items{"t.x1234"}));
    EXPECT_EQ(out.accepted["t"].as_table()->size(), 4096u);
    // Halving finds it: two reads per halving of 4096 entries, not one read per entry.
    EXPECT_LE(reads_done, 2 * 12 + 8);
}

TEST(ConfigSalvage, SplitTestsGroupsAndHalvesOnlyTheFailingOnes) {
    // Only "c" fails alone.
    int reads_done = 0;
    const TableReads reads = [&](const toml::table& table) {
        ++reads_done;
        return !table.contains("c");
    };
    const toml::table table = parse("a = 1\nb = 2\nc = 3\nd = 4\n");
    const auto entries = table_entries(table);
    toml::table accepted;
    std::vector<TomlEntry> rejected;
    split_entries(entries, reads, accepted, rejected);
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].first, "c");
    EXPECT_EQ(accepted, parse("a = 1\nb = 2\nd = 4\n"));
    EXPECT_EQ(reads_done, 5) << "ABCD, AB, CD, C, D";
}

TEST(ConfigSalvage, SingleEntryTests) {
    EXPECT_TRUE(config_entry_reads_alone("size_percent", toml::value<int64_t>(90)));
    EXPECT_FALSE(config_entry_reads_alone("size_percent", toml::value<std::string>("90")));
    EXPECT_TRUE(config_entry_reads_alone("unknown_key", toml::value<std::string>("x")));

    toml::table element;
    element.insert("path", "/a");
    EXPECT_TRUE(config_table_element_reads_alone("extra_paths", element));
    element.insert("recursive", "yes");
    EXPECT_FALSE(config_table_element_reads_alone("extra_paths", element));
}

TEST(ConfigSalvage, LenientParseThenSalvageOfADamagedFile) {
    const std::string damaged =
        "row_height_percent = 320\n"
        "size_percent == 120\n"
        "sort = 5\n"
        "other_roots = [\"/a\", { path = 1 }]\n"
        "mein_schluessel = \"bleibt\"\n";
    LenientToml lenient = parse_toml_lenient(damaged);
    toml::table accepted;
    salvage_config_values(lenient.table, accepted, lenient.problems);
    EXPECT_EQ(lenient.problems, (Items{"\u201Esize_percent == 120\u201C", "other_roots (1/2)", "sort"}));
    EXPECT_EQ(format_skipped_keys(lenient.problems), "\u201Esize_percent == 120\u201C, other_roots (1/2), sort");
    const auto config = config_from_table(accepted);
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->row_height_percent, 320u);
    ASSERT_EQ(config->other_roots.size(), 1u);
    EXPECT_EQ(config->other_roots[0].path, "/a");
}

TEST(FileExtras, UnknownKeysSurviveAndObsoleteOnesGo) {
    const toml::table table = parse(
        "size_percent = 90\n"
        "mein_schluessel = 1\n"
        "stripe_rows = true\n"
        "show_function_key_restart = false\n"
        "extra_paths = [{ path = \"/a\", farbe = \"rot\", recursive = true }, { farbe = \"blau\" }, \"/c\", "
        "{ path = \"/d\" }]\n"
        "other_roots = [{ path = \"/m\", name = \"M\", settings = { size_percent = 80 }, neu = [1, 2] }]\n"
        "entry_override = { path = \"/x\", extra = 1 }\n");
    const FileExtras extras = extract_file_extras(table);
    EXPECT_EQ(extras.unknown, parse("mein_schluessel = 1\n"));
    ASSERT_EQ(extras.elements.size(), 2u);

    EXPECT_EQ(extras.elements[0].list_key, "extra_paths");
    ASSERT_TRUE(extras.elements[0].path);
    EXPECT_TRUE(toml_values_equal(*extras.elements[0].path, toml::value<std::string>("/a")));
    EXPECT_EQ(extras.elements[0].extras, parse("farbe = \"rot\"\n"));

    EXPECT_EQ(extras.elements[1].list_key, "other_roots");
    EXPECT_EQ(extras.elements[1].extras, parse("neu = [1, 2]\n"));
    EXPECT_FALSE(extras.empty());
    EXPECT_TRUE(extract_file_extras(parse("size_percent = 1\n")).empty());
}

TEST(FileExtras, ObsoleteListHasTheEighteenKeys) {
    EXPECT_EQ(obsolete_config_keys().size(), 18u);
    for (const auto& key : obsolete_config_keys()) {
        EXPECT_TRUE(extract_file_extras(parse(key + " = 1\n")).empty()) << key;
    }
}

TEST(FileExtras, TomlValueHelpers) {
    const toml::table table = parse("a = [1, { b = \"c\" }]\nd = [1, { b = \"x\" }]\n");
    const auto copy = clone_toml_node(*table.get("a"));
    EXPECT_TRUE(toml_values_equal(*copy, *table.get("a")));
    EXPECT_FALSE(toml_values_equal(*copy, *table.get("d")));
    EXPECT_FALSE(toml_values_equal(toml::value<int64_t>(1), toml::value<double>(1.0)));
}

}  // namespace
}  // namespace kvn
