#pragma once

// The rating prompt and the search hint: when they show, and their counters, kept across
// starts in "bewertung.txt" and "suchhinweis.txt" beside the configuration file.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "notices/notice_types.h"

namespace kvn {

struct NoticedMenu;

// Whole days since 1970 in UTC; 0 for a clock before that.
std::uint64_t day_number(std::chrono::system_clock::time_point now);
std::uint64_t today_day_number();

// The files' text: the counters, or the word that ends them for good (none).
std::string rating_state_text(const std::optional<RatingCounters>& state);
std::string search_hint_state_text(const std::optional<SearchHintCounters>& state);

// Counts the opening's day once per day, saving when it counted.
void count_usage_day(NoticedMenu& menu, std::uint64_t today);
// Counts a start and saves.
void count_start(NoticedMenu& menu);

// Puts the rating prompt on the first level when it is due; true when its counters changed
// (the caller saves them).
bool maybe_show_rating_prompt(NoticedMenu& menu, std::uint64_t today);

// The prompt is answered: never again, and off the first level.
void end_rating_prompt(NoticedMenu& menu);

// "Just type to search" on a first level without a notice, on at most five days.
void show_search_hint(NoticedMenu& menu, std::uint64_t today);

// The first typed search ends the hint: saved, and taken off the first level while it shows.
void end_search_hint(NoticedMenu& menu);

// Write the state on a thread of their own; nothing in test mode or without a folder.
// A failure is logged and not retried: the next save writes the whole state again.
void save_rating_state(NoticedMenu& menu);
void save_search_hint_state(NoticedMenu& menu);
// The save threads' body: replaces the file as a whole.
void write_notice_state_file(const std::filesystem::path& target, const std::string& text);

}  // namespace kvn
