/*
 * Describes a file's type in words and finds the default application of a type, both by walking
 * the XDG folders in order of precedence. A description goes from the name's extension through Qt
 * to a type name, from there to that type's XML file, and then to the comment of the best language
 * tag. A default application comes from the first usable id in the list files, configuration
 * folders before data folders. Files are read anew on each call; only Qt's database object and the
 * desktop names are kept after first use. Many helpers return views into their input, which must
 * outlive them.
 */
#include "desktop/mime_data.h"

#include <sys/stat.h>

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include <cstdlib>

#include "xdg/desktop_entry.h"
#include "xdg/xdg_paths.h"
#include "text/utf8.h"
#include "io/whole_file.h"
#include "search/search_fold.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// shared-mime-info's type files are a few KiB; list files are small too.
constexpr std::size_t mime_xml_max_bytes = std::size_t{1} << 20;
constexpr std::size_t mimeapps_list_max_bytes = std::size_t{1} << 20;

// Leaves out the slash, so a part built from these characters cannot add a path level.
bool is_mime_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.' || c == '_';
}

// "type/subtype" of plain name characters, so that it can name a file below a data folder.
bool is_safe_mime_type(std::string_view type) {
    const auto slash = type.find('/');
    // Both parts must have text: "image", "/png" and "image/" are refused. A second slash, as in
    // "a/b/c", fails the character test below.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == type.size()) return false;
    const std::string_view major = type.substr(0, slash);
    const std::string_view minor = type.substr(slash + 1);
    const auto plain = [](std::string_view part) {
        // Dots are allowed characters, so these two names need their own test; "../x" would
        // otherwise leave the folder.
        if (part == "." || part == "..") return false;
        for (const char c : part) {
            if (!is_mime_name_char(c)) return false;
        }
        return true;
    };
    return plain(major) && plain(minor);
}

// Every piece of `text` between separators, empty ones included, in order.
template <class Fn>
void for_each_segment(std::string_view text, char separator, Fn&& fn) {
    std::size_t from = 0;
    // The "<=" yields the last empty piece: "a;" gives "a" and "", and an empty text gives one
    // empty piece. After the last piece, from is size + 1 and the loop ends.
    while (from <= text.size()) {
        const auto end = std::min(text.find(separator, from), text.size());
        fn(text.substr(from, end - from));
        from = end + 1;
    }
}

bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether the character at `pos` ends an element name: ">" or white space.
bool ends_tag_name(std::string_view text, std::size_t pos) {
    // Text that stops right after the name holds no complete tag.
    if (pos >= text.size()) return false;
    const char c = text[pos];
    if (c == '>' || is_ascii_space(c)) return true;
    // Any other ASCII character continues the name or, like the slash in "<comment/>", leaves no
    // text to read. Only bytes from 0x80 up need decoding.
    if (static_cast<unsigned char>(c) < 0x80) return false;
    return is_unicode_white_space(decode_utf8(text, pos));
}

// An empty result means no language is given, which is what the empty tag in the tag list matches.
std::string_view attribute_language(std::string_view start_tag) {
    static constexpr std::string_view key = "xml:lang=";
    const auto at = start_tag.find(key);
    if (at == std::string_view::npos) return {};
    const std::size_t quote_at = at + key.size();
    if (quote_at >= start_tag.size()) return {};
    const char quote = start_tag[quote_at];
    if (quote != '"' && quote != '\'') return {};
    const auto close = start_tag.find(quote, quote_at + 1);
    // Without a closing quote the rest of the tag is the language; it then matches no tag.
    if (close == std::string_view::npos) return start_tag.substr(quote_at + 1);
    return start_tag.substr(quote_at + 1, close - quote_at - 1);
}

// Both members point into the XML text. The comment text is still raw, with entities and outer
// white space.
struct Comment {
    std::string_view language;
    std::string_view text;
};

// A plain text scan, not an XML parser. For <comment xml:lang="de">Bild</comment> it stores
// language "de" and text "Bild". Broken markup ends the scan, and the comments found up to there
// are kept.
std::vector<Comment> collect_comments(std::string_view xml) {
    static constexpr std::string_view open = "<comment";
    static constexpr std::string_view close = "</comment>";
    std::vector<Comment> comments;
    std::size_t from = 0;
    while (true) {
        const auto at = xml.find(open, from);
        if (at == std::string_view::npos) break;
        const std::size_t after_name = at + open.size();
        // Skips longer element names that merely begin the same way, such as "<comments>".
        if (!ends_tag_name(xml, after_name)) {
            from = after_name;
            continue;
        }
        const auto tag_end = xml.find('>', after_name);
        if (tag_end == std::string_view::npos) break;
        const std::string_view start_tag = xml.substr(after_name, tag_end - after_name);
        // A self-closing element has no end tag of its own; searching for one would take in the
        // next comment's text.
        if (!start_tag.empty() && start_tag.back() == '/') {
            from = tag_end + 1;
            continue;
        }
        const auto text_end = xml.find(close, tag_end + 1);
        if (text_end == std::string_view::npos) break;
        comments.push_back({attribute_language(start_tag), xml.substr(tag_end + 1, text_end - tag_end - 1)});
        from = text_end + close.size();
    }
    return comments;
}

