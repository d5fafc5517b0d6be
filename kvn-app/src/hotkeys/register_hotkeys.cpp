/*
 * Turns the hot keys of a configuration into live listeners and grabs, and replaces them when the
 * configuration changes. register_hotkeys decides the way: a main hot key of modifiers alone goes
 * to the raw key listener, the rest become a list of entries for the Wayland route or, failing
 * that, for X11 grabs. Callbacks hold a QPointer to the controller and pass presses on through the
 * handover functions. What was started is kept in the slots, so change_hotkeys has to drop these
 * before it registers again. Refused keys collect in refused_ until the next change.
 */
#include "hotkeys/register_hotkeys.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "hotkeys/hotkey_slots.h"
#include "hotkeys/hotkeys.h"
#include "key_input/hotkey_config.h"
#include "key_input/hotkey_log.h"
#include "lib/thread.h"
#include "base/session_kind.h"
#include "dbus/wayland_hotkey_route.h"
#include "x11/x11_input_listeners.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "key_input/modifier_chord.h"
#include "menus/menus.h"
#include "notices/notices.h"
#include "text/utf8.h"

namespace kvn {

// The action keeps the index into other_roots, not the place in the list: with two roots of which
// only the second has a hot key, the entry carries menu index 1. Roots without a hot key get no
// entry.
std::vector<HotkeyEntry> hotkey_entries(const Config& config, bool with_main, std::string_view main_text) {
    std::vector<HotkeyEntry> entries;
    if (with_main) entries.push_back({std::string(main_text), {HotkeyAction::Kind::main_menu, 0}});
    for (std::size_t i = 0; i < config.other_roots.size(); ++i) {
        const std::string& text = config.other_roots[i].hotkey;
        if (!text.empty()) entries.push_back({text, {HotkeyAction::Kind::folder_menu, i}});
    }
    if (!config.link_hotkey.empty())
        entries.push_back({config.link_hotkey, {HotkeyAction::Kind::link_from_clipboard, 0}});
    return entries;
}

std::string hotkey_description(const HotkeyEntry& entry, const Config& config) {
    switch (entry.action.kind) {
        case HotkeyAction::Kind::main_menu: return "Menü öffnen";
        case HotkeyAction::Kind::folder_menu: {
            // An index past the configured roots gives an empty path instead of reading outside
            // the list.
            const std::size_t index = entry.action.menu_index;
            const std::string path = index < config.other_roots.size() ? config.other_roots[index].path.string() : "";
            return fmt::format("Menü {} öffnen", lossy_utf8(path));
        }
        case HotkeyAction::Kind::link_from_clipboard: return "Kopierte Webadresse ins Menü";
    }
    // Reached by a kind that no case above names.
    return "Menü öffnen";
}

// Binding i belongs to entry i. The route reports a press by this number and register_hotkeys
// looks it up in a table of the same order, so no entry may be skipped or moved here.
std::vector<HotkeyBinding> hotkey_bindings(const std::vector<HotkeyEntry>& entries, const Config& config) {
    std::vector<HotkeyBinding> bindings;
    bindings.reserve(entries.size());
    for (const HotkeyEntry& entry : entries)
        bindings.push_back({shortcut_trigger_text(entry.text), hotkey_description(entry, config)});
    return bindings;
}

// The X11 route: every entry grabbed by the key-grab manager.
void Hotkeys::register_with_key_grab(const std::vector<HotkeyEntry>& entries) {
    // Texts are read before anything is grabbed, so the manager's thread gets a complete
    // table; an id whose grab fails never comes back from the server.
    std::vector<std::optional<GrabbedHotkey>> parsed;
    // Shared with the callback, which sees it as const; it is complete before the manager exists
    // and is not written afterwards.
    auto table = std::make_shared<ShortcutTable>();
    for (const HotkeyEntry& entry : entries) {
        auto hotkey = parse_grab_hotkey(entry.text);
        if (!hotkey) {
            log_line("Hotkey \"{}\" ungültig: {}", entry.text, hotkey.error());
            // An empty place keeps parsed[i] in step with entries[i]: of three entries with an
            // unreadable second one, parsed holds three places and the table two rows.
            parsed.emplace_back();
            continue;
        }
        table->push_back({hotkey->id, entry.action});
        parsed.emplace_back(*hotkey);
    }
    if (table->empty()) return;
    auto manager = X11HotkeyManager::create(
        [target = QPointer<Hotkeys>(this), table = std::shared_ptr<const ShortcutTable>(table)](std::int32_t id,
                                                                                                bool pressed) {
            // The manager tells whether the key went down, the handover expects the opposite flag.
            on_hotkey_id(target, *table, id, !pressed);
        });
    if (!manager) {
        log_line("Hotkeys nicht registriert: {}", manager.error());
        return;
    }
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!parsed[i]) continue;
        const HotkeyEntry& entry = entries[i];
        // A refused key does not end the loop, the others are still grabbed. Only a refused main
        // hot key is queued for the user; every refused one is found through refused().
        if (auto done = (*manager)->register_hotkey(*parsed[i]); !done) {
            log_line("Hotkey {} nicht registriert: {}", entry.text, done.error());
            refused_.push_back(entry.text);
            if (entry.action.kind == HotkeyAction::Kind::main_menu) queue_hotkey_taken(entry.text);
            continue;
        }
        log_line("Hotkey:        {}", entry.text);
        ids.push_back(parsed[i]->id);
    }
    // Without a single grab the new manager goes away with this scope and the slots stay
    // untouched.
    if (ids.empty()) return;
    HotkeySlots& held = held_slots();
    held.grab_manager.reset();
    held.grab_manager = std::move(*manager);
    held.registered_ids = std::move(ids);
}

