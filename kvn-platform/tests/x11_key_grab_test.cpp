/*
 * Feeds sequences of key events to KeyRepeatFilter, which has to tell a held key's repeats from
 * new presses by key code and time alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "x11/x11_key_grab.h"

namespace kvn {
namespace {

struct KeyEvent {
    std::uint8_t keycode;
    std::uint32_t time;
    bool pressed;
    // The expected answer for this event; releases expect false.
    bool repeat;
};

struct RepeatCase {
    const char* name;
    std::vector<KeyEvent> events;
};

TEST(KeyRepeatFilter, TellsTheServersRepeatsFromPresses) {
    const std::vector<RepeatCase> cases = {
        {"a first press", {{58, 100, true, false}}},
        {"a held key repeating",
         {{58, 100, true, false}, {58, 760, false, false}, {58, 760, true, true}, {58, 800, false, false},
          {58, 800, true, true}, {58, 950, false, false}}},
        {"let go and pressed again", {{58, 100, true, false}, {58, 300, false, false}, {58, 301, true, false}}},
        {"another key released at that time", {{52, 100, true, false}, {52, 760, false, false}, {58, 760, true, false}}},
        {"the repeats of one key, then a press",
         {{58, 100, true, false}, {58, 760, false, false}, {58, 760, true, true}, {58, 900, false, false},
          {58, 2000, true, false}}},
    };
    for (const RepeatCase& c : cases) {
        // The filter remembers earlier events, so each case starts with a new one and keeps its
        // order. A press repeats when the same key was released at the same time: 760 and 760 is a
        // repeat, 300 and 301 is not.
        KeyRepeatFilter filter;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            const KeyEvent& e = c.events[i];
            EXPECT_EQ(filter.is_repeat(e.keycode, e.time, e.pressed), e.repeat) << c.name << ", event " << i;
        }
    }
}

}  // namespace
}  // namespace kvn
