/*
 * Turns the two small prompt states into one line of text and back, and saves them and one window
 * place. The text functions and parsers are pure and mirror each other: either a fixed word for
 * the finished state or a fixed number of counters. The two save_..._state functions copy their
 * arguments into a detached thread whose body formats the state and writes the file. The window
 * place travels differently, as a job object that its holder runs and whose error goes back to
 * that holder as well as to the log.
 */
#include "state/state_files.h"

#include <fmt/format.h>

#include <charconv>
#include <vector>

#include "io/atomic_write.h"
#include "lib/thread.h"
#include "log/log.h"
#include "state/places_file.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

template <std::size_t N>
std::string counters_text(const std::array<std::uint64_t, N>& counters) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) text += ' ';
        text += std::to_string(counters[i]);
    }
    text += '\n';
    return text;
}

// The text without its line end, split at single blanks into exactly N decimal numbers.
template <std::size_t N>
std::optional<std::array<std::uint64_t, N>> parse_counters(std::string_view text) {
    // Strict parse: for N = 2, "3 7" gives {3, 7}, while "3", "3 7 9", "3  7" and "3 7 " all give
    // nothing.
    std::array<std::uint64_t, N> counters{};
    std::size_t i = 0;
    while (true) {
        const auto blank = text.find(' ');
        const std::string_view part = text.substr(0, blank);
        // Testing i == N here, before counters[i] is written, keeps a surplus number from landing
        // past the array. An empty part means a leading, doubled or trailing blank, or empty text.
        if (i == N || part.empty()) return std::nullopt;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), counters[i]);
        // from_chars stops at the first character that is no digit, so the end must be compared
        // too, or "12x" would pass as 12. A number beyond 64 bits comes back as an error.
        if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
        ++i;
        if (blank == std::string_view::npos) break;
        text.remove_prefix(blank + 1);
    }
    if (i != N) return std::nullopt;
    return counters;
}

std::string_view first_line(std::string_view text) {
    // Without a line feed find gives npos and substr keeps the whole text. Later lines are
    // ignored.
    text = text.substr(0, text.find('\n'));
    if (text.ends_with('\r')) text.remove_suffix(1);
    return text;
}

void save_state_file(const fs::path& folder, std::string_view name, const std::string& text) {
    if (auto written = write_file_atomic(folder / name, text, true); !written) {
        log_line("{} nicht gespeichert: {}", name, written.error().message);
    }
}

}  // namespace

std::string rating_text(const RatingState& state) {
    // This test has to come first, since std::get<0> throws when the variant holds the other
    // alternative.
    if (std::holds_alternative<RatingAsked>(state)) return "gefragt\n";
    return counters_text(std::get<0>(state));
}

std::string search_hint_text(const SearchHintState& state) {
    if (std::holds_alternative<SearchHintDone>(state)) return "gesucht\n";
    return counters_text(std::get<0>(state));
}

std::optional<RatingState> parse_rating_text(std::string_view text) {
    text = first_line(text);
    if (text == "gefragt") return RatingAsked{};
    if (auto counters = parse_counters<5>(text)) return *counters;
    return std::nullopt;
}

std::optional<SearchHintState> parse_search_hint_text(std::string_view text) {
    text = first_line(text);
    if (text == "gesucht") return SearchHintDone{};
    if (auto counters = parse_counters<2>(text)) return *counters;
    return std::nullopt;
}

void save_rating_file(const fs::path& folder, const RatingState& state) {
    save_state_file(folder, rating_file_name, rating_text(state));
}

void save_search_hint_file(const fs::path& folder, const SearchHintState& state) {
    save_state_file(folder, search_hint_file_name, search_hint_text(state));
}

void save_rating_state(const fs::path& folder, const RatingState& state) {
    start_detached_thread("review-save", [folder, state] { save_rating_file(folder, state); });
}

void save_search_hint_state(const fs::path& folder, const SearchHintState& state) {
    start_detached_thread("search-hint-save", [folder, state] { save_search_hint_file(folder, state); });
}

SaveJob save_window_place_job(fs::path places_path, WindowPlaceSlot slot, WindowPlace place) {
    return [places_path = std::move(places_path), slot, place]() -> IoResult<> {
        // The pointer to member selects the single field to assign, so one job body serves every
        // slot and leaves the other fields of the record alone.
        auto result = update_places_file(places_path, [&](Places& places) { places.*slot = place; });
        if (!result) log_line("Nicht gespeichert ({}): {}", places_path.string(), result.error().message);
        return result;
    };
}

}  // namespace kvn
