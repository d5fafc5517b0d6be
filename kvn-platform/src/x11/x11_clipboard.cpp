/*
 * Serves the program's copied files to other X11 clients and reads what those offer, on a
 * connection of its own. A detached thread takes the connection's events: it answers requests from
 * the content slot and passes the answers to our own conversions into a channel, where the asking
 * thread waits. The slot's mutex guards the content, the channel's mutex guards its queue and
 * count, and the paste lock keeps conversions apart because they share one property on the helper
 * window. The first use opens the service, which is then kept.
 */
#include "x11/x11_clipboard.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <string_view>

#include "lib/thread.h"
#include "text/utf8.h"
#include "x11/x11_listener.h"
#include "log/log.h"

namespace kvn {

namespace {

// Limits the wait for an owner's first answer, and again the wait for each piece of an INCR
// transfer.
constexpr auto clipboard_answer_wait = std::chrono::milliseconds(500);
// A file manager hands a long list over in pieces; a list beyond this is no list of files,
// and an owner still sending after the whole wait holds the reads up no longer.
constexpr std::size_t clipboard_incr_max_bytes = 64u << 20;
// Limits an INCR transfer as a whole: pieces that keep coming, each within its 500 ms, still end
// after five seconds.
constexpr auto clipboard_incr_wait = std::chrono::seconds(5);

// The fields of a SelectionNotify event, copied out because the clipboard thread frees the event
// after handling it. A property of None means that the owner refused.
struct SelectionNotification {
    std::uint32_t time = 0;
    std::uint32_t requestor = 0;
    std::uint32_t selection = 0;
    std::uint32_t target = 0;
    std::uint32_t property = 0;
};

// The thread's answers to our own conversion requests; closed when the thread ends.
struct NotificationChannel {
    // Guards the queue, the count and the closed flag, which the clipboard thread writes while an
    // asking thread waits on them.
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<SelectionNotification> queue;
    // New values written to our own property since the last look, as an INCR owner sends its pieces.
    std::size_t new_values = 0;
    // Not cleared once set: a wait that begins after the thread ended returns at once when nothing
    // is queued, instead of running to its deadline.
    bool closed = false;

    void property_written() {
        {
            std::lock_guard lock(mutex);
            ++new_values;
        }
        arrived.notify_all();
    }

    void send(const SelectionNotification& notification) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(notification);
        }
        arrived.notify_all();
    }
    void close() {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        arrived.notify_all();
    }
};

// What the clipboard thread and the calling threads share. The thread holds its own shared
// pointers to the connection, the slot and the channel, so none of them depends on the service
// object staying alive.
struct ClipboardService {
    std::shared_ptr<X11Connection> connection;
    std::uint32_t helper_window = 0;
    std::shared_ptr<ClipboardSlot> slot;
    std::shared_ptr<NotificationChannel> channel;
    // Held for a whole conversion, from the request to the last piece, since two at once would
    // write the same property and take each other's answers. It is taken before the channel's
    // mutex and is not recursive: whoever holds it must not start another conversion.
    std::mutex paste_lock;
    ClipboardAtoms atoms;
};

Result<ClipboardAtoms> clipboard_request_atoms(xcb_connection_t* c) {
    // The order must match the values handed to ClipboardAtoms at the end of the function. A name
    // inserted in the middle here, but not there, would shift the meaning of those after it.
    static constexpr const char* names[] = {"CLIPBOARD",        "KVN_CLIPBOARD", "TARGETS",
                                            "INCR",             "UTF8_STRING",   "text/plain;charset=utf-8",
                                            "text/uri-list",    "x-special/gnome-copied-files",
                                            "application/x-kde-cutselection", "MULTIPLE", "ATOM_PAIR",
                                            "text/plain", "x-special/mate-copied-files"};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    // All thirteen requests go out before the first reply is read, so they cost about one round
    // trip instead of thirteen.
    for (std::size_t i = 0; i < std::size(names); ++i) {
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    std::uint32_t values[std::size(names)] = {};
    std::optional<std::string> failure;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (failure) {
            // After the first failure the remaining replies are discarded, as xcb would otherwise
            // keep them for a reader that does not come. The first failure's text is the one
            // returned.
            xcb_discard_reply(c, cookies[i].sequence);
            continue;
        }
        xcb_generic_error_t* error = nullptr;
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], &error);
        if (!reply) {
            // Neither a reply nor an error means that the connection itself broke, so the text is
            // then taken from the connection. free accepts the null error.
            failure = error ? x11_error_text(error->error_code) : x11_connection_error_text(c);
            std::free(error);
            continue;
        }
        values[i] = reply->atom;
        std::free(reply);
    }
    if (failure) return fail(std::move(*failure));
    return ClipboardAtoms{values[0], values[1], values[2], values[3], values[4], values[5],
                          values[6], values[7], values[8], values[9], values[10], values[11], values[12]};
}

