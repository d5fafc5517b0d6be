#include "start/update_handover.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <system_error>

#include "io/atomic_write.h"
#include "report/crash_report.h"
#include "lib/delayed_remove.h"
#include "lib/install.h"
#include "io/whole_file.h"
#include "log/log.h"
#include "start/start_switches.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

bool same_version(std::string_view value) {
    const auto given = parse_version(value);
    return given && given == parse_version(program_version());
}

std::vector<fs::path> read_record(const fs::path& record_path) {
    std::vector<fs::path> paths;
    auto text = read_whole_file(record_path, WholeFileRead{.max_bytes = lock_file_max_bytes, .follow_links = false});
    if (!text) return paths;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.front() == '/') paths.emplace_back(fs::path(std::string(line)).lexically_normal());
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return paths;
}

void write_record(const fs::path& record_path, const std::vector<fs::path>& paths) {
    std::error_code error;
    if (paths.empty()) {
        fs::remove(record_path, error);
        return;
    }
    std::string text;
    for (const auto& path : paths) text += path.string() + "\n";
    if (auto written = write_file_atomic(record_path, text, false); !written) {
        log_line("{} nicht geschrieben: {}", record_path.string(), written.error().message);
    }
}

bool exists_no_follow(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

}  // namespace

std::optional<std::vector<unsigned long>> parse_version(std::string_view text) {
    std::vector<unsigned long> numbers;
    while (true) {
        unsigned long number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc{} || end == text.data()) return std::nullopt;
        numbers.push_back(number);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        if (text.empty()) return numbers;
        if (text.front() != '.') return std::nullopt;
        text.remove_prefix(1);
    }
}

void report_update_crash(const std::vector<std::string>& args, bool send_error_reports, const fs::path& report_folder) {
    const auto crash = prefixed_value(args, "--update-crash=");
    const auto blocked = prefixed_value(args, "--update-blocked=");
    if (!crash || !blocked) return;
    const std::string message =
        fmt::format("Update {} gleich nach dem Neustart abgestürzt ({}), vorige Version läuft wieder", *blocked, *crash);
    log_line("{}", message);
    if (!send_error_reports) return;
    PanicReport report;
    report.exception_type = "update";
    report.message = message;
    report.version = std::string(*blocked);
    report.mechanism = "watchdog";
    if (auto error = store_crash_report(report_folder, report)) {
        log_line("Fehlerbericht nicht gespeichert: {}", error.message());
    }
}

bool remove_recorded_leftover(const fs::path& path, const fs::path& record_path) {
    std::vector<fs::path> record = read_record(record_path);
    const fs::path key = path.lexically_normal();
    const auto listed = std::find(record.begin(), record.end(), key);
    if (listed == record.end()) return !exists_no_follow(path);
    remove_file_or_dir(path);
    if (exists_no_follow(path)) return false;
    record.erase(listed);
    write_record(record_path, record);
    return true;
}

UpdateHandover hand_over_update(const std::vector<std::string>& args, const std::optional<fs::path>& install_folder,
                                const fs::path& record_path) {
    UpdateHandover result;
    if (!install_folder || install_folder->filename().empty()) return result;
    const fs::path parent = install_folder->parent_path();
    const fs::path old_path = parent / "old";
    const bool old_exists = exists_no_follow(old_path);
    const bool watched = std::ranges::find(args, "--update-watched") != args.end();

    bool installer_passed = false;
    if (auto value = prefixed_value(args, "--after-msi=")) {
        installer_passed = same_version(*value);
        if (!installer_passed) {
            log_line("Update: Windows Installer hat {} nicht installiert", *value);
            result.update_status = std::string(*value);
        }
    }
    const auto blocked = prefixed_value(args, "--update-blocked=");
    if (blocked) result.update_status = std::string(*blocked);
    if (auto value = prefixed_value(args, "--update-version="); value && !same_version(*value)) {
        log_line("Update: {} ist laut Programm {}", *value, program_version());
        result.update_status = std::string(*value);
    }

    for (const char* name : {"new", "update"}) {
        const fs::path leftover = parent / name;
        if (exists_no_follow(leftover) && remove_recorded_leftover(leftover, record_path)) {
            result.removed.push_back(leftover);
        }
    }

    const std::vector<fs::path> record = read_record(record_path);
    const bool old_recorded = std::ranges::find(record, old_path.lexically_normal()) != record.end();
    if (watched) {
        if (old_recorded) result.cleanup_started = start_delayed_remove(old_path);
        result.show_whats_new = old_exists || installer_passed;
    } else if (!old_exists) {
        result.show_whats_new = installer_passed;
    } else {
        bool gone = false;
        if (old_recorded) {
            gone = remove_recorded_leftover(old_path, record_path);
            if (gone) {
                result.removed.push_back(old_path);
            } else {
                result.cleanup_started = start_delayed_remove(old_path);
            }
        }
        result.show_whats_new = installer_passed || (gone && !blocked);
    }
    return result;
}

}  // namespace kvn
