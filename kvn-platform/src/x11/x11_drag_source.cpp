#include "x11/x11_drag_source.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "lib/thread.h"
#include "x11/clipboard_content.h"
#include "x11/x11_clipboard.h"
#include "x11/x11_key_grab.h"
#include "x11/x11_listener.h"
#include "log/log.h"

namespace kvn {

namespace {

namespace xdnd_atom {
enum Index : std::size_t {
    aware,
    proxy,
    selection,
    enter,
    position,
    status,
    leave,
    drop,
    finished,
    action_copy,
    action_move,
    action_link,
    action_ask,
    action_list,
    action_description,
    count
};
}  // namespace xdnd_atom
constexpr std::size_t xdnd_atom_count = xdnd_atom::count;

constexpr const char* xdnd_atom_names[xdnd_atom_count] = {
    "XdndAware",      "XdndProxy",      "XdndSelection",  "XdndEnter",      "XdndPosition",
    "XdndStatus",     "XdndLeave",      "XdndDrop",       "XdndFinished",   "XdndActionCopy",
    "XdndActionMove", "XdndActionLink", "XdndActionAsk",  "XdndActionList", "XdndActionDescription"};

using XdndAtoms = std::array<std::uint32_t, xdnd_atom_count>;

struct DragSource {
    std::shared_ptr<X11Connection> connection;
    std::shared_ptr<ClipboardSlot> content = std::make_shared<ClipboardSlot>();
    std::uint32_t root = 0;
    std::uint32_t source = 0;
    std::uint32_t menu = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t id_mask = 0;
    XdndAtoms atoms{};
    ClipboardAtoms clipboard{};
    bool ask = false;
    std::uint8_t drop_action = 0;
    std::function<void()> released;
    std::function<void(std::uint32_t)> escaped;
    std::function<void(bool)> completion;
};

Result<XdndAtoms> intern_xdnd_atoms(xcb_connection_t* c) {
    xcb_intern_atom_cookie_t cookies[xdnd_atom_count];
    for (std::size_t i = 0; i < xdnd_atom_count; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(xdnd_atom_names[i])), xdnd_atom_names[i]);
    XdndAtoms atoms{};
    std::optional<std::string> failure;
    for (std::size_t i = 0; i < xdnd_atom_count; ++i) {
        xcb_generic_error_t* error = nullptr;
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], &error);
        if (!reply) {
            if (!failure) failure = error ? x11_error_text(error->error_code) : x11_connection_error_text(c);
            std::free(error);
            continue;
        }
        atoms[i] = reply->atom;
        std::free(reply);
    }
    if (failure) return fail(std::move(*failure));
    return atoms;
}

// The first 32-bit value of a property, or none (a failed read counts as absent).
std::optional<std::uint32_t> read_property32(xcb_connection_t* c, std::uint32_t window, std::uint32_t property,
                                             std::uint32_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1), nullptr);
    if (!reply) return std::nullopt;
    std::optional<std::uint32_t> value;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        std::uint32_t first = 0;
        std::memcpy(&first, xcb_get_property_value(reply), 4);
        value = first;
    }
    std::free(reply);
    return value;
}

Result<void> send_xdnd_message(xcb_connection_t* c, std::uint32_t window_field, std::uint32_t destination,
                               std::uint32_t type, const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.sequence = 0;
    message.window = window_field;
    message.type = type;
    for (std::size_t i = 0; i < 5; ++i) message.data.data32[i] = data[i];
    return x11_request_result(c, xcb_send_event_checked(c, 0, destination, XCB_EVENT_MASK_NO_EVENT,
                                                        reinterpret_cast<const char*>(&message)));
}

Result<void> set_drag_action_list(xcb_connection_t* c, std::uint32_t source, const XdndAtoms& atoms) {
    const std::uint32_t list[] = {atoms[xdnd_atom::action_copy], atoms[xdnd_atom::action_move], atoms[xdnd_atom::action_link]};
    if (auto set = x11_request_result(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, source, atoms[xdnd_atom::action_list],
                                                                     XCB_ATOM_ATOM, 32, 3, list));
        !set)
        return set;
    // ISO 8859-1: "Verknüpfen" with the single byte 0xFC.
    static constexpr char description[] = "Kopieren\0Verschieben\0Verkn\xfcpfen";
    return x11_request_result(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, source, atoms[xdnd_atom::action_description],
                                                             XCB_ATOM_STRING, 8, sizeof description, description));
}