void clipboard_thread_loop(std::shared_ptr<X11Connection> connection, std::uint32_t helper, ClipboardAtoms atoms,
                           std::shared_ptr<ClipboardSlot> slot, std::shared_ptr<NotificationChannel> channel) {
    xcb_connection_t* c = connection->get();
    while (true) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        if (!event) {
            log_line("Zwischenablage: Verbindung zum X-Server verloren: {}", x11_connection_error_text(c));
            break;
        }
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> held(event, &std::free);
        if (is_x11_stop_message(*event, helper)) break;
        // Owners send SelectionNotify through SendEvent, which sets the high bit: type 31 arrives
        // as 159 and is 31 again after the mask. Without it our answers would fall to the default
        // case.
        switch (event->response_type & 0x7f) {
            case XCB_SELECTION_NOTIFY: {
                const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(*event);
                // Queued in the order of arrival, after any write to our property that the owner
                // made first. The reader relies on this when it resets the count of writes.
                channel->send({notify.time, notify.requestor, notify.selection, notify.target, notify.property});
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
                // Taking a piece deletes the property and raises this event as well, with the
                // deleted state; counting that would announce a piece that is not there.
                if (notify.window == helper && notify.atom == atoms.own_property &&
                    notify.state == XCB_PROPERTY_NEW_VALUE)
                    channel->property_written();
                break;
            }
            case XCB_SELECTION_REQUEST: {
                const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(*event);
                // A failed answer is logged and the loop goes on, since a requestor that closed
                // its window must not end the service for the others.
                if (auto answered = answer_selection_request(c, atoms, atoms.clipboard, request, *slot); !answered) {
                    log_line("Zwischenablage: Anfrage nicht beantwortet: {}", answered.error());
                }
                break;
            }
            default: break;
        }
    }
    // Wakes a thread still waiting for an answer, which then gives up before its deadline.
    channel->close();
}

ClipboardService* open_clipboard_service() {
    auto connected = x11_connect();
    if (!connected) {
        log_line("Zwischenablage nicht geöffnet: {}", connected.error());
        return nullptr;
    }
    auto connection = std::move(*connected);
    auto helper = create_x11_helper_window(*connection);
    if (!helper) {
        log_line("Zwischenablage nicht geöffnet: {}", helper.error());
        return nullptr;
    }
    auto atoms = clipboard_request_atoms(connection->get());
    if (!atoms) {
        log_line("Zwischenablage nicht geöffnet: {}", atoms.error());
        return nullptr;
    }
    // An owner that sends a long answer in pieces waits for each to be taken.
    const std::uint32_t property_changes = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Selected before the thread starts and before any conversion is asked for, so the first piece
    // of a transfer is already reported.
    if (auto selected = x11_request_result(connection->get(),
                                           xcb_change_window_attributes_checked(connection->get(), *helper,
                                                                                XCB_CW_EVENT_MASK, &property_changes));
        !selected) {
        log_line("Zwischenablage nicht geöffnet: {}", selected.error());
        return nullptr;
    }
    // Held by a unique pointer until the thread runs; a failed start frees the service and the
    // caller gets null.
    auto service = std::make_unique<ClipboardService>();
    service->connection = connection;
    service->helper_window = *helper;
    service->slot = std::make_shared<ClipboardSlot>();
    service->channel = std::make_shared<NotificationChannel>();
    service->atoms = *atoms;
    // The thread lives as long as the process; so does the service it shares.
    if (!start_detached_thread("clipboard", [connection, window = *helper, atoms = *atoms, slot = service->slot,
                                             channel = service->channel] {
            clipboard_thread_loop(connection, window, atoms, slot, channel);
        })) {
        log_line("Zwischenablage nicht geöffnet: {}", "Thread nicht gestartet");
        return nullptr;
    }
    return service.release();
}

