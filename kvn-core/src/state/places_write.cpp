/*
 * Writes a Places record as TOML text with the key names that the reader in places.cpp expects.
 * places_text puts the top-level lines first and the tables after them, since in TOML a line below
 * a header belongs to that table. Helpers deep inside throw WriteFailure for text that cannot be
 * written, and write_places turns that into a failed result, so no partial text gets out. Empty
 * and unset fields are left out, and an empty record gives an empty text.
 */
#include "state/places_write.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "config/toml_text.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view invalid_path_text = "path contains invalid UTF-8 characters";
constexpr std::string_view write_failed_text = "an error occurred when writing a value";

// Any byte below 0x20 but tab, or DEL: a single-line quoted key must escape it.
bool is_key_control(char c) {
    // Where char is signed, a byte of a multi-byte UTF-8 character is negative and would count as
    // below 0x20 without the cast.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

std::string escaped_key(std::string_view key) {
    std::string out = "\"";
    for (const char c : key) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (is_key_control(c)) {
                    out += fmt::format("\\u{:04X}", static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

// Collects the text in call order. Keys and values must arrive as finished TOML, because nothing
// is quoted or escaped here.
class PlacesText {
public:
    // A top-level line, or one inside the table opened last.
    void line(std::string_view key, std::string_view value) { fmt::format_to(std::back_inserter(text_), "{} = {}\n", key, value); }

    void table(std::string_view header) {
        // A blank line separates a table from what comes before it, but the text never starts with
        // one.
        if (!text_.empty()) text_ += '\n';
        fmt::format_to(std::back_inserter(text_), "[{}]\n", header);
    }

    // Moves the text out, so it is the last call on the object.
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// The writer stops at the first value that cannot be written, with the text of its error.
struct WriteFailure {
    // Only a view, which is enough because the messages thrown are constants that outlive the
    // exception.
    std::string_view message;
};

std::string place_path_string(const fs::path& path) {
    auto quoted = toml_string(path.native());
    if (!quoted) throw WriteFailure{invalid_path_text};
    return std::move(*quoted);
}

// Keys have their own quoting rules and so do not go through toml_string, but a path that is not
// valid UTF-8 stops the writing in the same way.
std::string place_path_key(const fs::path& path) {
    auto quoted = places_toml_key(path.native());
    if (!quoted) throw WriteFailure{invalid_path_text};
    return std::move(*quoted);
}

std::string place_text_string(std::string_view text) {
    auto quoted = toml_string(text);
    if (!quoted) throw WriteFailure{write_failed_text};
    return std::move(*quoted);
}

std::string place_flag(bool value) { return value ? "true" : "false"; }

std::string place_pair_text(const SizePair& pair) { return fmt::format("[{}, {}]", pair.width, pair.height); }

// Keeps the order of the range, which for link_recent means newest first. One path that cannot be
// written stops the whole record.
template <class Range>
std::string place_path_array(const Range& paths) {
    std::vector<std::string> items;
    for (const fs::path& path : paths) items.push_back(place_path_string(path));
    return toml_array_text(items, false);
}

// Used below a menus header and also without any header for the main position. The first four
// lines are always written, so from_bottom, which the reader requires, is there even when false.
void write_menu_position(PlacesText& out, const MenuPosition& position) {
    out.line("x", std::to_string(position.x));
    out.line("y", std::to_string(position.y));
    out.line("from_bottom", place_flag(position.from_bottom));
    out.line("points", place_flag(position.points));
    if (position.snap_x) out.line("snap_x", *position.snap_x == SnapX::left ? "\"left\"" : "\"right\"");
    if (position.snap_y) out.line("snap_y", *position.snap_y == SnapY::top ? "\"top\"" : "\"bottom\"");
}

void write_window_place(PlacesText& out, std::string_view name, const WindowPlace& place) {
    out.table(name);
    out.line("x", std::to_string(place.x));
    out.line("y", std::to_string(place.y));
    out.line("width", std::to_string(place.width));
    out.line("height", std::to_string(place.height));
    if (place.work) out.line("work", place_pair_text(*place.work));
}

std::string places_text(const Places& places) {
    PlacesText out;
    // Must stay ahead of every table: below a header, x and y would be read as fields of that
    // table and the main position would be lost.
    if (places.main_position) write_menu_position(out, *places.main_position);
    if (places.backup_folder) out.line("backup_folder", place_path_string(*places.backup_folder));
    if (places.v1_offer) out.line("v1_offer", place_flag(*places.v1_offer));
    // Written only when true, since a missing key reads back as false.
    if (places.v1_look_done) out.line("v1_look_done", "true");
    if (!places.folded.empty()) out.line("folded", place_path_array(places.folded));
    if (places.menu_size) out.line("menu_size", place_pair_text(*places.menu_size));
    if (!places.link_recent.empty()) out.line("link_recent", place_path_array(places.link_recent));
    if (!places.feedback_email.empty()) out.line("feedback_email", place_text_string(places.feedback_email));
    // From here on only tables follow; a new top-level line belongs above this point.
    if (places.settings) write_window_place(out, "settings", *places.settings);
    if (places.feedback) write_window_place(out, "feedback", *places.feedback);
    if (!places.link_targets.empty()) {
        out.table("link_targets");
        for (const auto& [folder, target] : places.link_targets) out.line(place_path_key(folder), place_path_string(target));
    }
    // Each menu gets its own table, so the menu "/m/a" is written under [menus."/m/a"].
    for (const auto& [menu, position] : places.menus) {
        out.table("menus." + place_path_key(menu));
        write_menu_position(out, position);
    }
    return out.take();
}

}  // namespace

// Picks the plainest form that can hold the key. a-b stays bare, /m/a becomes "/m/a", and C:\x
// becomes 'C:\x' without doubled backslashes. With an apostrophe in it, C:\it's has to become
// "C:\\it's". Invalid UTF-8 gives nothing.
std::optional<std::string> places_toml_key(std::string_view key) {
    if (!is_valid_utf8(key)) return std::nullopt;
    // all_of is true for an empty range, so the empty key is excluded by hand; it needs quotes in
    // TOML.
    const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (bare) return std::string(key);
    const bool needs_escape = key.find_first_of("\"\\") != std::string_view::npos;
    const bool control = std::any_of(key.begin(), key.end(), is_key_control);
    // Single quotes know no escapes, so a key with an apostrophe or a control character cannot use
    // them.
    if (needs_escape && key.find('\'') == std::string_view::npos && !control) return "'" + std::string(key) + "'";
    return escaped_key(key);
}

Result<std::string> write_places(const Places& places) {
    try {
        return places_text(places);
    } catch (const WriteFailure& failure) {
        return fail(std::string(failure.message));
    }
}

}  // namespace kvn
