#pragma once

// The hot keys' controller: owns the listeners and grabs of the global hot keys and the mouse
// trigger, and turns their presses, handed over from the listener threads, into openings and
// closings of the menus.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "config/hotkey.h"
#include "hotkeys/hotkey_handover.h"
#include "key_input/hotkey_state.h"
#include "lib/result.h"

namespace kvn {

struct HotkeyEntry;
struct HotkeySlots;
class Menus;
struct RunState;

class Hotkeys : public QObject, public HotkeyState {
    Q_OBJECT

public:
    Hotkeys(RunState& run, Menus& menus);
    ~Hotkeys() override;

    // Once, on the UI thread at start. True when the hot keys went to a Wayland shortcut route.
    bool register_hotkeys(bool snapshot, const Config& config);
    // Starts the raw key listener for a main hot key of modifiers alone; the failure text.
    Result<void> start_modifier_listener(std::string_view text, ModifierSet combination);
    // Grabs `mouse_hotkey`, starts its listener and arms the menu window's own check of the
    // button; reports only through the log.
    void start_mouse_button_trigger(const Config& config);

    // Whether the hot keys can change while the program runs: not in a run that grabs nothing,
    // nor under Wayland, where the desktop holds the bindings of the whole run.
    bool changes_live() const override;
    // The hot keys and the mouse trigger of `config` in place of those in force, the old ones
    // released first; nothing when they are the same. A refused key waits in refused() for the
    // settings window, which tells it at once, and not at the next opening of the menu.
    void change_hotkeys(const Config& config);
    // Whether the desktop refused this hot key at the last registration.
    bool refused(std::string_view text) const override;
    // Counts the registrations, the first one at start included.
    std::uint64_t registrations() const override { return registrations_; }

    // Whether a listener runs or a key is grabbed.
    bool in_force() const;
    // What the last registration was made from; none before the first.
    const std::optional<Config>& registered_from() const { return in_force_; }
    // The grabbed keys' ids; empty when none is grabbed.
    std::vector<std::int32_t> registered_ids() const;

    // A global hot key that could not be registered: kept for the settings and told at the
    // next opening in the user's names. Not under Wayland, where the desktop owns the hot keys.
    void queue_hotkey_taken(const std::string& hotkey);
    const std::optional<std::string>& refused_hotkey() const override { return refused_hotkey_; }

    // On the UI thread: the main hot key (a press made while the menu was closing opens
    // nothing), the mouse trigger (no such rule), and what a shortcut press does to the menus
    // (a press within 150 ms of the close it caused opens nothing again).
    void toggle_by_hotkey(EventTime press, EventTime event);
    void toggle_by_trigger(EventTime event);
    void run_menu_action(const HotkeyAction& action, EventTime pressed);
    // Takes a press of a grabbed hot key before it opens a menu; true when taken. The grab keeps
    // the key from every window, so a key capture of the settings window gets it this way.
    void set_capture_taker(std::function<bool(const std::string& hotkey)> taker) { capture_taker_ = std::move(taker); }
    // The same for the mouse trigger: its root grab keeps the button from the settings window.
    void set_mouse_capture_taker(std::function<bool(const std::string& hotkey)> taker) {
        mouse_capture_taker_ = std::move(taker);
    }
    // Whether a key capture holds the modifier-only chord completed then: it opens nothing.
    void set_chord_holder(std::function<bool(EventTime chord)> holder) { chord_holder_ = std::move(holder); }

private:
    void register_with_key_grab(const std::vector<HotkeyEntry>& entries);
    HotkeySlots& held_slots();

    RunState& run_;
    Menus& menus_;
    // Dropping them stops the listener threads and releases the grabs.
    std::unique_ptr<HotkeySlots> slots_;
    std::optional<std::string> refused_hotkey_;
    // Every key the last registration could not have, the main one's among them.
    std::vector<std::string> refused_;
    // What the last registration was made from.
    std::optional<Config> in_force_;
    std::function<bool(const std::string&)> capture_taker_;
    std::function<bool(const std::string&)> mouse_capture_taker_;
    std::function<bool(EventTime)> chord_holder_;
    bool snapshot_ = false;
    bool changing_ = false;
    std::uint64_t registrations_ = 0;
};

}  // namespace kvn
