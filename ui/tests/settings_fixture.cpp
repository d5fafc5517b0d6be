/*
 * Builds settings window models whose actions end up in a list of texts, and gives tests the means
 * to feed values in and read that list back. model() creates the window model together with a
 * CallRecorder as its child and registers the recorder for each group of actions. take_calls()
 * later finds the recorder through the model by its object name, so the fixture itself keeps no
 * table of models. model_with_stage() builds on model() and show_defaults().
 */
#include "settings_fixture.h"

#include <QDebug>

#include <utility>

#include "config/config.h"
#include "globals/window_globals.h"
#include "key_input/hotkey_notice.h"
#include "settings_window/setting_rows.h"
#include "settings/window_values.h"
#include "settings_window/settings_window_model.h"
#include "texts/ui_context.h"
#include "window/program_picture.h"
#include "window/window_root.h"

namespace kvn {
namespace {

// One object implements all six action interfaces, so calls from different pages land in a single
// list in the order they happened. The overrides only write down what they were given: they change
// no setting and open no dialog, so a test that expects an effect has to bring it about itself,
// for example with set_row_text().
class CallRecorder : public QObject,
                     public SettingsWindowActions,
                     public FolderRulesActions,
                     public FoldersActions,
                     public HotkeyActions,
                     public GeneralActions,
                     public LookActions {
public:
    // The parent is the window model, which deletes the recorder with its other children. That
    // happens in QObject's destructor, after the model's own destructor has run, so the action
    // pointers stay valid for as long as the model can use them.
    CallRecorder(QObject* parent, bool log_calls) : QObject(parent) { calls.log = log_calls; }
    struct Calls {
        QStringList list;
        bool log = false;
        // Every override writes through this operator, so the list and the log cannot drift apart.
        // noquote() makes the logged line equal to the list entry; without it qInfo() would put
        // the text in quotation marks.
        Calls& operator<<(const QString& call) {
            list << call;
            if (log) qInfo().noquote() << call;
            return *this;
        }
    } calls;

    // The texts are what tests compare: the method's name, then its arguments, each after one
    // space. menu_chosen(2) becomes "menu_chosen 2", and a method without arguments gives its bare
    // name. Changing a text here changes what take_calls() returns.
    void setting_changed() override { calls << QStringLiteral("setting_changed"); }
    void menu_chosen(int index) override { calls << QStringLiteral("menu_chosen %1").arg(index); }
    void edit_menu_settings() override { calls << QStringLiteral("edit_menu_settings"); }
    void use_main_menu_value(const QString& key) override { calls << QStringLiteral("use_main_menu_value ") + key; }
    void section_reset(int id) override { calls << QStringLiteral("section_reset %1").arg(id); }
    void restore_defaults() override { calls << QStringLiteral("restore_defaults"); }
    void undo_restore_defaults() override { calls << QStringLiteral("undo_restore_defaults"); }
    void hotkey_capture() override { calls << QStringLiteral("hotkey_capture"); }
    void hotkey_capture_changed() override { calls << QStringLiteral("hotkey_capture_changed"); }
    void menu_hotkey_capture() override { calls << QStringLiteral("menu_hotkey_capture"); }
    void link_hotkey_capture() override { calls << QStringLiteral("link_hotkey_capture"); }
    void link_hotkey_remove() override { calls << QStringLiteral("link_hotkey_remove"); }
    void menu_hotkey_remove() override { calls << QStringLiteral("menu_hotkey_remove"); }
    void hotkey_default() override { calls << QStringLiteral("hotkey_default"); }
    void mouse_button_capture() override { calls << QStringLiteral("mouse_button_capture"); }
    void mouse_button_remove() override { calls << QStringLiteral("mouse_button_remove"); }
    void app_icon_chosen(int index) override { calls << QStringLiteral("app_icon_chosen %1").arg(index); }
    void pick_app_icon() override { calls << QStringLiteral("pick_app_icon"); }
    void autostart_toggled() override { calls << QStringLiteral("autostart_toggled"); }
    void open_config_file() override { calls << QStringLiteral("open_config_file"); }
    void show_config_file() override { calls << QStringLiteral("show_config_file"); }
    void drag_window() override { calls << QStringLiteral("drag_window"); }
    void check_updates() override { calls << QStringLiteral("check_updates"); }
    void export_settings() override { calls << QStringLiteral("export_settings"); }
    void import_settings() override { calls << QStringLiteral("import_settings"); }
    void import_confirmed() override { calls << QStringLiteral("import_confirmed"); }
    void import_cancelled() override { calls << QStringLiteral("import_cancelled"); }
    void open_v1_import() override { calls << QStringLiteral("open_v1_import"); }
    void show_log_folder() override { calls << QStringLiteral("show_log_folder"); }
    void reset_menu_position() override { calls << QStringLiteral("reset_menu_position"); }
    void show_whats_new() override { calls << QStringLiteral("show_whats_new"); }
    void show_help() override { calls << QStringLiteral("show_help"); }
    void write_support_mail() override { calls << QStringLiteral("write_support_mail"); }
    void pick_menu_folder() override { calls << QStringLiteral("pick_menu_folder"); }
    void add_folder() override { calls << QStringLiteral("add_folder"); }
    void add_applications_folder() override { calls << QStringLiteral("add_applications_folder"); }
    // Indexes are written as they arrive, without a range check, so -1 shows up as
    // "remove_extra_folder -1".
    void remove_extra_folder(int index) override { calls << QStringLiteral("remove_extra_folder %1").arg(index); }
    void extra_folder_selected() override { calls << QStringLiteral("extra_folder_selected"); }
    void extra_folder_options_changed() override { calls << QStringLiteral("extra_folder_options_changed"); }
    void pick_file_manager() override { calls << QStringLiteral("pick_file_manager"); }
    void file_manager_choice() override { calls << QStringLiteral("file_manager_choice"); }
    void pick_background_image() override { calls << QStringLiteral("pick_background_image"); }
    void remove_background_image() override { calls << QStringLiteral("remove_background_image"); }
    void colour_preset(int index) override { calls << QStringLiteral("colour_preset %1").arg(index); }
    void colour_preset_hover(int index) override { calls << QStringLiteral("colour_preset_hover %1").arg(index); }
    void open_colour_picker_popup(int target) override {
        calls << QStringLiteral("open_colour_picker_popup %1").arg(target);
    }
    void colour_picked(int target, bool dark, const QString& text) override {
        // The flag is written as a number: target 2, dark, "#ff0000" gives "colour_picked 2 1
        // #ff0000". The free text goes in last, because a marker such as %3 inside it would
        // otherwise be filled by a later arg().
        calls << QStringLiteral("colour_picked %1 %2 %3").arg(target).arg(dark).arg(text);
    }
    void colour_preview(int target, bool dark, const QColor& colour) override {
        // name() gives #rrggbb without the alpha channel, so a half-transparent red and an opaque
        // one are recorded alike.
        calls << QStringLiteral("colour_preview %1 %2 %3").arg(target).arg(dark).arg(colour.name());
    }

    // The Folder rules page's.
    void folder_rules_opened(int row) override { calls << QStringLiteral("folder_rules_opened %1").arg(row); }
    void remove_folder_rules(int row) override { calls << QStringLiteral("remove_folder_rules %1").arg(row); }
    void separate_menu_toggled() override { calls << QStringLiteral("separate_menu_toggled"); }
    void menu_tray_icon_toggled() override { calls << QStringLiteral("menu_tray_icon_toggled"); }
    void menu_name_edited() override { calls << QStringLiteral("menu_name_edited"); }
    // The `choice` and `preset` numbers below are recorded raw; a test has to know the order of
    // the options it clicks.
    void menu_icon_chosen(int choice) override { calls << QStringLiteral("menu_icon_chosen %1").arg(choice); }
    void filter_preset_chosen(int preset) override { calls << QStringLiteral("filter_preset_chosen %1").arg(preset); }
    void filter_patterns_edited() override { calls << QStringLiteral("filter_patterns_edited"); }
    void rule_sort_chosen(int choice) override { calls << QStringLiteral("rule_sort_chosen %1").arg(choice); }
    void rule_extensions_chosen(int choice) override { calls << QStringLiteral("rule_extensions_chosen %1").arg(choice); }
    void rule_without_icon_chosen(int choice) override {
        calls << QStringLiteral("rule_without_icon_chosen %1").arg(choice);
    }
    void rule_fuzzy_chosen(int choice) override { calls << QStringLiteral("rule_fuzzy_chosen %1").arg(choice); }
    void rule_subfolders_chosen(int choice) override { calls << QStringLiteral("rule_subfolders_chosen %1").arg(choice); }
    void override_selected() override { calls << QStringLiteral("override_selected"); }
    void override_name_edited() override { calls << QStringLiteral("override_name_edited"); }
    void override_icon_reset() override { calls << QStringLiteral("override_icon_reset"); }
    void override_removed() override { calls << QStringLiteral("override_removed"); }
    void custom_order_reset() override { calls << QStringLiteral("custom_order_reset"); }
    void pick_override_item() override { calls << QStringLiteral("pick_override_item"); }
    void pick_override_icon() override { calls << QStringLiteral("pick_override_icon"); }
    void pick_rules_folder() override { calls << QStringLiteral("pick_rules_folder"); }
    void add_programs_menu() override { calls << QStringLiteral("add_programs_menu"); }
    void pick_menu_icon() override { calls << QStringLiteral("pick_menu_icon"); }
};

}  // namespace

// Each call makes a fresh model with an empty call list. Earlier models stay alive as children of
// the fixture, so a test can hold several at once and read each one's calls separately.
SettingsWindowModel* SettingsWindowFixture::model(bool log_calls) {
    auto* model = new SettingsWindowModel(this);
    auto* recorder = new CallRecorder(model, log_calls);
    // take_calls() searches for this name. CallRecorder has no Q_OBJECT macro, so the search
    // cannot tell its type from a plain QObject's; no other direct child of the model may carry
    // the name.
    recorder->setObjectName(QStringLiteral("calls"));
    // The same recorder is passed six times, converted to a different base each time. A new group
    // of actions needs both a base class on CallRecorder and a line here, or its calls will not be
    // recorded.
    model->set_actions(recorder);
    model->set_folder_rules_actions(recorder);
    model->set_folders_actions(recorder);
    model->set_hotkey_actions(recorder);
    model->set_general_actions(recorder);
    model->set_look_actions(recorder);
    model->set_app_version(QStringLiteral("3.2.8"));
    model->set_window_icon(builtin_tray_picture());
    // Without an engine the model is still usable from C++, but gets no globals attached.
    if (engine_) model->attach_globals(*engine_globals(*engine_, ui_context()));
    return model;
}

SettingsWindowModel* SettingsWindowFixture::model_with_stage(SettingsStage* stage) {
    // Uses the default for `log_calls`, so calls on this model are collected but not logged.
    SettingsWindowModel* made = model();
    made->set_stage(stage);
    // The sample menu is drawn at the edited sizes: those of a new configuration.
    show_defaults(made);
    return made;
}

void SettingsWindowFixture::show_defaults(SettingsWindowModel* model) const {
    // Goes through settings_values_of(), so the fixture needs no list of default values of its
    // own. A null model is ignored.
    if (model) model->set_values(settings_values_of(default_config(), hotkey_display_names()));
}

// Finds the row by its key, not its position, so tests survive a new order of rows. The text goes
// in through setData() with the text role. A key that no row has changes nothing and gives no
// message; a key found twice would set both rows, since the loop does not stop at a match.
void SettingsWindowFixture::set_row_text(SettingRows* rows, const QString& key, const QString& text) const {
    if (!rows) return;
    for (int i = 0; i < rows->rowCount(); ++i) {
        const QModelIndex at = rows->index(i);
        if (rows->data(at, SettingRows::key_role).toString() == key) rows->setData(at, text, SettingRows::text_role);
    }
}

QStringList SettingsWindowFixture::take_calls(SettingsWindowModel* model) const {
    // Only direct children are searched, so an object called "calls" deeper in the tree is not
    // picked up. A null model or one without a recorder gives an empty list.
    auto* recorder = model ? model->findChild<CallRecorder*>(QStringLiteral("calls"), Qt::FindDirectChildrenOnly) : nullptr;
    if (!recorder) return {};
    // Reading empties the list: a second call right after the first returns nothing, and a test
    // can drop the calls of its setup by reading once before the step it checks.
    return std::exchange(recorder->calls.list, {});
}

QStringList SettingsWindowFixture::row_values(SettingRows* rows) const {
    QStringList values;
    if (!rows) return values;
    // Keeps the row order. Rows of every kind get "true" or "false" from their `checked` field,
    // also those whose value is a text.
    for (const CardSetting& row : rows->rows())
        values << QString::fromStdString(row.key) + (row.checked ? QStringLiteral(" true") : QStringLiteral(" false"));
    return values;
}

}  // namespace kvn
