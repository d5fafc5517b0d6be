#pragma once

// The numbered sections of the settings pages: which settings each holds, whether a section
// differs from the defaults, and copying one section's settings from another record (a reset
// to the defaults, or its undo).

#include "config/config.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kvn {

inline constexpr std::uint8_t section_count = 24;

// What a section head shows.
enum class SectionState : std::uint8_t {
    same = 0,      // equal to the defaults
    differs = 1,   // a reset is offered
    just_reset = 2 // pressing the reset again brings the earlier values back
};
using SectionStates = std::array<std::uint8_t, section_count>;

// The keys of section `id`; empty for an id outside 0..23.
std::span<const std::string_view> section_keys(std::uint8_t id);

// True when any key of section `id` differs between a and b (texts by content, lists element
// by element, optional values equal only both unset or both set and equal).
bool section_differs(std::uint8_t id, const Config& a, const Config& b);

// Copies the keys of section `id` from `source` into `target`, unset optional values as unset.
void copy_section(std::uint8_t id, Config& target, const Config& source);

// Every section against the defaults; `pending` (the section of the reset that can still be
// undone) shows just_reset without being compared. The keys in `pinned` (the policy's) are
// left out: no reset moves them, so they offer none.
SectionStates section_states(const Config& edited, const Config& defaults, std::optional<std::uint8_t> pending,
                             std::span<const std::string> pinned = {});

// True when every key of section `id` is in `pinned`.
bool section_all_pinned(std::uint8_t id, std::span<const std::string> pinned);

}  // namespace kvn
