#include "launcher/entry_action_hooks.h"

#include "app_state.h"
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
}

}  // namespace kvn
