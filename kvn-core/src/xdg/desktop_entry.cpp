/*
 * Reads desktop entry files and reduces them to a display name, a link target and a visibility
 * flag. Loading reads the file into memory, collects the raw values of all wanted keys in one pass
 * over the lines, and then interprets them. Which translations count is decided by an ordered list
 * of key names built from a locale. That list is shared by the whole process behind a mutex, and
 * starts from the environment unless a locale is set first. The overloads that take keys and
 * desktop names use none of this shared state.
 */
#include "xdg/desktop_entry.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "xdg/xdg_paths.h"
#include "text/utf8.h"

namespace kvn {

namespace {

constexpr std::string_view entry_group = "[Desktop Entry]";

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string_view trim_start(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// A variable that is unset or not valid UTF-8 counts as empty text. The result is a copy, because
// the pointer from getenv may become invalid when the environment changes.
std::string env_text(const std::string& name) {
    // An environment string is split at its first "=", so no variable name contains one; "${A=B}"
    // can bring such a name here.
    if (name.find('=') != std::string::npos) return {};
    const char* value = std::getenv(name.c_str());
    if (!value || !is_valid_utf8(value)) return {};
    return value;
}

// Letters and digits of any script, and "_": the characters of a "$NAME".
bool is_name_char(UChar32 c) {
    if (c == '_') return true;
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    const auto type = u_charType(c);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// "$NAME", "${NAME}" and "$$" in a value whose key carries the "[$e]" flag group.
std::string expand_environment(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    const std::size_t n = value.size();
    std::size_t i = 0;
    while (i < n) {
        // A "$" as the last character has no name after it and is copied like any other.
        if (value[i] != '$' || i + 1 >= n) {
            out.push_back(value[i++]);
            continue;
        }
        const char next = value[i + 1];
        if (next == '$') {
            out.push_back('$');
            i += 2;
            continue;
        }
        if (next == '{') {
            const auto close = value.find('}', i + 2);
            if (close == std::string_view::npos) {
                out.push_back('$');
                i += 1;  // the "{" is copied as text
            } else if (close == i + 2) {
                out.push_back('$');
                i = close + 1;
            } else {
                out += env_text(std::string(value.substr(i + 2, close - i - 2)));
                i = close + 1;
            }
            continue;
        }
        // A run of name characters; the value is valid UTF-8, so decoding cannot fail.
        std::size_t j = i + 1;
        while (j < n) {
            int32_t k = static_cast<int32_t>(j);
            UChar32 c = 0;
            // U8_NEXT moves `k` past the whole character. `j` follows only when the character
            // belongs to the name, so it stays on a character boundary.
            U8_NEXT(value.data(), k, static_cast<int32_t>(n), c);
            if (c < 0 || !is_name_char(c)) break;
            j = static_cast<std::size_t>(k);
        }
        // No name follows, as in "$-": the "$" is text, and the next round copies what comes after
        // it.
        if (j == i + 1) {
            out.push_back('$');
            i += 1;
            continue;
        }
        out += env_text(std::string(value.substr(i + 1, j - i - 1)));
        i = j;
    }
    return out;
}

// Compares whole items of a list separated by semicolons, with letter case. The closing semicolon
// of "A;B;" produces an empty last item, which would match an empty name; hidden_on_desktop skips
// empty names before it asks.
bool list_holds(const std::optional<std::string>& list, std::string_view name) {
    if (!list) return false;
    std::string_view rest = *list;
    while (true) {
        const auto end = rest.find(';');
        if (rest.substr(0, end) == name) return true;
        if (end == std::string_view::npos) return false;
        rest.remove_prefix(end + 1);
    }
}

// Exactly "true" or "1"; an absent key and other spellings such as "True" count as false.
bool is_true(const std::optional<std::string>& value) {
    return value && (*value == "true" || *value == "1");
}

// The rule for OnlyShowIn and NotShowIn: the first desktop name that either list holds decides.
bool hidden_on_desktop(const std::optional<std::string>& only, const std::optional<std::string>& not_in,
                       std::string_view desktop_names) {
    // With the desktops "A:B", OnlyShowIn "B;" and NotShowIn "A;", the entry is hidden: A is
    // looked at first, and B is not reached. A name held by both lists is shown, since `only` is
    // asked first.
    std::string_view rest = desktop_names;
    while (!rest.empty()) {
        const auto end = rest.find(':');
        const std::string_view name = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (name.empty()) continue;
        if (list_holds(only, name)) return false;
        if (list_holds(not_in, name)) return true;
    }
    // No desktop matched. An OnlyShowIn list then excludes this desktop, while an entry without
    // one is shown.
    return only.has_value();
}

std::string io_error_text(const std::filesystem::path& path, int error) {
    return fmt::format("Datei {} nicht lesbar: {}", path.string(),
                       std::error_code(error, std::generic_category()).message());
}

}  // namespace

IoResult<std::string> read_regular_file(const std::filesystem::path& path) {
    auto bytes = read_whole_file(path, WholeFileRead{desktop_entry_max_bytes});
    if (bytes) return std::move(*bytes);
    const IoError& error = bytes.error();
    // Too large (logged by the reader), a folder or no regular file: a file without keys.
    if (error.kind == IoErrorKind::too_large || error.kind == IoErrorKind::invalid_input ||
        error.os_error == EISDIR) {
        return std::string();
    }
    // Kind and system error pass through unchanged; only the message is replaced by one that names
    // the file.
    return std::unexpected(IoError{error.kind, error.os_error, io_error_text(path, error.os_error)});
}

// One pass over the lines with a small state machine. When a key occurs again, also in a second
// [Desktop Entry] group, the later value replaces the earlier one.
std::vector<std::optional<std::string>> parse_desktop_lines(std::string_view text,
                                                            std::span<const std::string> keys) {
    enum class State { before_group, entry_group, other_group };
    std::vector<std::optional<std::string>> values(keys.size());
    State state = State::before_group;
    while (true) {
        const auto end = text.find('\n');
        // Trimming both ends also removes the carriage return of files with CRLF line ends.
        const std::string_view line = trim_end(trim_start(text.substr(0, end)));
        // Remembered before `text` is shortened, so that a last line without a line feed is still
        // handled before the return.
        const bool last = end == std::string_view::npos;
        if (!last) text.remove_prefix(end + 1);

        if (state == State::before_group) {
            if (line == entry_group) {
                state = State::entry_group;
            } else if (!line.empty() && line.front() != '#') {
                return values;  // a valid file starts with its [Desktop Entry] group
            }
        } else if (line.starts_with('[')) {
            // Any line starting with a bracket ends the current group, whether or not its name is
            // known.
            state = line == entry_group ? State::entry_group : State::other_group;
        } else if (state == State::entry_group) {
            const auto eq = line.find('=');
            if (eq != std::string_view::npos) {
                const std::string_view key = trim_end(line.substr(0, eq));
                const std::string_view value = trim_start(line.substr(eq + 1));
                for (std::size_t i = 0; i < keys.size(); ++i) {
                    bool expand = false;
                    if (key != keys[i]) {
                        // Besides the exact name, a key may carry a flag group: "Name[$e]" matches
                        // the request "Name", and "Name[de][$e]" matches "Name[de]". A plain
                        // "Name[de]" does not match "Name", because the rest "[de]" does not begin
                        // with "[$".
                        if (!key.starts_with(keys[i])) continue;
                        const std::string_view flags = key.substr(keys[i].size());
                        if (flags.size() < 2 || !flags.starts_with("[$") || !flags.ends_with(']')) continue;
                        // Other flags are accepted and ignored; only an "e" among them asks for
                        // expansion.
                        expand = flags.find('e') != std::string_view::npos;
                    }
                    // Has to come before expand_environment, which relies on valid UTF-8. An
                    // invalid later value also clears an earlier valid one.
                    if (!is_valid_utf8(value)) {
                        values[i].reset();
                    } else {
                        values[i] = expand ? expand_environment(value) : std::string(value);
                    }
                }
            }
        }
        if (last) return values;
    }
}

// Decides at the first line that is neither empty nor a comment and looks no further. Empty text
// gives false.
bool has_desktop_entry_group(std::string_view text) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trim_end(trim_start(text.substr(0, end)));
        if (!line.empty() && line.front() != '#') return line == entry_group;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return false;
}

std::vector<std::string> localized_key_candidates(std::string_view key, std::string_view locale) {
    std::string_view modifier;
    // The modifier comes last in a locale name, so it is cut off first; the encoding after the dot
    // and the country after the underscore follow.
    if (const auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at + 1);
        locale = locale.substr(0, at);
    }
    const std::string_view country_form = locale.substr(0, locale.find('.'));
    const std::string_view language = country_form.substr(0, country_form.find('_'));