// The home folder of an XDG kind, then the absolute folders of its list variable (when set,
// UTF-8 and not empty; else `defaults`).
std::vector<fs::path> xdg_folders(const char* home_variable, std::string_view home_fallback, const char* list_variable,
                                  std::string_view defaults) {
    std::vector<fs::path> dirs;
    // Without a usable home folder the list starts with the system folders.
    if (auto home = xdg_dir(home_variable, home_fallback)) dirs.push_back(std::move(*home));
    const char* value = std::getenv(list_variable);
    // The defaults replace the whole value or nothing: a list holding only relative folders is
    // still used and adds no folder.
    const std::string_view list = value && *value && is_valid_utf8(value) ? std::string_view(value) : defaults;
    for_each_segment(list, ':', [&](std::string_view part) {
        if (part.starts_with('/')) dirs.emplace_back(part);
    });
    return dirs;
}

// The ids listed for `mime_type` in the [Default Applications] section of a list file's text.
std::optional<std::vector<std::string_view>> listed_ids(std::string_view text, std::string_view mime_type) {
    bool in_defaults = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Moves past the line before it is examined, so each `continue` below goes on with the
        // next one.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trim_unicode_space(line);
        if (line.starts_with('[')) {
            // Any other section header switches the flag off again, so the same key in another
            // section is ignored.
            in_defaults = line == "[Default Applications]";
            continue;
        }
        if (!in_defaults) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (trim_unicode_space(line.substr(0, equals)) != mime_type) continue;
        // The first line for the type decides. "text/plain=a.desktop;b.desktop;" gives two ids,
        // the empty piece after the last separator being dropped.
        return trimmed_segments(line.substr(equals + 1), ';');
    }
    return std::nullopt;
}

// Follows links, so a link to a regular file counts, while a folder or a dangling link does not.
bool names_regular_file(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<std::string_view> file_name_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    // ".." needs its own test because its last dot is at position 1. "a.tar.gz" gives "gz", and
    // "name." gives an empty extension, which is not the same as none.
    if (dot == std::string_view::npos || dot == 0 || name == "..") return std::nullopt;
    return name.substr(dot + 1);
}

std::optional<std::string> mime_type_for_extension(std::string_view extension) {
    if (!is_valid_utf8(extension)) return std::nullopt;
    static const QMimeDatabase database;
    // A made-up name, so that only the extension can influence the match; MatchExtension does not
    // look at file contents.
    const QString name = QStringLiteral("x.") + QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
    const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // Qt answers with its default type when nothing matches, and that is treated as unknown here.
    if (!type.isValid() || type.isDefault()) return std::nullopt;
    return type.name().toStdString();
}

