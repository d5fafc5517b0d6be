#pragma once

// The icons of the settings window's lists (folders, separate menus, items with icons of their
// own, the stage's file manager): answered at once from the window's cache; an icon not cached
// yet is loaded once per window opening on the icon loader's bounded workers, and its rows get
// it when it comes. A failed icon stays missing until the window is opened again.

#include <QImage>
#include <QObject>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "icons/icon_loader.h"

namespace kvn {

struct SettingsIcon {
    QImage image;
    bool loaded = false;
    std::string key;
};

// "34:/home/u/Menü" for the icon of a path, "34:own:/home/u/icon.png" for an own icon file.
std::string settings_icon_key(const std::filesystem::path& path, const std::optional<std::filesystem::path>& own,
                              std::uint32_t size);

class SettingsIcons : public QObject {
    Q_OBJECT

public:
    explicit SettingsIcons(QObject* parent = nullptr);

    // The icon of `path` (or of its own icon file) at `size` pixels; never waits.
    SettingsIcon icon(const std::filesystem::path& path, const std::optional<std::filesystem::path>& own,
                      std::uint32_t size, bool known_folder);
    // Forgets every icon: the window was opened again.
    void reset();

    // The keys the menu folder's row and the stage's file manager wait for.
    std::string menu_folder_key;
    std::string stage_key;

    // Test seam: the loader's work on its workers.
    IconLoader& loader() { return loader_; }

Q_SIGNALS:
    void icon_arrived(const std::string& key, const QImage& image);

private:
    std::unordered_map<std::string, std::optional<QImage>> cache_;
    IconLoader loader_;
};

}  // namespace kvn