// Set by the first use: the end asks whether there was any without opening the service.
std::atomic<bool> clipboard_service_asked{false};

ClipboardService* clipboard_service() {
    // Stored before the service opens, so a failed opening also counts as asked.
    clipboard_service_asked.store(true);
    // The static is initialised once even when several threads arrive together; the others wait. A
    // failure is kept as null and is not tried again, so each caller must test for null.
    static ClipboardService* const service = open_clipboard_service();
    return service;
}

}  // namespace

// Resolves the same atoms on a connection the caller brings, without opening the service.
Result<ClipboardAtoms> intern_clipboard_atoms(xcb_connection_t* connection) {
    return clipboard_request_atoms(connection);
}

namespace {

// One answer ready to be written: its bytes, the property type and the width of an item in bits, 8
// for text and lists, 32 for atoms.
struct ServedTarget {
    std::string data;
    std::uint32_t type = 0;
    std::uint8_t format = 8;
};

// The targets that carry the content, as TARGETS lists them after itself.
std::vector<std::uint32_t> content_targets(const ClipboardAtoms& atoms, bool cut) {
    // The cut mark is offered only for a cut, matching served_clipboard_data, which refuses it for
    // a copy.
    std::vector<std::uint32_t> targets{atoms.gnome_copied_files, atoms.uri_list, atoms.utf8_string, atoms.text_plain_utf8};
    if (cut) targets.push_back(atoms.kde_cut_selection);
    return targets;
}

// What `content` gives for one target; none for a target it refuses.
std::optional<ServedTarget> served_target(const ClipboardAtoms& atoms, const ClipboardContent& content,
                                          std::uint32_t target) {
    std::optional<std::string> built;
    if (target == atoms.targets) {
        // A copy offers TARGETS and four formats, five atoms in 20 bytes; a cut offers six in 24.
        std::vector<std::uint32_t> offered{atoms.targets};
        std::ranges::copy(content_targets(atoms, content.cut), std::back_inserter(offered));
        return ServedTarget{std::string(reinterpret_cast<const char*>(offered.data()), offered.size() * 4),
                            XCB_ATOM_ATOM, 32};
    }
    if (target == atoms.gnome_copied_files) {
        built = served_clipboard_data(ServedFormat::gnome_copied_files, content);
    } else if (target == atoms.uri_list) {
        built = served_clipboard_data(ServedFormat::uri_list, content);
    } else if (target == atoms.kde_cut_selection) {
        built = served_clipboard_data(ServedFormat::kde_cut_selection, content);
    } else if (target == atoms.utf8_string || target == atoms.text_plain_utf8) {
        built = served_clipboard_data(ServedFormat::text, content);
    }
    if (!built) return std::nullopt;
    // The property gets the requested target as its type, so the same text answers as UTF8_STRING
    // or as text/plain, whichever was asked for.
    return ServedTarget{std::move(*built), target, 8};
}

Result<void> put_served_target(xcb_connection_t* c, std::uint32_t window, std::uint32_t property,
                               const ServedTarget& served) {
    // The server counts items, not bytes: the 20 bytes of a target list at format 32 are 5 items,
    // while at format 8 the count equals the size.
    const auto count = static_cast<std::uint32_t>(served.data.size() / (served.format / 8));
    return x11_request_result(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, window, property, served.type,
                                                             served.format, count, served.data.data()));
}

// Larger content is never offered in pieces.
bool fits_one_request(xcb_connection_t* c, const ServedTarget& served) {
    // The limit is given in units of four bytes, and 64 bytes are kept for the request's own
    // header. With a limit of 65535 units, 262140 bytes, data of 262075 bytes still fits and
    // 262076 does not.
    return served.data.size() + 64 < std::uint64_t{xcb_get_maximum_request_length(c)} * 4;
}

