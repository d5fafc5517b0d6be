#pragma once

// The menu window's dimmed look and its opacity fades. Opacity is an X11 window property;
// elsewhere (Wayland, test mode, no window yet) it is left alone.

#include <QObject>

#include <cstdint>

#include "menu_fade/fade_state.h"

namespace kvn {

class Levels;

class Fade final : public QObject {
    Q_OBJECT

public:
    explicit Fade(Levels& menu);
    ~Fade() override;
    Fade(const Fade&) = delete;
    Fade& operator=(const Fade&) = delete;

    // Writes the inactive look into the window's `levels_faded` and tells the parts that draw
    // it with the levels.
    void show_inactive_look(bool inactive);

    // Fades the window from the last opacity to `target` in 16 ms steps, then does what `after`
    // says (at once when there is nothing to fade). False when the window refused the first
    // opacity.
    bool start_opacity_fade(std::uint32_t window, double target, AfterFade after);

    // After a transparent show: fades in, or makes the window opaque at once when fading is not
    // wanted; then drops the pending focus request.
    void finish_show_fade();

    // Stops a running fade and forgets a fade-in waiting for the first frame.
    void stop();
    bool running() const;
    // A transparent show waits for its first frame to fade in.
    void wait_for_first_frame() { state_.fade_restart_pending = true; }
    bool waits_for_first_frame() const { return state_.fade_restart_pending; }

    // The opacity last set on the window.
    double opacity() const { return state_.opacity; }
    // Sets the window's opacity at once; false when it refused.
    bool set_opacity(std::uint32_t window, double opacity);

    void drop_pending_focus() { state_.pending_focus.reset(); }

Q_SIGNALS:
    // The levels took their inactive look (true) or their active one; the app menu and the
    // preview draw theirs with them.
    void inactive_look_shown(bool inactive);
    // A closing menu's window faded out: it is to be hidden now.
    void faded_out();

private:
    void step();
    void finished(AfterFade after);

    Levels& menu_;
    FadeState state_;
};

}  // namespace kvn
