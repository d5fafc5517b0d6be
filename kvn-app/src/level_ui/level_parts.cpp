/*
 * Answers the markup's questions about row, footer, tooltip and drop geometry, and words entries
 * for a screen reader. The geometry methods pass their arguments unchanged to free functions, so
 * the arithmetic itself lives there. No method keeps state, so calls may come in any order, and
 * texts are looked up through ui_context() on each call.
 */
#include "level_ui/level_parts.h"

#include "level_ui/level_arithmetic.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

EntryRow LevelParts::display_entry(const EntryRow& entry) const {
    EntryRow shown = entry;
    // Equality of EntryRow covers the icon, so once it is cleared, records that differ only in
    // their picture give equal results.
    shown.icon = QImage();
    shown.has_icon = false;
    return shown;
}

bool LevelParts::row_spans_full_width(int columns, bool names_shown, bool separator) const {
    // The kvn:: prefix is needed: without it the name finds this method, which would call itself
    // without end.
    return kvn::row_spans_full_width(columns, names_shown, separator);
}

double LevelParts::row_content_x(int columns, bool names_shown, bool separator, int column,
                                 double column_width) const {
    return kvn::row_content_x(columns, names_shown, separator, column, column_width);
}

bool LevelParts::drop_marker_shown(int source_row, int drop_folder_row, int drop_row) const {
    return kvn::drop_marker_shown(source_row, drop_folder_row, drop_row);
}

QVariantMap LevelParts::reorder_end(int source_row, int drop_folder_row, int drop_row) const {
    const ReorderEnd end = kvn::reorder_end(source_row, drop_folder_row, drop_row);
    // The kind leaves as a plain number, so the values of ReorderEnd's kinds are part of what the
    // markup relies on.
    return {{QStringLiteral("kind"), static_cast<int>(end.kind)},
            {QStringLiteral("source"), end.source},
            {QStringLiteral("target"), end.target}};
}

double LevelParts::footer_height(bool footer_buttons_shown, bool count_shown, bool names_shown, bool notice_space,
                                 bool search_at_bottom, double base_row_height) const {
    return level_footer_height(footer_buttons_shown, count_shown, names_shown, notice_space, search_at_bottom,
                               base_row_height);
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
    // An unlabelled separator already has this word as its access_label, so its kind stays empty
    // and the word is not given twice.
    if (entry.separator) return entry.name.isEmpty() ? QString() : kvn::tr(context, txt::separator);
    // The parts add up in a fixed order: a linked folder found in "docs" gives folder, shortcut,
    // docs, separated by commas.
    QString kind = kvn::tr(context, entry.is_folder ? txt::kind_folder : txt::kind_file);
    if (entry.symlink) kind += QStringLiteral(", ") + kvn::tr(context, txt::kind_shortcut);
    if (!entry.location.isEmpty()) kind += QStringLiteral(", ") + entry.location;
    return kind;
}

QString LevelParts::dismiss_label(int) const { return kvn::tr(ui_context(), txt::no_thanks); }

}  // namespace kvn
