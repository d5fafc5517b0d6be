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
    auto& hooks = app.menu.activity.hooks;
    hooks.reveal_path = [](const std::filesystem::path& path) {
        with_app([&](App& shown) { reveal_path(shown, path); });
    };
    hooks.ask_launcher_question = [](const UntrustedLauncher& launcher, std::vector<std::filesystem::path> files) {
        with_app([&](App& shown) { show_launcher_question(shown, launcher, std::move(files)); });
    };
    hooks.unpack_and_open = [](std::size_t level, const MenuEntry& entry) {
        with_app([&](App& shown) { unpack_and_open(shown, level, entry); });
    };
    // The opening of entries asks through its own seams; they lead here too.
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
