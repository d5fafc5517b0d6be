#include "key_input/modifier_chord.h"

#include <array>

#include "key_input/hotkey_log.h"

namespace kvn {

namespace {

constexpr std::array<std::string_view, modifier_count> modifier_names{"Strg", "Alt", "Umschalt", "Win"};

}  // namespace

std::string modifier_set_text(ModifierSet set) {
    std::string text;
    for (unsigned i = 0; i < modifier_count; ++i) {
        if ((set & (1u << i)) == 0) continue;
        if (!text.empty()) text += '+';
        text += modifier_names[i];
    }
    return text;
}

std::string_view chord_step_name(ChordStep step) {
    switch (step) {
        case ChordStep::nothing: return "Nothing";
        case ChordStep::begin: return "Begin";
        case ChordStep::complete: return "Complete";
        case ChordStep::fire: return "Fire";
    }
    return "Nothing";
}

ChordStep chord_update(ModifierChord& chord, bool is_modifier, unsigned index, bool released,
                       std::chrono::steady_clock::time_point now) {
    if (!is_modifier || index >= modifier_count) {
        if (!released && chord.down != 0) {
            chord.spoiled = true;
            chord.fresh = true;
        }
        return ChordStep::nothing;
    }
    const auto bit = static_cast<ModifierSet>(1u << index);
    if (released) {
        chord.down = static_cast<ModifierSet>(chord.down & ~bit);
        ChordStep step = ChordStep::nothing;
        if (chord.seen == chord.required && !chord.spoiled) {
            chord.seen = chord.down;
            chord.fresh = true;
            step = ChordStep::fire;
        }
        if (chord.down == 0) {
            chord.seen = 0;
            chord.spoiled = chord.complete = chord.fresh = false;
        }
        return step;
    }
    const bool held_before = chord.down != 0;
    if ((chord.down & bit) == 0 && (!held_before || chord.fresh)) {
        chord.chord_time = now;
        chord.seen = chord.down;
        chord.spoiled = chord.complete = chord.fresh = false;
    }
    chord.down |= bit;
    chord.seen |= bit;
    ChordStep step = ChordStep::nothing;
    if (chord.down == chord.required && !chord.complete && !chord.spoiled) {
        chord.complete = true;
        chord.chord_time = now;
        step = ChordStep::complete;
    }
    return held_before ? step : ChordStep::begin;
}

std::string describe_key_state(const ModifierChord& chord) {
    std::string text = "unten " + modifier_set_text(chord.down) + " gesehen " + modifier_set_text(chord.seen);
    if (chord.spoiled) text += " verdorben";
    if (chord.complete) text += " komplett";
    if (chord.fresh) text += " neu";
    return text;
}

ChordStep log_key_event(ModifierChord& chord, std::string_view source, bool is_modifier, unsigned index,
                        bool released) {
    if (!hotkey_trace_on()) return chord_update(chord, is_modifier, index, released);
    const std::string before = describe_key_state(chord);
    const ChordStep step = chord_update(chord, is_modifier, index, released);
    const std::string after = describe_key_state(chord);
    if (step != ChordStep::nothing || after != before) {
        const std::string_view key =
            is_modifier && index < modifier_count ? modifier_names[index] : std::string_view("andere Taste");
        hotkey_log(source, "{} {} -> {} [{}]", key, released ? "los" : "runter", chord_step_name(step), after);
    }
    return step;
}

}  // namespace kvn
