#pragma once

// Connects the icon loader to the open menu: keys and cached pictures for the row builder,
// loads for the lines a level shows (plus a screen below and above), and the rows patched
// when their picture arrives.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <string>

class QImage;

namespace kvn {

struct App;
class IconLoader;

// Fills the menu's icon seams of `app`; the loader lives as long as the seams.
std::shared_ptr<IconLoader> connect_menu_icons(App& app);

// Queues the missing icons of the lines level `index` shows, nearest first.
void request_level_icons(App& app, IconLoader& loader, std::size_t index);

// The window tells which lines a level shows; a change asks for their icons and drops queued
// loads that no open level needs any more.
void set_level_shown_lines(App& app, IconLoader& loader, std::size_t index, std::int64_t first, std::int64_t count);

// Starts the link overlay's worker when links are marked and the edge changed.
void start_link_overlay_thread(App& app, IconLoader& loader, std::uint32_t edge);

// The worker's overlay, when it is the latest one asked for, becomes the menu window's link
// overlay picture (none: the rows draw their own badge).
void deliver_link_overlay(App& app, IconLoader& loader, std::uint32_t generation, const QImage& overlay);

// Closing the menu: waiting loads are dropped and the cache keeps its most recent icons.
void menu_icons_closed(IconLoader& loader);

}  // namespace kvn
