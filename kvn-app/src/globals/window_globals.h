#pragma once
// The UI globals of one top-level window: observable groups of properties that every
// component of the window and its popups read, written by the code that owns each value.
// Not process-wide, so the settings stage can hold a sample menu with values of its own.
#include <QAbstractItemModel>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "texts/texts_global.h"
#include "texts/ui_context.h"

namespace kvn {

struct UiGlobals;

// What every global carries: a weak reference to the record that initialised it. Subclasses
// name it `kvn::UiGlobal`: the QML type descriptions find a base class by the name written.
class UiGlobal : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    std::weak_ptr<const UiGlobals> owner;
};

#define KVN_GLOBAL_PROPERTY(type, name, initial)                                   \
public:                                                                            \
    type name() const { return name##_; }                                          \
    void set_##name(type const& value) {                                           \
        if (name##_ == value) return;                                              \
        name##_ = value;                                                           \
        Q_EMIT name##_changed();                                                   \
    }                                                                              \
                                                                                   \
private:                                                                           \
    type name##_ = initial;

class MenuInteraction : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(bool drag_drop_allowed READ drag_drop_allowed WRITE set_drag_drop_allowed NOTIFY drag_drop_allowed_changed)
    Q_PROPERTY(bool settings_changes_allowed READ settings_changes_allowed WRITE set_settings_changes_allowed NOTIFY settings_changes_allowed_changed)
    Q_PROPERTY(bool header_footer_changes_allowed READ header_footer_changes_allowed WRITE set_header_footer_changes_allowed NOTIFY header_footer_changes_allowed_changed)
    Q_PROPERTY(bool size_changes_allowed READ size_changes_allowed WRITE set_size_changes_allowed NOTIFY size_changes_allowed_changed)
    Q_PROPERTY(bool own_context_menu READ own_context_menu WRITE set_own_context_menu NOTIFY own_context_menu_changed)
    Q_PROPERTY(bool search_switch READ search_switch WRITE set_search_switch NOTIFY search_switch_changed)
    KVN_GLOBAL_PROPERTY(bool, drag_drop_allowed, true)
    KVN_GLOBAL_PROPERTY(bool, settings_changes_allowed, true)
    KVN_GLOBAL_PROPERTY(bool, header_footer_changes_allowed, true)
    KVN_GLOBAL_PROPERTY(bool, size_changes_allowed, true)
    KVN_GLOBAL_PROPERTY(bool, own_context_menu, false)
    KVN_GLOBAL_PROPERTY(bool, search_switch, false)

public:
    using UiGlobal::UiGlobal;

Q_SIGNALS:
    void drag_drop_allowed_changed();
    void settings_changes_allowed_changed();
    void header_footer_changes_allowed_changed();
    void size_changes_allowed_changed();
    void own_context_menu_changed();
    void search_switch_changed();
};

// The conversions between colours and the codes of the settings window's colour fields.
class ColourCodes {
public:
    virtual QString code_of(const QColor& colour) const = 0;
    // Anything but a colour code gives the empty colour (transparent).
    virtual QColor colour_of(const QString& code) const = 0;

protected:
    ~ColourCodes() = default;
};

// Colour codes "#rrggbb" and colours, answered by the codes the settings window installs;
// without them they give nothing (the empty code, transparent).
class ColourText : public kvn::UiGlobal {
    Q_OBJECT

public:
    using UiGlobal::UiGlobal;
    Q_INVOKABLE QString colour_to_hex(const QColor& colour) const;
    Q_INVOKABLE QColor hex_to_colour(const QString& text) const;
    // `codes` outlive the window's use of them.
    void set_codes(const ColourCodes* codes);

Q_SIGNALS:
    void handlers_changed();

private:
    const ColourCodes* codes_ = nullptr;
};

class HighlightedSetting : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(QString key READ key WRITE set_key NOTIFY key_changed)
    KVN_GLOBAL_PROPERTY(QString, key, {})

public:
    using UiGlobal::UiGlobal;

Q_SIGNALS:
    void key_changed();
};

class HoverRefresh : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(int hover_refresh_count READ hover_refresh_count WRITE set_hover_refresh_count NOTIFY hover_refresh_count_changed)
    KVN_GLOBAL_PROPERTY(int, hover_refresh_count, 0)

public:
    using UiGlobal::UiGlobal;

Q_SIGNALS:
    void hover_refresh_count_changed();
};

class LogoPicture : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(QImage picture READ picture WRITE set_picture NOTIFY picture_changed)
    Q_PROPERTY(bool picture_set READ picture_set WRITE set_picture_set NOTIFY picture_set_changed)
    KVN_GLOBAL_PROPERTY(QImage, picture, {})
    KVN_GLOBAL_PROPERTY(bool, picture_set, false)

