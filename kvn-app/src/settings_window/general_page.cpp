#include "settings_window/general_page.h"

#include <QPointer>
#include <QQuickWindow>

#include <atomic>
#include <mutex>
#include <utility>

#include "desktop/autostart.h"
#include "icons/icon_wait.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "run/post_to.h"
#include "settings/config_pictures.h"
#include "settings_window/settings.h"
#include "settings_window/settings_icons.h"
#include "settings_window/settings_session.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "window/program_picture.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

QString general_text(TextId id) { return tr(ui_context(), id); }

// The state of the autostart entry as last known or asked for; one lock for every change and
// check of the entry. Workers may take the lock in any order: a change older than the newest one
// writes nothing, and only the answer of the last worker through the lock is shown, so quick
// flips end with the entry and the switch as last asked.
bool autostart_shown = false;
std::atomic<std::uint64_t> autostart_newest_change{0};
std::uint64_t autostart_passes = 0;  // under the lock
std::uint64_t autostart_pass_shown = 0;     // UI thread
std::atomic<std::uint64_t> autostart_tickets{0};
std::mutex& autostart_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// The app icon's copies, one at a time; only the newest choice is copied and shown.
std::atomic<std::uint64_t> app_icon_copy_tickets{0};
std::mutex& app_icon_copy_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

enum AutostartWish { autostart_off = 0, autostart_on = 1, autostart_check = 2 };

}  // namespace

GeneralPage::GeneralPage(Settings& settings, const SettingsSetup& setup) : settings_(settings), setup_(setup) {}

SettingsSession* GeneralPage::session() const { return settings_.session(); }

void GeneralPage::refresh() {
    session()->model->set_app_icon_error(0);
    set_autostart(autostart_check);
    apply_app_icon_choice(AppIconFollowUp::none);
}

void GeneralPage::app_icon_chosen(int index) {
    auto step = open_timed_step();
    if (!session() || session()->policy.contains("app_icon")) return;
    SettingsSession& s = *session();
    AppIcon icon = AppIcon::standard;
    if (index == 1) icon = AppIcon::folder;
    else if (index >= 2) icon = AppIcon::custom;
    else if (!s.model->app_icon_not_v1()) icon = AppIcon::v1;
    s.edited.app_icon = icon;
    s.model->set_app_icon_error(0);
    settings_.apply_and_save(true);
    apply_app_icon_choice(icon == AppIcon::custom ? AppIconFollowUp::pick_when_missing : AppIconFollowUp::none);
}

void GeneralPage::pick_app_icon() {
    auto step = open_timed_step();
    if (session()) pick_app_icon_file();
}

void GeneralPage::pick_app_icon_file() {
    settings_.pick_picture(general_text(txt::choose_app_icon_image),
                           [this](const fs::path& folder, const fs::path& chosen) { app_icon_file_picked(folder, chosen); });
}

void GeneralPage::app_icon_file_picked(const fs::path& config_folder, const fs::path& chosen) {
    // Off the UI thread: the source may be huge or on a drive that stopped answering. The
    // picture is taken over even when the window was closed meanwhile.
    const std::uint64_t ticket = ++app_icon_copy_tickets;
    const bool started = start_detached_thread(
        "app-icon-copy", [this, owner = QPointer<QObject>(&settings_), config_folder, chosen, ticket] {
            const std::lock_guard lock(app_icon_copy_lock());
            // A later choice copies over this one anyway; the two would share one temporary file.
            if (ticket != app_icon_copy_tickets) return;
            auto copied = copy_image_into_config_folder(chosen, config_folder, app_icon_base_name);
            if (!copied) log_line("App-Symbol nicht übernommen ({}): {}", chosen.string(), copied.error().message);
            const bool ok = copied.has_value();
            post_to(owner, [this, ok, ticket] { app_icon_file_copied(ok, ticket); });
        });
    if (!started) {
        log_line("App-Symbol nicht übernommen ({}): Thread app-icon-copy nicht gestartet", chosen.string());
        if (session()) session()->model->set_app_icon_error(1);
    }
}

