/*
 * Offers the shared layout arithmetic and part conditions to the window markup. Free functions do
 * the computing, and the methods of the same names convert arguments and results to types the
 * markup can hold. The `kvn::` prefix in those methods is needed: without it the name would find
 * the method itself, not the free function. The map keys are plain strings, so renaming one here
 * also means changing the markup that reads it.
 */
#include "globals/shared_bindings.h"

#include <cmath>
#include <limits>

#include "globals/part_conditions.h"

namespace kvn {

// A width of 400 gives 368, and 20 gives -12.
float content_width(double window_width) { return static_cast<float>(window_width - 16.0 - 16.0); }

float parent_content_width(std::optional<double> holder_width) {
    // -32 is what a holder of width 0 would give, so a vanished holder and an empty one look the
    // same to the caller.
    return holder_width ? content_width(*holder_width) : -32.0f;
}

QPointF text_field_popup_position(QPointF anchor, double row_width) {
    // Half of the row width less 16, then 11 down: anchor (100, 50) with a row of 216 gives (200,
    // 61).
    return {anchor.x() + (row_width - 16) * 0.5, anchor.y() + 11};
}

int stage_repeat_count(double length) {
    const double rows = std::ceil(length / 12);
    // A length of 30 gives ceil(2.5) = 3 repeats. NaN needs its own test because it fails every
    // comparison, and both range checks must precede the cast, since converting a double that int
    // cannot hold is undefined.
    if (std::isnan(rows) || rows <= 0) return 0;
    if (rows >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(rows);
}

QList<QColor> window_button_demo_colours(const QString& product_type) {
    // Qt has used both names for this platform.
    if (product_type != QLatin1String("macos") && product_type != QLatin1String("osx")) return {};
    return {QColor(0xff, 0x5f, 0x57), QColor(0xfe, 0xbc, 0x2e), QColor(0x28, 0xc8, 0x40)};
}

double SharedBindings::content_width(double window_width) const { return kvn::content_width(window_width); }

double SharedBindings::parent_content_width(const QVariant& holder_width) const {
    bool number = false;
    const double width = holder_width.toDouble(&number);
    return kvn::parent_content_width(number ? std::optional<double>(width) : std::nullopt);
}

QPointF SharedBindings::text_field_popup_position(double anchor_x, double anchor_y, double row_width) const {
    return kvn::text_field_popup_position({anchor_x, anchor_y}, row_width);
}

int SharedBindings::stage_repeat_count(double length) const { return kvn::stage_repeat_count(length); }

QVariantList SharedBindings::window_button_demo_colours() const {
    QVariantList colours;
    // Each colour is wrapped in a QVariant; off macOS the list stays empty, so a repeater over it
    // creates nothing.
    for (const QColor& colour : kvn::window_button_demo_colours()) colours.append(colour);
    return colours;
}

bool SharedBindings::text_given(const QString& text) const { return kvn::text_given(text); }

bool SharedBindings::text_field_placeholder_shown(const QString& value, bool text_field_flag) const {
    return kvn::text_field_placeholder_shown(value, text_field_flag);
}

bool SharedBindings::setting_note_marker_shown(bool rules_shown, bool key_per_folder, bool hidden) const {
    return kvn::setting_note_marker_shown(rules_shown, key_per_folder, hidden);
}

QVariantMap SharedBindings::setting_kind_parts(int kind, bool present) const {
    const SettingKindParts parts = kvn::setting_kind_parts(kind, present);
    return {{"toggle", parts.toggle}, {"choice", parts.choice}, {"text_field", parts.text_field}};
}

QVariantMap SharedBindings::link_dialog_parts(int conflict_kind, bool not_in_menu, const QString& already_in_menu,
                                              const QString& message) const {
    const LinkDialogParts parts = kvn::link_dialog_parts(conflict_kind, not_in_menu, already_in_menu, message);
    // With kind 0, `not_in_menu` false and both texts empty, only "save_button" is true.
    return {{"not_in_menu_note", parts.not_in_menu_note},
            {"duplicate_link_note", parts.duplicate_link_note},
            {"other_address_note", parts.other_address_note},
            {"already_in_menu_note", parts.already_in_menu_note},
            {"message_note", parts.message_note},
            {"save_button", parts.save_button},
            {"replace_button", parts.replace_button},
            {"keep_both_button", parts.keep_both_button}};
}

QVariantMap SharedBindings::copy_move_parts(const QString& source, int same_content_count, int conflict_count) const {
    const CopyMoveParts parts = kvn::copy_move_parts(source, same_content_count, conflict_count);
    return {{"source_line", parts.source_line},
            {"same_content_note", parts.same_content_note},
            {"conflict_row", parts.conflict_row}};
}

QVariantMap SharedBindings::menu_item_parts(const QVariantMap& row, bool names_shown, bool link_overlay,
                                            int overlay_width, bool classic_style) const {
    // A key absent from `row` reads as an empty name or false, so an empty map describes a
    // nameless file row: with names shown, only "file_placeholder" comes out true.
    MenuItemRowFlags flags;
    flags.name = row.value(QStringLiteral("name")).toString();
    flags.separator = row.value(QStringLiteral("separator")).toBool();
    flags.has_icon = row.value(QStringLiteral("has_icon")).toBool();
    flags.plain_folder = row.value(QStringLiteral("plain_folder")).toBool();
    // The row's "submenu" and "symlink" keys differ from the names of the flags they fill.
    flags.opens_as_folder = row.value(QStringLiteral("submenu")).toBool();
    flags.link = row.value(QStringLiteral("symlink")).toBool();
    flags.starting = row.value(QStringLiteral("starting")).toBool();
    // The list flags are filled by position, so their order must match `MenuItemListFlags`;
    // swapping the first two would still compile.
    const MenuItemParts parts = kvn::menu_item_parts(flags, {names_shown, link_overlay, overlay_width, classic_style});
    return {{"unlabelled_separator", parts.unlabelled_separator},
            {"labelled_separator", parts.labelled_separator},
            {"icon", parts.icon},
            {"folder_placeholder", parts.folder_placeholder},
            {"file_placeholder", parts.file_placeholder},
            {"link_overlay_image", parts.link_overlay_image},
            {"fallback_link_overlay", parts.fallback_link_overlay},
            {"starting", parts.starting},
            {"starting_with_names", parts.starting_with_names},
            {"starting_without_names", parts.starting_without_names},
            {"icon_only", parts.icon_only},
            {"submenu_with_names", parts.submenu_with_names},
            {"submenu_without_names", parts.submenu_without_names}};
}

}  // namespace kvn
