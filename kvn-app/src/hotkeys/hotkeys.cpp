#include "hotkeys/hotkeys.h"

#include "key_input/hotkey_notice.h"
#include "hotkeys/hotkey_slots.h"
#include "key_input/hotkey_log.h"
#include "levels/level_row.h"
#include "menu_show/menu_show.h"
#include "menu_show/show_rules.h"
#include "menus/menus.h"
#include "notices/level_notices.h"
#include "run/run_state.h"

namespace kvn {

Hotkeys::Hotkeys(RunState& run, Menus& menus) : run_(run), menus_(menus) {}

Hotkeys::~Hotkeys() {
    // The window's check of the trigger button ends with its listener.
    menus_.input_state().mouse_trigger_armed = false;
}

HotkeySlots& Hotkeys::held_slots() {
    if (!slots_) slots_ = std::make_unique<HotkeySlots>();
    return *slots_;
}

bool Hotkeys::in_force() const {
    if (!slots_) return false;
    return slots_->modifier_listener.thread.has_value() || slots_->mouse_listener.thread.has_value() ||
           !slots_->registered_ids.empty();
}

std::vector<std::int32_t> Hotkeys::registered_ids() const {
    return slots_ ? slots_->registered_ids : std::vector<std::int32_t>{};
}

void Hotkeys::queue_hotkey_taken(const std::string& hotkey) {
    // A key just chosen in the settings window is told there.
    // Its key names follow a later switch of the language, as its text does.
    if (changing_ || menus_.notices().queue_hotkey_taken_notice(
                         NoticeWording([hotkey] { return hotkey_display_text(hotkey, hotkey_display_names()); }))) {
        refused_hotkey_ = hotkey;
    }
}

void Hotkeys::toggle_by_hotkey(EventTime press, EventTime event) {
    if (chord_holder_ && chord_holder_(press)) {
        hotkey_log("App", "verschluckt: eine Kürzel-Zeile der Einstellungen nimmt die Tasten auf");
        return;
    }
    switch (decide_hotkey_toggle(menus_.menu_shown(), menus_.showing().closed_at(), press)) {
        case HotkeyToggle::close:
            if (menus_.bring_to_current_desktop()) {
                hotkey_log("App", "auf die gezeigte Arbeitsfläche holen");
                return;
            }
            hotkey_log("App", "schließen");
            menus_.close_menu();
            return;
        case HotkeyToggle::swallow:
            hotkey_log("App", "verschluckt: Menü schloss sich, während die Tasten gehalten wurden");
            return;
        case HotkeyToggle::open:
            hotkey_log("App", "öffnen");
            menus_.open_main_menu(event);
            return;
    }
}

void Hotkeys::toggle_by_trigger(EventTime event) {
    if (mouse_capture_taker_ && in_force_ && mouse_capture_taker_(in_force_->mouse_hotkey)) return;
    menus_.toggle_main_menu(event);
}

namespace {

const std::string* action_hotkey(const Config& config, const HotkeyAction& action) {
    switch (action.kind) {
        case HotkeyAction::Kind::main_menu: return &config.hotkey;
        case HotkeyAction::Kind::folder_menu:
            return action.menu_index < config.other_roots.size() ? &config.other_roots[action.menu_index].hotkey : nullptr;
        case HotkeyAction::Kind::link_from_clipboard: return &config.link_hotkey;
    }
    return nullptr;
}

}  // namespace

void Hotkeys::run_menu_action(const HotkeyAction& action, EventTime pressed) {
    // Only where the program grabs the keys itself: not under Wayland.
    if (capture_taker_ && changes_live()) {
        if (const std::string* hotkey = action_hotkey(*in_force_, action); hotkey && capture_taker_(*hotkey)) return;
    }
    const bool shown = menus_.menu_shown();
    const auto last_close = menus_.showing().closed_at();
    switch (action.kind) {
        case HotkeyAction::Kind::main_menu:
            if (shown) {
                if (!menus_.bring_to_current_desktop()) menus_.close_menu();
            } else if (!main_hotkey_swallowed(last_close, pressed)) {
                menus_.open_main_menu(pressed);
            }
            return;
        case HotkeyAction::Kind::folder_menu: {
            const Config& config = run_.raw_config ? *run_.raw_config : menu_config(menus_.levels());
            if (!shown &&
                folder_hotkey_swallowed(config, action.menu_index, last_close, pressed, menus_.showing().shown_root()))
                return;
            menus_.showing().open_folder_menu(action.menu_index);
            return;
        }
        case HotkeyAction::Kind::link_from_clipboard:
            // The dialog shows on the menu's desktop: a menu left on another one comes along.
            if (shown)
                menus_.bring_to_current_desktop();
            else
                menus_.open_main_menu(pressed);
            menus_.open_link_dialog_from_clipboard();
            return;
    }
}

}  // namespace kvn
