/*
 * Builds the set of shared objects that one window's interface works with, and holds the few
 * methods of those objects that need more than a stored value. new_ui_globals creates the record
 * and wires the theme to the context; init_ui_globals then needs the finished shared pointer to
 * give the globals their back reference and to open the menu for changes. clone_ui_globals makes a
 * popup's record, which shares the window's objects instead of having its own.
 */
#include "globals/window_globals.h"

#include "globals/look.h"
#include "globals/palette.h"
#include "globals/settings_globals.h"
#include "globals/theme.h"
#include "texts/ui_context.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn {
namespace {

template <class T>
std::shared_ptr<T> make_global() {
    return std::shared_ptr<T>(new T);
}

// Keeps an existing back reference: a global shared with another record stays with its window.
void adopt(UiGlobal& global, const std::shared_ptr<UiGlobals>& record) {
    // True both for a global never adopted and for one whose record is gone. The back reference is
    // weak, so the record and its globals do not keep each other alive.
    if (global.owner.expired()) global.owner = record;
}

}  // namespace

QString ColourText::colour_to_hex(const QColor& colour) const { return codes_ ? codes_->code_of(colour) : QString(); }

QColor ColourText::hex_to_colour(const QString& text) const {
    // Without codes the answer is transparent black, which Theme takes as no override.
    return codes_ ? codes_->colour_of(text) : QColor(0, 0, 0, 0);
}

void ColourText::set_codes(const ColourCodes* codes) {
    // Kept as a bare pointer, so the codes must outlive their use here; null switches both
    // conversions to their empty answers.
    codes_ = codes;
    Q_EMIT handlers_changed();
}

