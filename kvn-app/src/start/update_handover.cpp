/*
 * Settles at the start what an update left behind. hand_over_update works in a fixed order: the
 * status from the switches, the recorded leftovers, then the previous version and whether the
 * what-is-new notice is due. Its result is kept for end_update_watch, which removes at the end
 * what a watched start had to leave. The file with the last told version, beside the record, keeps
 * a later start from announcing the same version again.
 */
#include "start/update_handover.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "io/atomic_write.h"
#include "io/whole_file.h"
#include "lib/install.h"
#include "log/log.h"
#include "report/crash_report.h"
#include "start/start_switches.h"
#include "update/update_feed.h"
#include "update/update_install.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Without the test of `given`, two texts that do not parse would compare as equal.
bool same_version(std::string_view value) {
    const auto given = parse_version(value);
    return given && given == parse_version(program_version());
}

// Looks at a link itself, so a link whose target is gone still counts as existing. A path that
// cannot be examined counts as absent.
bool exists_no_follow(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

fs::path notified_path(const fs::path& record_path) { return record_path.parent_path() / notified_version_name; }

bool version_told(const fs::path& record_path) {
    const auto told = read_whole_file(notified_path(record_path), WholeFileRead{.max_bytes = 256});
    return told && same_version(*told);
}

// A watched run killed outright never reaches its end, which takes the previous version along:
// the next start must not take that version for news.
void note_version_told(const fs::path& record_path) {
    if (version_told(record_path)) return;
    const std::string text = std::string(program_version()) + "\n";
    if (auto written = write_file_atomic(notified_path(record_path), text, false); !written)
        log_line("{} nicht geschrieben: {}", notified_path(record_path).string(), written.error().message);
}

}  // namespace

bool report_update_crash(const std::vector<std::string>& args, bool send_error_reports, const fs::path& report_folder) {
    const auto crash = prefixed_value(args, "--update-crash=");
    const auto blocked = prefixed_value(args, "--update-blocked=");
    // Both switches are needed. The result stays true when reports are off or storing one fails,
    // since the crash is to be told either way.
    if (!crash || !blocked) return false;
    const std::string message =
        fmt::format("Update {} gleich nach dem Neustart abgestürzt ({}), vorige Version läuft wieder", *blocked, *crash);
    log_line("{}", message);
    if (!send_error_reports) return true;
    CrashInfo report;
    report.type = "update";
    report.value = message;
    report.thread = "update";
    report.version = std::string(*blocked);
    report.mechanism = "watchdog";
    if (auto error = store_crash_report(report_folder, report)) {
        log_line("Fehlerbericht nicht gespeichert: {}", error.message());
    }
    return true;
}

UpdateHandover hand_over_update(const std::vector<std::string>& args, const std::optional<fs::path>& program_file,
                                const fs::path& record_path, std::function<void()> whats_new) {
    UpdateHandover result;
    if (!program_file || program_file->filename().empty()) return result;
    const UpdatePaths paths = update_paths(*program_file);
    const bool old_exists = exists_no_follow(paths.old);
    const bool watched = std::ranges::find(args, "--update-watched") != args.end();

    bool installer_passed = false;
    if (auto value = prefixed_value(args, "--after-msi=")) {
        // The installer passed only if the running program is the version the switch names.
        installer_passed = same_version(*value);
        if (!installer_passed) {
            log_line("Update: Windows Installer hat {} nicht installiert", *value);
            result.update_status = std::string(*value);
        }
    }
    const auto blocked = prefixed_value(args, "--update-blocked=");
    if (blocked) result.update_status = std::string(*blocked);
    // The last assignment wins: a wrong program version replaces a blocked one, which replaces a
    // failed installer's.
    if (auto value = prefixed_value(args, "--update-version="); value && !same_version(*value)) {
        log_line("Update: {} ist laut Programm {}", *value, program_version());
        result.update_status = std::string(*value);
    }
    if (result.update_status) set_update_status(*result.update_status);

    for (const fs::path& leftover : {paths.next, paths.unpack}) {
        // Asked before the removal, as afterwards it could not be told whether there was anything
        // to list.
        const bool existed = exists_no_follow(leftover);
        if (remove_recorded_leftover(leftover, record_path) && existed) result.removed.push_back(leftover);
    }

    const std::vector<fs::path> record = read_update_record(record_path);
    // Compared as normalised text, "a/./b" as "a/b", without a look at the disk. A previous
    // version the record does not name is left alone below.
    const bool old_recorded = std::ranges::find(record, paths.old.lexically_normal()) != record.end();
    if (watched) {
        // The watcher may still put the previous version back: it stays until the watch is over.
        if (old_recorded && old_exists) {
            // Due 125 seconds from now, five after the watch period. No callback is passed,
            // because the notice is already decided for this start.
            spawn_update_cleanup(paths.old, {}, false, std::chrono::steady_clock::now() + watched_cleanup_delay);
            result.cleanup_started = true;
            result.kept_for_watcher = paths.old;
        }
        // A previous version beside the program shows that this one is new, whether the record
        // names it or not.
        result.show_whats_new = old_exists || installer_passed;
        if (result.show_whats_new) note_version_told(record_path);
    } else if (!old_recorded) {
        result.show_whats_new = installer_passed;
    } else if (!old_exists) {
        remove_recorded_leftover(paths.old, record_path);
        result.show_whats_new = installer_passed;
    } else if (const bool announce = !blocked && !version_told(record_path);
               spawn_update_cleanup(paths.old, announce ? std::move(whats_new) : std::function<void()>{}, announce)) {
        // No later cleanup is under way, so the file goes here and the notice has to be shown by
        // this start.
        remove_recorded_leftover(paths.old, record_path);
        result.removed.push_back(paths.old);
        result.show_whats_new = installer_passed || announce;
    } else {
        // The cleanup brings the notice through `whats_new` when it is to be announced; counting
        // `announce` here too would show it twice.
        result.cleanup_started = true;
        result.show_whats_new = installer_passed;
    }
    return result;
}

void end_update_watch(const UpdateHandover& handover, const fs::path& record_path) {
    // The path of the previous version depends on the program file alone, so after another update
    // in this run it names the file that update needs.
    if (!handover.kept_for_watcher || ready_update_version()) return;
    remove_recorded_leftover(*handover.kept_for_watcher, record_path);
}

}  // namespace kvn
