#pragma once

// The notices that wait for the next opening of the menu, and the counters of the rating
// prompt and the search hint.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "levels/menu_level.h"

namespace kvn {

struct QueuedNotice {
    NoticeAction action = NoticeAction::none;
    std::string payload;  // the path or address of an open or reveal action
    std::string text;
    std::uint8_t style = 0;  // 0 information, 1 a failure
    // Writes `text` again in the language of the moment; none keeps it as it is.
    NoticeWording wording = {};
    // Writes `payload` again in the language of the moment (a page of the site); none keeps it.
    NoticeWording payload_wording = {};
};

using RatingCounters = std::array<std::uint64_t, 5>;
using SearchHintCounters = std::array<std::uint64_t, 2>;

// Places of the counters in RatingCounters and SearchHintCounters.
namespace rating_field {
inline constexpr std::size_t usage_days = 0, last_usage_day = 1, starts = 2, times_shown = 3, last_shown_day = 4;
}
namespace search_hint_field {
inline constexpr std::size_t days_shown = 0, last_shown_day = 1;
}

}  // namespace kvn
