#pragma once

// A folder cache over a temporary folder for the change-handling tests, with what they ask
// of it: a read into the cache, a fresh read beside it, and a look at a slot.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "cache/folder_cache.h"
#include "cache/folder_cache_state.h"
#include "cache/folder_reload.h"
#include "config/config.h"
#include "fake_platform.h"
#include "test_support.h"

namespace kvn::test {

struct WatchCacheFixture {
    TempDir dir{"kvn-watch"};
    std::filesystem::path root;
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    std::shared_ptr<FolderCache> cache;

    explicit WatchCacheFixture(const std::function<void(Config&)>& change = [](Config&) {}) {
        // The canonical form, so that paths the kernel reports compare byte for byte.
        root = std::filesystem::canonical(dir.path());
        Config config;
        config.hidden_files = HiddenFiles::hide;
        config.root = root;
        change(config);
        FolderCacheSetup setup;
        setup.platform = platform;
        setup.config = std::make_shared<const Config>(std::move(config));
        cache = FolderCache::create(std::move(setup));
    }

    std::filesystem::path operator/(const std::filesystem::path& rest) const { return root / rest; }

    // Reads the folder into the cache; false when it could not be read.
    bool cache_folder(const std::filesystem::path& folder) const {
        return cache->read_folder_cached(folder, std::chrono::seconds(2), false).has_value();
    }

    bool cached(const std::filesystem::path& folder) const {
        const MapsReader locked = FolderCacheState::maps(*cache).read();
        return locked->slots.contains(PathKey(folder));
    }

    // A read of the folder by a reader that shares nothing with the cache.
    std::optional<std::vector<MenuEntry>> fresh_read(const std::filesystem::path& folder) const {
        FolderReadHost host;
        *host.config.write() = cache->current_config();
        host.platform = platform;
        auto read = read_folder_entries(host, folder, std::chrono::seconds(2), false);
        if (!read) return std::nullopt;
        return std::move(read->entries);
    }

    // The cached listing, without reading, equals a fresh read.
    bool cached_matches_disk(const std::filesystem::path& folder) const {
        std::optional<SharedEntries> cached_entries;
        {
            const MapsReader locked = FolderCacheState::maps(*cache).read();
            auto it = locked->slots.find(PathKey(folder));
            if (it == locked->slots.end()) return false;
            cached_entries = it->second.entries;
        }
        auto fresh = fresh_read(folder);
        return fresh && std::equal((*cached_entries)->begin(), (*cached_entries)->end(), fresh->begin(), fresh->end(),
                                   same_entry);
    }

    // A copy of the slot's bookkeeping (the entries stay shared).
    struct SlotView {
        SharedEntries entries;
        std::vector<std::string> hidden_desktop_names;
        std::vector<EntryChange> change_log;
        std::uint64_t version = 0;
    };
    std::optional<SlotView> slot(const std::filesystem::path& folder) const {
        const MapsReader locked = FolderCacheState::maps(*cache).read();
        auto it = locked->slots.find(PathKey(folder));
        if (it == locked->slots.end()) return std::nullopt;
        return SlotView{it->second.entries, it->second.hidden_desktop_names, it->second.change_log,
                        it->second.version};
    }

    std::uint64_t change_counter() const {
        const MapsReader locked = FolderCacheState::maps(*cache).read();
        return locked->change_counter;
    }
    std::uint64_t total_entries() const {
        const MapsReader locked = FolderCacheState::maps(*cache).read();
        return locked->total_entries;
    }

    std::vector<std::string> names(const std::filesystem::path& folder) const {
        std::vector<std::string> out;
        if (auto view = slot(folder)) {
            for (const auto& e : *view->entries) out.emplace_back(e.name.view());
        }
        return out;
    }

    std::vector<std::filesystem::path> cached_folders() const {
        const MapsReader locked = FolderCacheState::maps(*cache).read();
        std::vector<std::filesystem::path> out;
        for (const auto& [key, slot] : locked->slots) out.push_back(key.path());
        return out;
    }

    // Stand-ins for the reloads the change handling runs: every chosen cached folder read
    // again on the calling thread.
    std::vector<std::filesystem::path> reload_below(const std::vector<std::filesystem::path>& tops) const {
        std::vector<std::filesystem::path> chosen;
        for (const auto& folder : cached_folders()) {
            const PathKey key(folder);
            if (tops.empty() || std::any_of(tops.begin(), tops.end(),
                                            [&](const auto& top) { return key.is_at_or_below(PathKey(top)); }))
                chosen.push_back(folder);
        }
        std::vector<std::filesystem::path> changed;
        for (const auto& folder : chosen) {
            if (reload_folder(*cache, folder)) changed.push_back(folder);
        }
        return changed;
    }
};

}  // namespace kvn::test
