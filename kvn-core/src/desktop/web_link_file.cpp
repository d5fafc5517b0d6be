#include "desktop/web_link_file.h"

#include "desktop/desktop_entry.h"
#include "desktop/xdg_paths.h"
#include "text/utf8.h"

namespace kvn {

namespace {

bool web_link_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view web_link_trim(std::string_view text) {
    while (!text.empty() && web_link_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && web_link_space(text.back())) text.remove_suffix(1);
    return text;
}

bool web_link_same_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string web_link_decode_xml(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        static constexpr std::pair<std::string_view, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool replaced = false;
        for (const auto& [entity, c] : entities) {
            if (text.substr(i).starts_with(entity)) {
                out += c;
                i += entity.size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i];
    }
    return out;
}

}  // namespace

std::string lower_file_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    const std::size_t dot = name.rfind('.');
    if (name == ".." || dot == std::string::npos || dot == 0) return {};
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

std::optional<std::string> ini_group_value(std::string_view text, std::string_view group, std::string_view key) {
    std::optional<std::string> found;
    bool in_group = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = web_link_trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.starts_with('[')) {
            in_group = line.ends_with(']') && web_link_same_ascii(line.substr(1, line.size() - 2), group);
            continue;
        }
        if (!in_group || line.starts_with(';') || line.starts_with('#')) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !web_link_same_ascii(web_link_trim(line.substr(0, eq)), key)) continue;
        const std::string_view value = web_link_trim(line.substr(eq + 1));
        if (is_valid_utf8(value)) found = std::string(value);
        else found.reset();
    }
    return found;
}

std::optional<std::string> webloc_address(std::string_view text) {
    const std::size_t key = text.find("<key>URL</key>");
    if (key == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(key + 14);
    rest = web_link_trim(rest);
    if (!rest.starts_with("<string>")) return std::nullopt;
    rest.remove_prefix(8);
    const std::size_t end = rest.find("</string>");
    if (end == std::string_view::npos) return std::nullopt;
    std::string address = web_link_decode_xml(web_link_trim(rest.substr(0, end)));
    if (address.empty() || !is_valid_utf8(address)) return std::nullopt;
    return address;
}

std::optional<std::string> read_web_link(const std::filesystem::path& path) {
    const std::string extension = lower_file_extension(path);
    if (extension != "url" && extension != "webloc") return std::nullopt;
    const auto text = read_regular_file(path);
    if (!text) return std::nullopt;
    std::optional<std::string> address =
        extension == "url" ? ini_group_value(*text, "InternetShortcut", "URL") : webloc_address(*text);
    if (address && address->empty()) return std::nullopt;
    return address;
}

std::optional<std::filesystem::path> url_file_icon_path(const std::filesystem::path& path) {
    const auto text = read_regular_file(path);
    if (!text) return std::nullopt;
    const auto value = ini_group_value(*text, "InternetShortcut", "IconFile");
    if (!value || value->empty()) return std::nullopt;
    if (auto local = file_uri_to_path(*value)) return local;
    // Icons named by address are not fetched here: only files count.
    if (value->find("://") != std::string::npos) return std::nullopt;
    return path.parent_path() / *value;
}

}  // namespace kvn
