#include "run/run_end.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

#include "config/config.h"
#include "lib/path_text.h"
#include "lib/thread.h"
#include "desktop/open_default.h"
#include "log/log.h"
#include "report/crash_capture.h"
#include "run/run_state.h"
#include "text/utf8.h"

namespace kvn {

namespace {

// Only the UI thread reads and writes them.
bool restart_wish = false;
bool loop_ending = false;

}  // namespace

void end_event_loop(std::string_view reason) {
    log_line("Beendet: {}", reason);
    forget_captured_signals();
    if (!QCoreApplication::instance()) return;
    // Only a running loop ends; one not yet running goes on to run.
    if (QThread::currentThread()->loopLevel() > 0) loop_ending = true;
    QCoreApplication::quit();
}

bool event_loop_ending() {
    return loop_ending;
}

void end_event_loop_for_restart() {
    restart_wish = true;
    end_event_loop("Neustart");
}

bool take_restart_wish() {
    return std::exchange(restart_wish, false);
}

std::optional<std::filesystem::path> requested_menu_folder(const Config& config, std::optional<std::uint64_t> index) {
    if (!index) return config.root;
    if (*index >= config.other_roots.size()) return std::nullopt;
    return config.other_roots[*index].path;
}

// The file manager may take its time, and the folder may lie on a drive that hangs: never on
// the UI thread. A failure stays silent, as a click on a folder that is gone would. The file
// manager of the settings goes first, as for every other folder the menu opens.
void open_folder_in_file_manager(const RunState& run, const std::filesystem::path& folder) {
    const Config* config = run.effective_config ? run.effective_config.get() : run.raw_config.get();
    const std::string program = config ? std::string(trim_ascii_space(config->file_manager)) : std::string();
    const std::string arguments = config ? config->file_manager_args : std::string();
    if (run.test_mode) {
        if (program.empty()) log_line("würde öffnen: {}", folder.string());
        else log_line("würde öffnen in {}: {}", program_display_name(program), folder.string());
        return;
    }
    start_detached_thread("open-folder", [folder, program, arguments] {
        if (!program.empty()) {
            const auto system_route = [program, folder](const std::string& why) {
                log_line("Dateimanager {} nicht gestartet, öffne im System ({}): {}", program, folder.string(), why);
                (void)open_with_default_app(folder);
            };
            const auto ran = run_command_template(program, arguments, folder.native(), system_route);
            if (!ran) system_route(ran.error().message);
            return;
        }
        (void)open_with_default_app(folder);
    });
}

}  // namespace kvn
