// The preview as the menus reach it: Space, the selection it follows, its close, and what it
// asks of the menu window for its place beside the menus.

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <limits>

#include "cache/folder_cache.h"
#include "entry/menu_entry.h"
#include "lib/path_key.h"
#include "levels/level_fill.h"
#include "levels/level_icons.h"
#include "levels/level_layout.h"
#include "dbus/previewer_link.h"
#include "x11/qt_x11_link.h"
#include "menu_window/menu_window.h"
#include "menu_show/menu_show.h"
#include "menus/menus.h"
#include "open_entry/open_entry.h"
#include "open_entry/open_path.h"
#include "placement/screen_monitors.h"
#include "preview_window/preview_control.h"

namespace kvn {

namespace {

// Works in physical pixels: the window's origin goes through toolkit_to_physical, and level
// coordinates, which are relative to the window, are multiplied by the scale and added to it. With
// the origin at x 100 and scale 2, a single level at x 10 and 200 wide gives menus_left 120 and
// menus_right 520. The row height is handed over unscaled, with the scale beside it.
PreviewPlacementInput preview_placement_input(const Menus& menus, std::size_t level) {
    PreviewPlacementInput in;
    QQuickWindow* window = menus.levels().menu_window() ? menus.levels().menu_window()->window() : nullptr;
    const double scale = window ? window->devicePixelRatio() : 1;
    std::pair<double, double> origin{0, 0};
    if (window) origin = toolkit_to_physical(window->screen(), window->x(), window->y());
    // Without an open level the window's own width stands for the menus; the loop below would
    // leave its two extreme starting values as the edges.
    if (menus.levels().empty()) {
        in.menus_left = origin.first;
        in.menus_right = origin.first + menus.levels().menu_window()->size().first * scale;
    } else {
        // Each start value loses to the first level compared. Both edges are taken over all
        // levels, so their order and any overlap do not matter.
        double left = std::numeric_limits<double>::max();
        double right = std::numeric_limits<double>::lowest();
        for (const MenuLevel& shown : menus.levels().shown()) {
            left = std::min<double>(left, shown.x);
            right = std::max<double>(right, shown.x + shown.width);
        }
        in.menus_left = left * scale + origin.first;
        in.menus_right = right * scale + origin.first;
    }
    // The anchor stays unset when the keys have no position for the level; the monitor search
    // below then falls back to the menus' left edge and the window's top.
    if (const std::optional<QPointF> place = menus.keys().level_position(level)) {
        in.anchor = std::pair{origin.first + place->x() * scale, origin.second + place->y() * scale};
    }
    in.menu_y = origin.second;
    in.row_height = menus.levels().metrics().row_height;
    in.scale = scale;
    in.right_to_left = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    const double ax = in.anchor ? in.anchor->first : in.menus_left;
    const double ay = in.anchor ? in.anchor->second : in.menu_y;
    const auto link = qt_x11_link();
    for (const PlaceMonitor& monitor : place_monitors(screen_monitors(), link ? &*link : nullptr)) {
        const MonitorRect& r = monitor.rect;
        // The far edges are excluded, so monitors side by side do not both claim a point: with one
        // at x 0 and 1920 wide, x 1919 is on it and x 1920 on its right neighbour. The whole
        // monitor is tested, but only its work area is passed on. A point on no monitor leaves
        // work_area at its default.
        if (ax >= r.x && ax < r.x + r.width && ay >= r.y && ay < r.y + r.height) {
            in.work_area = ScreenRect{monitor.work.x, monitor.work.y, monitor.work.width, monitor.work.height};
            break;
        }
    }
    return in;
}

// The entry at the selected row of the level, when it has `path`.
const MenuEntry* selected_entry_with_path(const Levels& menus, std::size_t level, const std::filesystem::path& path) {
    // A negative selected_row means no selection and has to be caught before the cast, where -1
    // would become a huge row number. The level is checked first because the preview may name one
    // that is no longer open.
    if (level >= menus.count() || menus.at(level).selected_row < 0) return nullptr;
    const MenuEntry* entry = level_entry_at(menus.at(level), static_cast<std::size_t>(menus.at(level).selected_row));
    // The selection may have moved on since the preview took its path, so another entry there
    // counts as none.
    return entry && entry_has_path(*entry, path) ? entry : nullptr;
}

// The visible row that shows `path`: the selected row of `level` (the usual case), else the
// first in any open level.
const MenuEntry* shown_entry_with_path(const Levels& menus, std::size_t level, const std::filesystem::path& path) {
    if (const MenuEntry* selected = selected_entry_with_path(menus, level, path)) return selected;
    for (const MenuLevel& shown : menus.shown()) {
        for (std::size_t row = 0; row < shown.visible.size(); ++row) {
            const MenuEntry* entry = level_entry_at(shown, row);
            if (entry && entry_has_path(*entry, path)) return entry;
        }
    }
    return nullptr;
}

// The menus' answers to the preview.
class MenusPreviewHost final : public PreviewHost {
public:
    explicit MenusPreviewHost(Menus& menus) : menus_(menus) {}

