#pragma once

// A feedback leaves the machine as a JSON request to the maker's web site and, while the user
// allows error reports, as a copy of its text and log to the crash-report service. Both go
// over HTTPS only, scrubbed of the user's details.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "report/report_event.h"

namespace kvn {

struct FeedbackPayload {
    std::string message;  // trimmed
    std::string address;  // as typed
    // The log whose tail goes along; none without the log. Read on the sending thread.
    std::optional<std::filesystem::path> log_file;
    std::string language;
    std::vector<std::string> pictures;  // encoded PNG or JPEG files, in the window's order
    // The copy to the crash-report service follows the user's error-report setting.
    bool copy_to_reports = false;
};

// Where the feedback goes: the site's request address and the crash-report service.
struct FeedbackTargets {
    std::optional<std::string> request_url;
    std::optional<ReportEndpoint> reports;
};
// The targets the build names.
FeedbackTargets built_feedback_targets();

struct FeedbackOutcome {
    bool sent = false;
    // When only the copy arrived: why the site did not take it.
    std::optional<std::string> website_error;
    std::string error;  // when nothing arrived
};

// The log's last 200 lines, as read (not yet scrubbed); empty when it cannot be read.
std::string read_log_tail(const std::filesystem::path& path);

// The request's body and the copy's envelope, as sent.
std::string feedback_request_body(const FeedbackPayload& payload, const std::string& scrubbed_log,
                                  const std::optional<std::string>& home, const OsRelease& os);
std::string feedback_envelope(const FeedbackPayload& payload, const std::string& scrubbed_log,
                              const std::optional<std::string>& home, const OsRelease& os,
                              const ReportEndpoint& endpoint, const std::string& event_id,
                              const std::string& timestamp);

// Posts the request and the copy, one after the other (worker threads only).
FeedbackOutcome send_feedback(const FeedbackPayload& payload, const FeedbackTargets& targets);

}  // namespace kvn