public:
    using UiGlobal::UiGlobal;

Q_SIGNALS:
    void picture_changed();
    void picture_set_changed();
};

class MenuChooserState : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE set_text NOTIFY text_changed)
    Q_PROPERTY(bool editing_other_menu READ editing_other_menu WRITE set_editing_other_menu NOTIFY editing_other_menu_changed)
    Q_PROPERTY(QString chosen_menu READ chosen_menu WRITE set_chosen_menu NOTIFY chosen_menu_changed)
    Q_PROPERTY(QStringList per_menu_keys READ per_menu_keys WRITE set_per_menu_keys NOTIFY per_menu_keys_changed)
    KVN_GLOBAL_PROPERTY(QString, text, {})
    KVN_GLOBAL_PROPERTY(bool, editing_other_menu, false)
    KVN_GLOBAL_PROPERTY(QString, chosen_menu, {})
    KVN_GLOBAL_PROPERTY(QStringList, per_menu_keys, {})

public:
    using UiGlobal::UiGlobal;

Q_SIGNALS:
    void text_changed();
    void editing_other_menu_changed();
    void chosen_menu_changed();
    void per_menu_keys_changed();
};

class RenameText : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE set_text NOTIFY text_changed)
    // The box's caret and the other end of its selection, kept for a box made anew for the
    // same edit; caret -1: none yet.
    Q_PROPERTY(int caret READ caret WRITE set_caret NOTIFY caret_changed)
    Q_PROPERTY(int anchor READ anchor WRITE set_anchor NOTIFY anchor_changed)
    KVN_GLOBAL_PROPERTY(QString, text, {})
    KVN_GLOBAL_PROPERTY(int, caret, -1)
    KVN_GLOBAL_PROPERTY(int, anchor, -1)

public:
    using UiGlobal::UiGlobal;

Q_SIGNALS:
    void text_changed();
    void caret_changed();
    void anchor_changed();
};

class DragImage : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(int cursor_count READ cursor_count WRITE set_cursor_count NOTIFY cursor_count_changed)
    Q_PROPERTY(int moved_count READ moved_count WRITE set_moved_count NOTIFY moved_count_changed)
    Q_PROPERTY(int touch_count READ touch_count WRITE set_touch_count NOTIFY touch_count_changed)
    Q_PROPERTY(double pointer_x READ pointer_x WRITE set_pointer_x NOTIFY pointer_x_changed)
    Q_PROPERTY(double pointer_y READ pointer_y WRITE set_pointer_y NOTIFY pointer_y_changed)
    KVN_GLOBAL_PROPERTY(int, cursor_count, 0)
    KVN_GLOBAL_PROPERTY(int, moved_count, 0)
    KVN_GLOBAL_PROPERTY(int, touch_count, 0)
    KVN_GLOBAL_PROPERTY(double, pointer_x, 0)
    KVN_GLOBAL_PROPERTY(double, pointer_y, 0)

public:
    using UiGlobal::UiGlobal;

Q_SIGNALS:
    void cursor_count_changed();
    void moved_count_changed();
    void touch_count_changed();
    void pointer_x_changed();
    void pointer_y_changed();
};

class MenuGlobals : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(bool scroll_bar_arrows READ scroll_bar_arrows WRITE set_scroll_bar_arrows NOTIFY changed)
    Q_PROPERTY(double scroll_bar_width READ scroll_bar_width WRITE set_scroll_bar_width NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* app_menu_row_model READ app_menu_row_model WRITE set_app_menu_row_model NOTIFY changed)
    Q_PROPERTY(bool show_count_of_elements_below READ show_count_of_elements_below WRITE set_show_count_of_elements_below NOTIFY changed)
    Q_PROPERTY(bool show_separators READ show_separators WRITE set_show_separators NOTIFY changed)
    Q_PROPERTY(bool show_function_key_feedback READ show_function_key_feedback WRITE set_show_function_key_feedback NOTIFY changed)
    Q_PROPERTY(bool open_folder_key_shown READ open_folder_key_shown WRITE set_open_folder_key_shown NOTIFY changed)
    Q_PROPERTY(bool function_keys_at_bottom READ function_keys_at_bottom WRITE set_function_keys_at_bottom NOTIFY changed)
    Q_PROPERTY(bool show_link_overlay READ show_link_overlay WRITE set_show_link_overlay NOTIFY changed)
    Q_PROPERTY(QImage link_overlay_picture READ link_overlay_picture WRITE set_link_overlay_picture NOTIFY changed)
    Q_PROPERTY(int link_overlay_width READ link_overlay_width NOTIFY changed)
    Q_PROPERTY(bool extra_row READ extra_row WRITE set_extra_row NOTIFY changed)
    Q_PROPERTY(bool extra_row_has_settings READ extra_row_has_settings WRITE set_extra_row_has_settings NOTIFY changed)
    Q_PROPERTY(bool names_shown READ names_shown WRITE set_names_shown NOTIFY changed)
    Q_PROPERTY(int columns READ columns WRITE set_columns NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned WRITE set_pinned NOTIFY changed)
    Q_PROPERTY(bool show_search_bar READ show_search_bar WRITE set_show_search_bar NOTIFY changed)
    Q_PROPERTY(bool search_bar_at_bottom READ search_bar_at_bottom WRITE set_search_bar_at_bottom NOTIFY changed)
    Q_PROPERTY(bool show_item_tooltips READ show_item_tooltips WRITE set_show_item_tooltips NOTIFY changed)
    Q_PROPERTY(bool show_directory_title READ show_directory_title WRITE set_show_directory_title NOTIFY changed)
    Q_PROPERTY(double size_factor READ size_factor WRITE set_size_factor NOTIFY changed)

