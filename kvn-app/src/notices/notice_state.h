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

// Whole days since 1970 in UTC; 0 for a clock before that.
std::uint64_t day_number(std::chrono::system_clock::time_point now);
std::uint64_t today_day_number();

// The files' text: the counters, or the word that ends them for good (none).
std::string rating_state_text(const std::optional<RatingCounters>& state);
std::string search_hint_state_text(const std::optional<SearchHintCounters>& state);

// The save threads' body: replaces the file as a whole.
void write_notice_state_file(const std::filesystem::path& target, const std::string& text);

// Whether every notice save asked for so far has written its file (or a later one has). UI
// thread only.
bool notice_saves_written();

}  // namespace kvn
