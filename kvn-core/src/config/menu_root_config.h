#pragma once

#include <filesystem>
#include <memory>

namespace kvn {

struct Config;

// The configuration of one menu and the folder it starts at.
struct MenuRootConfig {
    std::filesystem::path root;
    std::shared_ptr<const Config> config;
};

}  // namespace kvn
