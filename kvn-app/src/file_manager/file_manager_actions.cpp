/*
 * Builds a shell script and a KDE service menu that start the program with --set-root and the
 * chosen folder, and keeps both under the user's data folder in step with the label. The entry
 * point finds the program and the data folder and hands them to the variant that touches the disk.
 * That one first clears the program's own scripts of other names, told by their opening bytes,
 * then writes or removes.
 */
#include "file_manager_actions.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "lib/home_folder.h"
#include "lib/program_file.h"
#include "base/file_utils.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Has to match the opening that file_manager_script writes byte for byte: if one changes alone,
// the program no longer knows its own scripts and leaves them behind.
constexpr std::string_view own_script_marker = "#!/bin/sh\n# Korvelin: ";

// Only the marker is read: a big foreign file costs nothing.
bool is_own_file_manager_script(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    std::string head(own_script_marker.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the marker, or one that cannot be opened, gives a smaller count and is
    // taken for foreign.
    return in.gcount() == static_cast<std::streamsize>(head.size()) && head == own_script_marker;
}

std::optional<fs::path> file_manager_data_folder() {
    // An empty or relative XDG_DATA_HOME is passed over for the folder in the home.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg);
    auto home = home_folder();
    if (!home || home->empty()) return std::nullopt;
    return *home / ".local/share";
}

}  // namespace

std::string file_manager_script(const std::string& label, const fs::path& program) {
    std::string quoted;
    for (const char c : program.native()) {
        // Between single quotes the shell treats just the quote itself specially: it closes the
        // string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    // Of several selected paths the first line counts; with none selected the script falls back to
    // its working directory.
    return "#!/bin/sh\n# Korvelin: " + label + "\n" +
           "dir=$(printf '%s' \"$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\" | head -n 1)\n" + "exec '" + quoted +
           "' --set-root \"${dir:-$PWD}\"\n";
}

std::string file_manager_service_menu(const std::string& label, const fs::path& program) {
    return "[Desktop Entry]\nType=Service\nMimeType=inode/directory;\nActions=setRoot;\nX-KDE-Priority=TopLevel\n\n"
           "[Desktop Action setRoot]\nName=" +
           label + "\nIcon=folder\nExec=" + quote_exec_argument(program.native()) + " --set-root %f\n";
}

void install_file_manager_actions_at(const std::optional<std::string>& label, const fs::path& program,
                                     const fs::path& data_folder) {
    const fs::path scripts = data_folder / "nautilus/scripts";
    const fs::path service_menu = data_folder / "kio/servicemenus/korvelin.desktop";
    std::error_code ec;
    // A missing scripts folder sets the error at once, so the loop body is skipped and the writing
    // below still happens.
    for (fs::directory_iterator it(scripts, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path script = it->path();
        if (label && script.filename() == fs::path(*label)) continue;
        if (is_own_file_manager_script(script)) remove_file_logged(script);
    }
    // The label becomes a file name: one that would leave the folder is not written.
    if (label && (label->empty() || label->find('/') != std::string::npos || *label == "." || *label == "..")) {
        log_line("{} nicht angelegt: {}", (scripts / *label).string(), "ungültiger Name");
    } else if (label) {
        write_executable_file(scripts / *label, file_manager_script(*label, program));
        write_executable_file(service_menu, file_manager_service_menu(*label, program));
    } else {
        remove_file_logged(service_menu);
    }
}

void install_file_manager_actions(const std::optional<std::string>& label) {
    auto program = program_file_path();
    auto data_folder = file_manager_data_folder();
    if (!program || !data_folder) return;
    install_file_manager_actions_at(label, *program, *data_folder);
}

}  // namespace kvn