Result<void> notify_requestor(xcb_connection_t* c, const xcb_selection_request_event_t& request,
                              std::uint32_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    // Names the property where the data now lies, or None to refuse. The data must therefore be
    // written before this event is sent.
    notify.property = property;
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    // No reply is awaited here, so without the flush the event could stay in the buffer while the
    // requestor waits.
    if (xcb_flush(c) <= 0) return fail(x11_connection_error_text(c));
    return {};
}

// The (target, property) pairs the requestor listed in its property, as ICCCM's MULTIPLE has
// them; none when the list cannot be read.
std::optional<std::vector<std::uint32_t>> multiple_pairs(xcb_connection_t* c, const ClipboardAtoms& atoms,
                                                         const xcb_selection_request_event_t& request) {
    // The length is counted in units of four bytes and set to its maximum, so the list is read
    // whole. It is not deleted, because the answer is written back into the same property.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, request.requestor, request.property, atoms.atom_pair, 0,
                                                0xFFFFFFFFu),
                               nullptr),
        &std::free);
    if (!reply || reply->type != atoms.atom_pair || reply->format != 32) return std::nullopt;
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    // An odd number of atoms leaves a target without a property: 24 bytes are 6 atoms and three
    // pairs, while 20 bytes are refused.
    if (length == 0 || length % 2 != 0) return std::nullopt;
    std::vector<std::uint32_t> pairs(length);
    std::memcpy(pairs.data(), xcb_get_property_value(reply.get()), length * 4);
    return pairs;
}

Result<void> answer_multiple_request(xcb_connection_t* c, const ClipboardAtoms& atoms, std::uint32_t served_selection,
                                     const xcb_selection_request_event_t& request, ClipboardSlot& slot) {
    // MULTIPLE needs a property to hold its list, so unlike a single request it has no fallback
    // when none is named.
    auto pairs = request.property != XCB_ATOM_NONE ? multiple_pairs(c, atoms, request) : std::nullopt;
    std::vector<std::optional<ServedTarget>> served;
    if (pairs) {
        // The answers are all built under one lock, so they come from the same content even if the
        // user copies anew meanwhile. They are written after it is released, because each write
        // waits for the server.
        std::lock_guard lock(slot.mutex);
        if (request.selection != served_selection || !slot.content) pairs.reset();
        for (std::size_t i = 0; pairs && i < pairs->size(); i += 2) {
            const std::uint32_t target = (*pairs)[i];
            // A nested MULTIPLE or a pair without a property gets an empty entry, which keeps
            // entry i in step with the pair at 2i.
            if (target == atoms.multiple || (*pairs)[i + 1] == XCB_ATOM_NONE) served.emplace_back();
            else served.push_back(served_target(atoms, *slot.content, target));
        }
    }
    if (!pairs) return notify_requestor(c, request, XCB_ATOM_NONE);
    for (std::size_t i = 0; i < served.size(); ++i) {
        // A reference into the list, so that a refusal changes what is sent back: entry 1 belongs
        // to the property at index 3.
        std::uint32_t& property = (*pairs)[2 * i + 1];
        if (!served[i] || !fits_one_request(c, *served[i])) {
            property = XCB_ATOM_NONE;
            continue;
        }
        if (auto put = put_served_target(c, request.requestor, property, *served[i]); !put) return put;
    }
    // The refused targets are told by their property set to None in the list.
    const ServedTarget list{std::string(reinterpret_cast<const char*>(pairs->data()), pairs->size() * 4),
                            atoms.atom_pair, 32};
    // Written after the data it describes and before the notification, since the requestor reads
    // it as soon as it is told.
    if (auto put = put_served_target(c, request.requestor, request.property, list); !put) return put;
    return notify_requestor(c, request, request.property);
}

}  // namespace

Result<void> answer_selection_request(xcb_connection_t* c, const ClipboardAtoms& atoms, std::uint32_t served_selection,
                                      const xcb_selection_request_event_t& request, ClipboardSlot& slot) {
    if (request.target == atoms.multiple) return answer_multiple_request(c, atoms, served_selection, request, slot);
    // Old clients name no property; ICCCM then has the owner use the target's atom as the
    // property.
    const std::uint32_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    std::optional<ServedTarget> served;
    {
        // Held just while the bytes are built, not during the writes to the server, so a thread
        // that puts new files on the clipboard does not wait for a requestor.
        std::lock_guard lock(slot.mutex);
        if (request.selection == served_selection && slot.content)
            served = served_target(atoms, *slot.content, request.target);
    }
    // Content too large for one request is refused like an unknown target, so the requestor is
    // still answered.
    if (served && !fits_one_request(c, *served)) served.reset();
    if (served) {
        if (auto changed = put_served_target(c, request.requestor, property, *served); !changed) return changed;
    }
    return notify_requestor(c, request, served ? property : std::uint32_t{XCB_ATOM_NONE});
}

