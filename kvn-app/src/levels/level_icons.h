#pragma once

// The entry icons of the open levels: keys and cached pictures for the row builder, loads for
// the lines a level shows (plus a screen below and above), and the rows patched when their
// picture arrives.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <QImage>

namespace kvn {

class IconLoader;
struct MenuEntry;
class Levels;

// Makes the menu's icon loader and follows its pictures into the rows that wait for them.
void connect_level_icons(Levels& menu);

// The icon key of an entry and its picture when the cache holds it (null otherwise).
struct LevelEntryIcon {
    std::string key;
    QImage picture;
    bool custom = false;  // the entry's icon is set in the configuration
    // The entry's ordinary icon, shown while the one set for it cannot be read.
    std::optional<std::string> ordinary_key;
};
LevelEntryIcon level_entry_icon(const Levels& menu, const MenuEntry& entry);

// An entry shown outside the open levels (the settings stage) asks for its icon as a row of
// theirs does: its key, and its picture when the cache holds it; otherwise the load is queued
// unless it is under way or held back.
LevelEntryIcon request_entry_icon(Levels& menu, const MenuEntry& entry);

// The picture set for some entries failed: their rows show their ordinary icons meanwhile.
void stand_in_for_failed_own_icon(Levels& menu, const std::string& key);

// Queues the missing icons of the lines level `index` shows, nearest first.
void request_level_icons(Levels& menu, std::size_t index);
void request_all_level_icons(Levels& menu);

// The window's scale or the row metrics changed: every cached picture is forgotten and the
// open levels ask for theirs again.
void reset_level_icons(Levels& menu);

// The window tells which lines a level shows; a change asks for their icons and drops queued
// loads that no open level needs any more.
void set_level_shown_lines(Levels& menu, std::size_t index, std::int64_t first, std::int64_t count);

// Starts the link overlay's worker when links are marked and the edge changed.
void start_link_overlay_thread(Levels& menu, IconLoader& loader, std::uint32_t edge);

// The worker's overlay, when it is the latest one asked for, becomes the menu window's link
// overlay picture (none: the rows draw their own badge).
void deliver_link_overlay(Levels& menu, std::uint32_t generation, const QImage& overlay);

}  // namespace kvn
