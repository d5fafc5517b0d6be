#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "lib/channel.h"
#include "dbus/previewer_worker.h"

namespace kvn {

struct PreviewerLinkOptions {
    // The bus to find the previewer on; empty: the session bus.
    std::string bus_address;
    // Reply limit of each question to the bus daemon during the set-up.
    int setup_timeout_ms = 5000;
    PreviewerWorkerOptions worker;
};

enum class PreviewerLinkState : std::uint8_t {
    not_started,  // nobody has asked for the previewer yet
    connecting,   // the set-up runs in the background
    available,    // commands reach the previewer
    unavailable,  // no bus or no previewer: the built-in preview serves for the rest of the run
};

// The link to the desktop's file previewer: a one-time set-up that finds the service and
// subscribes to its signals, the command worker "sushi", and the listener threads
// "sushi-visible" and "sushi-arrows", each with its own event loop. The set-up runs on
// "sushi", so no caller ever waits for the bus; until it has decided, the previewer counts as
// unavailable and the built-in preview serves.
class PreviewerLink {
public:
    PreviewerLink(std::shared_ptr<PreviewerShared> shared, PreviewerLinkOptions options = {});
    // Ends the worker and the listeners; waits for a call in flight up to its reply limit.
    ~PreviewerLink();
    PreviewerLink(const PreviewerLink&) = delete;
    PreviewerLink& operator=(const PreviewerLink&) = delete;

    // Starts the set-up on the first call; returns at once.
    void listener_once();
    PreviewerLinkState state() const { return state_.load(); }
    // Available and, unless the bus can start it, holding its name on the bus now.
    bool previewer_present() const;

    // Hands `uri` ("file://" and the percent-encoded path) to the previewer, parented to the
    // X11 menu window `menu_window` (0 when there is none). False: the built-in preview must
    // show the file instead.
    bool show_file(std::string uri, std::uint32_t menu_window);
    // Lets an open desktop preview follow a new selection; false when none is open.
    bool follow_selection(std::string uri);
    // Closes an open desktop preview.
    void close();

    PreviewerShared& shared() { return *shared_; }

private:
    void run(Receiver<PreviewerCommand>& commands);
    bool send(PreviewerCommand command);

    std::shared_ptr<PreviewerShared> shared_;
    const PreviewerLinkOptions options_;
    std::atomic<PreviewerLinkState> state_{PreviewerLinkState::not_started};
    std::atomic<bool> startable_{false};  // the bus starts it when asked
    std::atomic<bool> running_{false};    // it holds its name on the bus, as the listener last heard
    std::mutex mutex_;  // serialises the senders and the start of the set-up
    Sender<PreviewerCommand> commands_;
    std::optional<std::thread> worker_;
};

// The process's previewer state and link, which live until the process ends.
PreviewerShared& previewer_shared();
PreviewerLink& previewer_link();

bool desktop_preview_active();
void set_previewer_arrow_hook(PreviewerArrowHook hook);
void previewer_listener_once();

}  // namespace kvn
