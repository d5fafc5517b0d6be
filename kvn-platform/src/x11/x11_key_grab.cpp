/*
 * Turns hot keys into key grabs on the root window and reports their presses and releases to one
 * handler. register_hotkey runs on the caller's thread: it finds the keycodes for the keysym,
 * grabs each with the lock variants and then records them in the shared table. The thread
 * "hotkey-grab" reads the key events of the same connection, drops repeated presses, looks the key
 * up in that table and calls the handler with the id from parse_grab_hotkey.
 */
#include "x11/x11_key_grab.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <fmt/format.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "base/key_codes.h"
#include "lib/thread.h"
#include "x11/x11_input_listeners.h"

namespace kvn {

namespace {

// An event's state also carries Caps Lock, Num Lock and held mouse buttons; masking with this
// leaves what the lookup in the grab table compares.
constexpr std::uint16_t grab_relevant_modifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// The usual Linux layouts name the keys F13 and up after the launch keys (XF86Tools, …), so no
// key carries their own keysyms: such a function key is grabbed on the key itself.
std::vector<xcb_keycode_t> keycodes_of_function_key(std::uint32_t keysym) {
    // Keysyms of function keys are consecutive: 0xffca is 0xffbe + 12 and gives the name "F13".
    constexpr std::uint32_t f1 = 0xffbe, f35 = 0xffe0;
    if (keysym < f1 || keysym > f35) return {};
    const std::uint32_t code = x11_code_of_key_code_name(fmt::format("F{}", keysym - f1 + 1));
    if (code == 0 || code > 255) return {};
    return {static_cast<xcb_keycode_t>(code)};
}

}  // namespace

std::vector<xcb_keycode_t> x11_keycodes_of_keysym(xcb_connection_t* connection, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::uint8_t first = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, first, count), nullptr),
        &std::free);
    std::vector<xcb_keycode_t> found;
    if (!reply || reply->keysyms_per_keycode == 0) return found;
    const unsigned per_key = reply->keysyms_per_keycode;
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    // The unshifted and shifted columns of the first layout, then of the second: a keyboard
    // whose first layout has no Latin letters (Russian, then English) has them there. A key
    // found in an earlier column wins.
    const auto find = [&](auto&& matches) {
        // The test for an earlier find stands between columns, not inside one, so several keys
        // with the keysym in the same column are all returned.
        for (unsigned column = 0; column < std::min(per_key, 4u) && found.empty(); ++column) {
            // Here i counts keys: with first 8, per_key 7 and column 1, i = 2 reads keysyms[15]
            // and stands for keycode 10.
            for (int i = 0; i * static_cast<int>(per_key) + static_cast<int>(column) < length; ++i) {
                if (matches(keysyms[i * per_key + column])) found.push_back(static_cast<xcb_keycode_t>(first + i));
            }
        }
    };
    find([keysym](xcb_keysym_t listed) { return listed == keysym; });
    // A typed character beyond Latin-1 comes as its Unicode keysym, while layouts list most
    // such keys (Cyrillic, Greek, Hebrew …) by their older keysyms of the same character.
    constexpr std::uint32_t unicode_keysyms = 0x01000000;
    // Up to 0xff a character's keysym equals its code, so the exact search covers it. For
    // 0x01000430 the character is 0x430, which a layout may list as 0x6c1; xkb_keysym_to_utf32
    // maps that to 0x430 and the key is found.
    if (found.empty() && keysym > unicode_keysyms + 0xff && keysym <= unicode_keysyms + 0x10ffff) {
        find([character = keysym - unicode_keysyms](xcb_keysym_t listed) {
            return listed < unicode_keysyms && xkb_keysym_to_utf32(listed) == character;
        });
    }
    return found;
}

// Only a press can be a repeat: a release at 5000 followed by a press at 5000 is one, a press at
// 5040 is not. The released flag keeps a key's first press from matching a release time that was
// never set.
bool KeyRepeatFilter::is_repeat(std::uint8_t keycode, std::uint32_t time, bool pressed) {
    Key& key = keys_[keycode];
    if (!pressed) {
        key.released = true;
        key.released_at = time;
        return false;
    }
    // The server repeats a held key as a release and a press of the same time.
    const bool repeat = key.released && key.released_at == time;
    key.released = false;
    return repeat;
}

// Held by the manager and the listener thread together. The mutex guards the grabs and the
// registered ids; the handler is set before the thread starts and is then called without the lock.
struct X11HotkeyManager::Shared {
    std::mutex mutex;
    // (keycode, modifier mask) of every grab, to its id.
    std::map<std::pair<xcb_keycode_t, std::uint16_t>, std::int32_t> grabs;
    std::set<std::int32_t> registered;
    PressHandler handler;
};

