/*
 * Watches input of the whole session on two kinds of listener thread, each with an X connection
 * and a helper window of its own. The start functions make the requests that can fail on the
 * caller's thread and only then start the loop, which ends at the stop message or when the
 * connection is lost. The raw key loop turns keycodes into modifier positions through a table read
 * at the start and again when the keyboard mapping changes. The mouse loop checks only the button
 * number, because the grab has already matched the modifiers.
 */
#include "x11/x11_input_listeners.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <fmt/format.h>

#include <cstdlib>
#include <memory>

#include "lib/thread.h"
#include "log/log.h"

namespace kvn {

namespace {

template <class T>
using InputReply = std::unique_ptr<T, decltype(&std::free)>;
using InputEvent = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

// The left and right key of a pair give the same position: 0xffe3 and 0xffe4 both give 0. The
// positions must agree with the bits x11_modifier_mask tests: 0 Control, 1 Alt, 2 Shift, 3 Super.
ModifierKey modifier_of_keysym(xcb_keysym_t keysym) {
    switch (keysym) {
        case 0xffe1:
        case 0xffe2: return {true, 2};
        case 0xffe3:
        case 0xffe4: return {true, 0};
        case 0xffe9:
        case 0xffea: return {true, 1};
        case 0xffeb:
        case 0xffec: return {true, 3};
        default: return {};
    }
}

// The table is this thread's own copy, so replacing it after a mapping change needs no lock. The
// shared pointer keeps the connection open as long as the loop runs.
void raw_key_loop(std::shared_ptr<X11Connection> connection, std::uint32_t helper, std::uint8_t xinput_opcode,
                  KeyboardModifierTable table, RawKeyCallback on_key) {
    xcb_connection_t* c = connection->get();
    while (true) {
        InputEvent event(xcb_wait_for_event(c), &std::free);
        if (!event) {
            log_line("Hotkey: Verbindung zum X-Server verloren: {}", x11_connection_error_text(c));
            return;
        }
        if (is_x11_stop_message(*event, helper)) return;
        // The top bit only marks events another client sent with SendEvent; the type is in the
        // lower seven.
        const std::uint8_t type = event->response_type & 0x7f;
        // The server sends this to clients without being asked. Changes of the modifier or pointer
        // mapping leave the keysyms alone and are skipped. If the new read fails, the previous
        // table stays in use.
        if (type == XCB_MAPPING_NOTIFY) {
            const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event.get());
            if (mapping->request != XCB_MAPPING_KEYBOARD) continue;
            if (auto fresh = read_keyboard_mapping(c)) {
                table = *fresh;
            } else {
                log_line("Hotkey: Tastaturbelegung nicht gelesen: {}", fresh.error());
            }
            continue;
        }
        if (type != XCB_GE_GENERIC) continue;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
        // Generic events are numbered per extension, so the opcode has to match before event_type
        // means anything.
        if (generic->extension != xinput_opcode) continue;
        // A click with the modifiers held (Ctrl+Alt+click in a program, a mouse trigger with
        // them) is no chord of the modifiers alone: it counts as another key pressed.
        if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            on_key(false, 0, false);
            continue;
        }
        if (generic->event_type != XCB_INPUT_RAW_KEY_PRESS && generic->event_type != XCB_INPUT_RAW_KEY_RELEASE)
            continue;
        const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event.get());
        // The detail is a 32-bit number here and the table has 256 entries; a larger one counts as
        // an ordinary key.
        const ModifierKey key = raw->detail < table.size() ? table[raw->detail] : ModifierKey{};
        on_key(key.is_modifier, key.position, generic->event_type == XCB_INPUT_RAW_KEY_RELEASE);
    }
}

void mouse_button_loop(std::shared_ptr<X11Connection> connection, std::uint32_t helper, std::uint8_t button,
                       std::function<void()> on_press) {
    xcb_connection_t* c = connection->get();
    while (true) {
        InputEvent event(xcb_wait_for_event(c), &std::free);
        if (!event) {
            log_line("Maustaste: Verbindung zum X-Server verloren: {}", x11_connection_error_text(c));
            return;
        }
        if (is_x11_stop_message(*event, helper)) return;
        // The grab also delivers releases; they are dropped, so that one click calls on_press
        // once.
        if ((event->response_type & 0x7f) != XCB_BUTTON_PRESS) continue;
        if (reinterpret_cast<const xcb_button_press_event_t*>(event.get())->detail != button) continue;
        on_press();
    }
}

}  // namespace

Result<KeyboardModifierTable> read_keyboard_mapping(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::uint8_t first = setup->min_keycode;
    // Keycodes start at 8 at the lowest, so the count fits a byte: 8 to 255 gives 248.
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_generic_error_t* error = nullptr;
    InputReply<xcb_get_keyboard_mapping_reply_t> reply(
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, first, count), &error),
        &std::free);
    if (error) {
        std::string text = x11_error_text(error->error_code);
        std::free(error);
        return fail(std::move(text));
    }
    if (!reply) return fail(x11_connection_error_text(connection));
    KeyboardModifierTable table{};
    const unsigned per_key = reply->keysyms_per_keycode;
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    if (per_key == 0) return table;
    // Each key owns per_key consecutive keysyms and only the first is looked at: with first 8 and
    // per_key 7, keycode 9 reads keysyms[7]. The length check ends the walk when the reply covers
    // fewer keys than the table.
    for (unsigned keycode = first, i = 0; keycode < table.size(); ++keycode, i += per_key) {
        if (static_cast<int>(i) >= length) break;
        table[keycode] = modifier_of_keysym(keysyms[i]);
    }
    return table;
}

