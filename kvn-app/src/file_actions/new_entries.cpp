#include "file_actions/new_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cache/folder_cache.h"
#include "entry/menu_entry.h"
#include "file_work/file_action_run.h"
#include "file_ops/file_ops.h"
#include "levels/level_fill.h"
#include "levels/level_row.h"
#include "lib/path_key.h"
#include "log/log.h"
#include "notices/level_notices.h"
#include "read/folder_read.h"
#include "run/run_state.h"
#include "sort/listing_order.h"
#include "sort/order_stores.h"
#include "text/utf8.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "levels/levels.h"
#include "levels/menu_level.h"
#include "notices/notices.h"
#include "undo/undo.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::unexpected<IoError> too_many_same_names() {
    return io_fail(IoErrorKind::already_exists, "zu viele gleichnamige Einträge");
}

std::size_t divider_start_length(Separators separators) {
    switch (separators) {
        case Separators::dashes_5: return 5;
        case Separators::dashes_10: return 10;
        case Separators::off:
        case Separators::dashes_3: break;
    }
    return 3;
}

// The level's folder when it is open and not inside an archive, as its listing says: a look at
// a drive that does not answer would hold the menu.
std::optional<fs::path> new_entry_folder(const Levels& menu, std::size_t level) {
    if (level >= menu.count()) return std::nullopt;
    if (level_shows_archive(menu.at(level))) return std::nullopt;
    return menu.at(level).path;
}

// The folder's listing is read again on the worker, so that the levels find it fresh.
void reread_folder(const std::shared_ptr<FolderCache>& cache, const fs::path& folder) {
    if (!cache) return;
    cache->invalidate_cached_folder(folder);
    (void)cache->cached_or_read_listing(folder);
}

void record_new_entry(Levels& menu, Undo& undo, const fs::path& folder, const fs::path& created) {
    const std::size_t level = file_action_level(menu, folder);
    select_when_listed(menu, created);
    refresh_after_file_change(menu, {folder});
    record_created_undo(undo, level, created);
}

void new_entry_failed(Levels& menu, Notices& notices, const fs::path& folder, const std::string& name) {
    const std::string text = tr(ui_context(), txt::create_failed, {isolated_path(QString::fromStdString(name))}).toStdString();
    notices.show_level_notice_timed(file_action_level(menu, folder), text, 1);
}

}  // namespace

std::string file_action_name(const fs::path& path) {
    const fs::path name = path.filename();
    return lossy_utf8(name.empty() ? path.native() : name.native());
}

void select_when_listed(Levels& menu, const fs::path& entry) {
    for (std::size_t n = 0; n < menu.count(); ++n)
        if (same_path(menu.at(n).path, entry.parent_path())) menu.at(n).pending_select = entry;
}

void refresh_after_file_change(Levels& menu, const std::vector<fs::path>& folders) {
    for (std::size_t i = 0; i < menu.count(); ++i) {
        for (const fs::path& folder : folders) {
            if (!same_path(menu.at(i).path, folder)) continue;
            if (menu.folder_cache()) menu.folder_cache()->invalidate_cached_folder(folder);
            load_level(menu, i);
            break;
        }
    }
    // The watcher's word on the change may have come while the action still read the folder.
    search_levels_reaching(menu, folders);
}

IoResult<fs::path> make_divider_file(const fs::path& folder, std::size_t dashes) {
    for (std::size_t n = dashes; n < 1000; ++n) {
        const fs::path target = folder / std::string(n, '-');
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return target;
        }
        if (errno != EEXIST) return io_fail_errno(errno);
    }
    return too_many_same_names();
}

void record_created_undo(Undo& undo, std::size_t level, const fs::path& created) {
    const QString name = isolated_path(QString::fromStdString(file_action_name(created)));
    undo.push_step(level, StepWording([name] { return tr(ui_context(), txt::created_undo, {name}).toStdString(); }),
                   FileStep{FileStepSort::created, {{created, {}}}});
}

