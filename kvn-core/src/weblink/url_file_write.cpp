/*
 * Creates shortcut files for web addresses, rewrites their icon line, and turns the icon path in
 * such a file into a local image path. A new shortcut is normalized and checked, written and
 * synced under a temporary name in the destination folder, and only then renamed or hard-linked to
 * its final name. Icon lookup treats the stored path as possibly coming from another machine: it
 * is split into components and matched against the folders above the link. Each candidate must
 * then pass the same check of extension, folder, file type and size. The functions share no state
 * except the counter for temporary names.
 */
#include "weblink/url_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "lib/unique_fd.h"
#include "log/log.h"
#include "text/utf8.h"
#include "weblink/link_file.h"
#include "weblink/link_identity.h"
#include "weblink/web_url.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Highest number tried for a taken name: the last attempt is "Name 999.url", then creation fails
// with already_exists.
constexpr int url_file_most_numbers = 999;

IoError url_file_error(IoErrorKind kind, std::string message) { return IoError{kind, 0, std::move(message)}; }

std::string url_file_quoted(std::string_view text) {
    std::string out;
    append_debug_escaped(out, text);
    return out;
}

bool url_file_lower_equal(std::string_view a, std::string_view b) { return equal_ignoring_ascii_case(a, b); }

std::string url_file_ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

