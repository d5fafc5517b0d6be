// Damaged settings texts through the guard into the TOML library built here from its
// headers: a letter the guard lets through to a white-space test ends the run with the
// sanitizer's report.

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/toml_guard.h"

namespace {

std::string parse_verdict(std::string_view text) {
    const kvn::GuardedToml guarded = kvn::guard_toml_text(text);
    try {
        const toml::table table = toml::parse(guarded.text ? std::string_view(*guarded.text) : text);
        std::ostringstream out;
        out << table;
        return "ok " + out.str();
    } catch (const toml::parse_error& error) {
        return "error";
    }
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const std::vector<std::string> seeds = {
    "a = 1\nb = \"x\" # note\n[t]\nc = [1, 2, { d = 'y' }]\n",
    "s = \"\"\"one\\\n   two\"\"\"\nl = '''raw\nlines'''\nq = \"\"\"a\"\"\"\"\nk.\"quoted key\" = true\n",
    "d = 1979-05-27T07:32:00Z\nf = 1.5e3\ni = 0x1F\narr = [\n  1, # one\n  2,\n]\n[[rows]]\nname = \"r\"\n",
    "t = 1979-05-27 07:32:00\nx.\"y\" = [{ a.'b' = -0.5 }, +inf]\n[p . \"q\"]\nz = { m = [true] }\n",
};

// The letters at both ends of the library's first undecided range, one inside it and two
// from later ranges.
const std::vector<std::string> letters = {"\u00A1", "\u00E0", "\u0499", "\u3041", "\uFB30"};

TEST(TomlGuardFuzz, ALetterAtEveryPlaceOfTheSeedsReachesNoUndecidedTest) {
    for (const std::string& seed : seeds) {
        for (std::size_t pos = 0; pos <= seed.size(); ++pos) {
            for (const std::string& letter : letters) {
                std::string text = seed;
                text.insert(pos, letter);
                parse_verdict(text);
            }
        }
    }
}

TEST(TomlGuardFuzz, TheDefaultSettingsFileWithALetterAtEveryPlace) {
    const std::string seed = read_text(KVN_TEST_DATA_DIR "/config_default.toml");
    ASSERT_FALSE(seed.empty());
    ASSERT_EQ(parse_verdict(seed).substr(0, 2), "ok");
    for (std::size_t pos = 0; pos <= seed.size(); ++pos) {
        if (pos < seed.size() && (static_cast<unsigned char>(seed[pos]) & 0xC0) == 0x80) continue;
        std::string text = seed;
        text.insert(pos, pos % 2 == 0 ? "\u00E0" : "\u0430");
        parse_verdict(text);
    }
}

TEST(TomlGuardFuzz, RandomDamageOfTheSeeds) {
    const char* asked = std::getenv("KVN_TOML_FUZZ_ROUNDS");
    const int rounds = asked ? std::atoi(asked) : 30000;
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const std::string pieces[] = {"\u00E0", "\u00A1", "\u3041", "\"", "'", "\\", "\n", "#", "=", " ", "\"\"\"", "'''",
                                  "[", "]", "{", "}", ",", "\t", "\\\n", ".", "1", "a", "-", ":", "T",
                                  "1979-05-27 0", "\r\n", "_"};
    for (int round = 0; round < rounds; ++round) {
        std::string text = seeds[next() % seeds.size()];
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t pos = next() % (text.size() + 1);
            const std::string& piece = pieces[next() % std::size(pieces)];
            if (next() % 3 == 0 && pos < text.size()) {
                text.erase(pos, 1);
            } else {
                text.insert(pos, piece);
            }
        }
        parse_verdict(text);
    }
}

// What the guard keeps: letters in strings and comments go through unchanged, and the one
// valid place where the library would test them is escaped to the same value.
TEST(TomlGuardFuzz, ValidTextsKeepTheirValues) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"a = \"\u00E0\"\n", "ok a = '\u00E0'"},
        {"a = '\u00E0 \u3041' # \u00E0\n", "ok a = '\u00E0 \u3041'"},
        {"a = \"\"\"x\\\n\u00E0y\"\"\"\n", "ok a = 'x\u00E0y'"},
        {"a = \"\"\"x\\  \r\n  \n \u3041\"\"\"\n", "ok a = 'x\u3041'"},
        {"\"k\u00E0\" = 1\n", "ok 'k\u00E0' = 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_verdict(c.text), c.expected) << c.text;
}

}  // namespace
