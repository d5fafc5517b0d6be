#pragma once

// A still picture of the screen over a window while the window manager moves and resizes it.
// Without a compositor every step the window manager takes shows at once: a reparenting one
// moves its frame first, carrying the window's old picture along, and gives the window its
// new size only then.

#include <QAbstractNativeEventFilter>
#include <QTimer>

#include <cstdint>
#include <optional>

#include "x11/pointer_button.h"
#include "x11/x11_window_look.h"

namespace kvn {

class X11ScreenHold final : public QAbstractNativeEventFilter {
public:
    X11ScreenHold();
    ~X11ScreenHold() override;
    X11ScreenHold(const X11ScreenHold&) = delete;
    X11ScreenHold& operator=(const X11ScreenHold&) = delete;

    // Covers where `window` is and where it goes (`to`, on the root) with the screen's picture
    // of now, on the toolkit's connection `link`, until the server reports the window there
    // with that size, it is unmapped or half a second has passed. Pointer input passes through.
    // `colour` is the window's background (0xRRGGBB, none for none). False when nothing is
    // held (no SHAPE extension, the window not found); a hold before ends first.
    bool hold(const X11Link& link, std::uint32_t window, const X11ShapeRect& to, std::optional<std::uint32_t> colour);
    // Takes the picture away. The window shows what the screen held until it draws again: the
    // server does not fill it with its background colour meanwhile. Nothing when none is held.
    void release();
    bool holding() const { return cover_ != 0; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    void end(bool window_there);

    X11Link link_{};
    std::uint32_t window_ = 0;
    std::uint32_t cover_ = 0;
    X11ShapeRect to_{};
    std::optional<std::uint32_t> colour_;
    QTimer deadline_;
};

}  // namespace kvn