void GeneralPage::app_icon_file_copied(bool copied, std::uint64_t ticket) {
    auto step = open_timed_step();
    if (!session() || ticket != app_icon_copy_tickets) return;
    SettingsSession& s = *session();
    if (!copied) {
        s.model->set_app_icon_error(1);
        return;
    }
    s.model->set_app_icon_error(0);
    if (s.policy.contains("app_icon")) {
        // The pinned choice stays; the picture it shows is the new one, in the tray after the close.
        s.model->set_restart_on_close(true);
    } else {
        s.edited.app_icon = AppIcon::custom;
        s.model->set_app_icon_choice(2);
        settings_.apply_and_save(true);
    }
    apply_app_icon_choice(AppIconFollowUp::report_unreadable);
}

// The picture is looked for and decoded on a worker. A custom choice without a usable picture
// opens the file chooser when it was just chosen, or says the chosen picture could not be read.
void GeneralPage::apply_app_icon_choice(AppIconFollowUp follow_up) {
    SettingsSession& s = *session();
    const Config resolved = resolve_config_paths(clone_config(s.edited), s.config_folder);
    const bool custom = resolved.app_icon == AppIcon::custom;
    const std::uint64_t asked = ++s.app_icon_requests;
    const bool loading = load_app_icon(resolved, s.config_folder, &settings_, [this, custom, follow_up, asked](const QImage& image) {
        // Only the last request counts.
        if (!session() || session()->app_icon_requests != asked) return;
        SettingsWindowModel& m = *session()->model;
        m.set_app_icon_image(image);
        m.set_app_icon_loaded(!image.isNull());
        m.set_window_icon(image.isNull() ? builtin_tray_picture() : image);
        if (!image.isNull() || !custom) return;
        if (follow_up == AppIconFollowUp::pick_when_missing) pick_app_icon_file();
        if (follow_up == AppIconFollowUp::report_unreadable) m.set_app_icon_error(2);
    }, {.tell_none = true});
    if (!loading) {
        // The built-in pictures need no load.
        s.model->set_app_icon_image(custom ? QImage() : builtin_tray_picture());
        s.model->set_app_icon_loaded(!custom);
        s.model->set_window_icon(builtin_tray_picture());
        if (custom && follow_up == AppIconFollowUp::pick_when_missing) pick_app_icon_file();
        if (custom && follow_up == AppIconFollowUp::report_unreadable) s.model->set_app_icon_error(2);
    }
}

void GeneralPage::autostart_toggled() {
    auto step = open_timed_step();
    if (session()) set_autostart(session()->model->autostart_enabled() ? autostart_on : autostart_off);
}

void GeneralPage::set_autostart(int wish) {
    if (session()) session()->model->set_autostart_status({});
    if (wish == autostart_check) {
        if (session()) session()->model->set_autostart_enabled(autostart_shown);
    } else {
        autostart_shown = wish == autostart_on;
    }
    const auto program = setup_.program_file;
    const std::uint64_t ticket = ++autostart_tickets;
    // Not under the lock: a worker may hold it while it writes to the disk.
    if (wish != autostart_check) autostart_newest_change = ticket;
    start_detached_thread("autostart", [this, owner = QPointer<QObject>(&settings_), wish, program, ticket] {
        const std::lock_guard lock(autostart_lock());
        bool failed = false;
        if (wish != autostart_check && ticket == autostart_newest_change) {
            auto file = program();
            Result<void> changed = file ? write_autostart_entry(*file, wish == autostart_on) : fail(file.error());
            if (!changed) log_line("Autostart nicht geändert: {}", changed.error());
            failed = !changed;
        }
        const bool exists = autostart_entry_exists();
        const std::uint64_t pass = ++autostart_passes;
        post_to(owner, [this, exists, failed, pass] { autostart_result(exists, failed, pass); });
    });
}

void GeneralPage::autostart_result(bool exists, bool change_failed, std::uint64_t pass) {
    auto step = open_timed_step();
    if (pass < autostart_pass_shown) return;
    autostart_pass_shown = pass;
    autostart_shown = exists;
    if (!session()) return;
    session()->model->set_autostart_enabled(exists);
    // A failed change says so; the switch alone flipping back would go unnoticed.
    if (change_failed) session()->model->set_autostart_status(general_text(txt::autostart_not_changed));
}

}  // namespace kvn
