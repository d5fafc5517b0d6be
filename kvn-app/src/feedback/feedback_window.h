#pragma once

// The feedback window's record in the App and the steps that open, close and release it.
// The window itself comes with the feedback page; until then opening it is logged as not
// available, and the record works with anything behind the FeedbackWindow interface.

#include <cstdint>
#include <memory>

namespace kvn {

struct App;

// What the record needs of the feedback window.
class FeedbackWindow {
public:
    virtual ~FeedbackWindow() = default;
    virtual bool visible() const = 0;
    virtual void hide() = 0;
    // Ends what the window still has under way (a message being sent, a check).
    virtual void stop_pending_work() = 0;
    virtual void destroy() = 0;
};

struct FeedbackWindowRecord {
    std::unique_ptr<FeedbackWindow> window;
    // The window stays made after it was hidden.
    bool keep = false;
    // A handler works with the window now; closing and releasing wait for it.
    bool borrowed = false;
};

// Marks the App's feedback window as in use for as long as it lives.
class FeedbackWindowBorrow {
public:
    explicit FeedbackWindowBorrow(App& app);
    ~FeedbackWindowBorrow();
    FeedbackWindowBorrow(const FeedbackWindowBorrow&) = delete;
    FeedbackWindowBorrow& operator=(const FeedbackWindowBorrow&) = delete;

    // None when the App has no feedback window.
    FeedbackWindow* window() const { return record_ ? record_->window.get() : nullptr; }

private:
    std::shared_ptr<FeedbackWindowRecord> record_;
};

// Opens the feedback window or brings it to the front; false when it cannot be opened here.
bool open_feedback_window(App& app);

// The menu window's feedback button.
void on_feedback(App& app);
void on_feedback();

// A close of the feedback window, attempt `attempt` (0 first): while a handler still uses the
// window the close is tried again in the next event-loop pass, a bounded number of times;
// otherwise the window's pending work ends, it hides and is released.
void on_feedback_window_close(App& app, std::uint32_t attempt);
// The posted retry: the close again with attempt + 1, while the record exists.
void retry_feedback_close(App& app, std::uint32_t attempt);
// After a send or hide: a hidden window that is not to be kept goes, with its record; a
// shown or borrowed one stays.
void release_feedback_window(App& app);
// The same, posted to the event loop as the send and hide handlers do.
void post_release_feedback_window();

// How often a close waits for a borrowed window before it gives up (logged).
inline constexpr std::uint32_t feedback_close_attempts = 100;

// Whether the feedback window is made and visible.
bool feedback_window_visible(const App& app);

}  // namespace kvn
