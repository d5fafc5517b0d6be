#pragma once

// The program's own owner of the X11 CLIPBOARD selection: a connection and helper window of its
// own, and a thread "clipboard" that answers other programs and receives their answers.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"
#include "x11/clipboard_content.h"

namespace kvn {

// CLIPBOARD, KVN_CLIPBOARD, TARGETS, INCR, UTF8_STRING, text/plain;charset=utf-8,
// text/uri-list, x-special/gnome-copied-files, application/x-kde-cutselection; then MULTIPLE
// and ATOM_PAIR, for requests of several targets at once; then text/plain, another program's
// text without a charset; then x-special/mate-copied-files, the list of MATE's file manager.
struct ClipboardAtoms {
    std::uint32_t clipboard = 0;
    std::uint32_t own_property = 0;
    std::uint32_t targets = 0;
    std::uint32_t incr = 0;
    std::uint32_t utf8_string = 0;
    std::uint32_t text_plain_utf8 = 0;
    std::uint32_t uri_list = 0;
    std::uint32_t gnome_copied_files = 0;
    std::uint32_t kde_cut_selection = 0;
    std::uint32_t multiple = 0;
    std::uint32_t atom_pair = 0;
    std::uint32_t text_plain = 0;
    std::uint32_t mate_copied_files = 0;
};

// The content an owner serves, shared between its thread and the callers.
struct ClipboardSlot {
    std::mutex mutex;
    std::optional<ClipboardContent> content;
};

// Data converted from another program's selection.
struct PropertyReply {
    std::string data;
    std::uint32_t type = 0;
    std::uint8_t format = 0;
};

// Answers one SelectionRequest for `served_selection` from `slot`: the data in the request's
// property and a SelectionNotify, or a refusal (property None); a MULTIPLE request gets each
// of its targets, a target refused marked None in its list. Errors are the caller's to log.
Result<void> answer_selection_request(xcb_connection_t* connection, const ClipboardAtoms& atoms,
                                      std::uint32_t served_selection, const xcb_selection_request_event_t& request,
                                      ClipboardSlot& slot);

// Interns the atoms on `connection`, the requests sent before any reply is read.
Result<ClipboardAtoms> intern_clipboard_atoms(xcb_connection_t* connection);

// Starts the service once per process; false when it could not be opened (logged once).
bool clipboard_service_running();

// Makes the paths the clipboard's content; true when the program owns CLIPBOARD afterwards.
bool put_files_on_clipboard(const std::vector<std::string>& paths, bool cut);

// The window owning CLIPBOARD; none without owner or service.
std::optional<std::uint32_t> selection_owner_window();

// After a cut of `pasted` whose files all moved: empties the program's own content when
// `owner_window` is its helper window, and gives CLIPBOARD up while `owner_window` still owns
// it, so the same files are not moved twice. Whatever was copied or cut since the paste read
// the clipboard stays, the program's own or another owner's (read again to tell). Errors are
// ignored. Waits on the owner: never call it on the UI thread.
void release_clipboard_after_cut(std::uint32_t owner_window, const std::vector<std::filesystem::path>& pasted);

// Asks the owner of CLIPBOARD for `target` and waits up to half a second for the data, and
// for each piece of data sent in INCR pieces, five seconds in all.
std::optional<PropertyReply> convert_clipboard_target(std::uint32_t target);

// Asks the source of the drag and drop under way for its data of type `target` (a MIME type)
// and waits up to half a second for it; none when it offers no such data or sends it in pieces.
std::optional<PropertyReply> convert_drop_target(std::string_view target);

// As the program ends: hands what it still offers on CLIPBOARD to the desktop's clipboard
// manager, so that other programs can paste it afterwards, and waits for the manager's word
// until `deadline` at most. Nothing to do without a manager, or when another program owns
// CLIPBOARD or the program never used it.
void hand_clipboard_to_manager(std::chrono::steady_clock::time_point deadline);

// What the clipboard offers: its files, from the program's own content or from another owner,
// else its text. Waits on the X server and the owner: never call it on the UI thread.
ClipboardRead read_clipboard();
// The files alone.
std::optional<ClipboardFiles> read_clipboard_files();

// The atoms of the running service; none without it.
std::optional<ClipboardAtoms> clipboard_service_atoms();

}  // namespace kvn
