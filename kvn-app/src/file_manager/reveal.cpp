/*
 * Shows a path in the configured file manager, or through the system's own service when none is to
 * be used. reveal_path reads the settings on the calling thread and leaves the parts that may
 * block to a detached one. reveal_entry turns a level and row into such a path, while
 * open_level_folder emits a signal and leaves the opening to its receiver.
 */
#include "reveal.h"

#include <string>

#include "config/config.h"
#include "entry/menu_entry.h"
#include "lib/thread.h"
#include "desktop/open_default.h"
#include "log/log.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "run/run_state.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::string reveal_trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone becomes empty, which reveal_path takes as no program set.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// An entry inside an archive is shown as its archive.
fs::path reveal_target(const fs::path& path) {
    // An empty inner part means the path is the archive itself, which is kept as it is.
    if (auto zip = split_zip_path(path); zip && !zip->second.empty()) return zip->first;
    return path;
}

}  // namespace

void reveal_path(RunState& run, const fs::path& path) {
    // The effective config goes before the raw one; with neither, the system's service is used.
    const Config* config = run.effective_config ? run.effective_config.get() : run.raw_config.get();
    std::string program;
    if (config && config->file_manager_reveal) program = reveal_trimmed(config->file_manager);

    if (run.test_mode) {
        const std::string shown_target = lossy_utf8(reveal_target(path).native());
        std::string action = program.empty()
                                 ? "würde zeigen: " + shown_target
                                 : "würde zeigen in " + fs::path(program).filename().string() + ": " + shown_target;
        log_line("[test] {}", action);
        run.recorded_actions.push_back(std::move(action));
        return;
    }
    // The look for an archive around the path, like starting a program (which looks it up on
    // the PATH), may wait on a drive that does not answer.
    const std::string args = config ? config->file_manager_args : std::string();
    // Program, arguments and path are captured by value, as the thread may outlast the config they
    // came from.
    const bool started = start_detached_thread("reveal", [program, args, path] {
        const fs::path target = reveal_target(path);
        if (program.empty()) {
            reveal_in_file_manager(target);
            return;
        }
        const auto system_route = [program, target](const std::string& why) {
            log_line("Dateimanager {} nicht gestartet, öffne im System ({}): {}", program,
                     lossy_utf8(target.native()), why);
            reveal_in_file_manager(target);
        };
        auto ran = run_command_template(program, args, target.native(), system_route);
        // The fallback is handed to the command as well as called here, where the error is
        // returned directly.
        if (!ran) system_route(ran.error().message);
    });
    // Without a thread the request is still carried out, at the price that the caller may wait.
    if (!started) reveal_in_file_manager(reveal_target(path));
}

void reveal_entry(Levels& menu, std::size_t level, std::int32_t row) {
    // The sign is checked before the cast below, which would turn -1 into a huge index.
    if (level >= menu.count() || row < 0) return;
    if (const MenuEntry* entry = level_entry_at(menu.at(level), static_cast<std::size_t>(row))) {
        reveal_path(menu.run(), entry_path(*entry));
    }
}

void open_level_folder(Levels& menu, std::size_t level) {
    if (level >= menu.count()) return;
    // A copy, so that the path stays valid if a receiver changes the levels during the signal.
    const std::filesystem::path folder = menu.at(level).path;
    Q_EMIT menu.level_signals().open_path(folder);
}

}  // namespace kvn
