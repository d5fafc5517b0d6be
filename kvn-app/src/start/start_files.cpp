#include "start/start_files.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "io/atomic_write.h"
#include "lib/process_start.h"
#include "lib/thread.h"
#include "log/log.h"
#include "sort/order_stores.h"
#include "start/update_handover.h"
#include "state/places_file.h"
#include "state/state_files.h"

namespace kvn {

namespace fs = std::filesystem;

Places read_places_at_start(const fs::path& config_path) {
    auto places = load_places(places_file_path(config_path));
    return places ? std::move(*places) : Places{};
}

Policy apply_policy_at_start(Config& config, const fs::path& policy_path) {
    struct stat st {};
    if (::stat(policy_path.c_str(), &st) != 0) return {};
    Policy policy = read_policy_file(policy_path);
    std::string keys;
    for (const auto& [key, value] : policy) {
        if (!keys.empty()) keys += ", ";
        keys += key.str();
    }
    log_line("Richtlinie: {} ({})", policy_path.string(), keys);
    apply_policy(policy, config);
    return policy;
}

StartHints start_hints(const Places& places, const Config& config, bool config_missing) {
    StartHints hints;
    hints.v1_offer = places.v1_offer;
    hints.look_question_due =
        places.v1_offer == false && !places.v1_look_done && config.menu_style == MenuStyle::cards;
    if (places.v1_offer) {
        hints.folder_hint = *places.v1_offer ? 1 : 0;
    } else if (config_missing) {
        hints.folder_hint = 1;
    } else {
        hints.folder_hint = same_path(config.root, default_menu_root()) ? 2 : 0;
    }
    return hints;
}

std::size_t sweep_config_folder_leftovers(const fs::path& config_path) {
    const fs::path folder = config_path.parent_path();
    const std::vector<fs::path> files = {config_path,
                                         places_file_path(config_path),
                                         folder / order_store_file_name,
                                         folder / usage_store_file_name,
                                         folder / rating_file_name,
                                         folder / search_hint_file_name,
                                         folder / "gemeldet.txt",
                                         folder / update_record_name};
    std::vector<LeftoverName> names;
    for (const fs::path& file : files) {
        for (LeftoverName& name : atomic_write_leftovers(file)) names.push_back(std::move(name));
    }
    return remove_earlier_write_leftovers(folder, names, process_start_time());
}

void start_config_folder_sweep(const fs::path& config_path) {
    start_detached_thread("leftover-sweep", [config_path] { sweep_config_folder_leftovers(config_path); });
}

}  // namespace kvn