int MenuGlobals::menu_list_row_count(bool with_list) const {
    if (!with_list) return open_folder_key_shown_ ? 1 : 0;
    const double rows = (extra_row_ ? 1.0 : 0.0) + (app_menu_row_model_ ? app_menu_row_model_->rowCount() : 0);
    if (std::isnan(rows)) return 0;
    // The sum is made in double and clamped, so an extra row on top of a full int range cannot
    // overflow. An extra row and 5 model rows give 6.
    return static_cast<int>(std::clamp(rows, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// The title alone is enough, and a search bar at the top counts only if the caller asks for the
// head. Rows count only while the function keys are not at the bottom.
bool MenuGlobals::menu_list_has_rows(bool with_list, bool check_head) const {
    if (show_directory_title_) return true;
    if (check_head && show_search_bar_ && !search_bar_at_bottom_) return true;
    if (menu_list_row_count(with_list) <= 0) return false;
    return !function_keys_at_bottom_;
}

int SettingNotesBus::take_serial() {
    // Stops at the largest int instead of overflowing, after which the same serial is handed out
    // again. reset leaves the counter alone, so numbering goes on from there.
    const int next = serial_counter_ == std::numeric_limits<int>::max() ? serial_counter_ : serial_counter_ + 1;
    set_serial_counter(next);
    return next;
}

void SettingNotesBus::reset() {
    set_probe_x(-1);
    set_probe_y(-1);
    set_hovered_text({});
    set_hovered_key({});
    set_hovered_serial(0);
    set_group_text({});
    set_group_key({});
    set_group_serial(0);
    // Raised last, so code reacting to a new generation finds the old texts, keys and serials
    // already cleared.
    if (generation_ < std::numeric_limits<int>::max()) set_generation(generation_ + 1);
}

std::shared_ptr<UiGlobals> new_ui_globals(QObject* root, UiContext& context) {
    auto globals = std::make_shared<UiGlobals>();
    globals->menu_interaction = make_global<MenuInteraction>();
    // Changes stay off until init_ui_globals turns them on.
    globals->menu_interaction->set_drag_drop_allowed(false);
    globals->menu_interaction->set_settings_changes_allowed(false);
    globals->menu_interaction->set_header_footer_changes_allowed(false);
    globals->menu_interaction->set_size_changes_allowed(false);
    globals->palette = std::make_shared<Palette>(context);
    // Takes the palette by reference, so the palette has to exist first; the theme depends on the
    // look in the same way.
    globals->scheme_selector = std::make_shared<SchemeSelector>(*globals->palette);
    globals->colour_text = make_global<ColourText>();
    globals->highlighted_setting = make_global<HighlightedSetting>();
    globals->hover_refresh = make_global<HoverRefresh>();
    globals->logo_picture = make_global<LogoPicture>();
    globals->menu_chooser_state = make_global<MenuChooserState>();
    globals->rename_text = make_global<RenameText>();
    globals->look = std::make_shared<Look>(context);
    globals->colour_part_names = std::make_shared<ColourPartNames>(context);
    globals->drag_image = make_global<DragImage>();
    globals->menu_globals = make_global<MenuGlobals>();
    globals->settings_messages = make_global<SettingsMessages>();
    globals->theme = std::make_shared<Theme>(*globals->look);
    // Every window draws opaque, with square corners, while no compositing manager runs.
    globals->theme->set_compositor(context.compositing());
    // With the theme as receiver, Qt drops the connection when the theme is destroyed, so the bare
    // pointer is not used after that. Capturing the shared pointer would keep the theme alive as
    // long as the connection.
    QObject::connect(&context, &UiContext::compositing_changed, globals->theme.get(),
                     [theme = globals->theme.get(), context = &context] { theme->set_compositor(context->compositing()); });
    globals->texts = std::make_shared<Texts>(context, root);
    globals->setting_notes_bus = make_global<SettingNotesBus>();
    globals->policy_locks = make_global<PolicyLocks>();
    globals->edited_menu = make_global<EditedMenu>();
    globals->settings_target = make_global<SettingsTarget>();
    globals->context = &context;
    // Clones copy the outer pointer and so share one QPointer, which turns null when the root is
    // destroyed.
    globals->root = std::make_shared<QPointer<QObject>>(root);
    return globals;
}

void init_ui_globals(const std::shared_ptr<UiGlobals>& globals) {
    MenuInteraction& interaction = *globals->menu_interaction;
    adopt(interaction, globals);
    interaction.set_drag_drop_allowed(true);
    interaction.set_settings_changes_allowed(true);
    interaction.set_header_footer_changes_allowed(true);
    interaction.set_size_changes_allowed(true);
    interaction.set_own_context_menu(false);
    interaction.set_search_switch(false);
    adopt(*globals->palette, globals);
    adopt(*globals->scheme_selector, globals);
    adopt(*globals->colour_text, globals);
    adopt(*globals->highlighted_setting, globals);
    adopt(*globals->hover_refresh, globals);
    adopt(*globals->logo_picture, globals);
    globals->logo_picture->set_picture_set(false);
    adopt(*globals->menu_chooser_state, globals);
    adopt(*globals->look, globals);
    adopt(*globals->colour_part_names, globals);
    globals->colour_part_names->set_pointed_part(-2);
    adopt(*globals->rename_text, globals);
    adopt(*globals->drag_image, globals);
    adopt(*globals->menu_globals, globals);
    adopt(*globals->settings_messages, globals);
    adopt(*globals->theme, globals);
    texts_global_init(*globals->texts);
    adopt(*globals->setting_notes_bus, globals);
    globals->setting_notes_bus->set_probe_x(-1);
    globals->setting_notes_bus->set_probe_y(-1);
    adopt(*globals->policy_locks, globals);
    adopt(*globals->edited_menu, globals);
    adopt(*globals->settings_target, globals);
}

std::shared_ptr<UiGlobals> clone_ui_globals(const std::shared_ptr<UiGlobals>& window, QObject* popup_adapter) {
    // A shallow copy: a setting changed through the popup changes in the window too. The globals
    // keep the window's record as owner, and only the adapter differs.
    auto popup = std::make_shared<UiGlobals>(*window);
    popup->window_adapter = popup_adapter;
    return popup;
}

std::shared_ptr<MenuInteraction> ui_globals_slot2(const UiGlobals& globals) { return globals.menu_interaction; }

bool ui_flag(const MenuInteraction& interaction) { return interaction.own_context_menu(); }

}  // namespace kvn
