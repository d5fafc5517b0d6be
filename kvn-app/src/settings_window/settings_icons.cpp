/*
 * Answers icon lookups from a map keyed by size and path, and sends the loader one request for
 * each new key. An empty entry marks a key as asked for; the loader's signal fills it and passes
 * the picture on under the same key.
 */
#include "settings_window/settings_icons.h"

#include <fmt/format.h>

#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

std::string settings_icon_key(const fs::path& path, const std::optional<fs::path>& own, std::uint32_t size) {
    // The path is left out here, so rows sharing one icon file at one size share one entry.
    if (own) return fmt::format("{}:own:{}", size, lossy_utf8(own->native()));
    return fmt::format("{}:{}", size, lossy_utf8(path.native()));
}

SettingsIcons::SettingsIcons(QObject* parent) : QObject(parent) {
    // Sizes differ from list to list: no answer is dropped for its size.
    loader_.state().icon_edge = 0;
    connect(&loader_, &IconLoader::icon_arrived, this, [this](const std::string& key, const QImage& image) {
        const auto found = cache_.find(key);
        if (found == cache_.end()) return;  // asked for before the window was opened again
        found->second = image;
        Q_EMIT icon_arrived(key, image);
    });
}

SettingsIcon SettingsIcons::icon(const fs::path& path, const std::optional<fs::path>& own, std::uint32_t size,
                                 bool known_folder) {
    std::string key = settings_icon_key(path, own, size);
    if (const auto found = cache_.find(key); found != cache_.end()) {
        if (found->second) return {*found->second, true, key};
        // Still loading or failed: the caller gets the key to wait with, and no second request
        // goes out.
        return {{}, false, key};
    }
    // Entered before the request, since an answer whose key is not in the map is dropped.
    cache_.emplace(key, std::nullopt);
    IconRequest request;
    request.key = key;
    request.load_path = own.value_or(path);
    request.target_path = path;
    request.edge = size;
    request.is_folder = known_folder;
    request.custom = own.has_value();
    request.folder_unknown = !request.custom && !request.is_folder;
    loader_.request(std::move(request));
    return {{}, false, std::move(key)};
}

void SettingsIcons::reset() {
    cache_.clear();
    loader_.reset_cache();
}

}  // namespace kvn
