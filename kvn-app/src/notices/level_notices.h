#pragma once

// The one short notice a menu level can carry: set, timed (hidden after five seconds unless
// it has a button), dismissed, its button run; the queue of notices for the next opening of
// the menu.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "levels/menu_level.h"

namespace kvn {

struct NoticedMenu;

inline constexpr std::chrono::milliseconds notice_expiry{5000};

// Puts the notice on the level (an empty text clears it); a level that is not open is left
// alone. In test mode the text is recorded as "Meldung: <text>".
void set_level_notice(NoticedMenu& menu, std::size_t level, std::string text, NoticeAction action,
                      std::uint8_t style, std::string payload = {});

// A notice without a button that goes away with the next expiry (restarted by every call).
void show_level_notice_timed(NoticedMenu& menu, std::size_t level, std::string text, std::uint8_t style);

// The notice timer's body: every notice without a button loses its text.
void expire_level_notices(NoticedMenu& menu);

void refresh_level_after_notice(NoticedMenu& menu, std::size_t level);

// The window's report of how much higher than one line the level's notice shows, wrapped to
// the level's width: the level grows by it (and keeps that room while it is open) and the
// window is placed again.
void set_level_notice_extra(NoticedMenu& menu, std::size_t level, float extra);

// The notice's close control: only the rating prompt answers (it is then done for good).
void dismiss_level_notice(NoticedMenu& menu, std::size_t level);

// The notice's button.
void run_notice_action(NoticedMenu& menu, std::size_t level);

// What the menu does with notices each time it opens, in this order: counts the day of use,
// shows one queued notice (or else perhaps the rating prompt) and the search hint.
void show_opening_notices(NoticedMenu& menu, std::uint64_t today);
void show_opening_notices(NoticedMenu& menu);

// One queued notice on the first level; the rating prompt when the queue was empty.
void show_queued_notice(NoticedMenu& menu, std::uint64_t today);

// After an update: "Updated to <version> · What's new?" with the version's page.
void show_whats_new_notice(NoticedMenu& menu);

// "Version <version> available", told at the next opening (the update check in "notify" mode).
void queue_version_available_notice(NoticedMenu& menu, const std::string& version);

// A global hot key that could not be registered, `shown` as the user reads it: told at the
// next opening, with the general settings a click away. Not under Wayland, where the desktop
// owns the hot keys: false then (nothing is kept for the settings either).
bool queue_hotkey_taken_notice(NoticedMenu& menu, const std::string& shown);

// The menu folder a start asked for is pinned by the administrator's policy.
void queue_root_pinned_notice(NoticedMenu& menu);

}  // namespace kvn