std::vector<fs::path> xdg_data_dirs() {
    return xdg_folders("XDG_DATA_HOME", ".local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

std::vector<std::string> mime_language_tags(std::string_view locale) {
    std::vector<std::string> tags;
    // With an empty key each localized candidate is just its bracketed part: "[de]" becomes "de",
    // and the plain key becomes the empty tag.
    for (std::string& candidate : localized_key_candidates("", locale)) {
        if (candidate.starts_with('[')) candidate.erase(0, 1);
        if (candidate.ends_with(']')) candidate.pop_back();
        tags.push_back(std::move(candidate));
    }
    return tags;
}

std::optional<std::string> mime_comment(std::string_view xml, std::span<const std::string> tags) {
    const std::vector<Comment> comments = collect_comments(xml);
    // Tags form the outer loop, so the best language wins wherever its comment stands in the file.
    for (const std::string& tag : tags) {
        for (const Comment& comment : comments) {
            if (comment.language != tag) continue;
            std::string text(trim_unicode_space(comment.text));
            text = replace_all_with_char(text, "&lt;", '<');
            text = replace_all_with_char(text, "&gt;", '>');
            text = replace_all_with_char(text, "&quot;", '"');
            text = replace_all_with_char(text, "&apos;", '\'');
            // The ampersand must come last: "&amp;lt;" then ends as "&lt;", whereas decoding it
            // first would turn it into "<".
            text = replace_all_with_char(text, "&amp;", '&');
            if (text.empty()) return std::nullopt;
            return text;
        }
    }
    return std::nullopt;
}

std::optional<std::string> mime_description(const fs::path& path, bool is_folder) {
    return mime_description(path, is_folder, message_locale());
}

namespace {

std::optional<std::string> described_for_tags(const fs::path& path, bool is_folder, std::span<const std::string> tags) {
    std::string type;
    if (is_folder) {
        type = "inode/directory";
    } else {
        // The type comes from the name alone; the file itself is not opened and need not exist.
        const std::string name = path.filename().native();
        const auto extension = file_name_extension(name);
        if (!extension) return std::nullopt;
        auto guessed = mime_type_for_extension(*extension);
        if (!guessed) return std::nullopt;
        type = std::move(*guessed);
    }
    // The type becomes part of a file path next, so it must be a plain "type/subtype".
    if (!is_safe_mime_type(type)) return std::nullopt;
    for (const fs::path& dir : xdg_data_dirs()) {
        const auto xml = read_whole_file(dir / "mime" / (type + ".xml"), {.max_bytes = mime_xml_max_bytes, .log_refusal = false});
        // An unreadable or non-UTF-8 type file lets the next data folder answer.
        if (!xml || !is_valid_utf8(*xml)) continue;
        // Returns even without a fitting comment, so a type file in the user's data folder hides
        // the system's file for that type.
        return mime_comment(*xml, tags);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> mime_description(const fs::path& path, bool is_folder, std::string_view locale) {
    return described_for_tags(path, is_folder, mime_language_tags(locale));
}

std::optional<std::string> mime_description_in(const fs::path& path, bool is_folder, std::string_view locale) {
    std::vector<std::string> tags = mime_language_tags(locale);
    // The last tag is the empty one, so the one before it is the bare language. "en_GB" ends in
    // "en", "" and keeps the empty tag; "de_DE" ends in "de", "" and loses it. A single tag means
    // no language, and testing that first keeps the index in range.
    const bool english = tags.size() == 1 || tags[tags.size() - 2] == "en";
    if (!english) tags.pop_back();
    return described_for_tags(path, is_folder, tags);
}

std::string replace_all_with_char(std::string_view text, std::string_view needle, char ch) {
    // An empty needle would be found at the same position again and again, and the loop would not
    // end.
    if (needle.empty()) return std::string(text);
    std::string out;
    // Enough for the whole result, since at least one byte is replaced by exactly one.
    out.reserve(text.size());
    std::size_t from = 0;
    while (true) {
        const auto at = text.find(needle, from);
        if (at == std::string_view::npos) break;
        out.append(text.substr(from, at - from));
        out += ch;
        from = at + needle.size();
    }
    out.append(text.substr(from));
    return out;
}

std::vector<std::string> lowercase_segments(std::string_view text, char separator) {
    std::vector<std::string> segments;
    for_each_segment(text, separator, [&](std::string_view part) {
        if (part.empty()) return;
        // Lower-cases through QString, so letters beyond ASCII are handled as well: "ubuntu:GNOME"
        // split at the colon gives "ubuntu" and "gnome".
        segments.push_back(QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())).toLower().toStdString());
    });
    return segments;
}

std::vector<std::string_view> trimmed_segments(std::string_view text, char separator) {
    std::vector<std::string_view> segments;
    for_each_segment(text, separator, [&](std::string_view part) {
        // Trimming precedes the test, so a piece of white space alone is dropped. The results are
        // views into `text`.
        part = trim_unicode_space(part);
        if (!part.empty()) segments.push_back(part);
    });
    return segments;
}

void mimeapps_candidates(std::vector<fs::path>& list, const fs::path& base, std::span<const std::string> desktop_names,
                         bool with_defaults) {
    // Lists for a named desktop go before the general one, so their choice wins: "gnome" gives
    // "gnome-mimeapps.list" first.
    for (const std::string& name : desktop_names) list.push_back(base / (name + "-mimeapps.list"));
    list.push_back(base / "mimeapps.list");
    if (with_defaults) list.push_back(base / "defaults.list");
}

std::optional<fs::path> default_application_for_mime(std::string_view mime_type) {
    // Worked out at the first call and kept, so a later change of the environment has no effect in
    // this process.
    static const std::vector<std::string> desktop_names = lowercase_segments(current_desktop_names(), ':');
    return default_application_for_mime(mime_type, desktop_names);
}

std::optional<fs::path> default_application_for_mime(std::string_view mime_type,
                                                     std::span<const std::string> desktop_names) {
    // Used twice: as places for list files and as the folders in which an id is looked up.
    std::vector<fs::path> application_dirs;
    for (const fs::path& dir : xdg_data_dirs()) application_dirs.push_back(dir / "applications");
    std::vector<fs::path> lists;
    for (const fs::path& dir : xdg_folders("XDG_CONFIG_HOME", ".config", "XDG_CONFIG_DIRS", "/etc/xdg")) mimeapps_candidates(lists, dir, desktop_names, false);
    for (const fs::path& dir : application_dirs) mimeapps_candidates(lists, dir, desktop_names, true);

    for (const fs::path& list : lists) {
        const auto text = read_whole_file(list, {.max_bytes = mimeapps_list_max_bytes, .log_refusal = false});
        if (!text || !is_valid_utf8(*text)) continue;
        const auto ids = listed_ids(*text, mime_type);
        // A list that does not mention the type passes the question on to the next list, as does
        // one whose ids name no existing file.
        if (!ids) continue;
        for (const std::string_view id : *ids) {
            const fs::path id_path(id);
            // Handled apart because joining a folder with an absolute path would discard the
            // folder.
            if (id_path.is_absolute()) {
                if (names_regular_file(id_path)) return id_path;
                continue;
            }
            // An id is looked up in every data folder in order, whichever list named it, so a
            // user's list can refer to a system application.
            for (const fs::path& dir : application_dirs) {
                if (names_regular_file(dir / id_path)) return dir / id_path;
            }
        }
    }
    return std::nullopt;
}

}  // namespace kvn
