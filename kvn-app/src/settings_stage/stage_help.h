#pragma once
// What the stage does for the setting under the pointer: the built-in table of demonstration,
// sample part, measure overlay and glyph by setting key, the letters and keys a demonstration
// types, how long a demonstration's step lasts, and the date and time lines of the sample clock.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string_view>

namespace kvn {

// One row of the table; a key that is not in it stands for the zero row.
struct SettingDemo {
    std::string_view key;
    std::string_view glyph;
    std::uint8_t demo = 0;
    std::uint8_t part = 0;
    std::uint8_t measure = 0;
};

// The row of `key` (matched exactly); the zero row with the key's text for others. A search-
// only additional folder turns the additional-folder demonstration (15) into the search (10).
SettingDemo setting_demo(std::string_view key, bool extra_search_only);
// How many keys the table holds.
std::size_t setting_demo_count();

// The letters or key names the demonstration types: for the search (10) its letters, for the
// hot-key demonstrations (8, 14) the keys of `text`, split at "+".
QStringList stage_search_sample(int demo, std::string_view key, const QString& text);

// How long one step of the demonstration runs, in milliseconds: 3000 for the drops (14, 17),
// the delay shown (`delay_ms`) stretched for the delay demonstrations (4, 5), else 2400.
std::int64_t demo_step_length_ms(int demo, std::int64_t delay_ms);

// The sample clock's two lines from a formatted date and time: before and after its first
// blank; without a blank the whole text is the date.
struct ClockLines {
    QString date;
    QString time;
};
ClockLines clock_lines(const QString& formatted);
// The lines for the local time now in the language's order.
ClockLines clock_lines_now(const std::string& language);

}  // namespace kvn
