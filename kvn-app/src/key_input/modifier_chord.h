#pragma once

// The tracker of hot keys made of modifiers alone: a chord fires when exactly the required
// modifiers were held and let go with no other key in between.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/hotkey.h"

namespace kvn {

std::string modifier_set_text(ModifierSet set);

enum class ChordStep : std::uint8_t { nothing, begin, complete, fire };
std::string_view chord_step_name(ChordStep step);

struct ModifierChord {
    std::chrono::steady_clock::time_point chord_time{};
    ModifierSet required = 0;
    ModifierSet down = 0;
    ModifierSet seen = 0;
    bool spoiled = false;
    bool complete = false;
    bool fresh = false;
};

ChordStep chord_update(ModifierChord& chord, bool is_modifier, unsigned index, bool released,
                       std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// chord_update with a line in the hot-key trace when it is on and something changed.
ChordStep log_key_event(ModifierChord& chord, std::string_view source, bool is_modifier, unsigned index,
                        bool released);

// "unten <down> gesehen <seen>" and " verdorben", " komplett", " neu" as they apply.
std::string describe_key_state(const ModifierChord& chord);

}  // namespace kvn