bool clipboard_service_running() {
    // Asking opens the service on the first call, so this may block on the X server once.
    return clipboard_service() != nullptr;
}

std::optional<ClipboardAtoms> clipboard_service_atoms() {
    if (const ClipboardService* service = clipboard_service()) return service->atoms;
    return std::nullopt;
}

bool put_files_on_clipboard(const std::vector<std::string>& paths, bool cut) {
    ClipboardContent content{paths, cut};
    ClipboardService* service = clipboard_service();
    if (!service) return false;
    {
        std::lock_guard lock(service->slot->mutex);
        // The content is in place before ownership is asked for. In the other order, a request
        // that arrives at once would be answered with the former content or refused.
        service->slot->content = std::move(content);
    }
    xcb_connection_t* c = service->connection->get();
    xcb_set_selection_owner(c, service->helper_window, service->atoms.clipboard, XCB_CURRENT_TIME);
    if (xcb_flush(c) <= 0) return false;
    // Setting the owner has no reply, so the server is asked who owns the clipboard now. False
    // also when another client took it in between or no answer came.
    return selection_owner_window() == service->helper_window;
}

std::optional<std::uint32_t> selection_owner_window() {
    ClipboardService* service = clipboard_service();
    if (!service) return std::nullopt;
    xcb_connection_t* c = service->connection->get();
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, service->atoms.clipboard), nullptr);
    // A failed query and a clipboard without an owner look the same to the caller: none.
    if (!reply) return std::nullopt;
    const std::uint32_t owner = reply->owner;
    std::free(reply);
    if (owner == XCB_WINDOW_NONE) return std::nullopt;
    return owner;
}

void release_clipboard_after_cut(std::uint32_t owner_window, const std::vector<std::filesystem::path>& pasted) {
    ClipboardService* service = clipboard_service();
    // Window 0 is the default of a ClipboardFiles whose owner was not recorded; nothing can be
    // matched against it.
    if (!service || owner_window == 0) return;
    if (owner_window == service->helper_window) {
        std::lock_guard lock(service->slot->mutex);
        const std::optional<ClipboardContent>& content = service->slot->content;
        // The user may have copied or cut anew while the paste ran: that content is not used up.
        const bool same = content && content->cut &&
                          std::equal(content->paths.begin(), content->paths.end(), pasted.begin(), pasted.end(),
                                     [](const std::string& held, const std::filesystem::path& path) {
                                         return held == path.native();
                                     });
        // The pasted list must match in number, order and bytes: after a cut of "/a" and "/b",
        // pasting just "/a" leaves the clipboard as it is.
        if (!same) return;
        service->slot->content.reset();
    } else {
        // A file manager offers its next copy from the same window: only the moved cut goes.
        const auto now = read_clipboard_files();
        // Reading again costs several round trips, but the owner's window alone does not tell one
        // cut from the next. Any difference in mark, owner or paths leaves the clipboard alone.
        if (!now || !now->cut || now->owner_window != owner_window || now->paths != pasted) return;
    }
    // Another owner may have taken the clipboard since the read: its content stays.
    if (selection_owner_window() != owner_window) return;
    xcb_connection_t* c = service->connection->get();
    // Setting no owner empties the clipboard for all clients, so the files already moved are not
    // offered for another paste.
    xcb_set_selection_owner(c, XCB_WINDOW_NONE, service->atoms.clipboard, XCB_CURRENT_TIME);
    xcb_flush(c);
}

namespace {

std::optional<std::uint32_t> clipboard_atom_named(xcb_connection_t* c, std::string_view name) {
    // Creates the atom when the server does not know it yet, so none here points to a failed
    // request, not to an unknown name.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
        &std::free);
    if (!reply || reply->atom == XCB_ATOM_NONE) return std::nullopt;
    return reply->atom;
}

