#include "x11/x11_listener.h"

#include <xcb/xcb.h>

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kvn {

X11Connection::~X11Connection() {
    if (link_.connection) xcb_disconnect(link_.connection);
}

std::string x11_connection_error_text(xcb_connection_t* connection) {
    const int code = connection ? xcb_connection_has_error(connection) : XCB_CONN_ERROR;
    switch (code) {
        case 0: return "Verbindung zum X-Server besteht";
        case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "Erweiterung vom X-Server nicht unterstützt";
        case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "zu wenig Speicher für die Verbindung zum X-Server";
        case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "Anfrage länger als der X-Server annimmt";
        case XCB_CONN_CLOSED_PARSE_ERR: return "Anzeigename nicht lesbar";
        case XCB_CONN_CLOSED_INVALID_SCREEN: return "Bildschirm der Anzeige nicht vorhanden";
        default: return "keine Verbindung zum X-Server";
    }
}

std::string x11_error_text(std::uint8_t error_code) {
    static constexpr const char* names[] = {"",         "BadRequest", "BadValue",  "BadWindow",         "BadPixmap",
                                            "BadAtom",  "BadCursor",  "BadFont",   "BadMatch",          "BadDrawable",
                                            "BadAccess", "BadAlloc",  "BadColor",  "BadGC",             "BadIDChoice",
                                            "BadName",  "BadLength",  "BadImplementation"};
    if (error_code > 0 && error_code < std::size(names)) return fmt::format("X-Fehler {} ({})", error_code, names[error_code]);
    return fmt::format("X-Fehler {}", error_code);
}

Result<std::shared_ptr<X11Connection>> x11_connect() {
    int screen_number = 0;
    xcb_connection_t* raw = xcb_connect(nullptr, &screen_number);
    if (!raw || xcb_connection_has_error(raw)) {
        std::string text = x11_connection_error_text(raw);
        if (raw) xcb_disconnect(raw);
        return fail(std::move(text));
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(raw));
    for (int i = 0; i < screen_number && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(raw);
        return fail(x11_connection_error_text(nullptr));
    }
    return std::make_shared<X11Connection>(raw, screens.data->root);
}

Result<std::uint32_t> create_x11_helper_window(const X11Connection& connection) {
    xcb_connection_t* c = connection.get();
    const std::uint32_t window = xcb_generate_id(c);
    if (window == static_cast<std::uint32_t>(-1)) return fail(x11_connection_error_text(c));
    const auto cookie = xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, window, connection.root(), -100, -100, 1, 1,
                                                  0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (auto checked = x11_request_result(c, cookie); !checked) return fail(checked.error());
    return window;
}

Result<void> x11_request_result(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
        std::string text = x11_error_text(error->error_code);
        std::free(error);
        return fail(std::move(text));
    }
    if (xcb_connection_has_error(connection)) return fail(x11_connection_error_text(connection));
    return {};
}

bool is_x11_stop_message(const xcb_generic_event_t& event, std::uint32_t helper) {
    if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    return reinterpret_cast<const xcb_client_message_event_t&>(event).window == helper;
}

void stop_x11_listener(X11Listener& listener) {
    bool sent = false;
    if (listener.connection && listener.connection->get()) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = listener.helper_window;
        message.type = XCB_ATOM_NONE;
        xcb_connection_t* c = listener.connection->get();
        // The grabs would go with the connection, but the server may grant the same keys to a
        // new connection before it has seen this one close: let go of them here, and the
        // checked message's round trip below waits until the server has.
        xcb_ungrab_key(c, XCB_GRAB_ANY, listener.connection->root(), XCB_MOD_MASK_ANY);
        xcb_ungrab_button(c, XCB_BUTTON_INDEX_ANY, listener.connection->root(), XCB_MOD_MASK_ANY);
        const auto cookie = xcb_send_event_checked(c, 0, listener.helper_window, XCB_EVENT_MASK_NO_EVENT,
                                                   reinterpret_cast<const char*>(&message));
        xcb_generic_error_t* error = xcb_request_check(c, cookie);
        sent = !error && !xcb_connection_has_error(c);
        std::free(error);
    }
    if (!listener.thread) return;
    std::thread thread = std::move(*listener.thread);
    listener.thread.reset();
    if (!thread.joinable()) return;
    if (sent) {
        thread.join();
    } else {
        thread.detach();
    }
}

X11Listener& X11Listener::operator=(X11Listener&& other) noexcept {
    if (this != &other) {
        stop_x11_listener(*this);
        connection = std::move(other.connection);
        helper_window = other.helper_window;
        thread = std::move(other.thread);
        other.thread.reset();
    }
    return *this;
}

X11Listener::~X11Listener() {
    stop_x11_listener(*this);
}

}  // namespace kvn
