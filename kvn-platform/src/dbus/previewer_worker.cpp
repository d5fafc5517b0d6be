/*
 * Turns queued commands into blocking D-Bus calls to the previewer, one after the other, and keeps
 * the counters by which other threads see whether a preview is up. The worker's loop hands each
 * command to a show or close handler; while a preview is up it also wakes by timeout to notice a
 * window that went away. A refused show or a noticed hide ends the preview by storing its sequence
 * number as the closed one. The hooks carry arrows and refusals back to whoever registered.
 */
#include "dbus/previewer_worker.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <limits>

#include "dbus/previewer_names.h"
#include "log/log.h"

namespace kvn {

using std::chrono::steady_clock;

// Zero stands for no show yet. With shown 3 and closed 2 the preview is active, with closed 3 it
// is not; a following show 4 makes it active again without touching the closed number.
bool PreviewerShared::desktop_preview_active() const {
    std::uint64_t shown = previewer_shown_seq.load(std::memory_order_relaxed);
    return shown != 0 && previewer_closed_seq.load(std::memory_order_relaxed) != shown;
}

bool PreviewerShared::set_previewer_arrow_hook(PreviewerArrowHook hook) {
    std::lock_guard lock(hook_mutex_);
    // An empty hook is turned away without using up the slot, so a real one can still be set
    // later.
    if (hook_storage_ || !hook) return false;
    hook_storage_ = std::make_unique<const PreviewerArrowHook>(std::move(hook));
    // The release store pairs with the acquire load in forward_arrow, so a reader that sees the
    // pointer also sees the finished hook. The pointer stays valid without a lock there because
    // the storage is not replaced afterwards.
    previewer_arrow_hook_.store(hook_storage_.get(), std::memory_order_release);
    return true;
}

void PreviewerShared::forward_arrow(PreviewerArrow arrow) const {
    const PreviewerArrowHook* hook = previewer_arrow_hook_.load(std::memory_order_acquire);
    if (hook && desktop_preview_active()) (*hook)(arrow);
}

void PreviewerShared::set_refusal_hook(PreviewerRefusalHook hook) {
    std::lock_guard lock(refusal_mutex_);
    refusal_hook_ = std::move(hook);
}

// The hook runs with the mutex held, so set_refusal_hook cannot return while the old hook is still
// running. For the same reason a hook must not call either method itself.
void PreviewerShared::show_refused(std::uint64_t seq) const {
    std::lock_guard lock(refusal_mutex_);
    if (refusal_hook_) refusal_hook_(seq);
}

// Reads the digits as hexadecimal with an optional sign: "x11:1a" gives 1 * 16 + 10 = 26. A sign
// without digits or any foreign character gives 0.
std::int32_t x11_window_id_from_handle(std::string_view handle) {
    constexpr std::string_view prefix = "x11:";
    if (!handle.starts_with(prefix)) return 0;
    std::string_view digits = handle.substr(prefix.size());
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return 0;
    // One above the largest result, because the magnitude is checked before the sign is applied:
    // "-80000000" is still in range, while "80000000" is refused after the loop.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return 0;
        }
        value = value * 16 + digit;
        // Checking after each digit keeps the 64-bit value from overflowing on long input.
        if (value > limit) return 0;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(value);
}

namespace {

struct WorkerState {
    bool legacy_mode = false;
    // Also serves as the flag for a preview being up: run polls only while it is set.
    std::optional<steady_clock::time_point> shown_at;
    std::uint64_t shown_seq = 0;
    std::optional<std::uint32_t> lowered_window;
    std::string parent_handle;
};

class PreviewerCalls {
public:
    PreviewerCalls(QDBusConnection bus, std::shared_ptr<PreviewerShared> shared, PreviewerWorkerOptions options)
        : bus_(std::move(bus)), shared_(std::move(shared)), options_(std::move(options)) {}

    void run(Receiver<PreviewerCommand>& commands) {
        for (;;) {
            // With nothing shown there is nothing to poll, so the thread sleeps until a command
            // comes or the last sender goes.
            RecvResult<PreviewerCommand> next =
                state_.shown_at ? commands.recv_timeout(options_.shown_poll) : commands.recv();
            if (next.status == RecvStatus::disconnected) return;
            if (next.status == RecvStatus::timeout) {
                check_still_shown();
                continue;
            }
            if (auto* show = std::get_if<PreviewerShow>(&*next.value)) {
                handle_show(*show);
            } else {
                handle_close();
            }
        }
    }

private:
    QDBusMessage call(const QString& interface, const QString& member, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(previewer_service, previewer_path, interface, member);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, options_.call_timeout_ms);
    }

