/*
 * Answers the folder readers' questions about drives, desktop entries, the time zone and hidden
 * files, and gives fixed answers where Linux has nothing to add. The two desktop-entry queries
 * share read_desktop_file, which reads and parses the file afresh on each call. The drive bases
 * are set at construction; the one thing here that changes later is the atomic source of the
 * hidden-files answer, and without a source the stored flag answers.
 */
#include "platform/linux_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>

#include "xdg/desktop_entry.h"
#include "filter/name_pattern.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::atomic<DesktopAnswerSource> hidden_files_source{nullptr};

// What the folder reader takes from a desktop entry, and whether it names an icon.
struct DesktopFile {
    DesktopEntryData data;
    bool has_icon = false;
    bool is_entry = false;  // opens with its [Desktop Entry] group
};

// None unless the path is a regular file that can be read.
std::optional<DesktopFile> read_desktop_file(const fs::path& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes, while a pipe or device is
    // turned away before anything is read from it.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const auto text = read_regular_file(path);
    if (!text) return std::nullopt;
    DesktopEntryInfo info = parse_desktop_entry(*text, *desktop_name_keys(), current_desktop_names());
    // The order fixes the indices below: values[0] is the URL, values[1] the icon.
    static const std::string keys[] = {"URL", "Icon"};
    const auto values = parse_desktop_lines(*text, keys);
    DesktopFile file;
    file.data.display_name = std::move(info.name);
    file.data.hidden = info.hidden;
    // A link's file address is a place on the drive, so its folder or archive can be listed; a
    // web address stays as written.
    if (info.link_target) file.data.url = info.link_target->native();
    else if (values[0]) file.data.url = unescape_desktop_value(*values[0]);
    // An Icon key with nothing but blanks counts as no icon.
    file.has_icon = values[1] && !trim_space(*values[1]).empty();
    file.is_entry = has_desktop_entry_group(*text);
    return file;
}

// For a USER of "u1" this gives /run/media/u1, /media/u1 and /mnt; with USER unset or empty, just
// /mnt.
std::vector<fs::path> default_drive_bases() {
    std::vector<fs::path> bases;
    if (const char* user = std::getenv("USER"); user && *user) {
        bases.push_back(fs::path("/run/media") / user);
        bases.push_back(fs::path("/media") / user);
    }
    bases.emplace_back("/mnt");
    return bases;
}

}  // namespace

LinuxPlatform::LinuxPlatform() : drive_bases_(default_drive_bases()) {}

LinuxPlatform::LinuxPlatform(std::vector<fs::path> drive_bases) : drive_bases_(std::move(drive_bases)) {}

bool LinuxPlatform::own_icon(const fs::path&, std::string_view) const {
    return false;
}

bool LinuxPlatform::needs_generic_icon(const fs::path& path, std::string_view extension,
                                       const std::optional<fs::path>&) const {
    // Tested first, so that other items cost no file access. The match is exact, in lower case and
    // without a dot.
    if (extension != "desktop") return false;
    const auto file = read_desktop_file(path);
    return file && !file->has_icon;
}

std::unordered_map<std::string, std::string> LinuxPlatform::folder_localized_names(const fs::path&) const {
    return {};
}

// The offset is the one in force at that instant, summer time included: 3600 for one hour east of
// UTC. A time that can't be converted gives 0.
std::int64_t LinuxPlatform::local_utc_offset(std::int64_t seconds, std::uint32_t) const {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

bool LinuxPlatform::is_network_path(const fs::path&) const {
    return false;
}

std::vector<fs::path> LinuxPlatform::list_drive_folders() const {
    std::vector<fs::path> folders;
    for (const auto& base : drive_bases_) {
        std::error_code ec;
        // A missing or unreadable base is skipped, and an error midway ends that base but keeps
        // the folders found. The separate type_ec lets a single entry fail without ending the
        // loop.
        for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code type_ec;
            if (it->is_directory(type_ec)) folders.push_back(it->path());
        }
    }
    // unique removes neighbouring repeats only, so the sort has to come first.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

std::optional<DesktopEntryData> LinuxPlatform::load_desktop_entry(const fs::path& path) const {
    // A foreign file that merely ends in ".desktop" is no launcher, nor a link.
    auto file = read_desktop_file(path);
    if (!file || !file->is_entry) return std::nullopt;
    return std::move(file->data);
}

bool LinuxPlatform::desktop_shows_hidden_files() const {
    // Loaded once into a local, so a source uninstalled meanwhile can't turn null between the test
    // and the call.
    if (const DesktopAnswerSource source = hidden_files_source.load(std::memory_order_acquire)) return source();
    return desktop_shows_hidden();
}

// The release store pairs with the acquire load above: whatever the installer wrote beforehand is
// visible to the thread that calls the source.
void set_desktop_hidden_files_source(DesktopAnswerSource source) {
    hidden_files_source.store(source, std::memory_order_release);
}

}  // namespace kvn
