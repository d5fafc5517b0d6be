/*
 * Drags menu entries out to other programs over X11. start_drag_out gathers the paths, hands them
 * to the drag source with three callbacks, and marks the drag as running once it has started. The
 * callbacks post their work to the menu's event loop, where drag_out_released lets the menu go on
 * at the button's release and finish_drag_out clears up when the drag is over.
 */
#include "file_actions/drag_out.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>

#include <limits>
#include <optional>
#include <utility>

#include "entry/menu_entry.h"
#include "file_actions/drop_menu.h"
#include "levels/levels.h"
#include "menu_show/showing.h"
#include "level_actions/entry_texts.h"
#include "levels/level_row.h"
#include "lib/path_key.h"
#include "x11/x11_drag_source.h"
#include "log/log.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "run/post_to.h"

namespace kvn {

namespace fs = std::filesystem;

std::vector<fs::path> drag_out_paths(const Levels& menu, std::size_t level, std::int32_t row) {
    if (level >= menu.count() || row < 0) return {};
    const MenuLevel& shown = menu.at(level);
    if (static_cast<std::size_t>(row) >= shown.visible.size()) return {};
    const auto index = static_cast<std::int32_t>(level);
    const MenuEntry* entry = callback_entry(menu, index, row);
    if (!entry || entry->in_archive) return {};
    const fs::path path = entry_path(*entry);
    // An unmarked row travels alone even if others are marked. With rows 1 and 3 marked, dragging
    // row 3 takes both, while dragging row 2 takes only row 2.
    if (!shown.marked.contains(PathKey(path))) return {path};
    std::vector<fs::path> paths;
    // Walks the visible rows, so the paths come in the order shown and a marked entry that is not
    // visible stays behind.
    for (std::size_t r = 0; r < shown.visible.size(); ++r) {
        const MenuEntry* marked = callback_entry(menu, index, static_cast<std::int32_t>(r));
        if (marked && !marked->in_archive && shown.marked.contains(PathKey(entry_path(*marked))))
            paths.push_back(entry_path(*marked));
    }
    return paths;
}

bool start_requested_drag_out(Levels& menu, Showing& showing, DropState& drops) {
    // Taken out before the start, so a request is served once, even when start_drag_out turns
    // back. True therefore means that a request was there, not that a drag runs.
    auto request = std::exchange(drops.drag_out_request, std::nullopt);
    if (!request) return false;
    start_drag_out(menu, showing, drops, request->first, request->second, false);
    return true;
}

void start_drag_out(Levels& menu, Showing& showing, DropState& drops, std::size_t level, std::int32_t row, bool ask) {
    std::vector<fs::path> paths = drag_out_paths(menu, level, row);
    if (paths.empty() || drops.drag_out_running) return;
    QQuickWindow* window = menu.menu_window() ? menu.menu_window()->window() : nullptr;
    // The drag source needs an X11 window id, which winId() gives only on the xcb platform.
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const WId id = window->winId();
    // WId can be wider than the 32 bits of an X11 id; a larger value is refused instead of cut
    // off.
    if (id > std::numeric_limits<std::uint32_t>::max()) return;

    DragOutRequest request;
    request.paths = std::move(paths);
    request.menu_window = static_cast<std::uint32_t>(id);
    request.ask = ask;
    request.drop_action = static_cast<std::uint8_t>(menu_config(menu).drop_action);
    // The callbacks carry plain pointers to the menu, the showing and the drop state, so these
    // three must live as long as this owner, which guards the posted steps.
    const QPointer<QObject> owner(&menu.post_target());
    Levels* const shown = &menu;
    Showing* const show = &showing;
    DropState* const state = &drops;
    request.released = [owner, show, state] { post_to(owner, [show, state] { drag_out_released(*show, *state); }); };
    request.escaped = [owner, state](std::uint32_t pressed_by) {
        post_to(owner, [state, pressed_by] { state->drag_escape_time = pressed_by; });
    };
    request.completion = [owner, shown, show, state](bool dropped) {
        post_to(owner, [shown, show, state, dropped] { finish_drag_out(*shown, *show, *state, dropped); });
    };
    // The drag state changes only after a successful start, so a failed one leaves the menu as it
    // was.
    if (auto started = start_x11_drag(std::move(request)); !started) {
        log_line("Ziehen nicht gestartet: {}", started.error());
        return;
    }
    drops.drag_out_running = true;
    // An Escape time left from an earlier drag must not count for this one.
    drops.drag_escape_time.reset();
    show_drag_markers(menu, drops.drop_level, drops.drop_row, std::pair{static_cast<std::int32_t>(level), row});
    // With both delays stopped, neither a level opens nor the menu closes on a timer set before
    // the drag.
    if (menu.activity().open_delay_timer) menu.activity().open_delay_timer->stop();
    showing.stop_close_delay();
}

void drag_out_released(Showing& showing, DropState& drops) {
    // If the drag has already finished, there is nothing left to do.
    if (!drops.drag_out_running) return;
    // A target that never finishes the drop keeps only the drag thread waiting, not the menu.
    drops.drag_out_running = false;
    // Hands the setter the value it already has, now that the drag no longer counts as running.
    showing.set_pointer_inside(showing.pointer_inside());
}

void finish_drag_out(Levels& menu, Showing& showing, DropState& drops, bool dropped) {
    drops.drag_out_running = false;
    // -1 stands for no level and no row, here and in the call that clears the markers.
    drops.drop_level = -1;
    drops.drop_row = -1;
    show_drag_markers(menu, -1, -1, std::pair{-1, -1});
    // After a drop with close_after_open set, a pinned menu stays open; otherwise the menu takes
    // up its pointer handling again.
    if (dropped && menu_config(menu).close_after_open) {
        if (!showing.pinned()) showing.close_menu();
        return;
    }
    showing.set_pointer_inside(showing.pointer_inside());
}

}  // namespace kvn
