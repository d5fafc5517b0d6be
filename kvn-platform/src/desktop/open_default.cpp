/*
 * Sorts a path by its extension and then either launches it as a desktop entry or starts xdg-open
 * with a file name or a web address. Addresses pass through one check that relies on the callbacks
 * given to set_web_link_service; until that has been called, an address is refused. The callbacks
 * are the state shared between threads, kept behind a mutex as an immutable object. Showing an
 * entry in the file manager and running the user's own command are separate paths, each starting
 * its own child process.
 */
#include "desktop/open_default.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

#include "xdg/desktop_entry.h"
#include "xdg/xdg_paths.h"
#include "lib/thread.h"
#include "text/utf8.h"
#include "base/child_process.h"
#include "base/file_utils.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::mutex web_link_mutex;
std::shared_ptr<const WebLinkService> web_link_service;

std::shared_ptr<const WebLinkService> current_web_link_service() {
    // The lock covers only the copy of the pointer. Callers run the callbacks without holding it,
    // and their copy keeps the service alive if another one is registered meanwhile.
    std::lock_guard lock(web_link_mutex);
    return web_link_service;
}

// The text after the last "."; none without one, or when the only "." starts the name.
std::optional<std::string> extension_after_dot(const fs::path& path) {
    const std::string name = path.filename().native();
    const auto dot = name.rfind('.');
    // "a.tar.gz" gives "gz" and ".profile" gives none; "name." gives an empty extension, which is
    // not the same as none.
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

std::string ascii_lowercase_copy(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string shown_path(const fs::path& path) {
    return lossy_utf8(path.native());
}

// The extension of the file a symbolic link leads to; none for anything else.
std::optional<std::string> linked_extension(const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return std::nullopt;
    // canonical follows a chain of links to its end, so the last file's name counts. A dangling
    // link sets the error and gives none.
    const fs::path target = fs::canonical(path, error);
    if (error) return std::nullopt;
    return extension_after_dot(target);
}

bool names_folder(const fs::path& path) {
    struct stat st{};
    // stat follows symbolic links, so a link to a folder counts as a folder. A relative path never
    // does, whatever it names.
    return path.is_absolute() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

LaunchFailure launch_failure(IoErrorKind kind, std::string message) {
    return LaunchFailure{IoError{kind, 0, std::move(message)}, std::nullopt};
}

LaunchFailure not_a_launcher() {
    return launch_failure(IoErrorKind::invalid_input, "kein Programmstarter");
}

// A link address ready for the default handler, or the refusal (logged).
LaunchResult<std::string> checked_link(const fs::path& file, const std::string& url) {
    const auto service = current_web_link_service();
    std::optional<std::string> encoded;
    if (service && service->percent_encode_url) encoded = service->percent_encode_url(url);
    // A missing service or callback refuses the address just as a failed check does, so nothing
    // passes unchecked.
    if (!encoded || !service->url_is_openable || !service->url_is_openable(*encoded)) {
        log_line("Link nicht geöffnet ({}): keine gültige Adresse", shown_path(file));
        return std::unexpected(launch_failure(IoErrorKind::invalid_data, "keine gültige Adresse"));
    }
    // The scheme is tested on the encoded text, the same string that is returned, so what was
    // checked is what gets opened.
    if (!url_scheme_allowed(*encoded)) {
        const auto colon = encoded->find(':');
        const std::string scheme = lossy_utf8(encoded->substr(0, colon == std::string::npos ? 0 : colon));
        log_line("Link nicht geöffnet ({}): Schema \"{}\" nicht erlaubt", shown_path(file), scheme);
        return std::unexpected(
            launch_failure(IoErrorKind::permission_denied, "Link-Schema \"" + scheme + "\" nicht erlaubt"));
    }
    return *encoded;
}

// What a desktop entry that starts no program opens instead: the address or local target of
// a Type=Link entry. Anything else is no launcher.
LaunchResult<std::string> link_entry_target(const fs::path& path) {
    auto text = read_regular_file(path);
    if (!text) return std::unexpected(not_a_launcher());
    // The order matters: the values are read back by position, 0 for Type and 1 for URL.
    static const std::vector<std::string> keys = {"Type", "URL"};
    const auto values = parse_desktop_lines(*text, keys);
    // An entry without a Type compares unequal to "Link" and is refused too.
    if (values[0] != "Link" || !values[1]) return std::unexpected(not_a_launcher());
    // A local target is settled before checked_link, whose list of schemes has no "file" and would
    // refuse it.
    if (auto local = file_uri_to_path(*values[1])) {
        const auto extension = extension_after_dot(*local);
        // A link to another desktop entry is refused here; returned as a target, it would go to
        // xdg-open instead of through launch_desktop_entry.
        if (extension && ascii_lowercase_copy(*extension) == "desktop") return std::unexpected(not_a_launcher());
        return local->native();
    }
    return checked_link(path, *values[1]);
}

long long rounded_ms(std::chrono::steady_clock::duration d) {
    return std::llround(std::chrono::duration<double, std::milli>(d).count());
}

}  // namespace

void set_web_link_service(WebLinkService service) {
    auto shared = std::make_shared<const WebLinkService>(std::move(service));
    std::lock_guard lock(web_link_mutex);
    web_link_service = std::move(shared);
}

bool url_scheme_allowed(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = ascii_lowercase_copy(std::string(url.substr(0, colon)));
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

std::string file_manager_uri(const fs::path& path) {
    // A comma is not among the characters left alone, so "a,b" becomes "a%2Cb". dbus-send splits
    // array values at commas and would otherwise see two items.
    return "file://" + percent_encode_path(path.native(), "-./_~");
}

std::string extension_tag(const fs::path& path) {
    const std::string name = path.filename().native();
    // ".." needs its own test: its last dot is at index 1, so extension_after_dot would return an
    // empty extension instead of none.
    if (name.empty() || name == "..") return "-";
    const auto extension = extension_after_dot(path);
    if (!extension) return "-";
    if (!is_valid_utf8(*extension)) return "-";
    // Counted in bytes: "xhtml" is still shown, while "desktop" with seven becomes "?".
    if (extension->size() > 5) return "?";
    for (const char c : *extension) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) return "?";
    }
    return ascii_lowercase_copy(*extension);
}

LaunchResult<> open_with_default_app(const fs::path& path, const std::optional<fs::path>& origin_path,
                                     std::optional<std::chrono::steady_clock::time_point> start_instant) {
    using Clock = std::chrono::steady_clock;
    auto extension = extension_after_dot(path);
    const bool folder = names_folder(path);
    // A link named without an extension (Editor → tool.desktop) opens as what it stands for.
    if (!extension && !folder) extension = linked_extension(path);
    // A folder named like a link or a launcher (Werkzeug.desktop) is still a folder to open.
    const std::string kind = extension && !folder ? ascii_lowercase_copy(*extension) : std::string();

    std::string target = path.native();
    std::optional<fs::path> origin = origin_path;
    bool is_address = false;
    std::optional<Clock::time_point> prepared;

    if (kind == "url" || kind == "webloc") {
        const auto service = current_web_link_service();
        std::optional<std::string> url;
        // When no address can be read, `prepared` stays unset and the file itself goes on to
        // xdg-open like any other.
        if (service && service->read_web_link) url = service->read_web_link(path);
        if (url) {
            // A link that names an address opens that address or nothing: its file must not
            // reach a handler that would follow the address itself.
            auto checked = checked_link(path, *url);
            if (!checked) return std::unexpected(checked.error());
            target = std::move(*checked);
            // An address has no folder: with the origin gone and is_address set, neither working
            // folder below applies.
            origin.reset();
            is_address = true;
            prepared = Clock::now();
        }
    }
    // Taken before a desktop entry is launched, so launching counts as system time, whereas
    // reading and checking a web link counts as preparation.
    if (!prepared) prepared = Clock::now();

    // Upper-case names count too: the desktop's handlers treat Tool.DESKTOP as an entry.
    if (!is_address && kind == "desktop") {
        auto outcome = launch_desktop_entry(path, {}, false);
        if (!outcome) return std::unexpected(LaunchFailure{outcome.error(), std::nullopt});
        if (auto* untrusted = std::get_if<Untrusted>(&*outcome)) {
            return std::unexpected(boxed_launcher_error(std::move(untrusted->launcher)));
        }
        if (auto* launched = std::get_if<Launched>(&*outcome)) {
            reap_children(std::move(launched->children));
            // The empty target marks the work as done and skips xdg-open below.
            target.clear();
        } else {
            // Neither untrusted nor launched: the entry started no program, so it may still be a
            // Type=Link entry.
            auto linked = link_entry_target(path);
            if (!linked) return std::unexpected(linked.error());
            // A leading "/" tells a local path from an address. For a local path the entry itself
            // becomes the origin, replacing the caller's, so its folder is the working folder.
            is_address = !linked->starts_with('/');
            origin = is_address ? std::nullopt : std::optional<fs::path>(path);
            target = std::move(*linked);
        }
    }

    if (!target.empty()) {
        ChildCommand command;
        command.program = "xdg-open";
        // A relative name starting with "-" must not read as an option.
        command.args.push_back(!is_address && target.starts_with('-') ? "./" + target : target);
        // The origin's folder comes first, then the target's own. A bare or relative name has no
        // absolute parent, so working_dir stays unset.
        if (origin && names_folder(origin->parent_path())) {
            command.working_dir = origin->parent_path();
        } else if (!is_address && names_folder(fs::path(target).parent_path())) {
            command.working_dir = fs::path(target).parent_path();
        }
        if (auto started = spawn_and_reap(command); !started) {
            return std::unexpected(LaunchFailure{started.error(), std::nullopt});
        }
    }

    if (start_instant) {
        const auto now = Clock::now();
        // A start later than `prepared` counts as zero rather than as a negative time.
        const auto preparation = *prepared > *start_instant ? *prepared - *start_instant : Clock::duration::zero();
        std::string tag = extension_tag(path);
        if (origin_path) tag += " → " + extension_tag(*origin_path);
        log_line("[timing] Öffnen ({}): Vorbereitung {} ms, System {} ms", tag, rounded_ms(preparation),
                 rounded_ms(now - *prepared));
    }
    return {};
}

void reveal_in_file_manager(const fs::path& path) {
    // Both values are worked out before the thread starts and moved into it, because `path` is a
    // reference that may be gone by the time the thread runs.
    std::string uri = file_manager_uri(path);
    // A path ending in "/" has no file name and is taken as the folder itself.
    fs::path folder = path.has_filename() ? path.parent_path() : path;
    start_detached_thread("reveal", [uri = std::move(uri), folder = std::move(folder)] {
        ChildCommand show;
        show.program = "dbus-send";
        show.args = {"--session",
                     "--print-reply",
                     "--dest=org.freedesktop.FileManager1",
                     "--type=method_call",
                     "/org/freedesktop/FileManager1",
                     "org.freedesktop.FileManager1.ShowItems",
                     "array:string:" + uri,
                     "string:"};
        auto status = run_and_wait(show);
        // With --print-reply, dbus-send waits for the answer, so exit status 0 means the call was
        // answered without an error. Any other end falls through to opening the folder.
        if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return;

        ChildCommand open;
        open.program = "xdg-open";
        open.args = {folder.native()};
        if (auto opened = run_and_wait(open); !opened) {
            log_line("Ordner nicht geöffnet ({}): {}", shown_path(folder), opened.error().message);
        }
    });
}

// Splits first and substitutes afterwards, so spaces or quotes in `path` can't break an argument
// apart. The template --select "%1" with the path /a b gives two arguments, --select and /a b.
IoResult<> run_command_template(std::string_view program, std::string_view arg_template, std::string_view path,
                                std::function<void(std::string)> failed) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < arg_template.size()) {
        const char c = arg_template[i];
        std::size_t length = 1;
        // A character of several bytes is taken whole, so that a Unicode space can separate words
        // and other characters aren't cut.
        if (static_cast<unsigned char>(c) >= 0x80) {
            std::size_t end = i;
            decode_utf8(arg_template, end);
            length = end - i;
        }
        const std::string_view piece = arg_template.substr(i, length);
        i += length;
        if (c == '"') {
            quoted = !quoted;
            // A quote alone begins a word, so "" yields an empty argument.
            in_word = true;
            continue;
        }
        if (!quoted && trim_unicode_space(piece).empty()) {
            if (in_word) words.push_back(std::exchange(word, {}));
            in_word = false;
            continue;
        }
        word.append(piece);
        in_word = true;
    }
    if (in_word) words.push_back(std::move(word));

    const bool has_slot = arg_template.find("%1") != std::string_view::npos;
    ChildCommand command;
    command.program = std::string(program);
    command.null_stdio = false;
    for (auto& w : words) {
        // The search resumes behind the inserted path: a path that itself contains "%1" is not
        // expanded again, which would never end.
        for (std::size_t at = w.find("%1"); at != std::string::npos; at = w.find("%1", at + path.size())) {
            w.replace(at, 2, path);
        }
        command.args.push_back(std::move(w));
    }
    if (!has_slot) command.args.emplace_back(path);
    // One that cannot show the folder ends within moments; one that shows it runs on or ends
    // with 0.
    constexpr std::chrono::seconds quick_exit{3};
    return spawn_and_watch(command, quick_exit, std::move(failed));
}

}  // namespace kvn