#define KVN_MENU_PROPERTY(type, name, initial)                                     \
public:                                                                            \
    type name() const { return name##_; }                                          \
    void set_##name(type const& value) {                                           \
        if (name##_ == value) return;                                              \
        name##_ = value;                                                           \
        Q_EMIT changed();                                                          \
    }                                                                              \
                                                                                   \
private:                                                                           \
    type name##_ = initial;
    KVN_MENU_PROPERTY(bool, scroll_bar_arrows, true)
    KVN_MENU_PROPERTY(double, scroll_bar_width, 15)
    KVN_MENU_PROPERTY(QAbstractItemModel*, app_menu_row_model, nullptr)
    KVN_MENU_PROPERTY(bool, show_count_of_elements_below, true)
    KVN_MENU_PROPERTY(bool, show_separators, true)
    KVN_MENU_PROPERTY(bool, show_function_key_feedback, false)
    KVN_MENU_PROPERTY(bool, open_folder_key_shown, true)
    KVN_MENU_PROPERTY(bool, function_keys_at_bottom, false)
    KVN_MENU_PROPERTY(bool, show_link_overlay, true)
    KVN_MENU_PROPERTY(QImage, link_overlay_picture, {})
    KVN_MENU_PROPERTY(bool, extra_row, true)
    KVN_MENU_PROPERTY(bool, extra_row_has_settings, true)
    KVN_MENU_PROPERTY(bool, names_shown, true)
    KVN_MENU_PROPERTY(int, columns, 1)
    KVN_MENU_PROPERTY(bool, pinned, false)
    KVN_MENU_PROPERTY(bool, show_search_bar, true)
    KVN_MENU_PROPERTY(bool, search_bar_at_bottom, false)
    KVN_MENU_PROPERTY(bool, show_item_tooltips, true)
    KVN_MENU_PROPERTY(bool, show_directory_title, true)
    // The size setting alone, without the desktop's text scale: the header's keys follow it.
    KVN_MENU_PROPERTY(double, size_factor, 1)
#undef KVN_MENU_PROPERTY

public:
    using UiGlobal::UiGlobal;

    // Takes the function-button rows; the same model again changes nothing.
    void set_app_menu_rows(QAbstractItemModel* model) { set_app_menu_row_model(model); }
    // The markup cannot read a picture's size; 0 while there is none.
    int link_overlay_width() const { return link_overlay_picture_.width(); }
    Q_INVOKABLE int menu_list_row_count(bool with_list) const;
    Q_INVOKABLE bool menu_list_has_rows(bool with_list, bool check_head) const;

Q_SIGNALS:
    void changed();
};

class SettingsMessages : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(QString first READ first WRITE set_first NOTIFY first_changed)
    Q_PROPERTY(QString second READ second WRITE set_second NOTIFY second_changed)
    KVN_GLOBAL_PROPERTY(QString, first, {})
    KVN_GLOBAL_PROPERTY(QString, second, {})

public:
    using UiGlobal::UiGlobal;

Q_SIGNALS:
    void first_changed();
    void second_changed();
};