// `text` serves the log alone, `combination` is what the chord waits for. On failure nothing is
// stored, and the caller records the refusal.
Result<void> Hotkeys::start_modifier_listener(std::string_view text, ModifierSet combination) {
    ModifierChord chord;
    chord.required = combination;
    chord.chord_time = std::chrono::steady_clock::now();
    auto listener = start_raw_key_listener(
        [chord, target = QPointer<Hotkeys>(this)](bool is_modifier, unsigned position, bool released) mutable {
            if (log_key_event(chord, "XInput", is_modifier, position, released) == ChordStep::fire)
                on_main_hotkey(target, chord.chord_time, std::chrono::steady_clock::now());
        });
    if (!listener) return fail(listener.error());
    log_line("Hotkey:        {}", text);
    held_slots().modifier_listener = std::move(*listener);
    return {};
}

void Hotkeys::start_mouse_button_trigger(const Config& config) {
    const auto hotkey = parse_mouse_hotkey(config.mouse_hotkey);
    // A text that names no mouse button means no trigger and leaves no line in the log.
    if (!hotkey) return;
    if (wayland_session()) {
        log_line("Maustaste {} nicht registriert: {}", config.mouse_hotkey, "unter Wayland nicht möglich");
        return;
    }
    auto listener = start_mouse_button_listener(*hotkey, [target = QPointer<Hotkeys>(this)] {
        hotkey_log("X11", "Maustaste gedrückt");
        on_mouse_trigger(target, std::chrono::steady_clock::now());
    });
    if (!listener) {
        log_line("Maustaste {} nicht registriert: {}", config.mouse_hotkey, listener.error());
        return;
    }
    log_line("Maustaste:     {}", config.mouse_hotkey);
    held_slots().mouse_listener = std::move(*listener);
    // The root grab takes the button before any window; the menu window still sees it while
    // the grab cannot, and then closes the menu itself.
    menus_.input_state().mouse_trigger_armed = true;
}