    std::vector<std::string> keys;
    // Tested after the encoding has been removed, so "C.UTF-8" also yields just the plain key.
    if (language.empty() || language == "C" || language == "POSIX") {
        keys.emplace_back(key);
        return keys;
    }
    // Without this test a locale lacking a country would produce the same names twice. "sr@latin"
    // gives Name[sr@latin], Name[sr], Name.
    const bool has_country = country_form != language;
    auto add = [&](std::string_view inner, std::string_view mod) {
        std::string k(key);
        k += '[';
        k += inner;
        if (!mod.empty()) {
            k += '@';
            k += mod;
        }
        k += ']';
        keys.push_back(std::move(k));
    };
    if (!modifier.empty()) add(country_form, modifier);
    if (has_country) add(country_form, {});
    if (!modifier.empty() && has_country) add(language, modifier);
    add(language, {});
    keys.emplace_back(key);
    return keys;
}

std::string read_message_locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable that is empty or not valid UTF-8 is passed over, and the next one is tried.
        if (value && value[0] != '\0' && is_valid_utf8(value)) return value;
    }
    return {};
}

std::string read_current_desktop_names() {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    if (!value || !is_valid_utf8(value)) return {};
    return value;
}

const std::string& message_locale() {
    // A local static is initialized once even when several threads arrive together. Later changes
    // to the environment are not seen, and the reference stays valid.
    static const std::string value = read_message_locale();
    return value;
}

