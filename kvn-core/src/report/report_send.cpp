/*
 * One pass brings the report folder up to date and then empties it towards the service. A signal
 * found in the earlier marker is stored first, so that the listing further down already includes
 * it. Without an endpoint the storing and the cleaning still happen, and the reports stay on disk.
 * The pass runs on a detached thread that owns its job.
 */
#include "report/report_send.h"

#include <fmt/format.h>

#include "http/curl.h"
#include "io/whole_file.h"
#include "lib/thread.h"
#include "log/log.h"
#include "report/crash_report.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Matches the text of a 4xx answer except 429: "HTTP 404" gives true, "HTTP 429" has 8 characters
// ending in "29" and gives false. Other errors give false too, so their reports are kept.
bool refused_for_good(std::string_view error) {
    return error.size() >= 6 && error.starts_with("HTTP 4") && !(error.size() == 8 && error.ends_with("29"));
}

}  // namespace

void send_crash_reports(const ReportsJob& job, const std::optional<ReportEndpoint>& endpoint) {
    if (job.previous_version && job.previous_signal) {
        CrashInfo crash;
        crash.type = std::string(crash_signal_name(*job.previous_signal));
        crash.value = "signal " + std::to_string(*job.previous_signal);
        crash.thread = "?";
        crash.version = *job.previous_version;
        crash.mechanism = "signal";
        log_line("Absturz von Version {} gefunden: {}, {}", crash.version, crash.type, crash.value);
        if (auto error = store_crash_report(job.folder, crash)) {
            log_line("Fehlerbericht nicht gespeichert: {}", error.message());
        }
    }
    // With the error code passed in, a folder that cannot be opened skips the loop and a failing
    // step ends it, without an exception on this thread.
    std::error_code error;
    for (fs::directory_iterator it(job.folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code unknown;
        // A folder of that name is not ours to delete.
        if (has_report_extension(it->path().filename().string(), "part") &&
            it->symlink_status(unknown).type() != fs::file_type::directory) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    if (!endpoint) return;
    const std::vector<std::string> headers = envelope_headers(*endpoint);
    for (const fs::path& report : list_reports(job.folder)) {
        auto bytes = read_whole_file(
            report, WholeFileRead{.max_bytes = report_file_max_bytes, .follow_links = false, .log_refusal = false});
        std::error_code ignored;
        if (!bytes && bytes.error().kind == IoErrorKind::too_large) {
            // It can never be sent; kept, it would wait at every start.
            fs::remove(report, ignored);
            log_line("Fehlerbericht zu groß und gelöscht: {} ({})", report.filename().string(), bytes.error().message);
            continue;
        }
        // Unreadable for another reason: the file stays for a later start.
        if (!bytes) continue;
        const auto posted = post_with_curl(endpoint->envelope_url, headers, std::move(*bytes));
        if (posted) {
            fs::remove(report, ignored);
            log_line("Fehlerbericht gesendet");
        } else if (refused_for_good(posted.error())) {
            fs::remove(report, ignored);
            log_line("Fehlerbericht abgelehnt und gelöscht: {}", posted.error());
        } else {
            log_line("Fehlerbericht nicht gesendet: {}", posted.error());
            // The first failure that is not final ends the pass; this report and the ones after it
            // wait for the next start.
            return;
        }
    }
}

void start_crash_report_thread(ReportsJob job) {
    if (!start_detached_thread("reports", [job = std::move(job)] { send_crash_reports(job, report_endpoint()); })) {
        log_line("Fehlerberichte nicht gesendet: Thread nicht gestartet");
    }
}

}  // namespace kvn
