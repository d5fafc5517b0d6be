#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "desktop/desktop_hooks.h"
#include "menu_window/menu_window.h"
#include "start/folder_probe.h"

namespace kvn::test {

// An App in this thread's slot with the real menu window, as a scripted run builds it. The
// folders are read into the cache first: each level fills at once, no reading thread outlives
// a test.
inline std::shared_ptr<App> build_windowed_app(const std::filesystem::path& config_path,
                                               std::shared_ptr<const Config> config,
                                               const std::vector<std::filesystem::path>& folders) {
    auto window = build_menu_window();
    EXPECT_TRUE(window) << (window ? "" : window.error());
    AppSetup setup;
    setup.config = config;
    setup.config_path = config_path;
    setup.keys_mode = true;
    setup.menu_window = window ? *window : nullptr;
    setup.folder_cache = build_folder_cache(config, make_desktop_hooks());
    for (const std::filesystem::path& folder : folders) EXPECT_TRUE(setup.folder_cache->cached_or_read_listing(folder));
    return build_app_state(std::move(setup));
}

}  // namespace kvn::test
