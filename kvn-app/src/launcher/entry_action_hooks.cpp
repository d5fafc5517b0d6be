#include "launcher/entry_action_hooks.h"

#include <chrono>
#include <span>
#include <vector>

#include "app/app_state.h"
#include "entry_check/unpack_and_open.h"
#include "file_manager/reveal.h"
#include "launcher/launcher_question.h"

namespace kvn {

void connect_entry_action_hooks(App& app) {
    // The opening of entries asks through its own seams; they lead here.
    app.open_entry.hooks.ask_launcher_question = [](App& shown, const UntrustedLauncher& launcher,
                                                    std::span<const std::filesystem::path> files) {
        show_launcher_question(shown, launcher, std::vector<std::filesystem::path>(files.begin(), files.end()));
    };
    app.open_entry.hooks.unpack_and_open = [](App& shown, std::size_t level, const MenuEntry& entry,
                                              std::chrono::steady_clock::time_point) {
        check_and_open(shown, level, entry);
    };
}

}  // namespace kvn