Result<X11Listener> start_raw_key_listener(RawKeyCallback on_key) {
    auto connection = x11_connect();
    if (!connection) return fail(connection.error());
    xcb_connection_t* c = (*connection)->get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present) return fail("XInput-Erweiterung vom X-Server nicht unterstützt");

    xcb_generic_error_t* error = nullptr;
    InputReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 1), &error), &std::free);
    if (error) {
        std::string text = x11_error_text(error->error_code);
        std::free(error);
        return fail(std::move(text));
    }
    if (!version) return fail(x11_connection_error_text(c));
    // From 2.1 on, raw events also arrive while another client holds a grab; 2.0 withholds them,
    // so it is refused.
    if (version->major_version < 2 || (version->major_version == 2 && version->minor_version == 0)) {
        return fail(fmt::format("XInput {}.{}, nötig 2.1", version->major_version, version->minor_version));
    }

    // The request reads the mask words straight after the head, whose length field says one word,
    // so the two members must stay adjacent and in this order.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    if (auto selected = x11_request_result(c, xcb_input_xi_select_events_checked(c, (*connection)->root(), 1, &selection.head));
        !selected) {
        return fail(selected.error());
    }
    auto helper = create_x11_helper_window(**connection);
    if (!helper) return fail(helper.error());
    auto table = read_keyboard_mapping(c);
    if (!table) return fail(table.error());

    X11Listener listener;
    listener.connection = *connection;
    listener.helper_window = *helper;
    listener.thread = start_named_thread(
        "hotkey", [connection = *connection, helper = *helper, opcode = extension->major_opcode, table = *table,
                   on_key = std::move(on_key)]() mutable {
            raw_key_loop(std::move(connection), helper, opcode, table, std::move(on_key));
        });
    if (!listener.thread) return fail("Thread hotkey nicht gestartet");
    return listener;
}

// Buttons 4 to 7 are the wheel directions in X, so the side buttons start at 8.
std::uint8_t x11_mouse_button_number(MouseButton button) {
    switch (button) {
        case MouseButton::middle: return 2;
        case MouseButton::back: return 8;
        case MouseButton::forward: return 9;
    }
    return 2;
}

// Control with Shift gives 4 | 1 = 5. Alt is taken to be Mod1 and Super to be Mod4, the usual
// assignment.
std::uint16_t x11_modifier_mask(ModifierSet modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & modifier_bit(0)) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & modifier_bit(1)) mask |= XCB_MOD_MASK_1;
    if (modifiers & modifier_bit(2)) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & modifier_bit(3)) mask |= XCB_MOD_MASK_4;
    return mask;
}

// A grab matches the exact modifier state, so with Num Lock on the plain mask alone would not
// fire. Mask 5 becomes 5, 7, 21 and 23.
std::array<std::uint16_t, 4> x11_lock_variants(std::uint16_t mask) {
    return {mask, static_cast<std::uint16_t>(mask | XCB_MOD_MASK_LOCK), static_cast<std::uint16_t>(mask | XCB_MOD_MASK_2),
            static_cast<std::uint16_t>(mask | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)};
}

Result<X11Listener> start_mouse_button_listener(MouseHotkey hotkey, std::function<void()> on_press) {
    auto connection = x11_connect();
    if (!connection) return fail(connection.error());
    xcb_connection_t* c = (*connection)->get();
    const std::uint8_t button = x11_mouse_button_number(hotkey.button);
    for (std::uint16_t mask : x11_lock_variants(x11_modifier_mask(hotkey.modifiers))) {
        // Checked, so that a combination another client already holds fails here and not silently
        // later. The asynchronous modes keep pointer and keyboard events flowing while the grab is
        // active.
        const auto cookie = xcb_grab_button_checked(
            c, 0, (*connection)->root(), XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, button, mask);
        // The grabs made so far end with the connection.
        if (auto grabbed = x11_request_result(c, cookie); !grabbed) {
            return fail(fmt::format("Maustaste schon von einem anderen Programm belegt ({})", grabbed.error()));
        }
    }
    auto helper = create_x11_helper_window(**connection);
    if (!helper) return fail(helper.error());

    X11Listener listener;
    listener.connection = *connection;
    listener.helper_window = *helper;
    listener.thread = start_named_thread(
        "mouse hotkey", [connection = *connection, helper = *helper, button, on_press = std::move(on_press)]() mutable {
            mouse_button_loop(std::move(connection), helper, button, std::move(on_press));
        });
    if (!listener.thread) return fail("Thread mouse hotkey nicht gestartet");
    return listener;
}

}  // namespace kvn