const std::string& current_desktop_names() {
    static const std::string value = read_current_desktop_names();
    return value;
}

namespace {

// Key lists in order of preference. They are shared and constant, so a reader can go on using the
// list it took while another thread puts a new one in place.
struct EntryKeys {
    std::shared_ptr<const std::vector<std::string>> name;
    std::shared_ptr<const std::vector<std::string>> comment;
};

EntryKeys entry_keys_for(std::string_view locale) {
    return {std::make_shared<const std::vector<std::string>>(localized_key_candidates("Name", locale)),
            std::make_shared<const std::vector<std::string>>(localized_key_candidates("Comment", locale))};
}

// Readers on any thread; the start sets the locale once.
std::mutex entry_keys_mutex;
// Guarded by `entry_keys_mutex`; empty until the first read or until a locale is set.
std::optional<EntryKeys> entry_keys_value;

// Returns a copy made under the lock, which costs two shared pointers and not the lists
// themselves.
EntryKeys entry_keys() {
    const std::lock_guard lock(entry_keys_mutex);
    if (!entry_keys_value) entry_keys_value = entry_keys_for(message_locale());
    return *entry_keys_value;
}

}  // namespace

void set_desktop_entry_locale(std::string_view locale) {
    // Built before the lock is taken, so readers do not wait for the construction of the lists.
    EntryKeys keys = entry_keys_for(locale);
    const std::lock_guard lock(entry_keys_mutex);
    entry_keys_value = std::move(keys);
}

// Callers must hold the returned pointer for as long as they use a span over the list, because
// set_desktop_entry_locale may drop the shared one meanwhile.
std::shared_ptr<const std::vector<std::string>> desktop_name_keys() { return entry_keys().name; }
std::shared_ptr<const std::vector<std::string>> desktop_comment_keys() { return entry_keys().comment; }

DesktopEntryInfo parse_desktop_entry(std::string_view text, std::span<const std::string> name_keys,
                                     std::string_view desktop_names) {
    // Positions in `keys` and therefore in `values`; the order must match the list below.
    // `fixed_keys` is their number, 6, and so the index of the first name key.
    enum { type, url, no_display, hidden, only_show_in, not_show_in, fixed_keys };
    std::vector<std::string> keys = {"Type", "URL", "NoDisplay", "Hidden", "OnlyShowIn", "NotShowIn"};
    keys.insert(keys.end(), name_keys.begin(), name_keys.end());
    const auto values = parse_desktop_lines(text, keys);

    DesktopEntryInfo info;
    for (std::size_t i = fixed_keys; i < values.size(); ++i) {
        // The first translation that is not empty wins. With name keys "Name[de]" and "Name" at 6
        // and 7, an empty "Name[de]" falls through to the plain name.
        if (values[i] && !values[i]->empty()) {
            info.name = unescape_desktop_value(*values[i]);
            break;
        }
    }
    info.hidden = is_true(values[no_display]) || is_true(values[hidden]) ||
                  hidden_on_desktop(values[only_show_in], values[not_show_in], desktop_names);
    // Other types leave the link target absent even when they have a URL. The value goes to
    // file_uri_to_path without unescaping.
    if (values[type] && *values[type] == "Link" && values[url]) {
        info.link_target = file_uri_to_path(*values[url]);
    }
    return info;
}

std::string unescape_desktop_value(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        // The backslash and its successor are consumed together, so an escaped backslash followed
        // by "n" yields a backslash and an "n", not a line feed.
        const char next = value[++i];
        switch (next) {
            case 's': out.push_back(' '); break;
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            default: out.push_back(next); break;
        }
    }
    return out;
}

std::optional<DesktopEntryInfo> load_desktop_entry(const std::filesystem::path& path) {
    // Held in a local variable so that the list outlives the parse, which sees it only through a
    // span.
    const auto name_keys = desktop_name_keys();
    const auto text = read_regular_file(path);
    if (!text) return std::nullopt;
    return parse_desktop_entry(*text, *name_keys, current_desktop_names());
}

std::optional<DesktopEntryInfo> load_desktop_entry(const std::filesystem::path& path,
                                                   std::span<const std::string> name_keys,
                                                   std::string_view desktop_names) {
    const auto text = read_regular_file(path);
    if (!text) return std::nullopt;
    return parse_desktop_entry(*text, name_keys, desktop_names);
}

}  // namespace kvn
