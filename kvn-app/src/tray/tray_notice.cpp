/*
 * Builds the notice window and runs it for the tray. Tray::open_notice starts the build, connects
 * the view's signals and fills in the hot key, all before the window exists; the build's callback
 * later shows the window or drops the notice. Release takes two steps: notice_ is emptied at once,
 * the object itself goes in a later turn of the event loop.
 */
#include "tray/tray_notice.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include "globals/appearance.h"
#include "globals/window_globals.h"
#include "key_input/hotkey_notice.h"
#include "key_input/hotkey_state.h"
#include "base/session_kind.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "run/run_state.h"
#include "texts/ui_context.h"
#include "tray/tray.h"
#include "tray/tray_item.h"
#include "tray/tray_rules.h"

namespace kvn {

void TrayNoticeView::set_hotkey_text(const QString& text) {
    if (hotkey_text_ == text) return;
    hotkey_text_ = text;
    Q_EMIT hotkey_text_changed();
}

TrayNoticeWindow::~TrayNoticeWindow() {
    // The window goes before the view it shows.
    root_ = WindowRoot();
}

std::shared_ptr<TrayNoticeWindow> start_tray_notice_window(std::function<void(Result<QQuickWindow*>)> made) {
    // The constructor is private and only this function is a friend, so std::make_shared could not
    // call it.
    auto notice = std::shared_ptr<TrayNoticeWindow>(new TrayNoticeWindow);
    notice->view_ = std::make_unique<TrayNoticeView>();
    // The unique_ptr owns the view; without this the QML engine might claim it and delete it a
    // second time.
    QQmlEngine::setObjectOwnership(notice->view_.get(), QQmlEngine::CppOwnership);
    // A plain pointer, since a shared one held by the notice's own build would keep the notice
    // alive in a cycle.
    TrayNoticeWindow* self = notice.get();
    notice->build_ = build_dialog_root("TrayNotice.qml", "view", notice->view_.get(), nullptr,
                                       [self, made = std::move(made)](Result<WindowRoot> root) {
                                           const TimedStep step = open_timed_step();
                                           retire_build(self->build_);
                                           if (!root) {
                                               made(fail(root.error()));
                                               return;
                                           }
                                           // root_ has to be filled first: window_ is only a
                                           // guarded pointer to the object taken from it.
                                           self->root_ = std::move(*root);
                                           self->window_ = qobject_cast<QQuickWindow*>(self->root_.root());
                                           self->window_->setIcon(QIcon(QPixmap::fromImage(builtin_tray_picture())));
                                           made(self->window_.data());
                                       });
    return notice;
}

std::string notice_hotkey_text(const Config& config, const HotkeyState* hotkeys) {
    const bool modifiers_only = parse_modifier_combo(config.hotkey).has_value();
    const std::string hotkey = tray_notice_hotkey(config.hotkey, wayland_session(), modifiers_only);
    // The refusal is looked up for the hot key that will be named, which under Wayland can differ
    // from the configured one.
    if (hotkey.empty() || (hotkeys && hotkeys->refused(hotkey))) return {};
    return hotkey_display_text(hotkey, hotkey_display_names());
}

// Takes the notice out of the tray; the window goes once the current event is handled.
void Tray::release_notice(bool hide) {
    // Emptied before anything else, so a second call, even one set off by hiding the window, finds
    // nothing to release.
    const std::shared_ptr<TrayNoticeWindow> notice = std::exchange(notice_, nullptr);
    if (!notice) return;
    if (hide && notice->window()) notice->window()->hide();
    // Not while the window's own signal is still running.
    QTimer::singleShot(0, QCoreApplication::instance(), [notice] {});
}

void Tray::open_notice() {
    if (!std::exchange(notice_due_, false)) return;
    release_notice(true);
    // The callback uses notice_, which is assigned only after this call returns; that holds
    // because the result comes in a later turn.
    notice_ = start_tray_notice_window([this](Result<QQuickWindow*> window) {
        if (!window) {
            log_line("Tray-Hinweis: Fenster nicht verfügbar: {}", window.error());
            release_notice(false);
            return;
        }
        if (run_.raw_config) apply_dialog_appearance(*notice_->globals(), *run_.raw_config);
        (*window)->show();
    });
    TrayNoticeView& view = notice_->view();
    // OK, Return or Escape: the notice goes. The window system's close: it is released and
    // the window closes.
    connect(&view, &TrayNoticeView::ok_clicked, this, [this] {
        auto step = open_timed_step();
        release_notice(true);
    });
    connect(&view, &TrayNoticeView::close_requested, this, [this] {
        auto step = open_timed_step();
        release_notice(false);
    });
    show_notice_hotkey();
    // The view is the connection's context, so the connection ends with this notice and does not
    // pile up over later ones.
    connect(&ui_context(), &UiContext::language_changed, &view, [this] { show_notice_hotkey(); });
}

void Tray::show_notice_hotkey() {
    if (!notice_ || !run_.raw_config) return;
    notice_->view().set_hotkey_text(QString::fromStdString(notice_hotkey_text(*run_.raw_config, hotkeys_)));
}

}  // namespace kvn