Result<GrabbedHotkey> parse_grab_hotkey(std::string_view text) {
    auto combination = parse_hotkey_combination(text);
    if (!combination) return fail(std::move(combination.error()));
    GrabbedHotkey hotkey;
    hotkey.modifiers = combination->modifiers;
    hotkey.keysym = combination->keysym;
    // The modifiers take the top four bits and the keysym the lower 28: modifiers 3 with keysym
    // 0xffbe give 0x3000ffbe. The same combination thus has the same id, which register_hotkey
    // uses to refuse duplicates. An id with the top bit set is negative.
    hotkey.id = static_cast<std::int32_t>((static_cast<std::uint32_t>(hotkey.modifiers) << 28) |
                                          (hotkey.keysym & 0x0fffffff));
    return hotkey;
}

Result<std::unique_ptr<X11HotkeyManager>> X11HotkeyManager::create(PressHandler handler) {
    auto connection = x11_connect();
    if (!connection) return fail(connection.error());
    auto helper = create_x11_helper_window(**connection);
    if (!helper) return fail(helper.error());
    std::unique_ptr<X11HotkeyManager> manager(new X11HotkeyManager);
    manager->shared_ = std::make_shared<Shared>();
    manager->shared_->handler = std::move(handler);
    manager->listener_.connection = *connection;
    manager->listener_.helper_window = *helper;
    manager->listener_.thread = start_named_thread(
        "hotkey-grab", [connection = *connection, helper = *helper, shared = manager->shared_] {
            xcb_connection_t* c = connection->get();
            KeyRepeatFilter repeats;
            while (true) {
                std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(c), &std::free);
                if (!event || is_x11_stop_message(*event, helper)) return;
                const std::uint8_t type = event->response_type & 0x7f;
                if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) continue;
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
                // A held key repeats: each repeat would toggle the menu again.
                if (repeats.is_repeat(key->detail, key->time, type == XCB_KEY_PRESS)) continue;
                std::int32_t id = 0;
                {
                    // Released before the handler runs: a handler that calls register_hotkey would
                    // otherwise wait for a mutex its own thread holds.
                    std::lock_guard lock(shared->mutex);
                    const auto grab = shared->grabs.find({key->detail, key->state & grab_relevant_modifiers});
                    if (grab == shared->grabs.end()) continue;
                    id = grab->second;
                }
                shared->handler(id, type == XCB_KEY_PRESS);
            }
        });
    if (!manager->listener_.thread) return fail("Thread hotkey-grab nicht gestartet");
    return manager;
}

X11HotkeyManager::~X11HotkeyManager() {
    stop_x11_listener(listener_);
}

Result<void> X11HotkeyManager::register_hotkey(const GrabbedHotkey& hotkey) {
    xcb_connection_t* c = listener_.connection->get();
    const std::string name = fmt::format("{:#x}/{:#x}", hotkey.modifiers, hotkey.keysym);
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->registered.contains(hotkey.id)) return fail("HotKey already registered: " + name);
    }
    std::vector<xcb_keycode_t> keycodes = x11_keycodes_of_keysym(c, hotkey.keysym);
    if (keycodes.empty()) keycodes = keycodes_of_function_key(hotkey.keysym);
    if (keycodes.empty()) return fail("Unable to register hotkey: " + name + " (keine Taste der Tastaturbelegung)");
    const std::uint16_t mask = x11_modifier_mask(hotkey.modifiers);
    std::vector<std::pair<xcb_keycode_t, std::uint16_t>> made;
    for (xcb_keycode_t keycode : keycodes) {
        for (std::uint16_t variant : x11_lock_variants(mask)) {
            const auto cookie = xcb_grab_key_checked(c, 1, listener_.connection->root(), variant, keycode,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // Waits for the server's answer to this one grab, so a failure is known before the
            // next is made.
            if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
                const std::string text = x11_error_text(error->error_code);
                std::free(error);
                // A hot key is grabbed completely or not at all. The ungrabs are only buffered,
                // hence the flush.
                for (const auto& [code, modifiers] : made) xcb_ungrab_key(c, code, listener_.connection->root(), modifiers);
                xcb_flush(c);
                return fail("Unable to register hotkey: " + name + " (" + text + ")");
            }
            made.emplace_back(keycode, variant);
        }
    }
    std::lock_guard lock(shared_->mutex);
    shared_->registered.insert(hotkey.id);
    // The lock variants fall together again: 5, 7, 21 and 23 all become 5, which leaves one entry
    // per keycode.
    for (const auto& grab : made) shared_->grabs[{grab.first, static_cast<std::uint16_t>(grab.second & grab_relevant_modifiers)}] = hotkey.id;
    return {};
}

}  // namespace kvn
