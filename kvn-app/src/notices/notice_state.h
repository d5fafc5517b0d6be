#pragma once

// The rating prompt and the search hint: when they show, and their counters, kept across
// starts in "bewertung.txt" and "suchhinweis.txt" beside the configuration file.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kvn {

struct App;

using RatingCounters = std::array<std::uint64_t, 5>;
using SearchHintCounters = std::array<std::uint64_t, 2>;

// Places of the counters in RatingCounters and SearchHintCounters.
namespace rating_field {
inline constexpr std::size_t usage_days = 0, last_usage_day = 1, starts = 2, times_shown = 3, last_shown_day = 4;
}
namespace search_hint_field {
inline constexpr std::size_t days_shown = 0, last_shown_day = 1;
}

// Whole days since 1970 in UTC; 0 for a clock before that.
std::uint64_t day_number(std::chrono::system_clock::time_point now);
std::uint64_t today_day_number();

// The files' text: the counters, or the word that ends them for good (none).
std::string rating_state_text(const std::optional<RatingCounters>& state);
std::string search_hint_state_text(const std::optional<SearchHintCounters>& state);

// Counts the opening's day once per day, saving when it counted.
void count_usage_day(App& app, std::uint64_t today);
// Counts a start and saves.
void count_start(App& app);

// Puts the rating prompt on the first level when it is due; true when its counters changed
// (the caller saves them).
bool maybe_show_rating_prompt(App& app, std::uint64_t today);

// The prompt is answered: never again, and off the first level.
void end_rating_prompt(App& app);

// "Just type to search" on a first level without a notice, on at most five days.
void show_search_hint(App& app, std::uint64_t today);

// The first typed search ends the hint: saved, and taken off the first level while it shows.
void end_search_hint(App& app);

// Write the state on a thread of their own; nothing in test mode or without a folder.
// A failure is logged and not retried: the next save writes the whole state again.
void save_rating_state(App& app);
void save_search_hint_state(App& app);
// The save threads' body: replaces the file as a whole.
void write_notice_state_file(const std::filesystem::path& target, const std::string& text);

}  // namespace kvn
