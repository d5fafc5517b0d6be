#pragma once

// The configuration that governs one menu: the raw one, or for another menu with settings of
// its own the record derived from it (kept until the raw configuration is replaced).

#include <filesystem>
#include <memory>

#include "config/config.h"

namespace kvn {

struct RunState;

// The configuration of the menu whose root is `folder`.
std::shared_ptr<const Config> config_for_menu(RunState& run, const std::filesystem::path& folder);

}  // namespace kvn
