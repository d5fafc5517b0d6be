/*
 * Checks that a double written as TOML text reads back with the same bits. One table of cases
 * serves both tests: the first passes each value through toml_float_text and parse_toml, the
 * second sends all of them through a saved settings file and an order file. Python's reader then
 * has to agree with ours on both saved texts.
 */
#include "config/toml_text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_save.h"
#include "config/toml_parse.h"
#include "python_toml_check.h"
#include "sort/order_file.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// `in_file` is what the parser is given, `value` the double it must yield, and `written` the text
// we produce for that double, which may look different: "5e0" comes back as "5.0".
struct FloatCase {
    const char* in_file;  // as a hand or another program may have written it
    double value;
    const char* written;
};

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Covers the limits of double and the points where the layout changes: 1e15 and 0.0001 are written
// out, 1e16 and 0.00001 get an exponent. Whole numbers keep ".0", without which TOML would read an
// integer. 9007199254740993 is 2^53 + 1, which no double can hold, so it is read as the even
// neighbour ending in 2.
const std::vector<FloatCase> float_cases = {
    {"1e126", 1e126, "1e+126"},
    {"-1e-300", -1e-300, "-1e-300"},
    {"5e-324", 5e-324, "5e-324"},
    {"2.2250738585072014e-308", std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
    {"1.7976931348623157e308", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    {"0.1", 0.1, "0.1"},
    {"0.3333333333333333", 1.0 / 3.0, "0.3333333333333333"},
    {"123456789012345678.0", 123456789012345678.0, "1.2345678901234568e+17"},
    {"9007199254740993.0", 9007199254740992.0, "9007199254740992.0"},
    {"18446744073709551616.0", 18446744073709551616.0, "1.8446744073709552e+19"},
    {"1e15", 1e15, "1000000000000000.0"},
    {"1e16", 1e16, "1e+16"},
    {"0.0001", 0.0001, "0.0001"},
    {"0.00001", 0.00001, "1e-05"},
    {"1.0", 1.0, "1.0"},
    {"5e0", 5.0, "5.0"},
    {"-0.0", -0.0, "-0.0"},
    {"0.0", 0.0, "0.0"},
    {"-2.5", -2.5, "-2.5"},
    {"inf", inf, "inf"},
    {"-inf", -inf, "-inf"},
    {"nan", nan, "nan"},
};

// Plain == would take -0.0 for 0.0 and would never find nan equal to itself. For nan only the sign
// is compared, as the TOML text carries nothing else of it.
bool same_bits(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// "f00 = 1e126" and so on, one line per case, as given in a file.
std::string float_lines() {
    std::string text;
    for (std::size_t i = 0; i < float_cases.size(); ++i) text += fmt::format("f{:02} = {}\n", i, float_cases[i].in_file);
    return text;
}

// Every float of `table` (keys "f00"...) has the bits of its case.
void expect_floats(const toml::table& table, const std::string& where) {
    // A missing key ends this helper but not the calling test, since ASSERT returns only from the
    // function it stands in.
    for (std::size_t i = 0; i < float_cases.size(); ++i) {
        const auto value = table[fmt::format("f{:02}", i)].value<double>();
        ASSERT_TRUE(value.has_value()) << where << ": " << float_cases[i].in_file;
        EXPECT_TRUE(same_bits(*value, float_cases[i].value))
            << where << ": " << float_cases[i].in_file << " came back as " << *value;
    }
}

TEST(TomlFloatText, ShortestTextThatReadsBackInPythonsLayout) {
    for (const FloatCase& c : float_cases) {
        SCOPED_TRACE(c.in_file);
        EXPECT_EQ(toml_float_text(c.value), c.written);
        const auto parsed = parse_toml("v = " + toml_float_text(c.value));
        ASSERT_TRUE(parsed.has_value()) << parsed.error().description;
        // No case has the value 0.5, so a missing or non-float result cannot pass as a match.
        EXPECT_TRUE(same_bits((*parsed)["v"].value<double>().value_or(0.5), c.value));
    }
    // The sign of a nan is kept in the text; the table holds only the positive one.
    EXPECT_EQ(toml_float_text(-nan), "-nan");
}

// A file that loaded fine stays loadable after a save, with every float as it was: at the
// top level, in the settings of an additional menu, and among the foreign entries of an
// order file. Python's tomllib reads the same values.
TEST(TomlFloatText, SavedFilesKeepEveryFloatBitForBit) {
    test::TempDir dir;
    const fs::path config_path = dir / "config.toml";
    // The same lines stand twice: at the top level, and in the settings table of the one
    // other_roots entry.
    test::write_file(config_path, float_lines() + "[[other_roots]]\npath = \"/m\"\n[other_roots.settings]\n" +
                                      float_lines());
    // The top-level floats are never put into `config`, so save_config can take them only from the
    // file already at config_path. The menu's floats do travel through `config`, in menu.settings.
    Config config = config_default_values();
    config.root = "/home/anna";
    const auto source = parse_toml(test::read_file(config_path));
    ASSERT_TRUE(source.has_value());
    OtherRoot menu;
    menu.path = "/m";
    menu.settings = MenuSettings(*(*source)["other_roots"][0]["settings"].as_table());
    config.other_roots.push_back(menu);
    ASSERT_TRUE(save_config(config, config_path).has_value());
    const std::string saved = test::read_file(config_path);
    const auto saved_table = parse_toml(saved);
    ASSERT_TRUE(saved_table.has_value()) << saved_table.error().description << "\n" << saved;
    expect_floats(*saved_table, "config.toml");
    // The settings table is dereferenced right below, so a save that lost it must stop the test
    // here.
    ASSERT_NE((*saved_table)["other_roots"][0]["settings"].as_table(), nullptr) << saved;
    expect_floats(*(*saved_table)["other_roots"][0]["settings"].as_table(), "config.toml settings");

    const auto foreign = parse_toml(float_lines());
    ASSERT_TRUE(foreign.has_value());
    // The floats are passed as the foreign entries, which must appear in the order file unchanged.
    const auto order_text = order_file_text({}, "/m", *foreign);
    ASSERT_TRUE(order_text.has_value());
    const auto order_table = parse_toml(*order_text);
    ASSERT_TRUE(order_table.has_value()) << order_table.error().description << "\n" << *order_text;
    expect_floats(*order_table, "order file");

    EXPECT_EQ(test::python_reads_like_us({saved, *order_text}), (std::vector<std::string>{"ok", "ok"}));
}

}  // namespace
}  // namespace kvn
