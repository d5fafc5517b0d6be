#include "start/start_files.h"

#include <sys/stat.h>

#include <string>

#include "state/places_file.h"
#include "log/log.h"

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

}  // namespace kvn
