#include "open_entry/open_entry.h"

#include <algorithm>

#include <QString>

#include "entry/menu_entry.h"
#include "desktop/open_default.h"
#include "log/log.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/section_fold.h"
#include "notices/level_notices.h"
#include "open_entry/entry_usage.h"
#include "open_entry/open_path.h"
#include "open_entry/opening_menu.h"
#include "open_entry/start_tracking.h"
#include "search/entry_search.h"
#include "text/lowercase.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t open_entry_warning_style = 1;

void open_entry_warn(OpeningMenu& menu, std::size_t level, TextId text) {
    menu.notices.show_level_notice_timed(level, tr(ui_context(), text).toStdString(), open_entry_warning_style);
}

std::size_t open_entry_level_of(const OpeningMenu& menu, const MenuEntry& entry) {
    const fs::path folder = entry_path(entry).parent_path();
    for (std::size_t index = menu.levels.size(); index-- > 0;) {
        if (menu.levels[index].path == folder) return index;
    }
    return menu.active_level.value_or(0);
}

}  // namespace

bool double_click_opens_file(bool one_click, std::span<const std::string> one_click_extensions,
                             std::string_view file_name, bool preview_open) {
    if (!one_click || preview_open) return true;
    if (one_click_extensions.empty()) return false;
    const std::string extension = lowercase_extension(file_name);
    const bool listed = std::any_of(one_click_extensions.begin(), one_click_extensions.end(), [&](const std::string& item) {
        std::string_view wanted = item;
        if (wanted.starts_with("*")) wanted.remove_prefix(1);
        if (wanted.starts_with(".")) wanted.remove_prefix(1);
        return !wanted.empty() && lowercase_text(wanted) == extension;
    });
    return !listed;
}

void open_file_entry(OpeningMenu& menu, std::size_t level, const MenuEntry& entry) {
    if (is_starting_entry(menu, entry)) return;
    record_entry_usage(menu, entry);
    menu.check_and_open_entry(level, entry);
}

void open_level_file(OpeningMenu& menu, const MenuEntry& entry) {
    open_file_entry(menu, open_entry_level_of(menu, entry), entry);
}

void activate_entry(OpeningMenu& menu, std::size_t level, std::int32_t row) {
    bool folded = false;
    folded = toggle_section_fold(menu, level, row);
    if (folded) return;
    if (level >= menu.levels.size() || row < 0) return;
    const MenuEntry* found = level_entry_at(menu.levels[level], static_cast<std::size_t>(row));
    if (!found || entry_separator_text(*found)) return;
    // Opening may change the level; act on a copy.
    const MenuEntry entry = *found;
    if (entry.kind == DisplayKind::file) open_file_entry(menu, level, entry);
    else open_submenu(menu, level, row);
}

void open_checked_file_entry(OpeningMenu& menu, std::size_t level, const MenuEntry& entry, LinkState state,
                             std::chrono::steady_clock::time_point click) {
    const fs::path path = entry_path(entry);
    switch (state) {
        case LinkState::unanswered:
            log_line("Ziel der Verknüpfung antwortet nicht: {}", path.string());
            open_entry_warn(menu, level, txt::target_not_responding);
            return;
        case LinkState::missing:
            log_line("Ziel der Verknüpfung fehlt: {}", path.string());
            open_entry_warn(menu, level, txt::target_not_found);
            return;
        case LinkState::usable: break;
    }
    std::optional<fs::path> target;
    if (const fs::path* link = entry.link_target()) target = *link;
    kvn::open_path(menu, path, target, path, click, OpenMode::default_route);
}

void open_unpacked_entry(OpeningMenu& menu, std::size_t level, const MenuEntry& entry,
                         const IoResult<fs::path>& unpacked, std::chrono::steady_clock::time_point click) {
    const fs::path path = entry_path(entry);
    if (unpacked) {
        kvn::open_path(menu, *unpacked, std::nullopt, path, click, OpenMode::default_route);
        return;
    }
    if (unpacked.error().kind == IoErrorKind::not_found) {
        log_line("Nicht mehr im Archiv: {}", path.string());
        open_entry_warn(menu, level, txt::target_not_found);
        return;
    }
    log_line("Entpacken fehlgeschlagen ({}): {}", path.string(), unpacked.error().message);
    if (const auto archive = split_zip_path(path); archive && !archive->second.empty())
        kvn::open_path(menu, archive->first, std::nullopt, path, click, OpenMode::default_route);
}

void on_row_double_click(OpeningMenu& menu, std::int32_t level_number, std::int32_t row) {
    if (menu.edit) menu.commit_rename();
    const std::size_t level = level_number < 0 ? 0 : static_cast<std::size_t>(level_number);
    if (level >= menu.levels.size() || row < 0) return;
    const MenuEntry* found = level_entry_at(menu.levels[level], static_cast<std::size_t>(row));
    if (!found || entry_separator_text(*found)) return;
    const MenuEntry entry = *found;
    const Config& config = open_entry_config(menu);
    if (entry.kind == DisplayKind::file) {
        if (double_click_opens_file(config.open_item_with_one_click, config.open_item_with_one_click_extensions,
                                    entry_path(entry).filename().native(), menu.preview_shown()))
            open_file_entry(menu, level, entry);
        return;
    }
    if (!config.open_dir_with_double_click || config.open_dir_with_one_click) return;
    record_entry_usage(menu, entry);
    const fs::path target = entry_effective_path(entry);
    if (split_zip_path(target)) {
        menu.reveal_path(target);
        return;
    }
    kvn::open_path(menu, target, std::nullopt, target, std::chrono::steady_clock::now(), OpenMode::default_route);
}

void OpeningMenu::open_path(const fs::path& path) {
    open_path_or_reveal_archive(*this, path);
}

}  // namespace kvn
