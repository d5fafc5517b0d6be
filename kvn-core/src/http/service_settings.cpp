/*
 * Turns the built settings into the checked form, passing each address through https_site and
 * logging a refused one; the result is kept for the whole process. Key, marker and mail address
 * are taken over unchecked.
 */
#include "http/service_settings.h"

#include "log/log.h"
#include "text/utf8.h"

namespace kvn {

std::optional<std::string> https_site(std::string_view address) {
    std::string_view text = trim_unicode_space(address);
    while (text.ends_with('/')) text.remove_suffix(1);
    constexpr std::string_view scheme = "https://";
    if (text.size() <= scheme.size() || !text.starts_with(scheme)) return std::nullopt;
    const std::string_view host = text.substr(scheme.size());
    if (host.front() == '/' || host.front() == ':' || host.front() == '@') return std::nullopt;
    return std::string(text);
}

namespace {

std::optional<std::string> checked(std::string_view address, bool dsn) {
    std::optional<std::string> site = https_site(address);
    // The check drops final slashes; a DSN is taken again from the address, with only its outer
    // white space removed.
    if (site && dsn) site = std::string(trim_unicode_space(address));
    if (!site && !trim_unicode_space(address).empty()) log_line("Adresse verweigert, nicht https: {}", address);
    return site;
}

}  // namespace

Services read_services(const ServiceSettings& settings) {
    Services result;
    result.update_site = checked(settings.update_site, false);
    result.update_public_key = settings.update_public_key;
    result.update_marker_line = settings.update_signed_marker + "\n";
    result.feedback_site = checked(settings.feedback_site, false);
    result.report_dsn = checked(settings.report_dsn, true);
    result.support_mail = settings.support_mail;
    result.web_site = checked(settings.web_site, false);
    return result;
}

const Services& services() {
    static const Services read = read_services(built_service_settings());
    return read;
}

}  // namespace kvn