// Whether the owner answered the conversion of `target` just asked for with data; false when
// it refused, the deadline passed or the thread ended. Under the paste lock.
bool await_selection_answer(NotificationChannel& channel, std::uint32_t target,
                            std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(channel.mutex);
    while (true) {
        // The deadline is a fixed point in time, so answers skipped below do not lengthen the
        // wait.
        if (!channel.arrived.wait_until(lock, deadline, [&] { return channel.closed || !channel.queue.empty(); })) {
            return false;
        }
        if (channel.queue.empty()) return false;  // closed
        const SelectionNotification notification = channel.queue.front();
        channel.queue.pop_front();
        // Answers to another target, such as one that came after its own wait ran out, are
        // dropped, and the wait goes on.
        if (notification.target != target) continue;
        return notification.property != XCB_ATOM_NONE;
    }
}

// Whether the owner wrote our property again before the deadline; false when the thread ended.
bool await_property_written(NotificationChannel& channel, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(channel.mutex);
    if (!channel.arrived.wait_until(lock, deadline, [&] { return channel.closed || channel.new_values > 0; }))
        return false;
    // Woken without a counted write means that the channel closed. Writes counted before that are
    // still handed out.
    if (channel.new_values == 0) return false;
    // Takes one write and leaves the others, so a piece reported before this wait began is not
    // lost.
    --channel.new_values;
    return true;
}

using PropertyHeld = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

PropertyHeld take_own_property(ClipboardService* service) {
    xcb_connection_t* c = service->connection->get();
    // Reads and deletes in one request. The deletion tells an INCR owner to send its next piece,
    // and reading the whole length matters because the server deletes only a property read to its
    // end.
    return PropertyHeld(xcb_get_property_reply(c,
                                               xcb_get_property(c, 1, service->helper_window,
                                                                service->atoms.own_property,
                                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 0xFFFFFFFFu),
                                               nullptr),
                        &std::free);
}

// The pieces of an INCR answer, each taken (deleted) as the owner writes it, until the empty
// last one; none when the owner stops sending or the answer grows past any list of files.
std::optional<PropertyReply> take_incr_answer(ClipboardService* service) {
    PropertyReply answer;
    const auto end = std::chrono::steady_clock::now() + clipboard_incr_wait;
    while (true) {
        // The earlier limit wins: a wait begun 4.8 seconds into the transfer ends at 5.0, not at
        // 5.3.
        const auto deadline = std::min(end, std::chrono::steady_clock::now() + clipboard_answer_wait);
        if (!await_property_written(*service->channel, deadline)) return std::nullopt;
        const PropertyHeld piece = take_own_property(service);
        if (!piece) return std::nullopt;
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(piece.get()));
        // The empty piece is the owner's end mark. If it comes first, the result is an empty
        // answer, not a failure.
        if (length == 0) return answer;
        // Checked before appending, so the text held does not grow past the limit.
        if (answer.data.size() + length > clipboard_incr_max_bytes) {
            log_line("Zwischenablage: Inhalt zu groß (INCR)");
            return std::nullopt;
        }
        // Type and format come from the pieces, since the announcement itself carried the type
        // INCR; the last filled piece decides.
        answer.type = piece->type;
        answer.format = piece->format;
        answer.data.append(static_cast<const char*>(xcb_get_property_value(piece.get())), length);
    }
}

std::string latin1_to_utf8(std::string_view bytes) {
    // Each Latin-1 byte is the code point of the same number.
    std::string text;
    text.reserve(bytes.size());
    // The cast keeps bytes from 0x80 up from turning negative: 0xE9 becomes U+00E9, written as C3
    // A9.
    for (const char c : bytes) append_utf8(text, static_cast<unsigned char>(c));
    return text;
}