struct DragTarget {
    std::uint32_t window = 0;
    std::uint32_t destination = 0;
    std::uint32_t version = 0;
    bool operator==(const DragTarget&) const = default;
};

std::optional<std::uint32_t> child_under_pointer(xcb_connection_t* c, std::uint32_t window) {
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr);
    if (!reply) return std::nullopt;
    const std::uint32_t child = reply->child;
    std::free(reply);
    return child;
}

// The XDND-aware window under the pointer, starting at the root's child.
std::optional<DragTarget> find_target(const DragSource& drag, std::uint32_t child) {
    xcb_connection_t* c = drag.connection->get();
    std::uint32_t window = child;
    for (int depth = 0; depth < 32; ++depth) {
        if (window == 0 || window == drag.menu) return std::nullopt;
        const std::uint32_t destination =
            read_property32(c, window, drag.atoms[xdnd_atom::proxy], XCB_ATOM_WINDOW).value_or(window);
        if (auto version = read_property32(c, destination, drag.atoms[xdnd_atom::aware], XCB_ATOM_ATOM); version && *version >= 3)
            return DragTarget{window, destination, std::min(*version, xdnd_highest_version)};
        auto next = child_under_pointer(c, window);
        if (!next) return std::nullopt;
        window = *next;
    }
    return std::nullopt;
}

struct LoopState {
    std::optional<DragTarget> target;
    bool waiting_for_status = false;
    bool accepted = false;
    std::optional<std::array<std::uint32_t, 3>> last_position;
};

// Drains the queued events: answers selection requests of the target's program, and returns
// data word 1 of the first awaited message from the current target.
std::optional<std::uint32_t> handle_drag_events(DragSource& drag, const LoopState& state, std::uint32_t awaited) {
    xcb_connection_t* c = drag.connection->get();
    std::optional<std::uint32_t> answer;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> held(event, &std::free);
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_SELECTION_REQUEST) {
            auto& request = reinterpret_cast<xcb_selection_request_event_t&>(*event);
            // Only the program of the window the drag talks to gets the paths.
            const bool from_target =
                state.target && (x11_client_of(request.requestor, drag.id_mask) ==
                                     x11_client_of(state.target->window, drag.id_mask) ||
                                 x11_client_of(request.requestor, drag.id_mask) ==
                                     x11_client_of(state.target->destination, drag.id_mask));
            ClipboardSlot refused;
            auto answered = answer_selection_request(c, drag.clipboard, drag.atoms[xdnd_atom::selection], request,
                                                     from_target ? *drag.content : refused);
            if (!answered) log_line("Ziehen: Anfrage nicht beantwortet: {}", answered.error());
        } else if (kind == XCB_CLIENT_MESSAGE && !answer) {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(*event);
            if (message.type == awaited && state.target && message.data.data32[0] == state.target->window)
                answer = message.data.data32[1];
        }
    }
    return answer;
}

Result<std::uint32_t> drag_timestamp(xcb_connection_t* c, std::uint32_t source);