    std::uint32_t menu_window_id() const override {
        QQuickWindow* window = menus_.levels().menu_window() ? menus_.levels().menu_window()->window() : nullptr;
        // Only on the xcb platform is winId() an X11 window id, which fits in 32 bits; 0 stands
        // for no such window.
        if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
        return static_cast<std::uint32_t>(window->winId());
    }
    PreviewPlacementInput placement_input(std::size_t level) const override {
        return preview_placement_input(menus_, level);
    }
    std::optional<QString> title_for(std::size_t level, const std::filesystem::path& path) const override {
        const MenuEntry* entry = shown_entry_with_path(menus_.levels(), level, path);
        if (!entry) return std::nullopt;
        return QString::fromStdString(entry_shown_name(menus_.levels(), *entry));
    }
    QImage cached_icon(std::size_t level, const std::filesystem::path& path) const override {
        // Stricter than the title: only the selected row of this level supplies the picture, and
        // otherwise the image is null.
        const MenuEntry* entry = selected_entry_with_path(menus_.levels(), level, path);
        return entry ? level_entry_icon(menus_.levels(), *entry).picture : QImage();
    }
    bool row_is_folder(std::size_t level, const std::filesystem::path& path) const override {
        const MenuEntry* entry = shown_entry_with_path(menus_.levels(), level, path);
        // False also when no visible row shows the path, so it does not prove that the path is a
        // file.
        return entry && entry->kind == DisplayKind::folder;
    }
    void set_previewed_title(const QString& title) override {
        if (menus_.levels().menu_window()) menus_.levels().menu_window()->model().set_preview_title(title);
    }
    // The row is looked up again by path, since the preview holds no row number. Only a file's row
    // is activated; a folder, a path without a row or a closed level ends at the opening by path
    // below.
    void open_entry(std::size_t level, const std::filesystem::path& path) override {
        if (level < menus_.levels().count()) {
            const MenuLevel& shown = menus_.levels().at(level);
            for (std::size_t row = 0; row < shown.visible.size(); ++row) {
                const MenuEntry* entry = level_entry_at(shown, row);
                if (entry && entry_has_path(*entry, path)) {
                    // A folder's activation shows it as the next level, as its selected row
                    // does already: the button opens it.
                    if (entry->kind != DisplayKind::file) break;
                    menus_.opening().activate_entry(level, static_cast<std::int32_t>(row));
                    return;
                }
            }
        }
        menus_.opening().open_path_or_reveal_archive(path);
    }
    void pointer_left() override {
        // Hands the showing the value it already holds: the pointer state stays the same, but its
        // handling runs again. A hidden menu is left alone.
        if (menus_.menu_shown()) menus_.showing().set_pointer_inside(menus_.showing().pointer_inside());
    }
    std::optional<std::uint64_t> folder_listing(const std::filesystem::path& folder) const override {
        const Levels& levels = menus_.levels();
        // The first level on that folder answers; without one the result is empty rather than a
        // version number.
        for (std::size_t index = 0; index < levels.count(); ++index)
            if (same_path(levels.at(index).path, folder)) return levels.at(index).listing_version;
        return std::nullopt;
    }

private:
    Menus& menus_;
};

}  // namespace

// The host comes first because the control is built on a reference to it; the header declares them
// in the same order, so the control is also destroyed first. The methods below that only ask,
// restyle or close test previews_ instead of calling this, and so never create a preview.
PreviewControl& Menus::preview_control() {
    if (!previews_) {
        preview_host_ = std::make_unique<MenusPreviewHost>(*this);
        previews_ = std::make_unique<PreviewControl>(levels_.run(), *preview_host_,
                                                     levels_.folder_cache() ? levels_.folder_cache()->probe_registry : nullptr,
                                                     &previewer_link());
    }
    return *previews_;
}

void Menus::prepare_desktop_previewer() {
    kvn::prepare_desktop_previewer(levels_.run(), previewer_link());
}

bool Menus::toggle_preview(std::size_t level, std::int32_t row) {
    std::optional<std::filesystem::path> path;
    if (level < levels_.count() && row >= 0) {
        if (const MenuEntry* entry = level_entry_at(levels_.at(level), static_cast<std::size_t>(row))) path = entry_path(*entry);
    }
    // A row that is negative or has no entry still reaches the control, with an empty path, and
    // its answer is returned.
    return preview_control().toggle_preview(level, path);
}

void Menus::apply_look_to_preview(const Config& config) {
    if (previews_) previews_->apply_look(config);
}

bool Menus::preview_shown() const {
    return previews_ && previews_->preview_is_open();
}

QQuickWindow* Menus::shown_preview_window() const {
    if (!previews_ || !previews_->builtin_open() || !previews_->window()) return nullptr;
    QQuickWindow* window = previews_->window()->window();
    // A window that exists may be hidden, so it counts only while visible.
    return window && window->isVisible() ? window : nullptr;
}

void Menus::close_preview() {
    if (previews_) previews_->close_preview();
}

// The first level on the previewed file's folder decides. If it still lists the path, the preview
// gets the entry's time; if not, the preview moves to that level's selection. After x.txt is
// renamed to y.txt with its row selected, no row has x.txt and the preview goes on with y.txt.
// Without a selection the entry is reported gone.
void Menus::preview_follows_listing() {
    if (!previews_) return;
    const std::optional<std::filesystem::path> path = previews_->previewed_path();
    if (!path) return;
    for (std::size_t index = 0; index < levels_.count(); ++index) {
        const MenuLevel& level = levels_.at(index);
        if (!same_path(level.path, path->parent_path())) continue;
        if (const std::int32_t row = level_row_of_path(level, *path); row >= 0) {
            const MenuEntry* entry = level_entry_at(level, static_cast<std::size_t>(row));
            // Only a plain file, archive member or archive is read again for a new time; any entry
            // shown as gone is.
            const bool read_by_time = entry && entry->kind != DisplayKind::folder && !entry->is_link;
            // Entries not read by time pass a default FileTime, so a changed time on a folder or
            // link is not passed on.
            if (entry) previews_->entry_listed(*path, read_by_time ? entry->mtime : FileTime{});
            return;
        }
        const MenuEntry* selected =
            level.selected_row >= 0 ? level_entry_at(level, static_cast<std::size_t>(level.selected_row)) : nullptr;
        if (selected) previews_->follow_selection(index, entry_path(*selected));
        else previews_->entry_gone(*path);
        return;
    }
    // No level shows its folder: a search hit or an inline row still names it, else its folder's
    // level closed under it (the folder moved or deleted), and the file is read again as gone.
    for (std::size_t index = 0; index < levels_.count(); ++index)
        if (level_row_of_path(levels_.at(index), *path) >= 0) return;
    previews_->entry_gone(*path);
}

}  // namespace kvn