// What is under the pointer or the keyboard focus in the settings window, known to the markup
// as `HoverState`: the notes' serial counter, the keyboard-focus probe point (window
// coordinates, -1 after a reset), and two channels of a note text, a key and the serial of the
// note that published them (0 = empty): one for single settings, one for groups.
class SettingNotesBus : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(int generation READ generation WRITE set_generation NOTIFY generation_changed)
    Q_PROPERTY(int serial_counter READ serial_counter WRITE set_serial_counter NOTIFY serial_counter_changed)
    Q_PROPERTY(double probe_x READ probe_x WRITE set_probe_x NOTIFY probe_x_changed)
    Q_PROPERTY(double probe_y READ probe_y WRITE set_probe_y NOTIFY probe_y_changed)
    Q_PROPERTY(QString hovered_text READ hovered_text WRITE set_hovered_text NOTIFY hovered_text_changed)
    Q_PROPERTY(QString hovered_key READ hovered_key WRITE set_hovered_key NOTIFY hovered_key_changed)
    Q_PROPERTY(int hovered_serial READ hovered_serial WRITE set_hovered_serial NOTIFY hovered_serial_changed)
    Q_PROPERTY(QString group_text READ group_text WRITE set_group_text NOTIFY group_text_changed)
    Q_PROPERTY(QString group_key READ group_key WRITE set_group_key NOTIFY group_key_changed)
    Q_PROPERTY(int group_serial READ group_serial WRITE set_group_serial NOTIFY group_serial_changed)
    KVN_GLOBAL_PROPERTY(int, generation, 0)
    KVN_GLOBAL_PROPERTY(int, serial_counter, 0)
    KVN_GLOBAL_PROPERTY(double, probe_x, 0)
    KVN_GLOBAL_PROPERTY(double, probe_y, 0)
    KVN_GLOBAL_PROPERTY(QString, hovered_text, {})
    KVN_GLOBAL_PROPERTY(QString, hovered_key, {})
    KVN_GLOBAL_PROPERTY(int, hovered_serial, 0)
    KVN_GLOBAL_PROPERTY(QString, group_text, {})
    KVN_GLOBAL_PROPERTY(QString, group_key, {})
    KVN_GLOBAL_PROPERTY(int, group_serial, 0)

public:
    using UiGlobal::UiGlobal;

    // The next serial for a note: the counter plus one, held at the largest int.
    Q_INVOKABLE int take_serial();
    // Empties both channels, moves the probe point outside every box and counts a generation.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void generation_changed();
    void serial_counter_changed();
    void probe_x_changed();
    void probe_y_changed();
    void hovered_text_changed();
    void hovered_key_changed();
    void hovered_serial_changed();
    void group_text_changed();
    void group_key_changed();
    void group_serial_changed();
};

#undef KVN_GLOBAL_PROPERTY

// The record one window (or popup) holds. A popup's record shares its window's globals.
class Look;
class ColourPartNames;
class Palette;
class SchemeSelector;
class Theme;
class PolicyLocks;
class EditedMenu;
class SettingsTarget;

struct UiGlobals {
    std::shared_ptr<MenuInteraction> menu_interaction;
    std::shared_ptr<Palette> palette;
    std::shared_ptr<SchemeSelector> scheme_selector;
    std::shared_ptr<ColourText> colour_text;
    std::shared_ptr<HighlightedSetting> highlighted_setting;
    std::shared_ptr<HoverRefresh> hover_refresh;
    std::shared_ptr<LogoPicture> logo_picture;
    std::shared_ptr<MenuChooserState> menu_chooser_state;
    std::shared_ptr<RenameText> rename_text;
    std::shared_ptr<Look> look;
    std::shared_ptr<ColourPartNames> colour_part_names;
    std::shared_ptr<DragImage> drag_image;
    std::shared_ptr<MenuGlobals> menu_globals;
    std::shared_ptr<SettingsMessages> settings_messages;
    std::shared_ptr<Theme> theme;
    std::shared_ptr<Texts> texts;
    std::shared_ptr<SettingNotesBus> setting_notes_bus;
    std::shared_ptr<PolicyLocks> policy_locks;
    std::shared_ptr<EditedMenu> edited_menu;
    std::shared_ptr<SettingsTarget> settings_target;
    UiContext* context = nullptr;
    QPointer<QObject> window_adapter;
    std::shared_ptr<QPointer<QObject>> root;
};

std::shared_ptr<UiGlobals> new_ui_globals(QObject* root, UiContext& context);
// Stores the back references and the values that differ from creation; once per record.
void init_ui_globals(const std::shared_ptr<UiGlobals>& globals);
std::shared_ptr<UiGlobals> clone_ui_globals(const std::shared_ptr<UiGlobals>& window, QObject* popup_adapter);
std::shared_ptr<MenuInteraction> ui_globals_slot2(const UiGlobals& globals);
bool ui_flag(const MenuInteraction& interaction);

}  // namespace kvn
