#include "desktop/autostart.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "io/atomic_write.h"
#include "xdg/xdg_paths.h"
#include "text/utf8.h"
#include "io/whole_file.h"
#include "base/file_utils.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view entry_head = "[Desktop Entry]\nType=Application\nName=Korvelin\nExec=";
constexpr std::string_view enabled_line = "X-GNOME-Autostart-enabled=true\n";
constexpr std::string_view disabled_line = "X-GNOME-Autostart-enabled=false\n";
constexpr std::string_view application_tail = "Terminal=false\n";
constexpr std::size_t own_entry_max_bytes = 65536;

std::string system_error_text(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Ours, foreign, or the error that kept us from telling.
enum class Occupant { none, own, foreign };

Result<Occupant> occupant_of(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return Occupant::none;
        return fail(path.string() + ": " + system_error_text(errno));
    }
    if (!S_ISREG(info.st_mode)) return Occupant::foreign;
    const auto text = read_whole_file(path, {.max_bytes = own_entry_max_bytes, .log_refusal = false});
    return text && is_own_autostart_text(*text) ? Occupant::own : Occupant::foreign;
}

std::unexpected<std::string> foreign_entry(const fs::path& path) {
    return fail("Autostart-Eintrag stammt nicht von Korvelin und bleibt unverändert: " + path.string());
}

}  // namespace

std::optional<fs::path> autostart_entry_path() {
    auto config = xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!config) return std::nullopt;
    return *config / "autostart" / "korvelin.desktop";
}

std::string autostart_entry_text(std::string_view exe) {
    std::string text(entry_head);
    text += quote_exec_argument(exe);
    text += '\n';
    text += enabled_line;
    return text;
}

std::string application_entry_text(std::string_view exe) {
    std::string text(entry_head);
    text += quote_exec_argument(exe);
    text += '\n';
    text += application_tail;
    return text;
}

bool is_own_autostart_text(std::string_view text) {
    if (!text.starts_with(entry_head)) return false;
    text.remove_prefix(entry_head.size());
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return false;
    text.remove_prefix(end + 1);
    return text == enabled_line || text == disabled_line || text == application_tail;
}

Result<void> write_autostart_entry(const fs::path& exe, bool enable) {
    const auto path = autostart_entry_path();
    if (!path) return fail("HOME nicht gesetzt");
    const auto occupant = occupant_of(*path);
    if (!occupant) return std::unexpected(occupant.error());
    if (*occupant == Occupant::foreign) return foreign_entry(*path);

    if (!enable) {
        if (*occupant == Occupant::none) return {};
        std::error_code ec;
        fs::remove(*path, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) return fail(path->string() + ": " + ec.message());
        return {};
    }

    // The entry is UTF-8; a path that is not would start something else, or nothing.
    if (!is_valid_utf8(exe.native())) return fail("Programmpfad ist kein UTF-8: " + lossy_utf8(exe.native()));
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    if (ec) return fail(path->parent_path().string() + ": " + ec.message());
    const auto written = write_file_atomic(*path, autostart_entry_text(exe.native()), false);
    if (!written) return fail(path->string() + ": " + written.error().message);
    return {};
}

bool autostart_entry_exists() {
    const auto path = autostart_entry_path();
    struct stat info {};
    return path && ::stat(path->c_str(), &info) == 0;
}

}  // namespace kvn
