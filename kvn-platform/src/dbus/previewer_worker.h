#pragma once

#include <QDBusConnection>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "lib/channel.h"

namespace kvn {

// An arrow key pressed inside the desktop previewer's window.
enum class PreviewerArrow : std::uint8_t { Up = 0, Down = 1, Left = 2, Right = 3 };

// What the previewer last said about its window.
enum class PreviewerVisibility : std::uint8_t { Unreported = 0, Shown = 1, Hidden = 2 };

using PreviewerArrowHook = std::function<void(PreviewerArrow)>;
// Told on the worker's thread of a show the previewer did not take, by its sequence number.
using PreviewerRefusalHook = std::function<void(std::uint64_t seq)>;

// What the menu, the preview logic, the command worker and the signal listeners share about
// the desktop previewer. The counters are single words read and written with relaxed atomics;
// nothing else ties them together.
class PreviewerShared {
public:
    // Sequence number of the latest show handed to the previewer; only the UI thread writes it.
    std::atomic<std::uint64_t> previewer_shown_seq{0};
    // Sequence number of the latest preview known to be no longer shown.
    std::atomic<std::uint64_t> previewer_closed_seq{0};
    // Written only by the visibility listener, read only by the command worker.
    std::atomic<PreviewerVisibility> previewer_visibility{PreviewerVisibility::Unreported};

    // A file of ours is shown in the desktop previewer.
    bool desktop_preview_active() const;

    // Keeps the first hook for good and drops later ones; returns whether `hook` was kept.
    bool set_previewer_arrow_hook(PreviewerArrowHook hook);

    // Calls the hook on this thread while a preview is active; otherwise the arrow is dropped.
    void forward_arrow(PreviewerArrow arrow) const;

    // Replaces the hook told of refused shows; an empty one tells nobody.
    void set_refusal_hook(PreviewerRefusalHook hook);
    void show_refused(std::uint64_t seq) const;

private:
    mutable std::mutex refusal_mutex_;
    PreviewerRefusalHook refusal_hook_;
    std::mutex hook_mutex_;
    std::unique_ptr<const PreviewerArrowHook> hook_storage_;
    std::atomic<const PreviewerArrowHook*> previewer_arrow_hook_{nullptr};
};

// Shows `uri` (a show of a new file, or a follow of a new selection without a parent).
struct PreviewerShow {
    std::string uri;
    // "x11:<hex id>" or empty text; absent in a follow, which keeps the last one.
    std::optional<std::string> parent_handle;
    // Take the menu window's always-on-top state away while the preview is shown.
    bool lower_menu = false;
    std::uint32_t menu_window = 0;
    std::uint64_t seq = 0;
};

struct PreviewerClose {};

using PreviewerCommand = std::variant<PreviewerShow, PreviewerClose>;

struct PreviewerWorkerOptions {
    // A preview the previewer reports hidden for longer than this was closed by the user.
    std::chrono::milliseconds hidden_grace{2000};
    // How often a shown preview is checked for that.
    std::chrono::milliseconds shown_poll{250};
    // Reply limit of the previewer's calls; -1 leaves it to the D-Bus library.
    int call_timeout_ms = -1;
    // Sets or removes the always-on-top state of an X11 window; with `above` false it answers
    // whether the state was there and has been removed. Empty: the menu is never lowered.
    std::function<bool(std::uint32_t window, bool above)> set_window_above;
};

// Body of the thread "sushi": turns the commands into the previewer's D-Bus calls, one after
// the other, and notices when the user closed a shown preview. Returns once every sender of
// `commands` is gone. Blocks only its own thread, never the caller of a send.
void previewer_worker(Receiver<PreviewerCommand> commands, QDBusConnection bus,
                      std::shared_ptr<PreviewerShared> shared, PreviewerWorkerOptions options);

// The X11 window id inside a parent handle "x11:<hex>" for the first-version call; 0 for any
// other form and for a number outside the signed 32-bit range.
std::int32_t x11_window_id_from_handle(std::string_view handle);

}  // namespace kvn
