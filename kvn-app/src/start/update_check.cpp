/*
 * Looks for newer versions on a detached thread. start_update_checks puts all a round needs into a
 * plan and moves it into the thread, which therefore never reads the Config again. Each round goes
 * through run_update_check, which tells or installs and ends the loop through `go_on`. News for
 * the user is posted back to the menus, whose pointer is tested there because they may be gone by
 * then.
 */
#include "start/update_check.h"

#include <thread>

#include "file_work/file_action_run.h"
#include "http/service_settings.h"
#include "io/atomic_write.h"
#include "io/whole_file.h"
#include "lib/program_file.h"
#include "lib/thread.h"
#include "log/log.h"
#include "menu_show/menu_show.h"
#include "menus/menus.h"
#include "notices/level_notices.h"
#include "run/post_to.h"
#include "start/update_handover.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

std::optional<std::string> run_update_check(const UpdateCheckPlan& plan, bool& go_on) {
    go_on = true;
    if (plan.mode == AutoUpdate::notify) {
        const auto newer = lookup_newer_version(plan.target, plan.prereleases, plan.install.feeds);
        if (!newer) return std::nullopt;
        const auto told = read_whole_file(plan.notified_file, WholeFileRead{.max_bytes = 256});
        // The file is written with a line break, hence the trimming before the comparison.
        if (told && trim_unicode_space(*told) == *newer) return std::nullopt;
        // The version is still told when the write fails, but a later round will then tell it
        // again.
        if (auto written = write_file_atomic(plan.notified_file, *newer + "\n", false); !written) {
            log_line("{} nicht geschrieben: {}", plan.notified_file.string(), written.error().message);
        }
        return newer;
    }
    // An error and "nothing installed" both leave `go_on` true, so the next round tries again.
    const UpdateCheckResult result = check_and_install_update(plan.target, plan.prereleases, plan.install);
    if (!result) {
        log_line("Update-Suche fehlgeschlagen: {}", result.error());
    } else if (*result) {
        go_on = false;
    }
    return std::nullopt;
}

void start_update_checks(const Config& config, bool watched, const fs::path& config_folder, Menus& menus) {
    if (config.auto_update == AutoUpdate::off) return;
    const auto program = program_file_path();
    if (!program) return;
    auto target = detect_update_target(*program);
    if (!target) return;
    const QPointer<Menus> owner(&menus);
    // Pre-releases only while updates install by themselves, as the settings page shows and
    // its button installs: a "notify" check must not tell of a version that button never takes.
    const bool prereleases = config.auto_update == AutoUpdate::on && config.beta_updates;
    UpdateCheckPlan plan{*target, config.auto_update, prereleases,
                         UpdateInstall{update_feeds(services()), config_folder / std::string(update_record_name),
                                       [owner] {
                                           if (owner) restart_for_update_when_due(owner->showing());
                                       }},
                         config_folder / std::string(notified_version_name)};
    // The 180 seconds lie past the 120 of update_watch_period, so the first check does not fall
    // into the watch.
    const auto first_wait = watched ? std::chrono::seconds(180) : std::chrono::seconds(60);
    const QPointer<QObject> notices(&menus);
    start_detached_thread("update-check", [plan = std::move(plan), first_wait, owner, notices] {
        std::this_thread::sleep_for(first_wait);
        for (bool go_on = true; go_on;) {
            if (auto tell = run_update_check(plan, go_on)) {
                post_to(notices, [owner, version = *tell] {
                    if (owner) owner->notices().queue_version_available_notice(version);
                });
            }
            // After an installation there is no wait: the loop condition ends the thread at once.
            if (go_on) std::this_thread::sleep_for(std::chrono::hours(1));
        }
    });
}

}  // namespace kvn
