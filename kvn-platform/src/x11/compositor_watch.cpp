/*
 * Tells a callback whether a compositing manager owns the screen's selection. The start function
 * connects, asks XFixes for ownership events and only then starts the thread, which reads the
 * current owner, reports it and waits for changes. The callback runs on that thread, so it must
 * not touch what belongs to another thread without handing over. The loop ends on the stop message
 * to the helper window or when the connection is lost.
 */
#include "x11/compositor_watch.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "lib/thread.h"
#include "x11/x11_workarea.h"
#include "log/log.h"

namespace kvn {

namespace {

using WatchEvent = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

bool selection_owned(xcb_connection_t* c, xcb_atom_t selection) {
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    // A missing reply counts as no owner, so a failed query reads as "not running".
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void compositor_loop(std::shared_ptr<X11Connection> connection, std::uint32_t helper, std::uint8_t first_event,
                     xcb_atom_t selection, std::function<void(bool)> on_change) {
    xcb_connection_t* c = connection->get();
    bool running = selection_owned(c, selection);
    on_change(running);
    while (true) {
        WatchEvent event(xcb_wait_for_event(c), &std::free);
        if (!event) {
            log_line("Compositor: Verbindung zum X-Server verloren: {}", x11_connection_error_text(c));
            return;
        }
        if (is_x11_stop_message(*event, helper)) return;
        // The high bit marks an event sent by a client and is masked off. Extension events are
        // numbered from a base the server assigns, so the type is compared with that base plus the
        // XFixes offset.
        if ((event->response_type & 0x7f) != first_event + XCB_XFIXES_SELECTION_NOTIFY) continue;
        const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(*event);
        if (notify.selection != selection) continue;
        const bool now = notify.owner != XCB_WINDOW_NONE;
        // When one owner replaces another the answer stays true, and the callback is not called
        // again.
        if (now == running) continue;
        running = now;
        on_change(running);
    }
}

}  // namespace

Result<X11Listener> start_compositor_watch(std::function<void(bool running)> on_change) {
    auto connection = x11_connect();
    if (!connection) return fail(connection.error());
    xcb_connection_t* c = (*connection)->get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!extension || !extension->present) return fail("XFixes fehlt");
    // XFixes wants the version exchange before its other requests. The reply is read just to take
    // it off the connection; free accepts a null one.
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 1, 0), nullptr));

    int screen_number = 0;
    // The selection's name ends in the screen's number, which is the position of our root in the
    // server's list: the second root gives _NET_WM_CM_S1.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        if (it.data->root == (*connection)->root()) break;
        ++screen_number;
    }
    const auto selection = x11_intern_atom(c, "_NET_WM_CM_S" + std::to_string(screen_number), false);
    if (!selection) return fail(x11_connection_error_text(c));
    auto helper = create_x11_helper_window(**connection);
    if (!helper) return fail(helper.error());
    // The changes are asked for before the thread's first answer, so none falls between.
    const auto cookie = xcb_xfixes_select_selection_input_checked(
        c, *helper, *selection,
        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    if (auto checked = x11_request_result(c, cookie); !checked) return fail(checked.error());

    X11Listener listener;
    listener.connection = *connection;
    listener.helper_window = *helper;
    listener.thread = start_named_thread(
        "compositor", [connection = *connection, helper = *helper, first = extension->first_event, atom = *selection,
                       on_change = std::move(on_change)]() mutable {
            compositor_loop(std::move(connection), helper, first, atom, std::move(on_change));
        });
    if (!listener.thread) return fail("Thread compositor nicht gestartet");
    return listener;
}

}  // namespace kvn
