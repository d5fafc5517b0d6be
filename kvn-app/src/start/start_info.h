#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config_repair.h"
#include "run/instance_request.h"

namespace kvn {

// How the program's installation area relates to this start.
struct AreaState {
    enum class Kind : std::uint8_t { normal, started_from_outside, inside_other_area };
    Kind kind = Kind::normal;
    std::string name;
    std::filesystem::path path;
};

// What the early start learns and the start-up keeps for the whole run.
struct StartInfo {
    std::vector<std::string> args;  // the program path first
    std::vector<std::string> ignored_args;  // log lines naming the arguments nobody reads
    std::optional<InstanceRequest> pending_request;
    bool set_root_given = false;
    bool set_root_pinned = false;  // the folder asked for stays: the policy pins the menu folder
    bool installed_given = false;
    std::filesystem::path config_path;
    std::optional<std::filesystem::path> custom_config_path;
    AreaState area_state;
    bool keys_mode = false;
    bool restarted = false;
    bool config_missing = false;
    bool config_defaulted = false;
    std::optional<DamageReport> config_damage;  // keys of a damaged config.toml not taken over
    std::optional<std::filesystem::path> snapshot_path;
    bool show_whats_new = false;
};

}  // namespace kvn
