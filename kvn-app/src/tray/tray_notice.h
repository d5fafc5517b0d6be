#pragma once

// The tray notice: told once per run, after the first start, when the program's icon went into
// a tray that the desktop shows.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <memory>
#include <string>

#include "lib/result.h"
#include "window/window_root.h"

namespace kvn {

struct App;
struct Config;

class TrayNoticeWindow : public QObject {
    Q_OBJECT

public:
    ~TrayNoticeWindow() override;
    QQuickWindow* window() const { return window_; }
    const std::shared_ptr<UiGlobals>& globals() const { return root_.globals(); }

private Q_SLOTS:
    void ok_clicked();
    void close_requested();

private:
    TrayNoticeWindow() = default;
    friend Result<std::shared_ptr<TrayNoticeWindow>> build_tray_notice_window();
    WindowRoot root_;
    QPointer<QQuickWindow> window_;
};

// In an engine of its own: the notice keeps its own look.
Result<std::shared_ptr<TrayNoticeWindow>> build_tray_notice_window();

// The hot key the notice names, in its display form; empty without one.
std::string notice_hotkey_text(const Config& config);

// Shows the notice when it is due; from then on it is not due any more, whatever becomes of
// the window.
void open_tray_notice_window(App& app);

// OK, Return or Escape: the notice goes.
void on_tray_notice_ok(App& app);
// The window system closes the notice: it is released and lets the window close.
void on_tray_notice_close_requested(App& app);

}  // namespace kvn
