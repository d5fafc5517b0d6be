#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "key_input/hotkey_log.h"
#include "log/log.h"
#include "key_input/modifier_chord.h"
#include "test_support.h"

namespace kvn {
namespace {

constexpr unsigned strg = 0, alt = 1, umschalt = 2;
constexpr ModifierSet bit(unsigned index) {
    return static_cast<ModifierSet>(1u << index);
}

struct Event {
    bool is_modifier;
    unsigned index;
    bool released;
    ChordStep expected;
};

void run_events(ModifierSet required, const std::vector<Event>& events, const std::string& name) {
    ModifierChord chord;
    chord.required = required;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        EXPECT_EQ(chord_update(chord, e.is_modifier, e.index, e.released), e.expected) << name << " event " << i;
    }
    EXPECT_EQ(chord.down, 0) << name;
    EXPECT_EQ(chord.seen, 0) << name;
}

TEST(ModifierChord, FiresOnlyForExactlyTheRequiredModifiers) {
    using enum ChordStep;
    const ModifierSet strg_alt = bit(strg) | bit(alt);
    run_events(strg_alt, {{true, strg, false, begin}, {true, alt, false, complete}, {true, alt, true, fire},
                          {true, strg, true, nothing}},
               "Strg+Alt");
    run_events(strg_alt, {{true, strg, false, begin}, {true, alt, false, complete}, {false, 40, false, nothing},
                          {false, 40, true, nothing}, {true, alt, true, nothing}, {true, strg, true, nothing}},
               "spoiled by K");
    run_events(bit(strg), {{true, strg, false, begin}, {true, strg, true, fire}}, "Strg alone");
    run_events(bit(strg), {{true, strg, false, begin}, {true, umschalt, false, nothing},
                           {true, umschalt, true, nothing}, {true, strg, true, nothing}},
               "Strg with Umschalt");
    run_events(bit(strg), {{true, strg, false, begin}, {true, strg, false, nothing}, {true, strg, true, fire}},
               "key repeat");
    run_events(bit(strg), {{true, strg, false, begin}, {true, 7, false, nothing}, {true, strg, true, nothing}},
               "index above 3 is another key");
}

TEST(ModifierChord, DescribesTheStateAsTheTraceShowsIt) {
    ModifierChord chord;
    chord.required = bit(strg) | bit(alt);
    chord_update(chord, true, strg, false);
    chord_update(chord, true, alt, false);
    EXPECT_EQ(describe_key_state(chord), "unten Strg+Alt gesehen Strg+Alt komplett");
    chord_update(chord, false, 9, false);
    EXPECT_EQ(describe_key_state(chord), "unten Strg+Alt gesehen Strg+Alt verdorben komplett neu");
    EXPECT_EQ(modifier_set_text(0x0f), "Strg+Alt+Umschalt+Win");
}

TEST(HotkeyTrace, LineFieldAndFilePlace) {
    EXPECT_EQ(hotkey_trace_line(5.0, "XInput", "x"), "[hotkey         5.0] XInput: x\n");
    EXPECT_EQ(hotkey_trace_line(1234.5, "App", "y"), "[hotkey      1234.5] App: y\n");
    EXPECT_EQ(hotkey_trace_line(123456789012.0, "Klick", "z"), "[hotkey 123456789012.0] Klick: z\n");
    EXPECT_EQ(hotkey_log_path("/s/Korvelin.log"), "/s/Korvelin.hotkey.log");
    EXPECT_EQ(hotkey_log_path("/p/Korvelin_host.log"), "/p/Korvelin_host.hotkey.log");
}

// The trace holds what the user typed: its file is the user's alone from its first byte.
TEST(HotkeyTrace, FileIsCreatedForTheUserAlone) {
    test::TempDir dir;
    const int status = test::run_in_child([&] {
        test::ScopedHome home(dir.path());
        ::umask(022);
        set_up_log_file();
        set_hotkey_trace(true);
        hotkey_log("Fenster", "Strg {}", "runter");
        flush_hotkey_log(std::chrono::steady_clock::now() + std::chrono::seconds(30));
        const auto log = remembered_log_path();
        if (!log) return 10;
        struct stat st {};
        if (::stat(hotkey_log_path(*log).c_str(), &st) != 0) return 11;
        if ((st.st_mode & 0777) != 0600) return 12;
        const std::string text = test::read_file(hotkey_log_path(*log));
        if (text.find("] Fenster: Strg runter\n") == std::string::npos) return 13;
        if (text.find("gestartet") == std::string::npos) return 14;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace kvn
