/*
 * Carries out what the user does to the background picture and the colours of the settings window.
 * A chosen picture goes through a dialog, a copy on a worker, a step back on the UI thread that
 * sets and saves it, and a second worker that reads it for display. Late results are sorted out by
 * two counters: picture_choices_ for copies, the session's background_requests for reads. Picked
 * colours and clicked presets change the session's edited settings and are saved, while hovering
 * and the live preview touch just the window's look and theme.
 */
#include "settings_window/look_page.h"

#include <QPointer>
#include <QQuickWindow>
#include <QVariantMap>

#include <cmath>
#include <utility>

#include "config/colour.h"
#include "config/config_table.h"
#include "globals/appearance.h"
#include "globals/look.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "key_input/hotkey_notice.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "menu_look/background_picture.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "settings/config_pictures.h"
#include "settings_window/settings.h"
#include "settings_window/settings_session.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

// The top byte is forced to ff, so 0x26282d becomes 0xff26282d, fully opaque.
QColor opaque(Colour colour) { return QColor::fromRgb(static_cast<QRgb>(0xff000000u | colour)); }

namespace {

QString look_text(TextId id) { return tr(ui_context(), id); }

// The key a colour picker for `target` edits in the shown mode: -1 the accent, else a part.
std::string_view colour_target_key(int target, bool dark) {
    // The accent has one key for both modes, so `dark` counts for the parts alone. The index is
    // not checked here: the caller must have refused targets from colour_role_count up.
    if (target < 0) return "accent_color";
    const ColourRoleKeyNames names = colour_role_key_names()[static_cast<std::size_t>(target)];
    return dark ? names.dark : names.light;
}

double channel_luminance(int value) {
    const double c = value / 255.0;
    // Undoes the sRGB curve: values up to 10 of 255 take the straight part, the rest the power.
    // 192 gives 0.753, then about 0.527.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relative_luminance_of(Colour colour) {
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel_luminance((colour >> 16) & 0xff) + 0.7152 * channel_luminance((colour >> 8) & 0xff) +
           0.0722 * channel_luminance(colour & 0xff);
}

QVariantList colour_pairs_value() {
    QVariantList pairs;
    // The accent chooser's eight colours are the named accents, as applying one resolves them.
    for (const std::string_view name : accent_colour_names) {
        const ColourPair pair = named_colour(name);
        pairs.push_back(QVariantMap{{QStringLiteral("light"), opaque(pair.light)}, {QStringLiteral("dark"), opaque(pair.dark)}});
    }
    return pairs;
}

// One row per colour preset: dark accent, background, folder icons, header, text, then the same
// five of the light mode; a colour the preset leaves open takes the look's default.
QVariantList preset_swatches_value() {
    QVariantList rows;
    for (std::size_t n = 0; n < colour_preset_count; ++n) {
        const auto preset = colour_preset(n);
        // Stopping at a gap instead of skipping it keeps row n the swatches of preset n.
        if (!preset) break;
        // Fresh defaults for every preset: neither the preset before nor the user's own colours
        // show through in a row.
        Config config = default_config();
        apply_colour_preset(config, *preset);
        // As used below, entry 0 is the background, 1 the text, 2 the header and 7 the folder
        // icons.
        const auto colours = config_colours(config);
        const ColourPair accent = named_colour(config.accent_color);
        const bool retro = config.menu_style == MenuStyle::retro;
        const Colour light_background = colours[0].light.value_or(retro ? 0xc0c0c0 : 0xffffff);
        const Colour dark_background = colours[0].dark.value_or(retro ? 0x2d2d2d : 0x26282d);
        // A retro preset without a header colour takes the background resolved just above, so the
        // backgrounds must be worked out first.
        const Colour light_header = colours[2].light.value_or(retro ? light_background : 0xeef0f3);
        const Colour dark_header = colours[2].dark.value_or(retro ? dark_background : 0x31343a);
        // Near 0.179 black and white text contrast equally with the background. 0xc0c0c0 has about
        // 0.53 and gets black, 0x26282d about 0.02 and gets white.
        const auto text_on = [](Colour background) { return relative_luminance_of(background) > 0.179 ? 0x000000u : 0xffffffu; };
        const Colour light_text = colours[1].light.value_or(text_on(light_background));
        const Colour dark_text = colours[1].dark.value_or(text_on(dark_background));
        QVariantList row;
        for (const Colour c : {accent.dark, dark_background, colours[7].dark.value_or(0x64d2ff), dark_header, dark_text,
                               accent.light, light_background, colours[7].light.value_or(0x4fb4f5), light_header,
                               light_text}) {
            row.push_back(opaque(c));
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

// Both are kept as references and must outlive the page.
LookPage::LookPage(Settings& settings, const RunState& run) : settings_(settings), run_(run) {}

// Asked anew at every step, because the window can close while a worker runs. The helpers that use
// the result without a null test need a caller that knows a session exists.
SettingsSession* LookPage::session() const { return settings_.session(); }

void LookPage::fill_colours() {
    SettingsWindowModel& m = *session()->model;
    m.set_colour_pairs(colour_pairs_value());
    m.set_preset_swatches(preset_swatches_value());
}

std::vector<std::string> LookPage::background_pictures_in_use() const {
    std::vector<std::string> names;
    const SettingsSession& s = *session();
    const Config& complete = s.edited_menu ? s.edited_menu->complete : s.edited;
    // The main menu's picture counts as another menu's only while a separate menu is edited. With
    // separate menu 1 of 0 to 2 edited, the list holds the pictures of the main menu, 0 and 2.
    if (s.edited_menu && complete.background_image) names.push_back(complete.background_image->filename().string());
    for (std::size_t i = 0; i < complete.other_roots.size(); ++i) {
        if (s.edited_menu && s.edited_menu->index == i) continue;
        // Read from the menu's own table: a menu that sets no picture itself adds no name.
        if (const auto own = complete.other_roots[i].settings.table()["background_image"].value<std::string>())
            names.push_back(fs::path(*own).filename().string());
    }
    return names;
}

void LookPage::pick_background_image() {
    auto step = open_timed_step();
    if (!session() || session()->policy.contains("background_image")) return;
    // The picture is for the menu edited now: another menu chosen meanwhile drops it.
    const std::uint64_t asked = ++*picture_choices_;
    // The ticket travels with the dialog. If it is 5 and the window closes or another menu is
    // selected, the counter moves to 6 and the answer carrying 5 is dropped.
    settings_.pick_picture(look_text(txt::background_image), [this, asked](const fs::path& folder, const fs::path& chosen) {
        background_image_picked(folder, chosen, asked);
    });
}

void LookPage::background_image_picked(const fs::path& config_folder, const fs::path& chosen,
                                       std::optional<std::uint64_t> ticket) {
    if (!session()) return;
    if (ticket && picture_choices_->load() != *ticket) {
        log_line("Hintergrundbild nicht übernommen ({}): inzwischen anders gewählt", chosen.string());
        return;
    }
    // A choice that comes without a ticket takes a new one, which also outdates any copy still
    // under way.
    const std::uint64_t asked = ticket ? *ticket : ++*picture_choices_;
    // The names in use are gathered here, on the UI thread, since the session must not be read
    // from the worker. The counter is shared, so it lives as long as the worker needs it.
    const bool started = start_detached_thread(
        "background-copy", [this, owner = QPointer<QObject>(&settings_), config_folder, chosen, in_use = background_pictures_in_use(),
                            choices = picture_choices_, asked] {
            // The copy can ask through this whether its ticket is still the latest, from the
            // worker thread; hence the atomic counter.
            auto copied = copy_image_into_config_folder(chosen, config_folder, background_base_name, in_use,
                                                        [&choices, asked] { return choices->load() == asked; });
            post_to(owner, [this, chosen, copied = std::move(copied), asked]() mutable {
                background_image_copied(chosen, std::move(copied), asked);
            });
        });
    if (!started) log_line("Hintergrundbild nicht übernommen ({}): Thread background-copy nicht gestartet", chosen.string());
}

// Outdates every ticket given out so far. Nothing is cancelled directly: the dialog's answer or
// the copy finds its number old when it arrives.
void LookPage::drop_picture_choice() { ++*picture_choices_; }

void LookPage::background_image_copied(const fs::path& chosen, IoResult<std::string> copied, std::uint64_t asked) {
    auto step = open_timed_step();
    // Comes before the error test, so a failed copy nobody wants any more is not logged.
    if (picture_choices_->load() != asked) return;
    if (!copied) {
        log_line("Hintergrundbild nicht übernommen ({}): {}", chosen.string(), copied.error().message);
        return;
    }
    // Tested again because the window may have closed, or a newly read policy may have pinned the
    // picture, since the dialog opened.
    if (!session() || session()->policy.contains("background_image")) return;
    SettingsSession& s = *session();
    s.edited.background_image = fs::path(*copied);
    s.model->set_has_background_image(true);
    // False: a new picture alone does not ask for a restart.
    settings_.apply_and_save(false);
    // The copy may keep the name of the picture it replaced: read it again all the same.
    load_background_picture(true);
}

void LookPage::remove_background_image() {
    auto step = open_timed_step();
    if (!session() || session()->policy.contains("background_image")) return;
    SettingsSession& s = *session();
    s.edited.background_image.reset();
    s.model->set_has_background_image(false);
    settings_.apply_and_save(false);
    load_background_picture(false);
    // The copies go once the setting no longer names them; the pictures other menus show stay.
    start_detached_thread("background-remove", [folder = s.config_folder, in_use = background_pictures_in_use()] {
        // Works on its own copies of the folder and the names and touches neither page nor
        // session, so nothing is posted back.
        remove_unused_pictures(folder, background_base_name, in_use);
    });
}

// The row's thumbnail and the sample menu on the stage show the one picture read for the window.
void LookPage::show_background_picture(const QImage& picture) {
    SettingsSession& s = *session();
    s.model->set_background_picture(picture);
    // A null image has width 0, so passing one clears the thumbnail and marks the picture as not
    // loaded.
    s.model->set_background_picture_loaded(picture.width() > 0);
    if (const auto& globals = s.window.root().globals(); globals && globals->theme) globals->theme->set_background_image(picture);
}

void LookPage::load_background_picture(bool again) {
    SettingsSession& s = *session();
    // Compares the setting, not the image: the window's frequent refills pass false and cause no
    // new read while the setting is the same.
    if (!again && s.background_shown == s.edited.background_image) return;
    // Noted before the read ends, so a refill in the meantime does not start a second one.
    s.background_shown = s.edited.background_image;
    // Counted even when the picture was removed: a read still under way then finds its number old
    // and cannot bring the former picture back.
    const std::uint64_t asked = ++s.background_requests;
    if (!s.edited.background_image) {
        show_background_picture({});
        return;
    }
    Config wanted;
    wanted.background_image = s.edited.background_image;
    const bool started = start_detached_thread(
        "background", [this, owner = QPointer<QObject>(&settings_), config_path = run_.config_path, wanted = std::move(wanted), asked] {
            // Stays null when no path is found or the read fails; posting it all the same clears
            // the picture shown before.
            QImage picture;
            if (const auto path = background_path_for(config_path, wanted)) {
                auto read = read_background_picture(*path);
                if (read) picture = std::move(*read);
                else log_line("Hintergrundbild nicht geladen ({}): {}", path->string(), read.error());
            }
            post_to(owner, [this, picture = std::move(picture), asked] {
                if (!session() || session()->background_requests != asked) return;
                show_background_picture(picture);
            });
        });
    if (!started) {
        log_line("Hintergrundbild nicht geladen: Thread background nicht gestartet");
        // Forgetting the setting lets the next call try again, even with `again` false.
        s.background_shown.reset();
        show_background_picture({});
    }
}

void LookPage::colour_preset(int index) {
    auto step = open_timed_step();
    if (!session() || index < 0 || static_cast<std::size_t>(index) >= colour_preset_count) return;
    SettingsSession& s = *session();
    // The namespace is needed: the member function of the same name hides the free one.
    const auto preset = kvn::colour_preset(static_cast<std::size_t>(index));
    if (!preset) return;
    apply_colour_preset(s.edited, *preset);
    // After the preset, so that pinned values win over it.
    apply_policy(s.policy, s.edited);
    // The window shows the preset first, so reading it back keeps its accent, colours and style.
    s.model->set_values(settings_values_of(s.edited, hotkey_display_names()));
    settings_.apply_window_changes();
}

void LookPage::colour_preset_hover(int index) {
    auto step = open_timed_step();
    if (!session()) return;
    SettingsSession& s = *session();
    const auto& globals = s.window.root().globals();
    if (!globals) return;
    // A copy, so the preview leaves the edited settings alone and saves nothing.
    Config shown = clone_config(s.edited);
    // An index outside the presets, such as -1, applies none: the edited settings are shown again,
    // which ends the preview.
    if (index >= 0 && static_cast<std::size_t>(index) < colour_preset_count) {
        if (const auto preset = kvn::colour_preset(static_cast<std::size_t>(index))) apply_colour_preset(shown, *preset);
    }
    // As a click would apply it: what the policy pins stays.
    apply_policy(s.policy, shown);
    settings_.show_look(shown);
    if (globals->theme) apply_look_settings(*globals->theme, shown);
}

void LookPage::open_colour_picker_popup(int target) {
    auto step = open_timed_step();
    if (!session() || target < -1 || target >= static_cast<int>(colour_role_count)) return;
    SettingsWindowModel& m = *session()->model;
    const auto& globals = session()->window.root().globals();
    const bool dark = globals && globals->theme && globals->theme->dark();
    // Tests the key of the mode shown now; a pin on the other mode's colour does not stop the
    // picker.
    if (std::string_view key = colour_target_key(target, dark); session()->policy.contains(key)) {
        log_line("Farbe von der Firma festgelegt, nicht änderbar: {}", key);
        return;
    }
    // An open picker goes first: every opening makes a new one for its target.
    m.set_colour_picker_popup(false);
    // Target and mode are set before the popup is switched on, so the picker made then finds them
    // in place.
    m.set_colour_picker_target(target);
    m.set_colour_picker_dark(dark);
    m.set_colour_picker_popup(true);
}

void LookPage::colour_picked(int target, bool dark, const QString& text) {
    auto step = open_timed_step();
    if (!session()) return;
    SettingsSession& s = *session();
    const std::string typed = text.toStdString();
    if (target < 0) {
        // Clearing the field brings back the default accent; other text is normalised with the
        // present accent passed along.
        s.edited.accent_color = trim_unicode_space(typed).empty()
                                    ? s.defaults.accent_color
                                    : normalise_colour_text(s.edited.accent_color, typed);
    } else if (static_cast<std::size_t>(target) < colour_role_count) {
        const ColourRoleKeys& keys = colour_role_keys[static_cast<std::size_t>(target)];
        std::string& value = s.edited.*(dark ? keys.dark : keys.light);
        value = normalise_colour_text(value, typed);
    }
    // Puts pinned values back, whatever was typed, before anything is shown or saved.
    apply_policy(s.policy, s.edited);
    SettingsWindowModel& m = *s.model;
    const SettingsValues shown = settings_values_of(s.edited, hotkey_display_names());
    m.set_accent_index(shown.accent_index);
    m.set_colour_preset_choice(shown.colour_preset_choice);
    settings_.show_look(s.edited);
    settings_.apply_and_save(false);
}

void LookPage::colour_preview(int target, bool dark, const QColor& colour) {
    auto step = open_timed_step();
    if (!session()) return;
    const auto& globals = session()->window.root().globals();
    if (!globals) return;
    const QColor opaque_colour(colour.red(), colour.green(), colour.blue());
    if (target < 0) {
        if (!globals->look) return;
        Look& look = *globals->look;
        // The accent turns to black text later than the parts below: a luminance of 0.4 gives
        // white here but black there.
        const QColor on_accent = relative_luminance(opaque_colour) > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
        // The accent preview sets both modes at once; `dark` plays no part.
        look.accent_dark = look.accent_light = opaque_colour;
        look.accent_text_dark = look.accent_text_light = on_accent;
        // The fields were assigned directly, so the change has to be announced by hand.
        Q_EMIT look.changed();
        return;
    }
    if (!globals->theme) return;
    Theme& theme = *globals->theme;
    QVariantList swatches = dark ? theme.colour_overrides_dark() : theme.colour_overrides_light();
    QVariantList contrasts = dark ? theme.contrast_texts_dark() : theme.contrast_texts_light();
    // The theme's lists may be shorter than the number of parts; without this test the writes
    // below could go past their end.
    if (target >= swatches.size() || target >= contrasts.size()) return;
    swatches[target] = opaque_colour;
    contrasts[target] = relative_luminance(opaque_colour) > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
    // The lists are copies: the preview appears only once they are handed back whole, to the mode
    // they came from.
    if (dark) {
        theme.set_colour_overrides_dark(swatches);
        theme.set_contrast_texts_dark(contrasts);
    } else {
        theme.set_colour_overrides_light(swatches);
        theme.set_contrast_texts_light(contrasts);
    }
}

}  // namespace kvn
