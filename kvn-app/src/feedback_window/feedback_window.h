#pragma once

// The feedback window's record and the steps that open, close and release it; the record
// works with anything behind the FeedbackWindow interface (the program's is FeedbackDialog).

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "window/file_chooser.h"

namespace kvn {

class Levels;
class Opening;
class Showing;

// What the record needs of the feedback window.
class FeedbackWindow {
public:
    virtual ~FeedbackWindow() = default;
    virtual bool visible() const = 0;
    virtual void hide() = 0;
    // Ends the steps the window still tries for itself (such as its placement); a message
    // being sent goes on.
    virtual void stop_pending_work() = 0;
    virtual void destroy() = 0;
};

struct FeedbackWindowRecord {
    std::unique_ptr<FeedbackWindow> window;
    // The window stays made after it was hidden (a send runs).
    bool keep = false;
    // A handler works with the window now; closing and releasing wait for it.
    bool borrowed = false;
};

// The owner of the feedback window, held by the menus' controller: steps posted for it are
// dropped once it is gone.
class FeedbackWindows : public QObject {
public:
    explicit FeedbackWindows(FileChooser& chooser) : chooser(chooser) {}

    // The window while it is made; none before it opens and after it is released.
    std::shared_ptr<FeedbackWindowRecord> record;
    // The pictures' chooser.
    FileChooser& chooser;
};

// Marks the feedback window as in use for as long as it lives.
class FeedbackWindowBorrow {
public:
    explicit FeedbackWindowBorrow(FeedbackWindows& windows);
    ~FeedbackWindowBorrow();
    FeedbackWindowBorrow(const FeedbackWindowBorrow&) = delete;
    FeedbackWindowBorrow& operator=(const FeedbackWindowBorrow&) = delete;

    // None when there is no feedback window.
    FeedbackWindow* window() const { return record_ ? record_->window.get() : nullptr; }

private:
    std::shared_ptr<FeedbackWindowRecord> record_;
};

// Opens the feedback window or brings it to the front, the menu closed first; false when the
// window cannot be made (logged). The window's web addresses open through `opening`.
bool open_feedback_window(Levels& menu, Showing& showing, Opening& opening, FeedbackWindows& windows);

// The same as a timed step: the tray's entry, the app menu's command, a second start's request.
void on_feedback(Levels& menu, Showing& showing, Opening& opening, FeedbackWindows& windows);

// Whether the feedback window is shown, or opened while it is being made.
bool feedback_window_visible(const FeedbackWindows& windows);
// Whether a feedback is being sent, also from a window the user closed meanwhile.
bool feedback_send_runs(const FeedbackWindows& windows);

// A close of the feedback window, attempt `attempt` (0 first): while a handler still uses the
// window the close is tried again in the next event-loop pass, a bounded number of times;
// otherwise the window's pending work ends, it hides and is released in the next pass (a close
// asked from inside the window's own events never destroys it under them).
void on_feedback_window_close(FeedbackWindows& windows, std::uint32_t attempt);
// The posted retry: the close again with attempt + 1, while the record exists.
void retry_feedback_close(FeedbackWindows& windows, std::uint32_t attempt);
// After a send or hide: a hidden window that is not to be kept goes, with its record; a
// shown or borrowed one stays.
void release_feedback_window(FeedbackWindows& windows);
// The same, posted to the event loop as the send and hide handlers do.
void post_release_feedback_window(FeedbackWindows& windows);

// How often a close waits for a borrowed window before it gives up (logged).
inline constexpr std::uint32_t feedback_close_attempts = 100;

}  // namespace kvn