std::optional<PropertyReply> convert_selection_target(ClipboardService* service, std::uint32_t selection,
                                                      std::uint32_t target, bool take_pieces) {
    // Held until the function returns, including the pieces of an INCR answer, because those still
    // arrive in the shared property.
    std::lock_guard paste(service->paste_lock);
    NotificationChannel& channel = *service->channel;
    {
        std::lock_guard lock(channel.mutex);
        // Answers left by an earlier request that ran out of time are dropped before the new
        // request goes out.
        channel.queue.clear();
    }
    xcb_connection_t* c = service->connection->get();
    const ClipboardAtoms& atoms = service->atoms;
    xcb_convert_selection(c, service->helper_window, selection, target, atoms.own_property, XCB_CURRENT_TIME);
    // The request must leave the buffer before the wait, as nothing below sends it until the
    // answer is there.
    if (xcb_flush(c) <= 0) return std::nullopt;
    if (!await_selection_answer(channel, target, std::chrono::steady_clock::now() + clipboard_answer_wait))
        return std::nullopt;
    {
        // The owner wrote the answer before it told us; only writes after our take count.
        std::lock_guard lock(channel.mutex);
        // The announcement itself was counted as a write. Left in place, it would make the first
        // wait for a piece return early, and the missing property would read as the empty end
        // mark. The reset must come before the take, which lets the owner write again.
        channel.new_values = 0;
    }
    const PropertyHeld held = take_own_property(service);
    if (!held) return std::nullopt;
    xcb_get_property_reply_t* reply = held.get();
    // Taking the INCR announcement asks the owner for the first piece.
    if (reply->type == atoms.incr) {
        if (take_pieces) return take_incr_answer(service);
        log_line("Zwischenablage: Inhalt zu groß (INCR)");
        return std::nullopt;
    }
    const auto* value = static_cast<const char*>(xcb_get_property_value(reply));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
    return PropertyReply{std::string(value, length), reply->type, reply->format};
}

}  // namespace

std::optional<PropertyReply> convert_clipboard_target(std::uint32_t target) {
    ClipboardService* service = clipboard_service();
    if (!service) return std::nullopt;
    // Blocks for up to 500 ms for the first answer and up to five seconds more when the owner
    // sends pieces.
    return convert_selection_target(service, service->atoms.clipboard, target, true);
}

std::optional<PropertyReply> convert_drop_target(std::string_view target) {
    ClipboardService* service = clipboard_service();
    if (!service) return std::nullopt;
    xcb_connection_t* c = service->connection->get();
    // Looked up at each drop, because these atoms are not among those the service keeps.
    const auto selection = clipboard_atom_named(c, "XdndSelection");
    const auto wanted = clipboard_atom_named(c, target);
    if (!selection || !wanted) return std::nullopt;
    // Asked while the drop is handled: no wait for pieces there.
    return convert_selection_target(service, *selection, *wanted, false);
}

void hand_clipboard_to_manager(std::chrono::steady_clock::time_point deadline) {
    // Without this test a program that never used the clipboard would open a connection and a
    // thread just to find nothing to hand over.
    if (!clipboard_service_asked.load()) return;
    ClipboardService* service = clipboard_service();
    if (!service) return;
    const ClipboardAtoms& atoms = service->atoms;
    std::vector<std::uint32_t> kept;
    {
        std::lock_guard lock(service->slot->mutex);
        if (!service->slot->content) return;
        // The targets are copied and the lock released before the wait below: the clipboard thread
        // needs the same lock to answer the manager, and holding it would block both until the
        // deadline.
        kept = content_targets(atoms, service->slot->content->cut);
    }
    // If another client owns the clipboard by now, our content is out of date and the manager must
    // not be asked to save it.
    if (selection_owner_window() != service->helper_window) return;
    xcb_connection_t* c = service->connection->get();
    const auto manager = clipboard_atom_named(c, "CLIPBOARD_MANAGER");
    const auto save = clipboard_atom_named(c, "SAVE_TARGETS");
    if (!manager || !save) return;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, *manager), nullptr), &std::free);
    // Without a running manager no one would answer, and the wait would last to the deadline.
    if (!owner || owner->owner == XCB_WINDOW_NONE) return;
    // The manager reads the targets to keep from our property, then asks the clipboard thread
    // for each while this thread waits for its word.
    std::lock_guard paste(service->paste_lock);
    {
        std::lock_guard lock(service->channel->mutex);
        service->channel->queue.clear();
    }
    // Written before the conversion request on the same connection, so the server has the list
    // when the manager looks. The count is in atoms, as the format is 32.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, service->helper_window, atoms.own_property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(kept.size()), kept.data());
    xcb_convert_selection(c, service->helper_window, *manager, *save, atoms.own_property, XCB_CURRENT_TIME);
    if (xcb_flush(c) <= 0) return;
    // Ends on the manager's answer, its refusal, the deadline or the end of the clipboard thread;
    // the outcome is not used.
    await_selection_answer(*service->channel, *save, deadline);
}

