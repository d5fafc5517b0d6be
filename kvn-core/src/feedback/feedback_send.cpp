/*
 * Builds one feedback in two forms, a JSON body for the web site and a line-based envelope for the
 * report service, and posts them in that order. send_feedback gathers the system data, the home
 * folder and the scrubbed log once and gives the same values to both builders. These mask home
 * folders in the message themselves but take the log as already scrubbed. The two results are then
 * merged into one outcome.
 */
#include "feedback/feedback_send.h"

#include "http/curl.h"
#include "http/service_settings.h"
#include "io/whole_file.h"
#include "lib/version.h"
#include "log/log.h"
#include "report/report_scrub.h"
#include "text/base64.h"
#include "text/utf8.h"

namespace kvn {

namespace {

// Enough for the log of many runs; more is not read at all.
constexpr std::size_t log_file_max_bytes = 16 * 1024 * 1024;
constexpr std::size_t log_tail_lines = 200;

}  // namespace

FeedbackTargets built_feedback_targets() {
    FeedbackTargets targets;
    // Without a configured site the address stays empty, which send_feedback later treats like a
    // failed post.
    if (services().feedback_site) targets.request_url = *services().feedback_site + "/konto/rueckmeldung/senden.php";
    targets.reports = report_endpoint();
    return targets;
}

std::string read_log_tail(const std::filesystem::path& path) {
    auto bytes = read_whole_file(path, WholeFileRead{.max_bytes = log_file_max_bytes});
    if (!bytes) return {};
    std::string text = lossy_utf8(*bytes);
    const std::string_view trimmed = trim_unicode_space(text);
    // Cuts only the end: the trimmed view points into the text, so its offset plus its length is
    // where the last visible character ends. Leading space stays, and trailing line breaks no
    // longer count as lines.
    text.resize(static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
    std::size_t start = text.size();
    // Walks back from one line break to the one before. With a limit of 2, "a\nb\nc" meets breaks
    // at 3 and 1 and returns "b\nc"; with fewer breaks than the limit the whole text is kept. The
    // loop ends at 0, so start - 1 can't wrap around.
    for (std::size_t breaks = 0; start > 0;) {
        const auto at = text.rfind('\n', start - 1);
        if (at == std::string::npos) {
            start = 0;
            break;
        }
        if (++breaks == log_tail_lines) {
            start = at + 1;
            break;
        }
        start = at;
    }
    return text.substr(start);
}

std::string feedback_request_body(const FeedbackPayload& payload, const std::string& scrubbed_log,
                                  const std::optional<std::string>& home, const OsRelease& os) {
    std::string body = "{\"app\":\"kvn\",\"text\":" + json_string(mask_home_folders(payload.message, home)) +
                       ",\"kontakt\":" + json_string(trim_unicode_space(payload.address)) +
                       ",\"version\":" + json_string(std::string("KVN ") + KVN_VERSION) +
                       ",\"system\":" + json_string(system_description(os)) +
                       ",\"sprache\":" + json_string(payload.language);
    // An empty log, whether not asked for or unreadable, leaves the key out altogether; the
    // pictures below follow the same rule.
    if (!scrubbed_log.empty()) body += ",\"log\":" + json_string(scrubbed_log);
    if (!payload.pictures.empty()) {
        body += ",\"bilder\":[";
        for (std::size_t i = 0; i < payload.pictures.size(); ++i) {
            if (i > 0) body += ",";
            // Base64 text holds no quotes or backslashes, so it goes in without JSON escaping.
            body += "\"" + encode_base64(payload.pictures[i]) + "\"";
        }
        body += "]";
    }
    return body + "}";
}

std::string feedback_envelope(const FeedbackPayload& payload, const std::string& scrubbed_log,
                              const std::optional<std::string>& home, const OsRelease& os,
                              const ReportEndpoint& endpoint, const std::string& event_id,
                              const std::string& timestamp) {
    // Built before the envelope because the item header has to state its size in bytes. The event
    // id and the timestamp are inserted unescaped, the timestamp even without quotes, so the
    // caller must pass a timestamp that is a valid JSON number.
    const std::string event =
        "{\"event_id\":\"" + event_id + "\",\"timestamp\":" + timestamp +
        ",\"platform\":\"native\",\"level\":\"info\",\"release\":\"korvelin@" + KVN_VERSION +
        "\",\"environment\":\"release\",\"contexts\":{\"os\":{\"name\":" + json_string(os.name) +
        ",\"version\":" + json_string(os.version) + "},\"device\":{\"arch\":\"x86_64\"},\"feedback\":{\"message\":" +
        json_string(mask_home_folders(payload.message, home)) +
        ",\"contact_email\":" + json_string(trim_unicode_space(payload.address)) + ",\"source\":\"app\"}}}";
    // Each item is a header line followed by its content; the length leaves out the line feed that
    // closes the content.
    std::string envelope = "{\"event_id\":\"" + event_id + "\",\"dsn\":" + json_string(endpoint.address) + "}\n" +
                           "{\"type\":\"feedback\",\"length\":" + std::to_string(event.size()) + "}\n" + event + "\n";
    if (!scrubbed_log.empty()) {
        envelope += "{\"type\":\"attachment\",\"length\":" + std::to_string(scrubbed_log.size()) +
                    ",\"filename\":\"Korvelin.log\",\"content_type\":\"text/plain\"}\n" + scrubbed_log + "\n";
    }
    return envelope;
}

FeedbackOutcome send_feedback(const FeedbackPayload& payload, const FeedbackTargets& targets) {
    const OsRelease os = read_os_release();
    const std::optional<std::string> home = report_home_folder();
    // Scrubbed once, before either builder sees it, so both destinations get the same text.
    const std::string log = payload.log_file ? scrub_log_tail(read_log_tail(*payload.log_file), home) : std::string();

    // A missing address becomes an ordinary error, so the code below has one failure case to
    // handle instead of two.
    const Result<void> website =
        targets.request_url
            ? post_with_curl(*targets.request_url, {"Content-Type: application/json"},
                             feedback_request_body(payload, log, home, os))
            : Result<void>(fail("keine https-Adresse für Rückmeldungen"));
    if (!payload.copy_to_reports || !targets.reports) {
        if (website) return FeedbackOutcome{true, std::nullopt, {}};
        return FeedbackOutcome{false, std::nullopt, website.error()};
    }
    // Posted even when the site failed, since the copy alone still gets the feedback through.
    const Result<void> copy = post_with_curl(
        targets.reports->envelope_url, envelope_headers(*targets.reports),
        feedback_envelope(payload, log, home, os, *targets.reports, new_event_id(), event_timestamp()));
    // Once the site has the feedback, a failed copy is only logged and not reported to the caller.
    if (website) {
        if (!copy) log_line("Feedback an Sentry nicht gesendet: {}", copy.error());
        return FeedbackOutcome{true, std::nullopt, {}};
    }
    // Counts as sent, but the site's error goes along so the caller can tell that only the copy
    // arrived.
    if (copy) return FeedbackOutcome{true, website.error(), {}};
    return FeedbackOutcome{false, std::nullopt, website.error() + "; Sentry: " + copy.error()};
}

}  // namespace kvn
