#pragma once

// What the whole run shares on the UI thread: how the program was started, where its files
// lie, the configuration in force and, in a scripted run, what it would have done. The App
// owns it; every controller reads it, and only the configuration's owner replaces a Config.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "config/policy.h"
#include "state/places.h"

namespace kvn {

// The program's own saves of config.toml, told apart from edits from outside by what each
// leaves in the file: a reading of the watcher holds every own save queued before it began,
// and maybe later ones.
struct OwnConfigSaves {
    struct Save {
        std::uint64_t number = 0;
        std::shared_ptr<const Config> file;  // as `RunState::file_config`
    };
    // The saves queued so far, raised after each is queued; the watcher reads it.
    std::shared_ptr<std::atomic<std::uint64_t>> queued = std::make_shared<std::atomic<std::uint64_t>>(0);
    // The file as the watcher last read it (or as it was before the first own save): what it
    // held after the saves up to `read_number`.
    std::shared_ptr<const Config> read;
    std::uint64_t read_number = 0;
    std::deque<Save> unseen;  // oldest first, numbered above `read_number`
};

struct RunState {
    bool test_mode = false;  // headless for a picture: nothing touches the desktop
    bool keys_mode = false;  // a scripted run: no watching, no saved places
    bool contrast_look = false;
    unsigned cpu_count = 4;

    std::filesystem::path places_path;
    std::filesystem::path config_path;
    // Where the administrator's policy lies: always the system's, tests put their own.
    std::filesystem::path policy_path = system_policy_path();
    // The policy as last read off the UI thread: at start, then by the watcher at each change.
    std::shared_ptr<const Policy> policy = std::make_shared<const Policy>();

    // config.toml could not be read at start: what runs is not the file's, and the settings
    // window's next save merges into the file only when it can be read.
    bool config_reload_due = false;

    std::shared_ptr<const Config> raw_config;        // policy applied, no per-menu settings
    std::shared_ptr<const Config> effective_config;  // of the menu shown now or last
    // config.toml as last read, or as the own saves queued since leave it; with the policy,
    // its paths as written. None: the raw configuration.
    std::shared_ptr<const Config> file_config;
    // The program's own saves of config.toml that the watcher has not read back yet.
    OwnConfigSaves own_saves;
    std::map<std::size_t, std::shared_ptr<const Config>> menu_configs;  // by other_roots index
    PathMap<EntryOverride> entry_overrides;
    bool hide_extensions_default = false;
    // Whether the menu's size may be dragged and its header and footer changed from the menu.
    bool size_drag_allowed = true;
    bool header_footer_changes_allowed = true;

    // What a test-mode run would have done or shown, in order.
    std::vector<std::string> recorded_actions;

    // The administrator's policy pins the main menu folder: no other one is offered.
    bool root_pinned() const { return policy && policy->contains("root"); }

    // Installs `config` as the raw configuration; the per-menu ones are derived again. Returns
    // it: the open menu's folder decides once levels exist, until then the main menu's record.
    std::shared_ptr<const Config> replace_raw_config(Config config) {
        raw_config = std::make_shared<const Config>(std::move(config));
        menu_configs.clear();
        return raw_config;
    }
};

}  // namespace kvn
