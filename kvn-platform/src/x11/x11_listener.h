#pragma once

// The X11 connections of the input listeners: each listener thread reads the events of a
// connection of its own and is stopped by a message to an unmapped helper window.

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "lib/result.h"
#include "x11/pointer_button.h"


namespace kvn {

// One X11 connection, closed when the last holder lets it go.
class X11Connection {
public:
    X11Connection(xcb_connection_t* connection, std::uint32_t root) : link_{connection, root} {}
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return link_.connection; }
    std::uint32_t root() const { return link_.root; }
    const X11Link& link() const { return link_; }

private:
    X11Link link_;
};

// A connection of its own to the default display; the error text when there is none.
Result<std::shared_ptr<X11Connection>> x11_connect();

// An unmapped 1x1 input-only window on the root window.
Result<std::uint32_t> create_x11_helper_window(const X11Connection& connection);

// "X-Fehler <code> (<name>)" for an error the server returned.
std::string x11_error_text(std::uint8_t error_code);
// The text of a broken connection.
std::string x11_connection_error_text(xcb_connection_t* connection);
// Waits for the server's verdict on a checked request: its error, or a broken connection.
Result<void> x11_request_result(xcb_connection_t* connection, xcb_void_cookie_t cookie);

// Whether an event is the stop message addressed to `helper`.
bool is_x11_stop_message(const xcb_generic_event_t& event, std::uint32_t helper);

// A running listener: its connection, helper window and thread. Dropping it stops it.
struct X11Listener {
    std::shared_ptr<X11Connection> connection;
    std::uint32_t helper_window = 0;
    std::optional<std::thread> thread;

    X11Listener() = default;
    X11Listener(X11Listener&&) = default;
    X11Listener& operator=(X11Listener&& other) noexcept;
    ~X11Listener();
};

// Wakes the listener with a message to its helper window and waits for its thread to end;
// when the message cannot go out, the thread is left to run on detached. A listener whose
// thread was already taken only gets the message.
void stop_x11_listener(X11Listener& listener);

}  // namespace kvn