// On success the file is complete, synced and closed, and it belongs to the caller, who must
// rename, link or unlink it. On a write error it is removed here.
IoResult<fs::path> url_file_write_temp(const fs::path& folder, std::string_view content) {
    // Atomic because savers in several threads share it; the process id in the name keeps separate
    // processes apart.
    static std::atomic<std::uint64_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path temp =
            folder / (".kvn-link." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp");
        // O_EXCL refuses any existing name, so a leftover file is never overwritten. EEXIST moves
        // on to the next counter value, at most 100 times.
        UniqueFd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.get() < 0) {
            if (errno == EEXIST) continue;
            return std::unexpected(io_error_from_errno(errno));
        }
        std::size_t done = 0;
        int error = 0;
        // write may take only part of the data, so the loop continues from `done`. A result of
        // zero counts as EIO, otherwise the loop might never end.
        while (done < content.size()) {
            const ssize_t n = ::write(file.get(), content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // The data must reach the disk before the caller gives the file its final name, or a crash
        // could leave that name on incomplete content. Close runs even after a failure, but its
        // error counts only if none came earlier.
        if (error == 0 && ::fsync(file.get()) != 0) error = errno;
        if (const int closed = file.close(); error == 0) error = closed;
        if (error != 0) {
            ::unlink(temp.c_str());
            return std::unexpected(io_error_from_errno(error));
        }
        return temp;
    }
    return std::unexpected(url_file_error(IoErrorKind::already_exists, "keine freie temporäre Datei"));
}

namespace {

bool url_file_image_extension(const fs::path& path) {
    const std::string ext = link_file_extension(path);
    for (const std::string_view e : {"ico", "png", "svg", "jpg", "jpeg", "gif", "bmp", "xpm", "webp"}) {
        if (ext == e) return true;
    }
    return false;
}

// Compares whole path components, so "/a/b2" is not below "/a/b", while "/a/b" itself counts as
// below. Both paths must be canonical, since ".." and links are not resolved here.
bool url_file_below(const fs::path& path, const fs::path& root) {
    const auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return mismatch.first == root.end();
}

// The icon only when it is a regular image file of bounded size inside one of the allowed
// folders, reached without a link anywhere that leads out of them.
std::optional<fs::path> url_file_checked_icon(const fs::path& candidate, const fs::path& link,
                                              const std::optional<fs::path>& icon_cache) {
    const auto refuse = [&](std::string_view why) -> std::optional<fs::path> {
        log_line("Symbol des Web-Links übergangen ({}): {} in {}", why, url_file_quoted(candidate.native()),
                 url_file_quoted(link.native()));
        return std::nullopt;
    };
    if (!url_file_image_extension(candidate)) return refuse("keine Bilddatei");
    std::error_code error;
    // Only the folder is resolved, so links among the parent folders are followed before the
    // comparison with the roots. The last component stays unresolved and is left to O_NOFOLLOW
    // below.
    const fs::path parent = fs::canonical(candidate.parent_path(), error);
    if (error) return std::nullopt;
    std::vector<fs::path> roots;
    // A root that does not exist is left out; with no root at all, every candidate is refused.
    if (const fs::path own = fs::canonical(link.parent_path() / link_icon_folder, error); !error) roots.push_back(own);
    if (icon_cache) {
        if (const fs::path cache = fs::canonical(*icon_cache, error); !error) roots.push_back(cache);
    }
    bool inside = false;
    for (const auto& root : roots) inside = inside || url_file_below(parent, root);
    if (!inside) return refuse("außerhalb des Symbolordners");
    // O_NONBLOCK keeps a FIFO from stalling the open. Type and size are then read from the
    // descriptor, so they describe the file that was opened, not one that took its name later.
    const UniqueFd file(::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) return errno == ELOOP ? refuse("symbolische Verknüpfung") : std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return refuse("keine reguläre Datei");
    if (static_cast<std::uintmax_t>(info.st_size) > url_icon_file_max_bytes) return refuse("zu groß");
    return parent / candidate.filename();
}

// stat follows links, so a link to a regular file passes here; url_file_checked_icon still refuses
// it afterwards.
bool url_file_is_regular(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

IoResult<fs::path> create_url_file(const fs::path& folder, std::string_view url, std::string_view name, bool replace) {
    const auto canonical = normalize_web_url(strip_tracking_parameters(url));
    const auto invalid = [] { return std::unexpected(url_file_error(IoErrorKind::invalid_input, "kein Web-Link")); };
    // The length is tested again because percent-encoding can turn one byte into three, so the
    // canonical text may exceed the limit that the input met.
    if (!canonical || canonical->size() > web_url_max_bytes || has_hidden_char(*canonical)) return invalid();
    const auto parts = parse_url(*canonical);
    if (!parts || !host_to_ascii(parts->host)) return invalid();
    // The canonical text is pure ASCII (Punycode host, everything else percent-encoded), so its
    // byte count equals its character count.
    if (canonical->size() > url_file_max_url_units) {
        return std::unexpected(url_file_error(
            IoErrorKind::invalid_input, "Web-Link zu lang für eine .url-Datei (Windows öffnet höchstens 2083 Zeichen)"));
    }
    const std::string base = file_name_from_text(name);
    // No escaping is needed: the canonical address cannot contain a line break that would start
    // another key.
    const std::string content = "[InternetShortcut]\r\nURL=" + *canonical + "\r\n";
    auto temp = url_file_write_temp(folder, content);
    if (!temp) return std::unexpected(temp.error());
    const auto drop_temp = [&] { ::unlink(temp->c_str()); };
    if (replace) {
        const fs::path target = folder / (base + ".url");
        // Looked up before the rename; afterwards the new file itself would carry this name and
        // could be the match.
        const FolderLinkMatch match = find_link_in_folder(folder, {}, base);
        // The complete new file takes the name in one step; the old one goes only after that.
        if (::rename(temp->c_str(), target.c_str()) != 0) {
            // Saved first, because the unlink in drop_temp may overwrite errno.
            const int error = errno;
            drop_temp();
            return std::unexpected(io_error_from_errno(error));
        }
        // Only a link gives way; a document that shares the name stays.
        const auto* same = std::get_if<FolderLinkSameName>(&match);
        const std::string same_ext = same ? link_file_extension(same->path) : std::string();
        // When the old link is the target itself, the rename has already replaced it, and an
        // unlink would delete the new file. A "News.webloc" beside the new "News.url" is the case
        // that needs removal.
        if (same && same->path != target && (same_ext == "url" || same_ext == "webloc")) {
            // A failure here is only logged, since the new link is already in place and the call
            // has succeeded.
            if (::unlink(same->path.c_str()) != 0 && errno != ENOENT) {
                log_line("Alter Web-Link nicht gelöscht ({}): {}", std::strerror(errno),
                         url_file_quoted(same->path.native()));
            }
        }
        return target;
    }
    // For the base "News" the names tried are "News.url", "News 2.url", "News 3.url" and so on.
    for (int number = 1; number <= url_file_most_numbers; ++number) {
        const std::string file = number == 1 ? base + ".url" : base + " " + std::to_string(number) + ".url";
        const fs::path target = folder / file;
        // A hard link never replaces: a name taken meanwhile by another saver fails with EEXIST.
        if (::link(temp->c_str(), target.c_str()) == 0) {
            // Both names now refer to the same file, so removing the temporary one leaves the
            // target intact.
            drop_temp();
            return target;
        }
        // Only a taken name justifies another number; any other error would recur, so it ends the
        // attempt.
        if (errno != EEXIST) {
            const int error = errno;
            drop_temp();
            return std::unexpected(io_error_from_errno(error));
        }
    }
    drop_temp();
    return std::unexpected(url_file_error(IoErrorKind::already_exists, "zu viele gleichnamige Links"));
}

// Works on the path text alone and does not check that the icon exists: "/menu/News.url" gives
// "/menu/.symbole/News.ico". A bare file name without a folder gives nothing.
std::optional<fs::path> link_icon_path_for(const fs::path& link) {
    if (!link.has_filename() || link.filename() == "." || link.filename() == "..") return std::nullopt;
    if (!link.has_parent_path()) return std::nullopt;
    return link.parent_path() / link_icon_folder / (link_file_stem(link) + ".ico");
}

// Returns the whole new text. Existing IconFile and IconIndex lines are dropped in every section,
// one new pair follows the first [InternetShortcut] header, and all line ends become CR LF.
std::optional<std::string> set_url_icon_line(std::string_view text, std::string_view icon_path) {
    if (!read_internet_shortcut(text)) return std::nullopt;
    // A line break in the path would end the IconFile line early and let the remainder be read as
    // a key of its own.
    for (std::size_t pos = 0; pos < icon_path.size();) {
        const char32_t c = decode_utf8(icon_path, pos);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return std::nullopt;
    }
    std::string out;
    bool unicode = false;
    if (text.starts_with("\xEF\xBB\xBF")) {
        unicode = true;
        out += "\xEF\xBB\xBF";
        text.remove_prefix(3);
    }
    // One final line end is removed because the loop adds one after every line; otherwise each
    // rewrite would append another empty line.
    if (text.ends_with("\r\n")) {
        text.remove_suffix(2);
    } else if (text.ends_with("\n") || text.ends_with("\r")) {
        text.remove_suffix(1);
    }
    bool inserted = false;
    bool first = true;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        std::string_view line = text.substr(start, end - start);
        // CR LF counts as one separator, a lone CR or LF too. On the last line `end` equals the
        // size, so `start` passes it and the loop stops.
        start = end + ((end + 1 < text.size() + 1 && text.substr(end).starts_with("\r\n")) ? 2 : 1);
        if (first) {
            while (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
            first = false;
        }
        const std::string_view trimmed = trim_ini_text(line, unicode);
        if (!trimmed.empty() && trimmed[0] != ';' && trimmed[0] != '[') {
            const std::size_t eq = trimmed.find('=');
            if (eq != std::string_view::npos) {
                const std::string_view key = trim_ini_text(trimmed.substr(0, eq), unicode);
                if (url_file_lower_equal(key, "IconFile") || url_file_lower_equal(key, "IconIndex")) continue;
            }
        }
        out += line;
        out += "\r\n";
        // Spaces inside the brackets and letter case do not matter: "[ internetshortcut ]" also
        // takes the icon lines.
        if (!inserted && trimmed.starts_with("[")) {
            const std::size_t close = trimmed.find(']');
            if (close != std::string_view::npos &&
                url_file_lower_equal(trim_ini_text(trimmed.substr(1, close - 1), unicode), "InternetShortcut")) {
                out += "IconFile=" + std::string(icon_path) + "\r\nIconIndex=0\r\n";
                inserted = true;
            }
        }
    }
    if (!inserted) return std::nullopt;
    return out;
}

std::optional<fs::path> url_file_icon_path(std::string_view text, const fs::path& link,
                                           const std::optional<fs::path>& icon_cache) {
    const auto fields = read_internet_shortcut(text);
    if (!fields || !fields->icon_file || fields->icon_file->empty()) return std::nullopt;
    std::string value(*fields->icon_file);
    // Drops the Windows long-path prefix, so "\\?\C:\x" becomes "C:\x". The UNC form keeps it and
    // is therefore refused below as a network path.
    if (value.size() >= 4 && value.starts_with("\\\\?\\") && !url_file_lower_equal(value.substr(4, 4), "UNC\\")) {
        value.erase(0, 4);
    }
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= value.size();) {
        const std::size_t end = std::min(value.find_first_of("\\/", start), value.size());
        if (end > start) parts.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    if (value.find("://") != std::string::npos) return std::nullopt;
    std::string lowered = url_file_ascii_lower(value);
    for (char& c : lowered) {
        if (c == '\\') c = '/';
    }
    // These refusals must come before the first stat, because merely touching an automounted or
    // remote path can block. Backslashes are already turned, so "\\server\share" arrives as
    // "//server/share".
    if (lowered.size() > 1 && (lowered.starts_with("//") || lowered == "/net" || lowered.starts_with("/net/") ||
                               lowered.starts_with("/network/"))) {
        return std::nullopt;
    }
    if (lowered.find("/gvfs/") != std::string::npos) return std::nullopt;
    for (const auto& part : parts) {
        if (part == "..") return std::nullopt;
    }
    // An absolute path that exists settles the matter, even when the check refuses it. A missing
    // one goes on to the component search.
    if (value.starts_with("/")) {
        struct stat info {};
        if (::stat(value.c_str(), &info) == 0) return url_file_checked_icon(value, link, icon_cache);
    }
    if (parts.empty()) return std::nullopt;
    // Finds the icon after the menu folder has moved or is seen from another system. With the link
    // "/home/u/Menu/Web/News.url" and the value "D:\Menu\Web\.symbole\News.ico", the folder name
    // "Web" matches the third component, and the rest is appended to "/home/u/Menu/Web".
    for (fs::path folder = link.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        const std::string own = folder.filename().native();
        if (!own.empty() && is_valid_utf8(own)) {
            // Searches from the end, so the last component of that name wins. If it leads to no
            // file, the search goes on with the parent folder.
            for (std::size_t i = parts.size(); i-- > 0;) {
                if (!url_file_lower_equal(parts[i], own)) continue;
                fs::path candidate = folder;
                for (std::size_t k = i + 1; k < parts.size(); ++k) candidate /= parts[k];
                if (url_file_is_regular(candidate)) return url_file_checked_icon(candidate, link, icon_cache);
                break;
            }
        }
        // The parent of the root is the root itself, so without this test the walk would not end.
        if (folder == folder.parent_path()) break;
    }
    const std::string stem = link_file_stem(link);
    // A shortened Windows name such as "SYMBOL~1" cannot be compared with real folder names, so
    // the link's own icon place is tried instead.
    bool short_name = false;
    for (const auto& part : parts) short_name = short_name || part.find('~') != std::string::npos;
    const bool own_place = parts.size() >= 2 && url_file_lower_equal(parts[parts.size() - 2], link_icon_folder) &&
                           url_file_lower_equal(parts.back(), stem + ".ico");
    if (own_place || short_name) {
        const fs::path candidate = link.parent_path() / link_icon_folder / (stem + ".ico");
        if (url_file_is_regular(candidate)) return url_file_checked_icon(candidate, link, icon_cache);
    }
    return std::nullopt;
}

}  // namespace kvn
