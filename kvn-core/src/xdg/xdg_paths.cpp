/*
 * Both functions turn outside text into a local path and answer with nothing when it does not fit.
 * file_uri_to_path narrows string views over its input step by step and builds a new string only
 * for the percent-decoding at the end, while xdg_dir looks at the environment on each call.
 */
#include "xdg/xdg_paths.h"

#include "lib/home_folder.h"

#include <cstdlib>
#include <string>

namespace kvn {

namespace {

bool equals_ascii_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::filesystem::path> file_uri_to_path(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // A plain path is taken literally, so "/a%20b" keeps its percent sign.
    if (text.front() == '/') return std::filesystem::path(text);
    if (text.size() < 5 || !equals_ascii_nocase(text.substr(0, 5), "file:")) return std::nullopt;
    std::string_view rest = text.substr(5);
    rest = rest.substr(0, rest.find('#'));

    std::string_view path = rest;
    if (rest.starts_with("//")) {
        const std::string_view after = rest.substr(2);
        const auto slash = after.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = after.substr(0, slash);
        if (!host.empty() && !equals_ascii_nocase(host, "localhost")) return std::nullopt;
        path = after.substr(slash);
    }
    if (path.empty() || path.front() != '/') return std::nullopt;

    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // An incomplete or non-hex escape stays as it is: "%4" and "%zz" pass through, while "%41"
        // gives 4 * 16 + 1 = 65, "A".
        if (path[i] == '%' && i + 2 < path.size() && hex_value(path[i + 1]) >= 0 &&
            hex_value(path[i + 2]) >= 0) {
            const char byte = static_cast<char>(hex_value(path[i + 1]) * 16 + hex_value(path[i + 2]));
            if (byte == '\0') return std::nullopt;
            decoded.push_back(byte);
            i += 2;
        } else {
            decoded.push_back(path[i]);
        }
    }
    return std::filesystem::path(std::move(decoded));
}

std::optional<std::filesystem::path> xdg_dir(const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return std::filesystem::path(value);
    // `fallback` has to be relative, because joining an absolute path would discard the home
    // folder.
    if (auto home = home_from_environment()) return *home / fallback;
    return std::nullopt;
}

}  // namespace kvn
