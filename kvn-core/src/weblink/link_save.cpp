/*
 * Saves web links as ".url" files in menu folders and keeps a link's own icon file in step when
 * the link is replaced, moved or copied. save_link_direct, replace_link and keep_both_link first
 * ask find_link_in_folder what the folder holds and then write through create_url_file; a custom
 * icon follows once the link exists. The file may get another name than the wanted one, so callers
 * must go on with the returned path. Failures are logged, and a failed icon does not undo a saved
 * link. The folders offered for saving are checked against the menu folders by link_folder_label.
 */
#include "weblink/link_save.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <variant>

#include "io/atomic_write.h"
#include "io/whole_file.h"
#include "lib/path_key.h"
#include "log/log.h"
#include "text/utf8.h"
#include "weblink/link_file.h"
#include "weblink/link_identity.h"
#include "weblink/page_title.h"
#include "weblink/url_file_write.h"
#include "weblink/web_url.h"

namespace fs = std::filesystem;

namespace kvn {

namespace {

// Counted in code points, so a cut splits no UTF-8 sequence. The two sides add up to the most, so
// they cannot overlap: of 151 code points the middle one gives way to the ellipsis.
constexpr std::size_t link_save_shown_most = 150;
constexpr std::size_t link_save_shown_side = 75;
constexpr std::size_t link_save_word_most = 30;

std::string link_save_error_text(const IoError& error) {
    return error.message.empty() ? std::string("unbekannter Fehler") : error.message;
}

// The first `count` code points of a UTF-8 text.
std::string link_save_head(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) append_utf8(out, c);
    return out;
}

// Renames `from` to `to` only when nothing has that name; the kernel decides, so a name taken
// meanwhile is never overwritten.
bool link_save_rename_new(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors are taken to mean that the flag is not supported here. Any other, such as
    // EEXIST for a taken name, is the final answer, and errno stays set for the caller's log line.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without the flag: a hard link also refuses a taken name.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

// A '?' counts only before the fragment, so "p#a?b" is still plain. An address that parse_url
// refuses is not.
bool is_plain_page_url(std::string_view url) {
    const auto parts = parse_url(trim_unicode_space(url));
    if (!parts) return false;
    std::string_view rest = parts->rest;
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    return rest.find('?') == std::string_view::npos;
}

std::string shortened_address(std::string_view url) {
    const std::u32string text = to_u32(url);
    if (text.size() <= link_save_shown_most) return std::string(url);
    const std::u32string_view all(text);
    return link_save_head(all.substr(0, link_save_shown_side)) + "…" +
           link_save_head(all.substr(all.size() - link_save_shown_side));
}

// Tells a second link of the same name apart by the last word of its path: for
// "h/news/red-shoes_2.html?x=1" and the name "Shop" the result is "Shop (red shoes 2)".
std::string keep_both_name(std::string_view url, std::string_view name) {
    std::string_view rest = url;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
    rest = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
    const std::size_t path_start = rest.find('/');
    std::string_view word;
    if (path_start != std::string_view::npos) {
        std::string_view path = rest.substr(path_start);
        while (!path.empty()) {
            // path starts with '/' on each pass, so rfind finds one. "/a/b/" first gives an empty
            // part, then "b".
            const std::size_t slash = path.rfind('/');
            const std::string_view part = path.substr(slash + 1);
            if (!part.empty()) {
                word = part;
                break;
            }
            path = path.substr(0, slash);
        }
    }
    // The difference includes the dot, so endings of up to five characters go: ".html" is 5 and
    // ".shtml" 6. "v1.2-release" has 10 from its dot on and stays whole.
    if (const std::size_t dot = word.rfind('.'); dot != std::string_view::npos && word.size() - dot <= 6) {
        word = word.substr(0, dot);
    }
    std::u32string chars = to_u32(word);
    for (char32_t& c : chars) {
        if (c == U'+' || c == U'-' || c == U'_') c = U' ';
    }
    if (chars.size() > link_save_word_most) chars.resize(link_save_word_most);
    const std::string joined = link_save_head(chars);
    const std::string cut(trim_unicode_space(joined));
    // A word that only repeats the name adds nothing. Both sides are decoded first, so an
    // ampersand written as an entity on one side still matches a plain one on the other.
    if (cut.empty() || decode_html_entities(cut) == decode_html_entities(name)) return std::string(name);
    return file_name_from_text(std::string(name) + " (" + cut + ")");
}

std::string path_display_name(const fs::path& path) {
    const fs::path name = path.filename();
    if (!name.empty() && name != "." && name != "..") return lossy_utf8(name.native());
    // A path with a slash at its end has an empty filename: "/mnt/usb/" is shortened to "/mnt/usb"
    // and shows "usb". The has_relative_path test stops at "/", whose parent is itself; the root
    // is then shown as it is.
    fs::path trimmed = path;
    while (trimmed.has_relative_path() && trimmed.filename().empty()) trimmed = trimmed.parent_path();
    const fs::path last = trimmed.filename();
    if (!last.empty() && last != "." && last != "..") return lossy_utf8(last.native());
    return lossy_utf8(path.native());
}

// An empty vector means that path is base itself, no value that it lies outside. Whole components
// are compared, so "/m/foo" is no base of "/m/foobar".
std::optional<std::vector<std::string>> path_components_below(const fs::path& base, const fs::path& path) {
    PathComponents base_parts(base.native());
    PathComponents parts(path.native());
    std::string_view a;
    std::string_view b;
    while (base_parts.next(a)) {
        if (!parts.next(b) || a != b) return std::nullopt;
    }
    std::vector<std::string> below;
    while (parts.next(b)) below.emplace_back(b);
    return below;
}

// The first menu that contains the folder decides, so the order matters when one menu folder lies
// in another. Below menu "/m" the folder "/m/a/b" is labelled "a › b". No value means that the
// folder is not to be offered, which link_targets_for uses as its filter.
std::optional<std::string> link_folder_label(const std::vector<LinkMenuFolder>& menu_folders, const fs::path& origin,
                                             const fs::path& folder) {
    for (const LinkMenuFolder& menu : menu_folders) {
        const auto below = path_components_below(menu.path, folder);
        if (!below) continue;
        if (below->empty()) return menu.label;
        std::string label;
        for (const std::string& part : *below) {
            if (!label.empty()) label += " › ";
            label += lossy_utf8(part);
        }
        return label;
    }
    if (same_path(folder, origin)) return path_display_name(folder);
    return std::nullopt;
}

LinkTargets link_targets_for(const std::optional<fs::path>& remembered, const std::vector<fs::path>& recent,
                             const fs::path& origin, const std::vector<LinkMenuFolder>& menu_folders) {
    // origin is in front and preselected without any check, so targets is never empty.
    LinkTargets result{{origin}, origin};
    std::vector<fs::path> candidates;
    if (remembered) candidates.push_back(*remembered);
    candidates.insert(candidates.end(), recent.begin(), recent.end());
    for (const fs::path& candidate : candidates) {
        // The test runs against the list built so far, so a folder that is both remembered and
        // recent, or equal to origin, appears once.
        const bool known = std::any_of(result.targets.begin(), result.targets.end(),
                                       [&](const fs::path& t) { return same_path(t, candidate); });
        if (known || !link_folder_label(menu_folders, origin, candidate)) continue;
        std::error_code error;
        if (!fs::is_directory(candidate, error)) continue;
        result.targets.push_back(candidate);
    }
    // Finding the remembered folder here shows that it passed the filters above. The search may
    // skip origin, which is the target already.
    if (remembered && std::any_of(result.targets.begin() + 1, result.targets.end(),
                                  [&](const fs::path& t) { return same_path(t, *remembered); })) {
        result.target = *remembered;
    }
    return result;
}

// The first field is the new file, the second a link to the same address that was there before;
// both empty means the write failed. A match by name alone does not stop the save, which runs with
// replace off.
DirectLinkSave save_link_direct(const fs::path& folder, std::string_view url, std::string_view name) {
    const FolderLinkMatch match = find_link_in_folder(folder, url, name);
    if (const auto* same = std::get_if<FolderLinkSameUrl>(&match)) {
        log_line("Link schon vorhanden: {}", lossy_utf8(same->path.native()));
        return {std::nullopt, same->path};
    }
    return {write_link_file(folder, url, name, false, std::nullopt), std::nullopt};
}

std::optional<fs::path> write_link_file(const fs::path& folder, std::string_view url, std::string_view name,
                                        bool replace, const std::optional<std::string>& custom_icon) {
    auto created = create_url_file(folder, url, name, replace);
    if (!created) {
        log_line("Link konnte nicht gespeichert werden ({}): {}", lossy_utf8(folder.native()),
                 link_save_error_text(created.error()));
        return std::nullopt;
    }
    // The link is on disk by now, and store_custom_link_icon returns its path even when the icon
    // fails. An empty result therefore means that no link was saved.
    if (custom_icon) return store_custom_link_icon(*created, *custom_icon);
    return *created;
}

std::optional<fs::path> replace_link(const fs::path& folder, std::string_view url, std::string_view name,
                                     const std::optional<std::string>& custom_icon) {
    const FolderLinkMatch match = find_link_in_folder(folder, url, name);
    const auto* same = std::get_if<FolderLinkSameUrl>(&match);
    const std::string wanted = file_name_from_text(name) + ".url";
    if (!same || same->path.filename() == wanted) {
        // Under the same name the new file takes the old one's place in one rename.
        return write_link_file(folder, url, name, true, custom_icon);
    }
    const fs::path old = same->path;
    // The new file is written before the old one goes, so a failure here leaves the old link
    // untouched. replace is off because another link may hold the wanted name.
    auto created = create_url_file(folder, url, name, false);
    if (!created) {
        log_line("Link nicht ersetzt ({}): {}", lossy_utf8(old.native()), link_save_error_text(created.error()));
        return std::nullopt;
    }
    // ENOENT is fine: the old link is gone, as wanted. On any other error the new file is taken
    // back, so that the folder does not end up with both.
    if (::unlink(old.c_str()) != 0 && errno != ENOENT) {
        // Kept at once, because the unlink that follows may change errno.
        const int error = errno;
        ::unlink(created->c_str());
        log_line("Link nicht ersetzt ({}): {}", lossy_utf8(old.native()), std::strerror(error));
        return std::nullopt;
    }
    if (const auto icon = link_icon_path_for(old)) ::unlink(icon->c_str());
    fs::path path = *created;
    // The wanted name may have been taken while the old link existed, for example where the file
    // system ignores letter case and only the case differs. Now it is tried again; if it is still
    // taken, the link keeps the name it got.
    if (path.filename() != wanted) {
        const fs::path plain = folder / wanted;
        if (link_save_rename_new(path, plain)) path = plain;
    }
    // The icon comes last because its path is derived from the link's final name.
    if (custom_icon) return store_custom_link_icon(path, *custom_icon);
    return path;
}

std::optional<fs::path> keep_both_link(const fs::path& folder, std::string_view url, std::string_view name,
                                       const std::optional<std::string>& custom_icon) {
    // Only a match by name changes the name; with the same address already there, the name is
    // passed on as given.
    const FolderLinkMatch match = find_link_in_folder(folder, url, name);
    const std::string chosen =
        std::holds_alternative<FolderLinkSameName>(match) ? keep_both_name(url, name) : std::string(name);
    return write_link_file(folder, url, chosen, false, custom_icon);
}

// The icon is written before the link's text names it, so a failure in between leaves the text
// unchanged and not pointing at a missing file. Every path returns the link, since it exists with
// or without an icon.
std::optional<fs::path> store_custom_link_icon(const fs::path& link, std::string_view ico) {
    const auto icon = link_icon_path_for(link);
    const auto fail = [&](const std::string& why) -> std::optional<fs::path> {
        log_line("Linksymbol nicht gespeichert ({}): {}", lossy_utf8(link.native()), why);
        return link;
    };
    if (!icon) {
        log_line("Link-Datei oder Symbolpfad nicht verwendbar: {}", lossy_utf8(link.native()));
        return link;
    }
    if (::mkdir(icon->parent_path().c_str(), 0777) != 0 && errno != EEXIST) return fail(std::strerror(errno));
    // EEXIST from mkdir also comes for a file or a symbolic link of that name. lstat does not
    // follow links, so only a real folder passes.
    struct stat info {};
    if (::lstat(icon->parent_path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return fail("kein Ordner");
    if (auto written = write_file_atomic(*icon, ico, true); !written) return fail(link_save_error_text(written.error()));
    const auto text = read_link_file_bytes(link);
    if (!text) return fail("Link nicht lesbar");
    const auto with_icon = set_url_icon_line(*text, icon->native());
    if (!with_icon) return fail("Symbolzeile nicht gesetzt");
    if (auto written = write_file_atomic(link, *with_icon, true); !written) {
        return fail(link_save_error_text(written.error()));
    }
    return link;
}

// named is the path the icon's name is derived from, file the place where the text can be read
// now. They differ after a move or copy, when the text still names the icon of the former path.
std::optional<fs::path> own_link_icon(const fs::path& named, const fs::path& file) {
    if (!equal_ignoring_ascii_case(named.extension().native(), ".url")) return std::nullopt;
    auto icon = link_icon_path_for(named);
    if (!icon) return std::nullopt;
    const auto text = read_link_file_bytes(file);
    if (!text) return std::nullopt;
    // Only an icon this link's own save put there; one it names elsewhere stays where it is.
    const auto fields = read_internet_shortcut(*text);
    if (!fields || !fields->icon_file || *fields->icon_file != icon->native()) return std::nullopt;
    return icon;
}

namespace {

// A link that came to `to` from `from` with an icon of its own: that icon, the one its new
// name takes, and the link's text naming the new one.
struct OwnIconTaken {
    fs::path old_icon;
    fs::path new_icon;
    std::string with_icon;
};

// The link must already be at `to`. Everything is worked out here before the callers change
// anything on disk, so an empty result leaves all files as they were.
std::optional<OwnIconTaken> own_icon_taken(const fs::path& from, const fs::path& to) {
    auto new_icon = link_icon_path_for(to);
    if (!new_icon || *new_icon == link_icon_path_for(from)) return std::nullopt;
    auto old_icon = own_link_icon(from, to);
    if (!old_icon) return std::nullopt;
    const auto text = read_link_file_bytes(to);
    if (!text) return std::nullopt;
    auto with_icon = set_url_icon_line(*text, new_icon->native());
    if (!with_icon) return std::nullopt;
    return OwnIconTaken{std::move(*old_icon), std::move(*new_icon), std::move(*with_icon)};
}

}  // namespace

void move_link_icon(const fs::path& from, const fs::path& to) {
    auto taken = own_icon_taken(from, to);
    if (!taken) return;
    const auto& old_icon = taken->old_icon;
    const auto& new_icon = taken->new_icon;
    const auto& with_icon = taken->with_icon;
    // A link moved into another folder may be the first there with an icon of its own.
    if (::mkdir(new_icon.parent_path().c_str(), 0777) != 0 && errno != EEXIST) {
        const int error = errno;
        log_line("Linksymbol nicht mit umbenannt ({}): {}", lossy_utf8(old_icon.native()), std::strerror(error));
        return;
    }
    // The icon moves first and the text follows. If writing the text fails, the icon goes back to
    // the path that the text still names.
    if (!link_save_rename_new(old_icon, new_icon)) {
        const int error = errno;
        log_line("Linksymbol nicht mit umbenannt ({}): {}", lossy_utf8(old_icon.native()), std::strerror(error));
        return;
    }
    if (auto written = write_file_atomic(to, with_icon, true); !written) {
        (void)link_save_rename_new(new_icon, old_icon);
        log_line("Linksymbol nicht mit umbenannt ({}): {}", lossy_utf8(to.native()),
                 link_save_error_text(written.error()));
    }
}

void copy_link_icon(const fs::path& from, const fs::path& to) {
    auto taken = own_icon_taken(from, to);
    if (!taken) return;
    const auto& old_icon = taken->old_icon;
    const auto& new_icon = taken->new_icon;
    const auto& with_icon = taken->with_icon;
    const auto fail = [&](const std::string& why) {
        log_line("Linksymbol nicht mit kopiert ({}): {}", lossy_utf8(old_icon.native()), why);
    };
    // The limit is 16 << 20, or 16777216 bytes; a read that fails ends the copy before anything is
    // created.
    const auto bytes = read_whole_file(old_icon, WholeFileRead{.max_bytes = std::size_t{16} << 20});
    if (!bytes) return fail(bytes.error().message);
    if (::mkdir(new_icon.parent_path().c_str(), 0777) != 0 && errno != EEXIST) return fail(std::strerror(errno));
    // Written in the target folder, so the rename stays within one file system and the icon
    // appears under its name only when complete.
    const auto temp = url_file_write_temp(new_icon.parent_path(), *bytes);
    if (!temp) return fail(link_save_error_text(temp.error()));
    // Never over an icon another link of that folder names.
    if (!link_save_rename_new(*temp, new_icon)) {
        const int error = errno;
        ::unlink(temp->c_str());
        return fail(std::strerror(error));
    }
    // If this fails, the copy's text does not name the new icon, so that file is removed again;
    // the source's icon is never touched.
    if (auto written = write_file_atomic(to, with_icon, true); !written) {
        ::unlink(new_icon.c_str());
        fail(link_save_error_text(written.error()));
    }
}

}  // namespace kvn
