/*
 * Answers the platform questions of the code under test from public fields that a test fills in
 * beforehand. The overrides are const, so the two counters are mutable, and they are atomic so
 * that calls from several threads all count. The other fields have no lock: set them before such
 * threads start. Questions without a field get a fixed no.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "platform/platform.h"

namespace kvn::test {

// A desktop platform whose answers a test sets; desktop entries are looked up by path.
class FakePlatform final : public DesktopPlatform {
public:
    std::map<std::filesystem::path, DesktopEntryData> desktop_entries;
    std::set<std::filesystem::path> generic_icons;  // paths that would get a generic icon
    std::unordered_map<std::string, std::string> localized;
    std::vector<std::filesystem::path> drives;
    std::int64_t utc_offset = 0;
    bool shows_hidden = false;
    mutable std::atomic<int> desktop_loads{0};
    mutable std::atomic<int> generic_icon_questions{0};

    bool own_icon(const std::filesystem::path&, std::string_view) const override { return false; }
    bool needs_generic_icon(const std::filesystem::path& path, std::string_view,
                            const std::optional<std::filesystem::path>&) const override {
        ++generic_icon_questions;
        // Paths compare by spelling, without a look at the disk: an entry "/a/../b" does not match
        // a question about "/b".
        return generic_icons.contains(path);
    }
    std::unordered_map<std::string, std::string> folder_localized_names(const std::filesystem::path&) const override {
        return localized;
    }
    std::int64_t local_utc_offset(std::int64_t, std::uint32_t) const override { return utc_offset; }
    bool is_network_path(const std::filesystem::path&) const override { return false; }
    std::vector<std::filesystem::path> list_drive_folders() const override { return drives; }
    std::optional<DesktopEntryData> load_desktop_entry(const std::filesystem::path& path) const override {
        // Counted before the lookup, so misses count too: two loads of an unknown path add 2.
        ++desktop_loads;
        auto it = desktop_entries.find(path);
        if (it == desktop_entries.end()) return std::nullopt;
        return it->second;
    }
    bool desktop_shows_hidden_files() const override { return shows_hidden; }
};

}  // namespace kvn::test
