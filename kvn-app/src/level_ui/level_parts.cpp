#include "level_ui/level_parts.h"

#include <QAbstractItemModel>

#include "level_ui/level_arithmetic.h"
#include "level_ui/level_models.h"
#include "level_ui/line_layout.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {
namespace {

const LineLayout& level_parts_layout(QAbstractItemModel* lines) {
    static const LineLayout none = NoLines{};
    const auto* model = qobject_cast<LinesModel*>(lines);
    return model && model->cell() ? model->cell()->layout : none;
}

const std::vector<EntryRow>& level_parts_rows(QAbstractItemModel* rows) {
    static const std::vector<EntryRow> none;
    const auto* model = qobject_cast<EntryRowModel*>(rows);
    return model ? model->rows() : none;
}

}  // namespace

LevelLine LevelParts::line(QAbstractItemModel* lines, int index) const {
    return level_line_or_empty(level_parts_layout(lines), index);
}

EntryRow LevelParts::entry(QAbstractItemModel* rows, int index) const {
    const auto& list = level_parts_rows(rows);
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
    return list[static_cast<std::size_t>(index)];
}

int LevelParts::line_count(QAbstractItemModel* lines) const {
    return static_cast<int>(layout_line_count(level_parts_layout(lines)));
}

int LevelParts::entry_count(QAbstractItemModel* rows) const { return rows ? rows->rowCount() : 0; }

EntryRow LevelParts::display_entry(const EntryRow& entry) const {
    EntryRow shown = entry;
    shown.icon = QImage();
    shown.has_icon = false;
    return shown;
}

bool LevelParts::row_spans_full_width(int columns, bool names_shown, bool separator) const {
    return kvn::row_spans_full_width(columns, names_shown, separator);
}

double LevelParts::row_content_x(int columns, bool names_shown, const EntryRow& entry, double column_width) const {
    return kvn::row_content_x(columns, names_shown, entry, column_width);
}

int LevelParts::line_at_y(QAbstractItemModel* lines, double y, double row_height) const {
    return kvn::line_at_y(level_parts_layout(lines), y, row_height);
}

QVariantMap LevelParts::reorder_target(QAbstractItemModel* lines, QAbstractItemModel* rows, bool names_shown,
                                       double column_width, double row_height, int source_row, double x,
                                       double y) const {
    const ReorderTarget t = kvn::reorder_target(level_parts_layout(lines), level_parts_rows(rows), names_shown,
                                                column_width, row_height, source_row, x, y);
    return {{QStringLiteral("drop_row"), t.drop_row},
            {QStringLiteral("drop_folder_row"), t.drop_folder_row},
            {QStringLiteral("drop_line"), t.drop_line},
            {QStringLiteral("drop_column"), t.drop_column}};
}

bool LevelParts::drop_marker_shown(int source_row, int drop_folder_row, int drop_row) const {
    return kvn::drop_marker_shown(source_row, drop_folder_row, drop_row);
}

QVariantMap LevelParts::reorder_end(int source_row, int drop_folder_row, int drop_row) const {
    const ReorderEnd end = kvn::reorder_end(source_row, drop_folder_row, drop_row);
    return {{QStringLiteral("kind"), static_cast<int>(end.kind)},
            {QStringLiteral("source"), end.source},
            {QStringLiteral("target"), end.target}};
}

int LevelParts::rendered_row_count(QAbstractItemModel* lines, double row_height, double visible_height) const {
    const LineLayout& layout = level_parts_layout(lines);
    return kvn::rendered_row_count(layout_line_count(layout), layout_lines_height(layout), row_height, visible_height);
}

int LevelParts::slot_line_index(int slot, int first_visible, int count) const {
    return kvn::slot_line_index(slot, first_visible, count);
}

int LevelParts::access_window_start(int selected_row) const { return kvn::access_window_start(selected_row); }

double LevelParts::footer_height(bool footer_buttons_shown, bool count_shown, bool names_shown, bool notice_space,
                                 bool search_at_bottom, double base_row_height) const {
    return level_footer_height(footer_buttons_shown, count_shown, names_shown, notice_space, search_at_bottom,
                               base_row_height);
}

QVariantMap LevelParts::arrow_bar(double content_height, double visible_height, double list_area_height,
                                  double viewport_y, double bar_width_setting, bool arrows, bool names_shown,
                                  bool retro, double reveal, double scale) const {
    const ArrowBar bar = kvn::arrow_bar({content_height, visible_height, list_area_height, viewport_y,
                                         bar_width_setting, arrows, names_shown, retro, reveal, scale});
    return {{QStringLiteral("cell"), bar.cell},
            {QStringLiteral("gap"), bar.gap},
            {QStringLiteral("arrow_height"), bar.arrow_height},
            {QStringLiteral("track"), bar.track},
            {QStringLiteral("thumb_length"), bar.thumb_length},
            {QStringLiteral("thumb_y"), bar.thumb_y},
            {QStringLiteral("thin_px"), bar.thin_px},
            {QStringLiteral("width"), bar.width},
            {QStringLiteral("thumb_x"), bar.thumb_x}};
}

int LevelParts::arrow_press_mode(double y, double arrow_height, double list_area_height, double thumb_y,
                                 double thumb_length) const {
    return kvn::arrow_press_mode(y, arrow_height, list_area_height, thumb_y, thumb_length);
}

double LevelParts::scrolled_viewport_y(double viewport_y, double d, double overflow) const {
    return kvn::scrolled_viewport_y(viewport_y, d, overflow);
}

double LevelParts::tooltip_box_x(double list_x, double content_x, bool margin, double level_width,
                                 double box_width) const {
    return kvn::tooltip_box_x(list_x, content_x, margin, level_width, box_width);
}

double LevelParts::tooltip_box_y(double line_top, double line_height, double box_height, double body_height) const {
    return kvn::tooltip_box_y(line_top, line_height, box_height, body_height);
}

QString LevelParts::access_label(const EntryRow& entry, int) const {
    if (entry.separator && entry.name.isEmpty()) return kvn::tr(ui_context(), txt::separator);
    return entry.name;
}

QString LevelParts::access_kind(const EntryRow& entry, int) const {
    const UiContext& context = ui_context();
    if (entry.separator) return entry.name.isEmpty() ? QString() : kvn::tr(context, txt::separator);
    QString kind = kvn::tr(context, entry.is_folder ? txt::kind_folder : txt::kind_file);
    if (entry.symlink) kind += QStringLiteral(", ") + kvn::tr(context, txt::kind_shortcut);
    if (!entry.location.isEmpty()) kind += QStringLiteral(", ") + entry.location;
    return kind;
}

QString LevelParts::dismiss_label(int) const { return kvn::tr(ui_context(), txt::no_thanks); }

}  // namespace kvn