bool run_drag_loop(DragSource& drag) {
    using clock = std::chrono::steady_clock;
    xcb_connection_t* c = drag.connection->get();
    LoopState state;
    std::optional<clock::time_point> release;
    const auto send = [&](std::uint32_t type, const std::array<std::uint32_t, 5>& data) {
        return send_xdnd_message(c, state.target->window, state.target->destination, type, data);
    };
    const auto broken = [](const std::string& error) {
        log_line("Ziehen fehlgeschlagen: {}", error);
        return false;
    };
    // The drag grabs no keyboard: Escape is read from the keyboard's state, wherever the focus is.
    const std::vector<xcb_keycode_t> escape = x11_keycodes_of_keysym(c, 0xff1b);
    const auto escape_down = [&] {
        if (escape.empty()) return false;
        xcb_query_keymap_reply_t* keys = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
        if (!keys) return false;
        const bool down = std::any_of(escape.begin(), escape.end(),
                                      [&](xcb_keycode_t key) { return ((keys->keys[key / 8] >> (key % 8)) & 1) != 0; });
        std::free(keys);
        return down;
    };
    for (;;) {
        if (xcb_connection_has_error(c)) return broken(x11_connection_error_text(c));
        if (auto status_word = handle_drag_events(drag, state, drag.atoms[xdnd_atom::status]); status_word && state.waiting_for_status) {
            state.waiting_for_status = false;
            state.accepted = (*status_word & 1) != 0;
        }
        xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(c, xcb_query_pointer(c, drag.root), nullptr);
        if (!pointer) return broken(x11_connection_error_text(c));
        const std::uint32_t child = pointer->child;
        const auto root_x = static_cast<std::uint16_t>(pointer->root_x);
        const auto root_y = static_cast<std::uint16_t>(pointer->root_y);
        const std::uint16_t mask = pointer->mask;
        std::free(pointer);
        const bool held = (mask & 0x700) != 0;

        if (!release && held && escape_down()) {
            if (state.target) {
                if (auto left = send(drag.atoms[xdnd_atom::leave], {drag.source, 0, 0, 0, 0}); !left) return broken(left.error());
                xcb_flush(c);
            }
            // The press may reach the menu window after the drag has ended: the menu tells it
            // by its time.
            if (auto now = drag_timestamp(c, drag.source); now && drag.escaped) drag.escaped(*now);
            return false;
        }
        if (!release && held) {
            const std::optional<DragTarget> found = find_target(drag, child);
            if (found != state.target) {
                if (state.target) {
                    if (auto left = send(drag.atoms[xdnd_atom::leave], {drag.source, 0, 0, 0, 0}); !left) return broken(left.error());
                }
                state.target = found;
                state.waiting_for_status = false;
                state.accepted = false;
                state.last_position.reset();
                if (state.target) {
                    const std::uint32_t uri = drag.clipboard.uri_list;
                    if (auto entered = send(drag.atoms[xdnd_atom::enter], {drag.source, state.target->version << 24, uri,
                                                                drag.clipboard.text_plain_utf8, drag.clipboard.utf8_string});
                        !entered)
                        return broken(entered.error());
                }
            }
            if (state.target && !state.waiting_for_status) {
                const XdndOffer offer = xdnd_offer(drag.ask, drag.drop_action, mask);
                const std::uint32_t action = offer == XdndOffer::ask    ? drag.atoms[xdnd_atom::action_ask]
                                             : offer == XdndOffer::move ? drag.atoms[xdnd_atom::action_move]
                                                                        : drag.atoms[xdnd_atom::action_copy];
                const std::array<std::uint32_t, 3> now{root_x, root_y, action};
                if (state.last_position != now) {
                    if (auto moved = send(drag.atoms[xdnd_atom::position], {drag.source, 0,
                                                                 (std::uint32_t{root_x} << 16) | root_y, drag.timestamp,
                                                                 action});
                        !moved)
                        return broken(moved.error());
                    state.last_position = now;
                    state.waiting_for_status = true;
                }
            }
        } else {
            if (!release) {
                release = clock::now();
                if (drag.released) drag.released();
            }
            if (!(state.waiting_for_status && clock::now() - *release < std::chrono::seconds(1))) {
                if (!state.target) return false;
                if (!state.accepted) {
                    if (auto left = send(drag.atoms[xdnd_atom::leave], {drag.source, 0, 0, 0, 0}); !left) return broken(left.error());
                    xcb_flush(c);
                    return false;
                }
                if (auto dropped = send(drag.atoms[xdnd_atom::drop], {drag.source, 0, drag.timestamp, 0, 0}); !dropped)
                    return broken(dropped.error());
                xcb_flush(c);
                const auto end = clock::now() + std::chrono::seconds(60);
                while (clock::now() < end) {
                    if (xcb_connection_has_error(c)) return broken(x11_connection_error_text(c));
                    if (auto word = handle_drag_events(drag, state, drag.atoms[xdnd_atom::finished]))
                        return state.target->version < 5 || (*word & 1) != 0;
                    xcb_flush(c);
                    std::this_thread::sleep_for(std::chrono::milliseconds(16));
                }
                log_line("Ziehen: Ziel hat das Ablegen nicht abgeschlossen");
                return false;
            }
        }
        if (xcb_flush(c) <= 0) return broken(x11_connection_error_text(c));
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

// The server time of a property change on the source window: the drag's timestamp.
Result<std::uint32_t> drag_timestamp(xcb_connection_t* c, std::uint32_t source) {
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    if (auto selected = x11_request_result(c, xcb_change_window_attributes_checked(c, source, XCB_CW_EVENT_MASK, &mask)); !selected)
        return fail(selected.error());
    if (auto appended = x11_request_result(c, xcb_change_property_checked(c, XCB_PROP_MODE_APPEND, source, XCB_ATOM_WM_NAME,
                                                                          XCB_ATOM_STRING, 8, 0, nullptr));
        !appended)
        return fail(appended.error());
    // The server answers at once; a second without the event ends the set-up, not the UI.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end && !xcb_connection_has_error(c)) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> held(event, &std::free);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            return reinterpret_cast<const xcb_property_notify_event_t&>(*event).time;
    }
    if (!xcb_connection_has_error(c)) return fail("keine Zeit vom X-Server");
    return fail(x11_connection_error_text(c));
}

}  // namespace