void create_new_folder(Levels& menu, Notices& notices, Undo& undo, std::size_t level) {
    const auto folder = new_entry_folder(menu, level);
    if (!folder) return;
    const std::string base = tr(ui_context(), txt::new_folder).toStdString();
    if (menu.run().test_mode) {
        const std::string text = "würde Ordner anlegen: " + (*folder / base).string();
        log_line("[test] {}", text);
        menu.run().recorded_actions.push_back(text);
        return;
    }
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    Undo* const steps = &undo;
    run_undoable_file_action(
        menu, notices, undo, level, "new-folder",
        [shown, notes, steps, folder = *folder, base, cache = menu.folder_cache()]() -> FileActionDone {
            auto made = create_unique_folder(folder, base);
            if (made) reread_folder(cache, folder);
            return [shown, notes, steps, folder, base, made = std::move(made)] {
                if (!made) {
                    log_line("Neuer Ordner in {} fehlgeschlagen: {}", folder.string(), made.error().message);
                    new_entry_failed(*shown, *notes, folder, base);
                    return;
                }
                record_new_entry(*shown, *steps, folder, *made);
            };
        },
        tr(ui_context(), txt::create_failed, {isolated_path(QString::fromStdString(base))}).toStdString());
}

void create_new_divider(Levels& menu, Notices& notices, Undo& undo, std::size_t level) {
    const auto folder = new_entry_folder(menu, level);
    if (!folder) return;
    if (menu.run().test_mode) {
        const std::string text = "würde Trennlinie anlegen: " + folder->string();
        log_line("[test] {}", text);
        menu.run().recorded_actions.push_back(text);
        return;
    }
    const MenuLevel& shown_level = menu.at(level);
    const Config& config = menu_config(menu);
    std::optional<OrderList> order;
    if (shown_level.search_text.empty() && menu.folder_cache()) {
        const auto folder_config = config_for_path(*menu.folder_cache(), *folder);
        if (folder_config ? folder_config->manual_order : config.manual_order) {
            order.emplace();
            for (const MenuEntry& entry : *shown_level.listing.entries) order->emplace_back(entry.name.view());
            // The stored list also names entries the level does not show now (hidden by a rule).
            if (auto stored = manual_order_of(*menu.folder_cache(), *folder))
                order = keep_unshown_names(std::move(*order), *stored, {});
        }
    }
    const std::size_t dashes = divider_start_length(config.separators);
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    Undo* const steps = &undo;
    run_undoable_file_action(
        menu, notices, undo, level, "new-divider",
        [shown, notes, steps, folder = *folder, dashes, order = std::move(order), cache = menu.folder_cache()]() mutable
            -> FileActionDone {
            auto made = make_divider_file(folder, dashes);
            if (made && order && cache) {
                const std::string name = made->filename().string();
                if (is_valid_utf8(name)) {
                    // The stored list as it is now holds what landed since the click (a row
                    // dragged, a divider made meanwhile); the level's names it lacks keep their place.
                    auto stored = update_manual_order(*cache, folder, [&](std::optional<OrderList> now) {
                        OrderList list = now ? keep_unshown_names(std::move(*now), *order, {}) : std::move(*order);
                        std::erase(list, name);
                        list.push_back(name);
                        return list;
                    });
                    if (!stored) log_line("Reihenfolge nicht gespeichert: {}", stored.error().message);
                }
            }
            if (made) reread_folder(cache, folder);
            return [shown, notes, steps, folder, dashes, made = std::move(made)] {
                if (!made) {
                    log_line("Neue Trennlinie in {} fehlgeschlagen: {}", folder.string(), made.error().message);
                    new_entry_failed(*shown, *notes, folder, std::string(dashes, '-'));
                    return;
                }
                record_new_entry(*shown, *steps, folder, *made);
            };
        },
        tr(ui_context(), txt::create_failed, {isolated_path(QString::fromStdString(std::string(dashes, '-')))}).toStdString());
}

}  // namespace kvn