ClipboardRead read_clipboard() {
    ClipboardRead read;
    ClipboardService* service = clipboard_service();
    if (!service) return read;
    // Read before the content, so that a later change of owner can be noticed by comparing with
    // it.
    const auto owner = selection_owner_window();
    if (!owner) return read;
    // Our own files come straight from the slot, with their exact path bytes and cut mark, and
    // without a conversion that our own thread would have to answer.
    if (*owner == service->helper_window) {
        std::lock_guard lock(service->slot->mutex);
        if (!service->slot->content) return read;
        ClipboardFiles files;
        for (const auto& path : service->slot->content->paths) files.paths.emplace_back(path);
        files.cut = service->slot->content->cut;
        files.owner_window = *owner;
        read.files = std::move(files);
        return read;
    }
    const ClipboardAtoms& atoms = service->atoms;
    const auto targets = convert_clipboard_target(atoms.targets);
    // Atoms are 32-bit items; a list in another format cannot be read as atoms, and nothing is
    // returned.
    if (!targets || targets->format != 32) return read;
    const auto offered = atoms_from_bytes(targets->data);
    std::optional<ClipboardFiles> files;
    // Checked before the URI list, because this format carries the cut mark itself and needs one
    // conversion fewer.
    if (atom_list_contains(offered, atoms.gnome_copied_files)) {
        if (const auto list = convert_clipboard_target(atoms.gnome_copied_files)) files = decode_copied_files_list(list->data);
    } else if (atom_list_contains(offered, atoms.mate_copied_files)) {
        // The same list under MATE's name; its text/uri-list would take a cut for a copy.
        if (const auto list = convert_clipboard_target(atoms.mate_copied_files)) files = decode_copied_files_list(list->data);
    } else if (atom_list_contains(offered, atoms.uri_list)) {
        const auto list = convert_clipboard_target(atoms.uri_list);
        auto content = list ? parse_clipboard_content("text/uri-list", list->data) : std::nullopt;
        if (content && !content->paths.empty()) {
            // Starts as a copy with no owner; the mark and the owner are filled in below.
            files = ClipboardFiles{std::move(content->paths), false, 0};
            if (atom_list_contains(offered, atoms.kde_cut_selection)) {
                const auto mark = convert_clipboard_target(atoms.kde_cut_selection);
                // A missing, empty or different mark leaves the files a copy, so a failed read
                // does not move them.
                files->cut = mark && !mark->data.empty() && mark->data.front() == '1';
            }
        }
    }
    if (files) {
        // The owner from before the read: if the clipboard changed hands meanwhile,
        // release_clipboard_after_cut finds another owner and leaves it alone.
        files->owner_window = *owner;
        read.files = std::move(files);
        return read;
    }
    // As a text field of the toolkit pastes: UTF-8 first, then plain text, then Latin-1.
    for (const std::uint32_t text_target :
         {atoms.utf8_string, atoms.text_plain_utf8, atoms.text_plain, std::uint32_t{XCB_ATOM_STRING}}) {
        if (!atom_list_contains(offered, text_target)) continue;
        // A target that was offered but failed, or came in another format, is passed over and the
        // next one tried. An empty text counts as an answer and ends the search.
        if (auto text = convert_clipboard_target(text_target); text && text->format == 8) {
            // STRING is Latin-1 by the X11 convention and is converted; the bytes of the other
            // targets are taken as they come.
            read.text = text_target == XCB_ATOM_STRING ? latin1_to_utf8(text->data) : std::move(text->data);
            break;
        }
    }
    return read;
}

std::optional<ClipboardFiles> read_clipboard_files() {
    // Reads the text as well when no files are found, so it can take as long as a full read.
    return read_clipboard().files;
}

}  // namespace kvn
