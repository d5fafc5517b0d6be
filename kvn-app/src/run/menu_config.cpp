/*
 * Finds the first other root that matches the folder and has settings, and derives its
 * configuration once, cached under the root's index. In all other cases the raw configuration
 * itself is returned, shared and not copied.
 */
#include "run/menu_config.h"

#include <optional>
#include <utility>

#include "config/menu_settings.h"
#include "config/policy.h"
#include "lib/path_key.h"
#include "run/run_state.h"

namespace kvn {

std::shared_ptr<const Config> config_for_menu(RunState& run, const std::filesystem::path& folder) {
    const auto& raw = run.raw_config;
    if (raw->other_roots.empty()) return raw;
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < raw->other_roots.size(); ++i) {
        const auto& other = raw->other_roots[i];
        if (same_path(other.path, folder) && !other.settings.empty()) {
            index = i;
            break;
        }
    }
    if (!index) return raw;
    // The index has meaning only for the present raw_config, so the cache must not outlive it.
    if (auto cached = run.menu_configs.find(*index); cached != run.menu_configs.end()) return cached->second;
    auto own = apply_menu_settings(*raw, *index, *run.policy);
    // A failed derivation is cached as the raw configuration too, and so is not tried again.
    std::shared_ptr<const Config> result = own ? std::make_shared<const Config>(std::move(*own)) : raw;
    run.menu_configs.emplace(*index, result);
    return result;
}

}  // namespace kvn
