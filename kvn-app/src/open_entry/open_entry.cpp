#include "open_entry/open_entry.h"

#include <algorithm>

#include <QString>

#include "app/app_state.h"
#include "entry/menu_entry.h"
#include "linux/open_default.h"
#include "log/log.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/section_fold.h"
#include "menu_show/show_state.h"
#include "notices/level_notices.h"
#include "open_entry/entry_usage.h"
#include "open_entry/open_path.h"
#include "open_entry/start_tracking.h"
#include "search/entry_search.h"
#include "text/lowercase.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t open_entry_warning_style = 1;

void open_entry_warn(App& app, std::size_t level, TextId text) {
    show_level_notice_timed(app, level, tr(ui_context(), text).toStdString(), open_entry_warning_style);
}

bool open_entry_preview_open(const App& app) { return app.menu.preview_shown(); }

std::size_t open_entry_level_of(const App& app, const MenuEntry& entry) {
    const fs::path folder = entry_path(entry).parent_path();
    for (std::size_t index = app.menu.levels.size(); index-- > 0;) {
        if (app.menu.levels[index].path == folder) return index;
    }
    return app.menu.active_level.value_or(0);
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

void open_file_entry(App& app, std::size_t level, const MenuEntry& entry) {
    if (is_starting_entry(app, entry)) return;
    record_entry_usage(app, entry);
    const auto click = std::chrono::steady_clock::now();
    if (const auto& route = app.open_entry.hooks.unpack_and_open) {
        route(app, level, entry, click);
        return;
    }
    if (const auto archive = split_zip_path(entry_path(entry)); archive && !archive->second.empty()) {
        log_line("Noch nicht verfügbar: {}", "Archiveintrag öffnen");
        return;
    }
    open_checked_file_entry(app, level, entry, LinkState::usable, click);
}

void open_level_file(App& app, const MenuEntry& entry) { open_file_entry(app, open_entry_level_of(app, entry), entry); }

void activate_entry(App& app, std::size_t level, std::int32_t row) {
    if (toggle_section_fold(app.menu, level, row)) return;
    if (level >= app.menu.levels.size() || row < 0) return;
    const MenuEntry* found = level_entry_at(app.menu.levels[level], static_cast<std::size_t>(row));
    if (!found || entry_separator_text(*found)) return;
    // Opening may change the level; act on a copy.
    const MenuEntry entry = *found;
    if (entry.kind == DisplayKind::file) open_file_entry(app, level, entry);
    else open_submenu(app.menu, level, row);
}

void open_checked_file_entry(App& app, std::size_t level, const MenuEntry& entry, LinkState state,
                             std::chrono::steady_clock::time_point click) {
    const fs::path path = entry_path(entry);
    switch (state) {
        case LinkState::unanswered:
            log_line("Ziel der Verknüpfung antwortet nicht: {}", path.string());
            open_entry_warn(app, level, txt::target_not_responding);
            return;
        case LinkState::missing:
            log_line("Ziel der Verknüpfung fehlt: {}", path.string());
            open_entry_warn(app, level, txt::target_not_found);
            return;
        case LinkState::usable: break;
    }
    std::optional<fs::path> target;
    if (entry.link && entry.link->link_target) target = entry.link->link_target;
    (void)open_path(app, path, target, path, click, OpenMode::default_route);
}

void open_unpacked_entry(App& app, std::size_t level, const MenuEntry& entry, const IoResult<fs::path>& unpacked,
                         std::chrono::steady_clock::time_point click) {
    const fs::path path = entry_path(entry);
    if (unpacked) {
        (void)open_path(app, *unpacked, std::nullopt, path, click, OpenMode::default_route);
        return;
    }
    if (unpacked.error().kind == IoErrorKind::not_found) {
        log_line("Nicht mehr im Archiv: {}", path.string());
        open_entry_warn(app, level, txt::target_not_found);
        return;
    }
    log_line("Entpacken fehlgeschlagen ({}): {}", path.string(), unpacked.error().message);
    if (const auto archive = split_zip_path(path); archive && !archive->second.empty())
        (void)open_path(app, archive->first, std::nullopt, path, click, OpenMode::default_route);
}

void on_row_double_click(App& app, std::int32_t level_number, std::int32_t row) {
    if (app.menu.edit) app.menu.commit_rename();
    const std::size_t level = level_number < 0 ? 0 : static_cast<std::size_t>(level_number);
    if (level >= app.menu.levels.size() || row < 0) return;
    const MenuEntry* found = level_entry_at(app.menu.levels[level], static_cast<std::size_t>(row));
    if (!found || entry_separator_text(*found)) return;
    const MenuEntry entry = *found;
    const Config& config = menu_config(app.menu);
    if (entry.kind == DisplayKind::file) {
        if (double_click_opens_file(config.open_item_with_one_click, config.open_item_with_one_click_extensions,
                                    entry_path(entry).filename().native(), open_entry_preview_open(app)))
            open_file_entry(app, level, entry);
        return;
    }
    if (!config.open_dir_with_double_click || config.open_dir_with_one_click) return;
    record_entry_usage(app, entry);
    const fs::path target = entry_effective_path(entry);
    if (split_zip_path(target)) {
        reveal_entry_path(app, target);
        return;
    }
    (void)open_path(app, target, std::nullopt, target, std::chrono::steady_clock::now(), OpenMode::default_route);
}

void install_open_entry_hooks(App& app) {
    // The Menu key only ends an edit; the pointer's context menu is the list's own.
    app.menu.key_actions.open_entry_context_menu = [](std::size_t, std::int32_t, QPointF) {
        with_app([](App& current) {
            if (current.menu.edit) current.menu.commit_rename();
        });
    };
    app.menu.show.hooks.finish_program_start = [](App& current) { finish_program_start(current, "Fokus abgegeben"); };
    app.menu.show.hooks.drop_program_start = [](App& current) { drop_program_start(current); };
}

}  // namespace kvn
