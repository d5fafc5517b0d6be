/*
 * Talks to the X server over an existing link to read and change window properties and to send
 * requests to the window manager. State and desktop changes go out as client messages to the root
 * window, because the window manager owns those properties while a window is managed; the
 * transient-for link is written directly on the window. Each public function that takes a link
 * tests it first and gives up quietly when it is unusable. Property replies are held in a
 * unique_ptr with std::free, since xcb allocates them with malloc.
 */
#include "x11/x11_window_properties.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "x11/x11_workarea.h"

namespace kvn {

namespace {

// X11 ids are 32 bits wide. Larger handles are turned away before the casts to xcb_window_t, which
// would otherwise cut them down to the id of some unrelated window.
constexpr std::uint64_t x11_id_limit = 0xFFFFFFFFu;

// Reads at most the first 32 atoms of the list and blocks for one round trip. An absent property
// answers with format 0 and so counts as not having the state.
bool window_has_atom_state(const X11Link& link, std::uint32_t window, xcb_atom_t state, xcb_atom_t wanted) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(link.connection,
                               xcb_get_property(link.connection, 0, window, state, XCB_ATOM_ATOM, 0, 32), nullptr),
        &std::free);
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is given in bytes and an atom takes 4, so 12 bytes are 3 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

std::optional<std::uint32_t> cardinal_property(const X11Link& link, std::uint32_t window, xcb_atom_t property) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(link.connection,
                               xcb_get_property(link.connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    // When the property exists with another type, the server reports its real format but sends no
    // value, so the length must be tested before the first word is read.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// Waits for the server's verdict and throws it away. Collecting the error here keeps it out of the
// connection's event queue, where the error of an unchecked request would turn up. A null result,
// meaning success, is fine for std::free.
void send_checked_quietly(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    std::free(xcb_request_check(connection, cookie));
}

}  // namespace

bool set_window_above(const X11Link& link, std::uint32_t window, bool above) {
    if (!x11_link_usable(link)) return false;
    const auto state = x11_intern_atom(link.connection, "_NET_WM_STATE", false);
    const auto state_above = x11_intern_atom(link.connection, "_NET_WM_STATE_ABOVE", false);
    if (!state || !state_above) return false;
    // Without the state there is nothing to remove: no message goes out and the answer is false.
    if (!above && !window_has_atom_state(link, window, *state, *state_above)) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = *state;
    // Add or remove, the state, no second state, asked by an application.
    message.data.data32[0] = above ? 1 : 0;
    message.data.data32[1] = *state_above;
    message.data.data32[3] = 1;
    // Sent to the root with both substructure masks, which is how the window manager, holding the
    // redirect there, receives it. The check below only tells that the server accepted the event,
    // not that the window manager acted on it.
    const auto cookie = xcb_send_event_checked(
        link.connection, 0, link.root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, reinterpret_cast<const char*>(&message));
    xcb_generic_error_t* error = xcb_request_check(link.connection, cookie);
    const bool sent = !error;
    std::free(error);
    return sent && xcb_flush(link.connection) > 0;
}

void set_transient_for(const X11Link& link, std::uint64_t window, bool set, std::uint64_t parent) {
    if (window > x11_id_limit || !x11_link_usable(link)) return;
    const auto target = static_cast<xcb_window_t>(window);
    // A parent beyond 32 bits falls to the else branch, so a stale link is deleted rather than
    // left pointing at an earlier parent.
    if (set && parent <= x11_id_limit) {
        const auto value = static_cast<xcb_window_t>(parent);
        send_checked_quietly(link.connection,
                             xcb_change_property_checked(link.connection, XCB_PROP_MODE_REPLACE, target,
                                                         XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &value));
    } else {
        send_checked_quietly(link.connection,
                             xcb_delete_property_checked(link.connection, target, XCB_ATOM_WM_TRANSIENT_FOR));
    }
}

bool move_to_current_desktop(const X11Link& link, std::uint32_t window) {
    constexpr std::uint32_t every_desktop = 0xFFFFFFFFu;
    if (!x11_link_usable(link) || window == 0) return false;
    const auto current_atom = x11_known_atom(link.connection, "_NET_CURRENT_DESKTOP", true);
    const auto desktop_atom = x11_known_atom(link.connection, "_NET_WM_DESKTOP", true);
    if (!current_atom || !desktop_atom) return false;
    const auto current = cardinal_property(link, link.root, *current_atom);
    const auto desktop = cardinal_property(link, window, *desktop_atom);
    // A window on desktop 1 while desktop 3 is in view passes this test and is sent the number 3.
    // One marked 0xFFFFFFFF is already visible everywhere, and moving it would pin it to a single
    // desktop.
    if (!current || !desktop || *desktop == *current || *desktop == every_desktop) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = *desktop_atom;
    message.data.data32[0] = *current;
    message.data.data32[1] = 2;  // a direct user action
    const auto cookie = xcb_send_event_checked(
        link.connection, 0, link.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    xcb_generic_error_t* error = xcb_request_check(link.connection, cookie);
    const bool sent = !error;
    std::free(error);
    return sent && xcb_flush(link.connection) > 0;
}

bool compositor_running(const X11Link& link) {
    if (!x11_link_usable(link)) return false;
    int screen_number = 0;
    // The selection name carries the screen's number, which is its position in the setup's list of
    // roots, so the screens before the link's root are counted. A root on the first screen gives
    // _NET_WM_CM_S0.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(link.connection)); it.rem; xcb_screen_next(&it)) {
        if (it.data->root == link.root) break;
        ++screen_number;
    }
    // The atom is created if missing, so it can be remembered after the first call; later calls
    // then cost just the round trip for the owner.
    const auto atom = x11_known_atom(link.connection, "_NET_WM_CM_S" + std::to_string(screen_number), false);
    if (!atom) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(link.connection, xcb_get_selection_owner(link.connection, *atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

std::vector<std::array<char, 20>> startup_notification_pieces(std::string_view id) {
    std::string text = "remove: ID=";
    // An id without these characters goes in bare. The id a"b becomes "a\"b" in quotes, with the
    // inner quote escaped.
    if (id.find_first_of(" \"\\") == std::string_view::npos) {
        text += id;
    } else {
        text += '"';
        for (char c : id) {
            if (c == '"' || c == '\\') text += '\\';
            text += c;
        }
        text += '"';
    }
    // The zero is part of the cut text, so it can need a piece of its own: with the 11 characters
    // of the prefix, an 8-character id fills exactly 20 bytes, while a 9-character id gives a
    // second piece holding only the zero.
    text += '\0';
    std::vector<std::array<char, 20>> pieces;
    for (std::size_t at = 0; at < text.size(); at += 20) {
        // Zero-filled, so the bytes behind the end of a short last piece are defined.
        std::array<char, 20> piece{};
        std::memcpy(piece.data(), text.data() + at, std::min<std::size_t>(20, text.size() - at));
        pieces.push_back(piece);
    }
    return pieces;
}

void complete_startup_notification(const X11Link& link, std::optional<std::uint64_t> window, std::string_view id) {
    if (!x11_link_usable(link)) return;
    xcb_connection_t* c = link.connection;
    const auto startup_id = x11_intern_atom(c, "_NET_STARTUP_ID", false);
    if (window && *window <= x11_id_limit && startup_id) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(*window), *startup_id, XCB_ATOM_STRING,
                            8, static_cast<std::uint32_t>(id.size()), id.data());
    }
    const auto begin = x11_intern_atom(c, "_NET_STARTUP_INFO_BEGIN", false);
    const auto more = x11_intern_atom(c, "_NET_STARTUP_INFO", false);
    if (!begin || !more) return;
    // The messages carry a window id by which receivers put the pieces of one text together. A
    // short-lived helper window provides one even when the caller has no window; it is never
    // mapped, and override-redirect keeps the window manager away from it.
    const xcb_window_t helper = xcb_generate_id(c);
    if (helper == static_cast<xcb_window_t>(-1)) return;
    const std::uint32_t override_redirect = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, helper, link.root, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &override_redirect);
    bool first = true;
    for (const auto& piece : startup_notification_pieces(id)) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 8;
        message.window = helper;
        // The first piece opens the text and the others continue it, so they must be sent in
        // order.
        message.type = first ? *begin : *more;
        std::memcpy(message.data.data8, piece.data(), piece.size());
        xcb_send_event(c, 0, link.root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&message));
        first = false;
    }
    // The server handles the requests of a connection in order, so the helper still exists while
    // the messages above are being sent.
    xcb_destroy_window(c, helper);
    xcb_flush(c);
}

}  // namespace kvn
