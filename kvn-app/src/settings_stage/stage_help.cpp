/*
 * Answers what the stage shows for a setting, mostly from a constant table searched by key. The
 * demonstration number found by setting_demo is what stage_search_sample and demo_step_length_ms
 * branch on, so a number changed in the table must be changed there as well. The functions keep no
 * state between calls. Only clock_lines_now depends on something besides its arguments, namely the
 * system time and time zone.
 */
#include "settings_stage/stage_help.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include "preview/preview_format.h"
#include "texts/ui_language.h"

namespace kvn {

namespace {

// Demonstration, sample part, measure overlay; the glyphs of the settings without a sample part.
constexpr std::array demo_table = std::to_array<SettingDemo>({
    {"language", "", 0, 0, 0},
    {"menu_style", "", 0, 0, 0},
    {"glass_style", "", 0, 0, 0},
    {"transparency_percent", "", 0, 0, 0},
    {"background_image", "", 0, 0, 0},
    {"appearance", "", 0, 0, 0},
    {"restore_defaults", "", 0, 0, 0},
    {"size_percent", "", 0, 0, 3},
    {"height_max_percent", "", 0, 0, 6},
    {"height_min_percent", "", 0, 0, 7},
    {"width_max_percent", "", 0, 0, 8},
    {"width_fit_names", "", 0, 0, 8},
    {"width_min_percent", "", 0, 0, 9},
    {"columns_max", "", 0, 0, 10},
    {"autostart", "", 0, 1, 0},
    {"show_tray_icon", "", 0, 1, 0},
    {"app_icon_monochrome", "", 0, 1, 0},
    {"show_in_taskbar", "", 0, 2, 0},
    {"show_taskbar_label", "", 0, 2, 0},
    {"app_icon", "", 0, 3, 0},
    {"other_roots", "", 0, 4, 0},
    {"root", "", 0, 5, 0},
    {"sort", "", 0, 5, 0},
    {"hidden_files", "", 0, 5, 0},
    {"hide_file_extensions", "", 0, 5, 0},
    {"separators", "", 0, 5, 0},
    {"resolve_links", "", 0, 5, 0},
    {"generate_shortcuts_to_drives", "", 0, 5, 0},
    {"search_pattern", "", 0, 5, 0},
    {"only_folders", "", 0, 5, 0},
    {"exclude", "", 0, 5, 0},
    {"hide_gitignored", "", 0, 5, 0},
    {"icon_only", "", 0, 5, 0},
    {"row_height_percent", "", 0, 5, 5},
    {"row_height_percent_touch", "", 0, 5, 5},
    {"show_link_overlay", "", 0, 6, 0},
    {"show_thumbnails", "", 0, 6, 0},
    {"icon_size_percent", "", 0, 6, 4},
    {"open_direction", "", 0, 7, 0},
    {"open_direction_when_moved", "", 0, 7, 0},
    {"appear_next_to_previous_menu", "", 0, 7, 0},
    {"show_function_key_open_folder", "", 0, 7, 0},
    {"folder_filter", "", 0, 7, 0},
    {"entry_override", "", 0, 7, 0},
    {"overlapping_offset_pixels", "", 0, 7, 2},
    {"submenu_gap_pixels", "", 0, 7, 2},
    {"show_directory_title", "", 0, 8, 0},
    {"title_mode", "", 0, 8, 0},
    {"root_name", "", 0, 8, 0},
    {"show_count_of_elements_below", "", 0, 9, 0},
    {"show_function_key_feedback", "", 0, 9, 0},
    {"show_function_key_more", "", 0, 10, 0},
    {"function_keys_position", "", 0, 10, 0},
    {"accent_color", "", 0, 12, 0},
    {"border_width_pixels", "", 0, 13, 0},
    {"rounded_corners", "", 0, 14, 0},
    {"corner_radius_percent", "", 0, 14, 1},
    {"scroll_bar_width_pixels", "", 0, 15, 0},
    {"scroll_bar_width_percent_touch", "", 0, 15, 0},
    {"scroll_bar_arrows", "", 0, 15, 0},
    {"appear_at_mouse_location", "", 1, 0, 0},
    {"close_after_open", "", 1, 5, 0},
    {"open_item_with_one_click", "", 1, 5, 0},
    {"open_item_with_one_click_extensions", "", 1, 5, 0},
    {"open_dir_with_one_click", "", 1, 5, 0},
    {"open_dir_with_title_double_click", "", 2, 8, 0},
    {"classic_context_menu", "", 3, 5, 0},
    {"show_item_tooltips", "", 4, 5, 0},
    {"open_delay_ms", "", 4, 12, 0},
    {"close_delay_ms", "", 5, 0, 0},
    {"pin_on_open", "", 5, 8, 0},
    {"close_on_focus_lost", "", 6, 0, 0},
    {"reset_position", "", 7, 0, 0},
    {"hotkey", "", 8, 0, 0},
    {"space_preview", "", 8, 5, 0},
    {"mouse_hotkey", "", 9, 0, 0},
    {"extra_search_only", "", 10, 0, 0},
    {"folder_search_fuzzy", "", 10, 7, 0},
    {"folder_search_subfolders", "", 10, 7, 0},
    {"show_search_bar", "", 10, 11, 0},
    {"search_bar_position", "", 10, 11, 0},
    {"search_subfolders", "", 10, 11, 0},
    {"search_fuzzy", "", 10, 11, 0},
    {"manual_order", "", 11, 5, 0},
    {"use_fading", "", 12, 0, 0},
    {"file_manager_entry", "≡", 13, 16, 0},
    {"order_in_menu_folder", "⇅", 13, 16, 0},
    {"link_icons_in_menu_folder", "↗", 13, 16, 0},
    {"reopen_after_close", "↺", 13, 16, 0},
    {"file_manager", "⊞", 13, 16, 0},
    {"file_manager_args", "%1", 13, 16, 0},
    {"file_manager_reveal", "◉", 13, 16, 0},
    {"preload_depth", "»", 13, 16, 0},
    {"preload_max_entries", "#", 13, 16, 0},
    {"show_settings_stage", "?", 13, 16, 0},
    {"auto_update", "↓", 13, 16, 0},
    {"beta_updates", "β", 13, 16, 0},
    {"log_timing", "◷", 13, 16, 0},
    {"send_error_reports", "✉", 13, 16, 0},
    {"config_file", "{}", 13, 16, 0},
    {"backup", "⇄", 13, 16, 0},
    {"import_v1", "1", 13, 16, 0},
    {"ask_on_link_drop", "", 14, 0, 0},
    {"link_hotkey", "", 14, 0, 0},
    {"extra_paths", "", 15, 0, 0},
    {"extra_recursive", "", 15, 0, 0},
    {"extra_only_files", "", 15, 0, 0},
    {"drag_drop_items", "", 16, 5, 0},
    {"drop_action", "", 16, 5, 0},
    {"ask_on_file_drop", "", 17, 0, 0},
});

// Empty parts are kept: "Ctrl+Shift+K" gives three entries, and an empty text gives one empty
// entry rather than an empty list.
QStringList split_keys(const QString& text) {
    return text.split(QLatin1Char('+'));
}

}  // namespace

SettingDemo setting_demo(std::string_view key, bool extra_search_only) {
    const auto found = std::find_if(demo_table.begin(), demo_table.end(), [&](const SettingDemo& row) { return row.key == key; });
    SettingDemo demo = found == demo_table.end() ? SettingDemo{} : *found;
    // The returned key views the caller's text, even when the table has the row, so the result
    // must not outlive that text.
    demo.key = key;
    // Only the demonstration changes; sample part, measure and glyph stay those of the row.
    if (demo.demo == 15 && extra_search_only) demo.demo = 10;
    return demo;
}

std::size_t setting_demo_count() {
    return demo_table.size();
}

QStringList stage_search_sample(int demo, std::string_view key, const QString& text) {
    if (demo == 10) {
        if (key.size() >= 6 && key.starts_with("extra_")) {
            QStringList letters;
            // Walks whole code points, so a letter outside the 16-bit range is not cut in two.
            // Blanks and punctuation are skipped without counting: "a-b cd" gives A, B, C. Fewer
            // than three usable characters give a shorter list, possibly an empty one.
            for (const uint c : text.toUcs4()) {
                if (letters.size() == 3) break;
                if (!QChar::isLetterOrNumber(c)) continue;
                const char32_t ch = static_cast<char32_t>(c);
                letters.push_back(QString::fromUcs4(&ch, 1).toUpper());
            }
            return letters;
        }
        // These letters leave out the e of "Rechnung", so they are no unbroken part of the word,
        // while the plain sample below is simply its beginning.
        if (key == "search_fuzzy" || key == "folder_search_fuzzy")
            return {QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("H"), QStringLiteral("N"),
                    QStringLiteral("U"), QStringLiteral("N"), QStringLiteral("G")};
        return {QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("C"), QStringLiteral("H")};
    }
    // U+2423 is the open box, the usual sign for the space key, which would be invisible as a
    // character; `text` is ignored here.
    if (demo == 8 && key == "space_preview") return {QString(QChar(0x2423))};
    if (demo == 8 || demo == 14) {
        // A trailing "++" is a separator followed by the plus key itself. "Ctrl++" is cut to
        // "Ctrl" and "+" is added as its own key; a plain split would give "Ctrl" and two empty
        // entries.
        if (text.toUtf8().size() > 1 && text.endsWith(QStringLiteral("++"))) {
            QStringList keys = split_keys(text.left(text.size() - 2));
            keys.push_back(QStringLiteral("+"));
            return keys;
        }
        return split_keys(text);
    }
    return {};
}

std::int64_t demo_step_length_ms(int demo, std::int64_t delay_ms) {
    if (demo == 14 || demo == 17) return 3000;
    // Demonstrations other than the two delay ones ignore `delay_ms`.
    if (demo != 4 && demo != 5) return 2400;
    // 1 / 0.65 as the single-precision value it was stored in.
    const double stretch = static_cast<double>(1.0f / 0.65f);
    // A delay of 1600 ms becomes 1.6 * 1.538 + 0.2, about 2.66 s, and yields 2661. Negative delays
    // count as 0. Because of the clamp below, delays up to about 1430 ms all give 2400, and those
    // from about 1820 ms on give 3000.
    const double seconds = static_cast<double>(std::max<std::int64_t>(delay_ms, 0)) / 1000.0 * stretch + 0.2;
    // Rounds to whole nanoseconds first; the integer division then drops the fraction of a
    // millisecond.
    return std::llround(std::clamp(seconds, 2.4, 3.0) * 1e9) / 1'000'000;
}

ClockLines clock_lines(const QString& formatted) {
    // Only the first blank splits, so later ones stay in the time: "A B C" gives "A" and "B C".
    const qsizetype blank = formatted.indexOf(QLatin1Char(' '));
    if (blank < 0) return {formatted, {}};
    return {formatted.left(blank), formatted.mid(blank + 1)};
}

ClockLines clock_lines_now(const std::string& language) {
    // This is the wall clock, unlike stage_clock_ms, as the lines show the real time of day.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::int64_t offset = 0;
    // The zone's offset in seconds, daylight saving included, is added to the time before
    // formatting: 3600 for a zone one hour ahead of UTC. If the conversion fails, the offset stays
    // 0 and the lines show UTC.
    if (::localtime_r(&now, &local)) offset = local.tm_gmtoff;
    const std::string text = format_date_time(static_cast<std::int64_t>(now) + offset, supported_language(language));
    return clock_lines(QString::fromStdString(text));
}

}  // namespace kvn
