#pragma once

// The administrator's policy: settings pinned for every user in a system-wide file, laid over
// the user's record wherever settings take effect and kept out of the user's own file.

#include "config/config.h"

#include <toml++/toml.h>

#include <filesystem>

namespace kvn {

// The pinned keys with their values in the table form of the record; empty: no policy.
using Policy = toml::table;

// "/etc/korvelin/policy.toml": fixed, whoever the user is.
std::filesystem::path system_policy_path();

// The policy in `path`: what a lenient reading of it keeps. A missing file is no policy and
// no log line; an unreadable or damaged one is logged. `root_name` alone also pins
// `title_mode` to "custom".
Policy read_policy_file(const std::filesystem::path& path);

// Lays the policy over `config` and clamps; logs and leaves `config` alone when the result
// cannot be built.
void apply_policy(const Policy& policy, Config& config);

// Before `to_save` is written: every pinned key gets the value of `reference`, the record as
// read from config.toml without the policy, or its default when `reference` leaves it unset.
void drop_policy_overrides(const Policy& policy, Config& to_save, const Config& reference);

}  // namespace kvn