// The configuration is remembered before anything can be refused, so change_hotkeys compares with
// what was asked for, not with what was granted. The Wayland substitute for a modifier-only key
// changes the local text alone; in_force_ keeps the configured one.
bool Hotkeys::register_hotkeys(bool snapshot, const Config& config) {
    snapshot_ = snapshot;
    in_force_ = clone_config(config);
    ++registrations_;
    std::string main_text = config.hotkey;
    if (wayland_session() && parse_modifier_combo(main_text)) {
        log_line("Hotkey {} unter Wayland nicht möglich, stattdessen {}", config.hotkey, default_hotkey);
        main_text = default_hotkey;
    }
    const auto combination = parse_modifier_combo(main_text);
    const bool modifier_only = combination && !snapshot;
    // Set at each registration, so a change to a hot key with an ordinary key also ends the trace.
    set_hotkey_trace(modifier_only && config.debug_hotkey);

    bool with_main = true;
    if (modifier_only) {
        if (auto started = start_modifier_listener(main_text, *combination); !started) {
            log_line("Hotkey {} nicht registriert: {}", main_text, started.error());
            refused_.push_back(main_text);
            queue_hotkey_taken(main_text);
        }
        start_mouse_button_trigger(config);
        // Holds even when the listener failed: a combination of modifiers alone is not tried as a
        // grab.
        with_main = false;
    } else if (!snapshot) {
        start_mouse_button_trigger(config);
    }
    std::vector<HotkeyEntry> entries = hotkey_entries(config, with_main, main_text);
    // A snapshot run has started no listener up to here and leaves before any grab.
    if (snapshot || entries.empty()) return false;

    if (wayland_session()) {
        // The route talks to the session bus, which the UI thread never waits on; when it
        // cannot be set up, the X11 grabs are tried on the UI thread.
        auto table = std::make_shared<ShortcutTable>();
        // The id is the place in the list, which is the number the route hands back.
        for (std::size_t i = 0; i < entries.size(); ++i)
            table->push_back({static_cast<std::int32_t>(i), entries[i].action});
        std::vector<HotkeyBinding> bindings = hotkey_bindings(entries, config);
        const QPointer<Hotkeys> target(this);
        // The entries are copied into the thread, not moved, because the grabs below need them
        // when the thread cannot start.
        const bool started = start_detached_thread(
            "hotkey-route", [entries, bindings = std::move(bindings), table, target]() mutable {
                auto route = setup_wayland_hotkey_route(std::move(bindings), [table, target](std::size_t action) {
                    on_hotkey_index(target, *table, action);
                });
                if (route) {
                    for (const HotkeyEntry& entry : entries) log_line("Hotkey:        {} ({})", entry.text, *route);
                    return;
                }
                log_line("Hotkeys unter Wayland nicht möglich: {}", route.error());
                // Grabbing belongs to the UI thread, and the controller may be gone by the time
                // this runs, hence the test of `target`.
                post_timed_to_main_thread([target, entries = std::move(entries)] {
                    if (target) target->register_with_key_grab(entries);
                });
            });
        // True means that the route's thread runs, not that the route stands; it may still fall
        // back to the grabs later.
        if (started) return true;
    }
    register_with_key_grab(entries);
    return false;
}

bool Hotkeys::changes_live() const {
    return in_force_.has_value() && !snapshot_ && !wayland_session();
}

void Hotkeys::change_hotkeys(const Config& config) {
    // The order matters: changes_live() is false while in_force_ is empty, which makes the
    // dereference after it valid.
    if (!changes_live() || !hotkeys_differ(*in_force_, config)) return;
    // Released before anything is grabbed anew: a key kept from before is grabbed again.
    slots_.reset();
    menus_.input_state().mouse_trigger_armed = false;
    // Emptied so that the comparison below sees only what this registration refuses. If the same
    // main key is refused again, both texts match and the notice stays.
    const std::optional<std::string> told = std::exchange(refused_hotkey_, std::nullopt);
    // register_hotkeys only appends to this list, so keys refused earlier would otherwise still
    // count as refused.
    refused_.clear();
    changing_ = true;
    register_hotkeys(false, config);
    changing_ = false;
    // The start's notice of a taken key would ask for another once the key it names is replaced
    // or went through.
    if (told && refused_hotkey_ != told) menus_.notices().withdraw_hotkey_taken_notice();
}

// Compares the exact spelling that was registered; an empty text never counts as refused.
bool Hotkeys::refused(std::string_view text) const {
    return !text.empty() && std::ranges::find(refused_, text) != refused_.end();
}

}  // namespace kvn
