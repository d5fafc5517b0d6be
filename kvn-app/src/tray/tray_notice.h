#pragma once

// The tray notice: told once per run, after the first start, when the program's icon went into
// a tray that the desktop shows.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>
#include <string>

#include "lib/result.h"
#include "window/window_build.h"
#include "window/window_root.h"

namespace kvn {

struct Config;
class HotkeyState;

// What the notice window shows and where its buttons go: the window is given this object at
// its creation; the tray connects to its signals.
class TrayNoticeView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The display form of the configured hot key; empty when none is set.
    Q_PROPERTY(QString hotkey_text READ hotkey_text WRITE set_hotkey_text NOTIFY hotkey_text_changed)

public:
    using QObject::QObject;

    QString hotkey_text() const { return hotkey_text_; }
    void set_hotkey_text(const QString& text);

    // OK, Return or Escape.
    Q_INVOKABLE void confirm() { Q_EMIT ok_clicked(); }
    // The window system asks to close the window; it closes.
    Q_INVOKABLE void request_close() { Q_EMIT close_requested(); }

Q_SIGNALS:
    void ok_clicked();
    void close_requested();
    void hotkey_text_changed();

private:
    QString hotkey_text_;
};

class TrayNoticeWindow {
public:
    ~TrayNoticeWindow();
    // None until made, and none when it could not be made.
    QQuickWindow* window() const { return window_; }
    TrayNoticeView& view() const { return *view_; }
    const std::shared_ptr<UiGlobals>& globals() const { return root_.globals(); }
    // The window is still being made.
    bool building() const { return build_ != nullptr; }

private:
    TrayNoticeWindow() = default;
    friend std::shared_ptr<TrayNoticeWindow> start_tray_notice_window(
        std::function<void(Result<QQuickWindow*>)> made);
    std::unique_ptr<TrayNoticeView> view_;
    WindowRoot root_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<WindowRootBuild> build_;
};

// In an engine of its own (the notice keeps its own look), its window made over several turns
// (see build_dialog_root), so the turn that asks does not wait for the engine's loader thread.
// `made` gets the window, or the error, in a later turn.
std::shared_ptr<TrayNoticeWindow> start_tray_notice_window(std::function<void(Result<QQuickWindow*>)> made);

// The hot key the notice names, in its display form; empty without one, and empty when the
// desktop refused it (`hotkeys`, when given), as it opens nothing then.
std::string notice_hotkey_text(const Config& config, const HotkeyState* hotkeys = nullptr);

}  // namespace kvn
