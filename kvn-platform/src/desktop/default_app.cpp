#include "desktop/default_app.h"

#include "xdg/desktop_entry.h"
#include "desktop/mime_data.h"

namespace kvn {

DefaultAppResult default_app_name_job(std::string extension) {
    static const std::vector<std::string> desktop_names = lowercase_segments(current_desktop_names(), ':');
    return default_app_name_job(std::move(extension), desktop_names);
}

DefaultAppResult default_app_name_job(std::string extension, std::span<const std::string> desktop_names) {
    DefaultAppResult result{std::nullopt, std::move(extension)};
    const auto type = mime_type_for_extension(result.extension);
    if (!type) return result;
    const auto desktop_file = default_application_for_mime(*type, desktop_names);
    if (!desktop_file) return result;
    const auto entry = load_desktop_entry(*desktop_file);
    if (entry) result.name = entry->name;
    return result;
}

std::optional<std::optional<std::string>> DefaultAppCache::find(const std::string& extension) const {
    const auto it = names_.find(extension);
    if (it == names_.end()) return std::nullopt;
    return it->second;
}

void DefaultAppCache::store(const std::string& extension, std::optional<std::string> name) {
    names_.insert_or_assign(extension, std::move(name));
}

std::optional<std::string> apply_default_app_name(DefaultAppCache& cache, bool window_exists, std::uint64_t generation,
                                                  std::uint64_t current_generation, DefaultAppResult result) {
    std::optional<std::string> shown;
    if (window_exists && generation == current_generation) shown = result.name.value_or(std::string());
    cache.store(result.extension, std::move(result.name));
    return shown;
}

}  // namespace kvn
