#pragma once

// The pieces the crash reports, the feedback copy and the support e-mail share: JSON string
// quoting, event ids, the system's name and version, and the crash-report service's address.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvn {

// The text as a JSON string literal with its quotes; bad UTF-8 becomes U+FFFD.
std::string json_string(std::string_view text);

// 32 lower-case hexadecimal digits, unpredictable and unique among the stored reports.
std::string new_event_id();

// Seconds since the epoch with three decimals ("0.000" before the epoch).
std::string event_timestamp();

// The value of `key` in an os-release text (double quotes at its ends removed); empty when
// the text has none.
std::string os_release_value(std::string_view text, std::string_view key);

struct OsRelease {
    std::string name;     // "Linux" when the file names none
    std::string version;  // empty when it names none
};
OsRelease read_os_release(const char* path = "/etc/os-release");

// "Ubuntu 24.04 x86_64": name, version and architecture with single spaces.
std::string system_description(const OsRelease& release);

// The crash-report service: the address as built, its public key, where envelopes go.
struct ReportEndpoint {
    std::string address;
    std::string public_key;
    std::string envelope_url;

    bool operator==(const ReportEndpoint&) const = default;
};

// "https://<key>@<host>/<project>" parsed; none for any other shape, and for any scheme but
// https, so that reports never travel in the clear.
std::optional<ReportEndpoint> parse_report_endpoint(std::string_view address);

// The service the build names; none when the build's address was refused or is malformed.
std::optional<ReportEndpoint> report_endpoint();

// The two headers every envelope is posted with.
std::vector<std::string> envelope_headers(const ReportEndpoint& endpoint);

}  // namespace kvn
