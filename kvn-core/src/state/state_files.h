#pragma once

// The small state files of the rating prompt and the search hint, and the save of one window
// place in position.toml. Each is written on a worker, atomically; a failure is logged and
// the program keeps its state in memory until the next change.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "config/save_queue.h"
#include "state/places.h"

namespace kvn {

inline constexpr std::string_view rating_file_name = "bewertung.txt";
inline constexpr std::string_view search_hint_file_name = "suchhinweis.txt";

// The rating prompt's five counters (their meaning is the notices'), or "asked".
struct RatingAsked {
    bool operator==(const RatingAsked&) const = default;
};
using RatingState = std::variant<std::array<std::uint64_t, 5>, RatingAsked>;

// The search hint's two counters, or "searched".
struct SearchHintDone {
    bool operator==(const SearchHintDone&) const = default;
};
using SearchHintState = std::variant<std::array<std::uint64_t, 2>, SearchHintDone>;

// One line with its line feed: the counters in decimal separated by blanks, or "gefragt" /
// "gesucht".
std::string rating_text(const RatingState& state);
std::string search_hint_text(const SearchHintState& state);
// The state of a file's text; none when it is neither form.
std::optional<RatingState> parse_rating_text(std::string_view text);
std::optional<SearchHintState> parse_search_hint_text(std::string_view text);

// Thread bodies of "review-save" and "search-hint-save": write the file into `folder`, or log
// "<file> nicht gespeichert: <error>".
void save_rating_file(const std::filesystem::path& folder, const RatingState& state);
void save_search_hint_file(const std::filesystem::path& folder, const SearchHintState& state);

// Start those bodies on their detached threads.
void save_rating_state(const std::filesystem::path& folder, const RatingState& state);
void save_search_hint_state(const std::filesystem::path& folder, const SearchHintState& state);

// One window-place slot of the state record.
using WindowPlaceSlot = std::optional<WindowPlace> Places::*;

// The save job that puts `place` into `slot` of position.toml (written only when it changes);
// logs "Nicht gespeichert (<path>): <error>" and returns the error when it fails.
SaveJob save_window_place_job(std::filesystem::path places_path, WindowPlaceSlot slot, WindowPlace place);

}  // namespace kvn
