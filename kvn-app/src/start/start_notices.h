#pragma once

// What the user is told about this start: a crashed update, a fresh installation, a settings
// file that was only partly readable. The notices part shows the queued notices.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include "levels/menu_level.h"
#include "start/start_info.h"

namespace kvn {

struct App;

struct StartNotice {
    std::optional<std::filesystem::path> action;  // shows this file in the file manager
    std::string text;
    bool flag = false;  // a failure
    // Writes `text` again in the language of the moment.
    NoticeWording wording = {};
};

// The list of keys not taken over: the first three, then ", …" when there are more.
std::string not_taken_list(const std::vector<std::string>& keys);

// The notices of this start, in the order they are shown.
std::deque<StartNotice> start_notices(const StartInfo& info);

// Queues the start notices and the what-is-new notice in the App and counts the start for the
// rating prompt (not in a scripted run). The tray-host flag is set on a first start only.
void show_start_notices(const StartInfo& info, App& app, std::uint8_t folder_hint);

}  // namespace kvn
