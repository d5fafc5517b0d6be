/*
 * Converts requests to their text and back. Parsing splits at the first colon, looks the word up
 * in a table and lets the word and number together decide the kind; formatting is a switch of its
 * own, so the table and the switch must agree on each word.
 */
#include "run/instance_request.h"

#include <charconv>
#include <utility>

namespace kvn {

namespace {

// menu_at has no entry because it shares the word "menu" and is told apart by its number.
constexpr std::pair<std::string_view, InstanceRequest::Kind> words[] = {
    {"menu", InstanceRequest::Kind::menu},         {"settings", InstanceRequest::Kind::settings},
    {"folder", InstanceRequest::Kind::folder},     {"reset", InstanceRequest::Kind::reset},
    {"feedback", InstanceRequest::Kind::feedback}, {"restart", InstanceRequest::Kind::restart},
    {"quit", InstanceRequest::Kind::quit},         {"root-pinned", InstanceRequest::Kind::root_pinned},
};

// Leading zeros pass, so "007" is 7; 18446744073709551616 is one too large for 64 bits and gives
// nothing.
std::optional<std::uint64_t> parse_digits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string format_instance_request(const InstanceRequest& request) {
    using Kind = InstanceRequest::Kind;
    switch (request.kind) {
        case Kind::menu: return "menu";
        // A missing index is written as 0, since a bare "menu" would be read back as another kind.
        case Kind::menu_at: return "menu:" + std::to_string(request.index.value_or(0));
        case Kind::settings: return "settings";
        case Kind::folder: return request.index ? "folder:" + std::to_string(*request.index) : "folder";
        case Kind::reset: return "reset";
        case Kind::feedback: return "feedback";
        case Kind::restart: return "restart";
        case Kind::quit: return "quit";
        case Kind::root_pinned: return "root-pinned";
    }
    return "menu";
}

std::optional<InstanceRequest> parse_instance_request(std::string_view text) {
    using Kind = InstanceRequest::Kind;
    const auto colon = text.find(':');
    // Without a colon, substr takes the whole text as the word.
    const std::string_view word = text.substr(0, colon);
    for (const auto& [name, kind] : words) {
        if (word != name) continue;
        if (colon == std::string_view::npos) return InstanceRequest{kind, std::nullopt};
        // "quit:1" ends here, while "folder:" gets further and fails on its empty number.
        if (kind != Kind::menu && kind != Kind::folder) return std::nullopt;
        const auto number = parse_digits(text.substr(colon + 1));
        if (!number) return std::nullopt;
        // "menu:2" becomes menu_at with index 2; "folder:2" stays folder with index 2.
        return InstanceRequest{kind == Kind::menu ? Kind::menu_at : Kind::folder, number};
    }
    return std::nullopt;
}

}  // namespace kvn