    QDBusMessage show_file_v1(const std::string& uri) {
        return call(previewer_v1_interface, QStringLiteral("ShowFile"),
                    {QString::fromStdString(uri), x11_window_id_from_handle(state_.parent_handle), false});
    }

    QDBusMessage show_file(const std::string& uri) {
        if (state_.legacy_mode) return show_file_v1(uri);
        QDBusMessage reply = call(previewer_v2_interface, QStringLiteral("ShowFile"),
                                  {QString::fromStdString(uri), QString::fromStdString(state_.parent_handle), false});
        // Just these two errors mean that the newer interface is lacking. The switch then lasts
        // for the worker's life, so later calls skip the failed attempt; other errors go back to
        // handle_show as a refusal.
        if (reply.type() == QDBusMessage::ErrorMessage &&
            (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
             reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface"))) {
            state_.legacy_mode = true;
            return show_file_v1(uri);
        }
        return reply;
    }

    void handle_show(const PreviewerShow& show) {
        std::uint64_t seq = show.seq;
        if (show.parent_handle) state_.parent_handle = *show.parent_handle;
        // The window lowered first is the one restored later, whatever later requests name.
        if (show.lower_menu && !state_.lowered_window && options_.set_window_above &&
            options_.set_window_above(show.menu_window, false)) {
            state_.lowered_window = show.menu_window;
        }
        QDBusMessage reply = show_file(show.uri);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            // A follow restarts the grace time too, since each accepted show sets this anew.
            state_.shown_at = steady_clock::now();
            state_.shown_seq = seq;
            return;
        }
        QDBusError error(reply);
        std::string text = error.name().toStdString();
        if (!error.message().isEmpty()) text += ": " + error.message().toStdString();
        log_line("Vorschau über GNOME Sushi: {}", text);
        // Stored before the refusal hook runs, so a hook that asks desktop_preview_active no
        // longer finds this show active.
        shared_->previewer_closed_seq.store(seq, std::memory_order_relaxed);
        restore_menu_window();
        state_.shown_at.reset();
        shared_->show_refused(seq);
    }

    void handle_close() {
        // The sender has already marked the preview closed; the answer does not matter.
        call(state_.legacy_mode ? previewer_v1_interface : previewer_v2_interface, QStringLiteral("Close"), {});
        state_.shown_at.reset();
        restore_menu_window();
    }

    // The first version never reports its window, so there a preview ends only by a close.
    void check_still_shown() {
        if (state_.legacy_mode) return;
        if (shared_->previewer_visibility.load(std::memory_order_relaxed) != PreviewerVisibility::Hidden) return;
        // Time counts from the last accepted show, not from the hiding. With the default 2000 ms,
        // a Hidden seen 1500 ms after the show is passed over, as it may be left from before the
        // window opened.
        if (steady_clock::now() - *state_.shown_at <= options_.hidden_grace) return;
        // The worker's own number is stored, not the latest shown one: if show 5 is already queued
        // while 4 is ended here, 5 still counts as active.
        shared_->previewer_closed_seq.store(state_.shown_seq, std::memory_order_relaxed);
        state_.shown_at.reset();
        restore_menu_window();
    }

    void restore_menu_window() {
        if (!state_.lowered_window) return;
        if (options_.set_window_above) options_.set_window_above(*state_.lowered_window, true);
        // Clearing it makes a second call do nothing and lets the next show lower a window again.
        state_.lowered_window.reset();
    }

    QDBusConnection bus_;
    std::shared_ptr<PreviewerShared> shared_;
    PreviewerWorkerOptions options_;
    WorkerState state_;
};

}  // namespace

void previewer_worker(Receiver<PreviewerCommand> commands, QDBusConnection bus,
                      std::shared_ptr<PreviewerShared> shared, PreviewerWorkerOptions options) {
    PreviewerCalls calls(std::move(bus), std::move(shared), std::move(options));
    calls.run(commands);
}

}  // namespace kvn
