#include "tray_notice.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QQuickWindow>
#include <QTimer>

#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "globals/appearance.h"
#include "globals/window_globals.h"
#include "hotkeys/hotkey_notice.h"
#include "linux/session_kind.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "texts/ui_context.h"
#include "tray/tray_item.h"
#include "tray/tray_rules.h"

namespace kvn {

namespace {

// Takes the notice out of the App; the window goes once the current event is handled.
void release_tray_notice(App& app, bool hide) {
    const std::shared_ptr<TrayNoticeWindow> notice = std::exchange(app.tray_notice, nullptr);
    if (!notice) return;
    if (hide && notice->window()) notice->window()->hide();
    // Not while the window's own signal is still running.
    QTimer::singleShot(0, QCoreApplication::instance(), [notice] {});
}

}  // namespace

TrayNoticeWindow::~TrayNoticeWindow() = default;

void TrayNoticeWindow::ok_clicked() {
    with_app(on_tray_notice_ok);
}

void TrayNoticeWindow::close_requested() {
    with_app(on_tray_notice_close_requested);
}

Result<std::shared_ptr<TrayNoticeWindow>> build_tray_notice_window() {
    auto notice = std::shared_ptr<TrayNoticeWindow>(new TrayNoticeWindow);
    auto root =
        create_window_root(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Korvelin/TrayNotice.qml")), ui_context());
    if (!root) return fail(root.error());
    notice->root_ = std::move(*root);
    notice->window_ = qobject_cast<QQuickWindow*>(notice->root_.root());
    if (!notice->window_) return fail("kein Fenster");
    notice->window_->setIcon(QIcon(QPixmap::fromImage(builtin_tray_picture())));
    QObject::connect(notice->window_, SIGNAL(ok_clicked()), notice.get(), SLOT(ok_clicked()));
    QObject::connect(notice->window_, SIGNAL(close_requested()), notice.get(), SLOT(close_requested()));
    return notice;
}

std::string notice_hotkey_text(const Config& config) {
    const bool modifiers_only = parse_modifier_combo(config.hotkey).has_value();
    const std::string hotkey = tray_notice_hotkey(config.hotkey, wayland_session(), modifiers_only);
    return hotkey.empty() ? hotkey : hotkey_display_text(hotkey, hotkey_display_names());
}

void open_tray_notice_window(App& app) {
    if (!std::exchange(app.tray_host_at_first_start, false)) return;
    auto notice = build_tray_notice_window();
    if (!notice) {
        log_line("Tray-Hinweis: Fenster nicht verfügbar: {}", notice.error());
        return;
    }
    QQuickWindow& window = *(*notice)->window();
    if (app.run.raw_config) {
        apply_appearance(*(*notice)->globals(), *app.run.raw_config, std::nullopt, false);
        window.setProperty("notice_hotkey_text", QString::fromStdString(notice_hotkey_text(*app.run.raw_config)));
    }
    window.show();
    release_tray_notice(app, true);
    app.tray_notice = std::move(*notice);
}

void on_tray_notice_ok(App& app) {
    auto step = open_timed_step();
    release_tray_notice(app, true);
}

void on_tray_notice_close_requested(App& app) {
    auto step = open_timed_step();
    release_tray_notice(app, false);
}

}  // namespace kvn
