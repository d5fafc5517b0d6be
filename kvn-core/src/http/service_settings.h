#pragma once

// The services the program talks to, as the build fixed them (kvn-core/CMakeLists.txt), and
// the checked form every caller uses: an address that is not https is refused when the
// settings are read, so nothing ever leaves the machine unencrypted.

#include <optional>
#include <string>

namespace kvn {

// The values as written in the build.
struct ServiceSettings {
    std::string update_site;           // the site with the feeds "/korvelin/updates/" and "/korvelin/beta/"
    std::string update_public_key;     // Base64 of the Ed25519 key that signs the feeds
    std::string update_signed_marker;  // the 20 bytes before the line feed of the signed marker line
    std::string feedback_site;         // the site that takes "/konto/rueckmeldung/senden.php"
    std::string report_dsn;            // the crash-report service: https://<key>@<host>/<project>
    std::string support_mail;
    std::string web_site;              // the site with the pages "/korvelin/hilfe/", "/korvelin/neu/" and "/korvelin/bewerten/"
};

ServiceSettings built_service_settings();

// The settings checked: a refused address is none.
struct Services {
    std::optional<std::string> update_site;  // "https://host[:port][/path]" without a final slash
    std::string update_public_key;
    std::string update_marker_line;  // the marker and its line feed
    std::optional<std::string> feedback_site;
    std::optional<std::string> report_dsn;  // trimmed
    std::string support_mail;
    std::optional<std::string> web_site;
};

// Checks the settings; each refused address is logged "Adresse verweigert, nicht https: …".
Services read_services(const ServiceSettings& settings);

// The built settings, read once per process.
const Services& services();

// The address without surrounding white space and final slashes when it is an https address
// with a host; none otherwise.
std::optional<std::string> https_site(std::string_view address);

}  // namespace kvn