std::uint32_t x11_client_of(std::uint32_t window, std::uint32_t resource_id_mask) {
    return window & ~resource_id_mask;
}

XdndOffer xdnd_offer(bool ask, std::uint8_t drop_action, std::uint16_t modifier_mask) {
    if (ask) return XdndOffer::ask;
    if (drop_action == 2) return (modifier_mask & XCB_MOD_MASK_CONTROL) ? XdndOffer::copy : XdndOffer::move;
    return (modifier_mask & XCB_MOD_MASK_SHIFT) ? XdndOffer::move : XdndOffer::copy;
}

Result<void> start_x11_drag(DragOutRequest request) {
    auto connection = x11_connect();
    if (!connection) return fail(connection.error());
    auto drag = std::make_shared<DragSource>();
    drag->connection = *connection;
    xcb_connection_t* c = drag->connection->get();
    auto window = create_x11_helper_window(*drag->connection);
    if (!window) return fail(window.error());
    drag->source = *window;
    drag->root = drag->connection->root();
    drag->menu = request.menu_window;
    drag->id_mask = xcb_get_setup(c)->resource_id_mask;
    auto atoms = intern_xdnd_atoms(c);
    if (!atoms) return fail(atoms.error());
    drag->atoms = *atoms;
    auto clipboard = intern_clipboard_atoms(c);
    if (!clipboard) return fail(clipboard.error());
    drag->clipboard = *clipboard;
    auto timestamp = drag_timestamp(c, drag->source);
    if (!timestamp) return fail(timestamp.error());
    drag->timestamp = *timestamp;
    if (auto owned = x11_request_result(c, xcb_set_selection_owner_checked(c, drag->source, drag->atoms[xdnd_atom::selection],
                                                                          drag->timestamp));
        !owned)
        return fail(owned.error());
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, drag->atoms[xdnd_atom::selection]), nullptr);
    const bool ours = owner && owner->owner == drag->source;
    std::free(owner);
    if (!ours) return fail("XdndSelection nicht bekommen");
    if (request.ask) {
        if (auto listed = set_drag_action_list(c, drag->source, drag->atoms); !listed) return fail(listed.error());
    }
    ClipboardContent content;
    for (const auto& path : request.paths) content.paths.push_back(path.string());
    content.cut = false;
    drag->content->content = std::move(content);
    drag->ask = request.ask;
    drag->drop_action = request.drop_action;
    drag->released = std::move(request.released);
    drag->escaped = std::move(request.escaped);
    drag->completion = std::move(request.completion);
    if (!start_detached_thread("drag", [drag] {
            const bool dropped = run_drag_loop(*drag);
            if (drag->completion) drag->completion(dropped);
        }))
        return fail("Thread nicht gestartet");
    return {};
}

}  // namespace kvn
