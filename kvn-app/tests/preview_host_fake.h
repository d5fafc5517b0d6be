#pragma once

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "preview_window/preview_control.h"

namespace kvn::test {

// The menus as the preview's tests stand them in: set answers, and what the preview told them.
class FakePreviewHost final : public PreviewHost {
public:
    std::uint32_t window_id = 0;
    // For every level; by default a screen with room, where the window keeps its default size.
    PreviewPlacementInput placement = roomy_screen();
    std::map<std::filesystem::path, QString> titles;  // the rows' names
    std::map<std::filesystem::path, QImage> icons;    // the selected rows' icons
    std::set<std::filesystem::path> folders;          // the rows that list folders
    std::vector<QString> previewed_titles;
    std::vector<std::pair<std::size_t, std::filesystem::path>> opened;
    int pointer_left_count = 0;
    std::map<std::filesystem::path, std::uint64_t> listings;  // the open levels' listing versions

    std::uint32_t menu_window_id() const override { return window_id; }
    PreviewPlacementInput placement_input(std::size_t) const override { return placement; }
    std::optional<QString> title_for(std::size_t, const std::filesystem::path& path) const override {
        const auto found = titles.find(path);
        if (found == titles.end()) return std::nullopt;
        return found->second;
    }
    QImage cached_icon(std::size_t, const std::filesystem::path& path) const override {
        const auto found = icons.find(path);
        return found == icons.end() ? QImage() : found->second;
    }
    bool row_is_folder(std::size_t, const std::filesystem::path& path) const override { return folders.contains(path); }
    void set_previewed_title(const QString& title) override { previewed_titles.push_back(title); }
    void open_entry(std::size_t level, const std::filesystem::path& path) override { opened.emplace_back(level, path); }
    void pointer_left() override { ++pointer_left_count; }
    std::optional<std::uint64_t> folder_listing(const std::filesystem::path& folder) const override {
        const auto found = listings.find(folder);
        if (found == listings.end()) return std::nullopt;
        return found->second;
    }

private:
    static PreviewPlacementInput roomy_screen() {
        PreviewPlacementInput in;
        in.work_area = ScreenRect{0, 0, 1920, 1080};
        return in;
    }
};

}  // namespace kvn::test
