/*
 * Keeps the settings page for folder rules in step with the edited configuration: a list of
 * folders on one side, and the menu, filter, item names and custom order of the selected folder on
 * the other. A change is made in `s->edited`, saved through settings_.apply_and_save(), and then
 * fill() usually rebuilds the list and fields from the configuration. Rows and indexes are valid
 * just until the next fill(), so a selection is carried across it as a path. Slow work such as
 * dialogs, picture copies and folder checks runs on worker threads, whose answers look up the
 * session and their target again because both may be gone by then.
 */
#include "settings_window/folder_rules_page.h"

#include <QPointer>
#include <QQuickWindow>
#include <QVariantMap>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "cache/folder_cache.h"
#include "config/hotkey.h"
#include "filter/name_pattern.h"
#include "key_input/hotkey_notice.h"
#include "levels/entry_rows.h"
#include "lib/home_folder.h"
#include "lib/path_key.h"
#include "lib/path_text.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "run/post_to.h"
#include "settings/config_pictures.h"
#include "settings_window/file_picker.h"
#include "settings_window/folders_page.h"
#include "settings_window/settings.h"
#include "settings_window/settings_session.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

QString rules_page_text(TextId id, const QStringList& arguments = {}) { return tr(ui_context(), id, arguments); }

QString rules_page_string(const std::string& text) { return QString::fromStdString(text); }
// A folder's name or path as a line of the page: a line break in it would cut the line there.
QString rules_page_line(const std::string& text) { return entry_row_text(text); }

// Held as bytes and decoded with QString::fromUtf8() where it is used, so the literal has to be
// encoded as UTF-8.
constexpr auto rules_page_joint = " \u00B7 ";

// Where a row's custom order lies. A row named by a stored menu or rule is read through "~" and
// variables, as the menus read it; one listed for its order alone holds the real path ("Kasse
// $USER" read so would name "Kasse anna").
fs::path rules_order_folder(const fs::path& config_folder, const RuleFolder& row) {
    // Joining with an absolute path drops the left side: "/cfg" / "/data/Docs" gives "/data/Docs",
    // while a stored "Docs" gives "/cfg/Docs". Relative folders are thus read from the
    // configuration folder.
    return config_folder / (row.other_root || row.folder_filter ? expand_path(row.path) : row.path);
}

// The description of a filter rule in the folder list: the preset or the patterns, then each
// option that is set.
QString rules_filter_description(const FolderFilter& rule) {
    // These tables are indexed by the number of the preset or enum value, so their order has to
    // follow the declared order, and a new value needs its name added at the same position.
    static constexpr TextId preset_names[] = {txt::all_files, txt::programs, txt::documents, txt::images,
                                              txt::music_and_videos};
    static constexpr TextId sort_names[] = {txt::folders_first_by_name, txt::folders_first_by_date,
                                            txt::folders_first_by_type, txt::files_first_by_name,
                                            txt::files_first_by_date,   txt::by_name,
                                            txt::by_date,               txt::by_usage};
    static constexpr TextId without_icon_names[] = {txt::no_icon_show, txt::no_icon_search_only, txt::no_icon_hide};
    const QString joint = QString::fromUtf8(rules_page_joint);
    const RuleChoices choices = rule_choices_of(rule);
    // The presets below `filter_preset_custom` have a name in the table. From that value on there
    // is none, and the patterns themselves are shown.
    QString text = choices.preset < filter_preset_custom ? rules_page_text(preset_names[choices.preset])
                                                         : rules_page_string(choices.show_text);
    if (!rule.hide.empty()) {
        QStringList hidden;
        for (const auto& pattern : rule.hide) hidden << rules_page_string(pattern);
        text += joint + rules_page_text(txt::without_named, {hidden.join(QStringLiteral(", "))});
    }
    if (rule.sort) text += joint + rules_page_text(sort_names[static_cast<int>(*rule.sort)]);
    // This tests whether the option is set, not its value. Unset adds nothing, while a stored
    // false still adds "with extensions", because the rule then overrides the general setting. The
    // fuzzy and subfolder options below work the same way.
    if (rule.hide_extensions)
        text += joint + rules_page_text(*rule.hide_extensions ? txt::without_extensions : txt::with_extensions);
    if (rule.without_icon) text += joint + rules_page_text(without_icon_names[static_cast<int>(*rule.without_icon)]);
    if (rule.search_fuzzy) text += joint + rules_page_text(*rule.search_fuzzy ? txt::search_mode_fuzzy : txt::search_mode_exact);
    if (rule.search_subfolders)
        text += joint + rules_page_text(*rule.search_subfolders ? txt::search_subfolders : txt::search_this_folder_only);
    return text;
}

QVariantMap rules_page_row(const QString& title, const QString& detail) {
    QVariantMap row;
    row.insert(QStringLiteral("title"), title);
    row.insert(QStringLiteral("detail"), detail);
    return row;
}

// A stored path that equals `from` or lies below it, moved under `to`.
std::optional<fs::path> rules_page_moved(const fs::path& stored, const fs::path& from, const fs::path& to) {
    // With `from` "/data/old" and `stored` "/data/old/sub/x", the key is cut after 9 + 1
    // characters, which leaves "sub/x" to be put under `to`. Anything outside `from` gives
    // nullopt, so callers can leave that path as it is.
    const PathKey key(stored);
    const PathKey old_key(from);
    // Equality has to be settled first: the cut below starts one past the end of an equal path,
    // where substr() would throw.
    if (key == old_key) return to;
    if (!key.is_at_or_below(old_key)) return std::nullopt;
    const std::string& folder = old_key.str();
    // The separator is skipped too, since a remainder such as "/sub/x" would be absolute and make
    // the join discard `to`. For the root folder "/" the separator is already its one character,
    // so nothing more is skipped.
    return to / key.str().substr(folder.size() + (folder == "/" ? 0 : 1));
}

// A row without a menu or filter rule of its own (listed for its items' names, its custom
// order or as asked) holds the folder's real path: stored as a rule's folder, config.toml
// would read "Kasse $USER" back as another folder. A switched-off menu keeps its stored text.
bool rules_page_refused(const RuleFolder& folder, const std::vector<OtherRoot>& held) {
    // A row with a menu or filter rule already has its text in the configuration, so a further
    // change brings in no new path.
    if (folder.other_root || folder.folder_filter) return false;
    const PathKey key(folder.path);
    if (std::any_of(held.begin(), held.end(), [&](const OtherRoot& m) { return PathKey(m.path) == key; })) return false;
    return refused_as_variable_path(folder.path);
}

}  // namespace

FolderRulesPage::FolderRulesPage(Settings& settings, FolderOrders& orders) : settings_(settings), orders_(orders) {}

// Looked up anew by each method instead of being kept, because answers from dialogs and workers
// can arrive after the session has ended; null then means there is nothing to update.
SettingsSession* FolderRulesPage::session() const { return settings_.session(); }

// Rebuilds the list, the selection and the fields of the selected folder from `s->edited`. The
// selection is given as a path because the row numbers may shift; a path without a row, or none at
// all, gives row -1 and the defaults of an empty row.
void FolderRulesPage::fill(std::optional<fs::path> selection) {
    SettingsSession* s = session();
    if (!s) return;
    SettingsWindowModel& m = *s->model;
    const Config& config = s->edited;
    std::vector<fs::path> manual = orders_.manual_order_folders();
    // The order store names its folders by their own paths. They are turned into the spelling the
    // rules already use, so one folder does not end up as two rows.
    for (fs::path& folder : manual) folder = stored_rule_folder(config, s->config_folder, folder, s->rules_listed);
    std::vector<RuleFolder> rows = gather_rule_folders(config, manual, s->rules_listed);
    const auto home = home_from_environment();
    const QString joint = QString::fromUtf8(rules_page_joint);

    QVariantList shown;
    for (const RuleFolder& row : rows) {
        QString detail = rules_page_line(home_relative_text(row.path, home));
        if (row.other_root) detail += joint + rules_page_text(txt::rule_section_own_menu);
        // The row holds an index into the configuration's list, not the rule itself, so it is
        // checked against the list's size before use.
        if (row.folder_filter && *row.folder_filter < config.folder_filter.size())
            detail += joint + rules_filter_description(config.folder_filter[*row.folder_filter]);
        if (!row.entry_overrides.empty()) detail += joint + rules_page_text(txt::rule_section_custom_names);
        if (row.custom_order) detail += joint + rules_page_text(txt::rule_section_custom_order);
        QVariantMap shown_row = rules_page_row(rules_page_line(path_display_text(row.path)), detail);
        const SettingsIcon icon = settings_.folders_page().list_icon(row.path, std::nullopt, false);
        shown_row.insert(QStringLiteral("icon"), icon.image);
        // A finished lookup may still have produced no picture, and such a row must not be
        // reported as having its icon.
        shown_row.insert(QStringLiteral("icon_loaded"), icon.loaded && !icon.image.isNull());
        shown_row.insert(QStringLiteral("icon_key"), rules_page_string(icon.key));
        shown.push_back(shown_row);
    }
    m.set_rule_folders(shown);

    int selected = -1;
    if (selection) {
        // Paths are compared as keys rather than as text, and the first matching row wins.
        const PathKey key(*selection);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (PathKey(rows[i].path) == key) {
                selected = static_cast<int>(i);
                break;
            }
        }
    }
    m.set_selected_rule_folder(selected);
    // Stands in when nothing is selected, so the code below can read one row in either case. `row`
    // is a reference, so both `none` and `rows` have to stay in place until its last use.
    const RuleFolder none;
    const RuleFolder& row = selected >= 0 ? rows[static_cast<std::size_t>(selected)] : none;

    m.set_separate_menu(row.other_root.has_value());
    // change_separate_menu() reads this number back as its index into `other_roots`; -1 makes it
    // do nothing.
    m.set_rules_menu_index(row.other_root ? static_cast<int>(*row.other_root) : -1);
    if (row.other_root && *row.other_root < config.other_roots.size()) {
        const OtherRoot& menu = config.other_roots[*row.other_root];
        m.set_menu_name(rules_page_string(menu.name));
        m.set_menu_icon_kind(static_cast<int>(menu.icon));
        m.set_menu_tray_icon(menu.tray_icon);
        m.set_menu_hotkey_text(
            menu.hotkey.empty() ? QString() : rules_page_string(hotkey_display_text(menu.hotkey, hotkey_display_names())));
    }

    // A folder without a filter rule shows the choices of a default-built rule. Showing them
    // creates nothing in the configuration; that happens in change_rule() on the first edit.
    const FolderFilter empty_rule;
    const FolderFilter& rule = row.folder_filter && *row.folder_filter < config.folder_filter.size()
                                   ? config.folder_filter[*row.folder_filter]
                                   : empty_rule;
    const RuleChoices choices = rule_choices_of(rule);
    m.set_filter_preset(choices.preset);
    m.set_filter_show_text(rules_page_string(choices.show_text));
    m.set_filter_hide_text(rules_page_string(choices.hide_text));
    m.set_sort_choice(choices.sort);
    m.set_hide_extensions_choice(choices.extensions);
    m.set_without_icon_choice(choices.without_icon);
    m.set_search_fuzzy_choice(choices.fuzzy);
    m.set_search_subfolders_choice(choices.subfolders);

    QVariantList names;
    for (const std::size_t index : row.entry_overrides) {
        if (index >= config.entry_override.size()) continue;
        const EntryOverride& entry = config.entry_override[index];
        QString detail = rules_page_line(home_relative_text(entry.path, home));
        if (entry.icon) detail += joint + rules_page_text(txt::custom_icon);
        // An entry can exist for its icon alone. Its name is empty then, and the file name stands
        // in as the title.
        const std::string title = entry.name.empty() ? path_display_text(entry.path) : entry.name;
        QVariantMap name_row = rules_page_row(rules_page_line(title), detail);
        const SettingsIcon icon = settings_.folders_page().list_icon(entry.path, entry.icon, false);
        name_row.insert(QStringLiteral("icon"), icon.image);
        name_row.insert(QStringLiteral("icon_loaded"), icon.loaded && !icon.image.isNull());
        name_row.insert(QStringLiteral("icon_key"), rules_page_string(icon.key));
        names.push_back(name_row);
    }
    m.set_override_rows(names);
    // The selected item stays by number where it still fits. With row 2 selected and the list
    // shrunk to two items, 2 >= 2 clears the selection.
    if (m.selected_override() >= names.size()) m.set_selected_override(-1);
    m.set_custom_order_present(row.custom_order);

    // Moved here because `row` refers into `rows` up to the line above. Until this assignment
    // selected_folder() would pair the new row number with the old rows, so show_entry_override()
    // has to come after it.
    s->rule_folders = std::move(rows);
    show_entry_override();
    settings_.rule_folder_shown();
}

void FolderRulesPage::refresh() {
    SettingsSession* s = session();
    if (!s) return;
    s->model->set_rules_tab(0);
    s->model->set_confirm_remove(false);
    // Taken before fill(), which replaces both the row number and the rows it is looked up in. The
    // path then finds the same folder again even if its row has moved.
    const auto selected = selected_folder();
    fill(selected ? std::optional(selected->path) : std::nullopt);
}

// Returns a copy, so callers may go on using the folder after fill() has replaced `rule_folders`.
// A missing session or a row outside the list gives nullopt.
std::optional<RuleFolder> FolderRulesPage::selected_folder() const {
    SettingsSession* s = session();
    if (!s) return std::nullopt;
    const int row = s->model->selected_rule_folder();
    if (row < 0 || static_cast<std::size_t>(row) >= s->rule_folders.size()) return std::nullopt;
    return s->rule_folders[static_cast<std::size_t>(row)];
}

// Translates the selected row of the names list into an index of `edited.entry_override`. If the
// folder's `entry_overrides` are {2, 5}, row 1 gives 5. The result holds until an entry is erased
// or the page is filled with other rows.
std::optional<std::size_t> FolderRulesPage::selected_entry_override() const {
    SettingsSession* s = session();
    const auto folder = selected_folder();
    if (!s || !folder) return std::nullopt;
    const int row = s->model->selected_override();
    if (row < 0 || static_cast<std::size_t>(row) >= folder->entry_overrides.size()) return std::nullopt;
    return folder->entry_overrides[static_cast<std::size_t>(row)];
}

// Copies the selected entry into the edit fields. Without a valid selection the fields are left
// untouched, so it depends on the selected row and `rule_folders` having been set first.
void FolderRulesPage::show_entry_override() {
    SettingsSession* s = session();
    const auto index = selected_entry_override();
    if (!s || !index || *index >= s->edited.entry_override.size()) return;
    const EntryOverride& entry = s->edited.entry_override[*index];
    s->model->set_override_name(rules_page_string(entry.name));
    s->model->set_override_file_name(rules_page_line(path_display_text(entry.path)));
    s->model->set_override_has_icon(entry.icon.has_value());
}

// Uses the session without a check, so callers must have made sure that there is one.
void FolderRulesPage::end_menu_hotkey_capture() {
    SettingsWindowModel& m = *session()->model;
    m.set_menu_hotkey_capturing(false);
    m.set_captured_hotkey_text({});
}

void FolderRulesPage::add_rules_folder(const fs::path& asked) {
    SettingsSession* s = session();
    if (!s) return;
    // A folder the rules name with "~" or relative to the configuration keeps that one row.
    const fs::path folder = stored_rule_folder(s->edited, s->config_folder, asked, s->rules_listed);
    // Keeps the folder listed even when it has no rule yet, which is what lets the user open a
    // folder and then give it its first rule. The key comparison prevents a second entry for
    // another spelling of the same path.
    const PathKey key(folder);
    if (std::none_of(s->rules_listed.begin(), s->rules_listed.end(), [&](const fs::path& p) { return PathKey(p) == key; }))
        s->rules_listed.push_back(folder);
    // The menu and the names list are about to belong to another folder, so a running hotkey
    // capture, a selected item and a pending removal question must not carry over.
    end_menu_hotkey_capture();
    s->model->set_selected_override(-1);
    s->model->set_confirm_remove(false);
    fill(folder);
}

void FolderRulesPage::follow_renamed_path(const fs::path& from, const fs::path& to) {
    SettingsSession* s = session();
    if (!s) return;
    // The listed folders are held by the session apart from the configuration, so they are moved
    // here one by one; paths outside the renamed one stay as they are.
    for (auto& listed : s->rules_listed) {
        if (auto moved = rules_page_moved(listed, from, to)) listed = std::move(*moved);
    }
    std::optional<fs::path> selection;
    if (const auto selected = selected_folder()) {
        // fill() finds the row by path, so the selection has to follow the rename before the list
        // is built. A selected folder at "/data/old/sub" is looked for under the new name.
        selection = selected->path;
        if (auto moved = rules_page_moved(*selection, from, to)) selection = std::move(moved);
    }
    fill(std::move(selection));
}

// Last step of an edit: the caller has already changed `s->edited`. The selection is remembered
// first, the change saved next, and the page then filled from the saved state.
void FolderRulesPage::save_and_fill() {
    const auto selected = selected_folder();
    settings_.apply_and_save(true);
    fill(selected ? std::optional(selected->path) : std::nullopt);
}

// --- the list ---

void FolderRulesPage::folder_rules_opened(int row) {
    SettingsSession* s = session();
    if (!s || row < 0 || static_cast<std::size_t>(row) >= s->rule_folders.size()) return;
    // Opening a row also puts its folder into `rules_listed`. The row therefore stays when its
    // last rule is switched off, instead of vanishing while the user works on it.
    add_rules_folder(s->rule_folders[static_cast<std::size_t>(row)].path);
}

void FolderRulesPage::remove_folder_rules(int row) {
    SettingsSession* s = session();
    if (!s || row < 0 || static_cast<std::size_t>(row) >= s->rule_folders.size()) return;
    // A copy, because the fill() at the end replaces `rule_folders`, and `folder` below refers
    // into this object.
    const RuleFolder rules = s->rule_folders[static_cast<std::size_t>(row)];
    const fs::path& folder = rules.path;
    // The namespace is written out because inside the class the plain name would find this method,
    // not the free function that edits the configuration.
    kvn::remove_folder_rules(s->edited, folder);
    settings_.apply_and_save(true);
    // Listed for its order alone, the folder leaves the list once the order is gone.
    if (rules.custom_order) orders_.reset_order(rules_order_folder(s->config_folder, rules), [this] {
        // This runs after the order has been handled, possibly with the window closed or another
        // folder selected. It therefore asks for the session and selection again instead of using
        // those from the time of the click.
        if (!session()) return;
        const auto selected = selected_folder();
        fill(selected ? std::optional(selected->path) : std::nullopt);
    });
    const PathKey key(folder);
    // Without this the folder would come back at once, since fill() also makes rows from
    // `rules_listed`.
    std::erase_if(s->rules_listed, [&](const fs::path& p) { return PathKey(p) == key; });
    end_menu_hotkey_capture();
    s->model->set_selected_override(-1);
    s->model->set_confirm_remove(false);
    settings_.folders_page().fill();
    fill(std::nullopt);
}

// --- the menu tab ---

void FolderRulesPage::separate_menu_toggled() {
    SettingsSession* s = session();
    const auto folder = selected_folder();
    if (!s || !folder) return;
    // Switching a menu off does not discard its settings: the removed menu waits in
    // `switched_off_menus`, matched by its path key, and is put back when the menu is switched on
    // again in this session.
    const PathKey key(folder->path);
    auto& held = s->switched_off_menus;
    // The model already holds the new position of the switch when this runs; the configuration
    // still holds the old one.
    if (s->model->separate_menu()) {
        if (rules_page_refused(*folder, held)) {
            // Nothing was changed, so filling from the configuration turns the switch back off.
            fill(folder->path);
            return;
        }
        if (add_separate_menu(s->edited, folder->path)) {
            const auto kept = std::find_if(held.begin(), held.end(), [&](const OtherRoot& m) { return PathKey(m.path) == key; });
            if (kept != held.end()) {
                // add_separate_menu() has just appended a fresh menu, so back() is the one for
                // this folder. Overwriting it restores the name, icon and hotkey from before the
                // switch-off. This depends on new menus being added at the end.
                s->edited.other_roots.back() = std::move(*kept);
                held.erase(kept);
            }
            settings_.apply_and_save(true);
        }
    } else {
        std::vector<OtherRoot> removed = remove_separate_menus(s->edited, folder->path);
        if (!removed.empty()) {
            // One menu is held for a folder, so an older one is dropped before the newly removed
            // one goes in. If several were removed, the first is kept.
            std::erase_if(held, [&](const OtherRoot& m) { return PathKey(m.path) == key; });
            held.push_back(std::move(removed.front()));
        }
        settings_.apply_and_save(true);
        // The menu that the captured hotkey would have gone to no longer exists.
        end_menu_hotkey_capture();
    }
    settings_.folders_page().fill();
    fill(folder->path);
}

// Runs `change` on the shown menu before returning, or not at all if none is shown. Callers rely
// on this when they pass lambdas that capture local variables by reference. Only the folders page
// is filled again afterwards, not this one.
void FolderRulesPage::change_separate_menu(const std::function<void(OtherRoot&)>& change) {
    SettingsSession* s = session();
    if (!s) return;
    const int index = s->model->rules_menu_index();
    if (index < 0 || static_cast<std::size_t>(index) >= s->edited.other_roots.size()) return;
    change(s->edited.other_roots[static_cast<std::size_t>(index)]);
    settings_.apply_and_save(true);
    settings_.folders_page().fill();
}

void FolderRulesPage::menu_tray_icon_toggled() {
    SettingsSession* s = session();
    if (!s) return;
    const bool on = s->model->menu_tray_icon();
    change_separate_menu([on](OtherRoot& menu) { menu.tray_icon = on; });
}

void FolderRulesPage::menu_name_edited() {
    SettingsSession* s = session();
    if (!s) return;
    // Spaces around the name are not stored, so "  Work " becomes "Work". The std::string is built
    // in the same expression, before the temporary text from the model is gone.
    const std::string name(trim_unicode_space(s->model->menu_name().toStdString()));
    change_separate_menu([&name](OtherRoot& menu) { menu.name = name; });
}

void FolderRulesPage::menu_icon_chosen(int choice) {
    // Limits the number to the range cast to MenuIcon below: 7 becomes 2 and -1 becomes 0. Kind 2
    // is the custom picture, as menu_icon_copied() shows.
    const int kind = std::clamp(choice, 0, 2);
    bool had_picture = true;
    bool changed = false;
    change_separate_menu([&](OtherRoot& menu) {
        had_picture = menu.icon_file.has_value();
        changed = true;
        menu.icon = static_cast<MenuIcon>(kind);
    });
    // The dialog opens by itself just when the custom kind is chosen for a menu that has no
    // picture yet. `changed` stays false if no menu was shown, and then no dialog appears.
    if (changed && kind == 2 && !had_picture) pick_menu_icon_file();
}

void FolderRulesPage::pick_menu_icon() {
    auto step = open_timed_step();
    // pick_menu_icon_file() dereferences the session, so it is checked here.
    if (session()) pick_menu_icon_file();
}

void FolderRulesPage::pick_menu_icon_file() {
    SettingsSession& s = *session();
    // The picture belongs to the menu it was asked for, whichever one is selected when it comes.
    const int index = s.model->rules_menu_index();
    if (index < 0 || static_cast<std::size_t>(index) >= s.edited.other_roots.size()) return;
    // The path is kept rather than the index, since menus can be added or removed while the dialog
    // is open and the index would then point at another one.
    const fs::path menu_path = s.edited.other_roots[static_cast<std::size_t>(index)].path;
    PickRequest request;
    request.dialog.kind = PickKind::image;
    request.dialog.start_folder = home_from_environment().value_or(fs::path()).string();
    request.dialog.title = rules_page_text(txt::choose_entry_image).toStdString();
    request.dialog.labels = current_pick_labels();
    // The configuration folder travels with the request because the session it comes from may be
    // gone when the answer arrives, and the copy still needs its target.
    request.extra = s.config_folder.string();
    // The callbacks use a raw `this` and are dropped only once `settings_` is gone, so the page
    // must live as long as `settings_` does.
    start_file_picker(
        &settings_, std::move(request),
        [this, owner = QPointer<QObject>(&settings_), menu_path](const fs::path& chosen, const std::string& config_folder) {
            // Each choice takes a higher number, and the newest one is noted for its menu. If a
            // first picture gets 4 and a second gets 5, the first copy, should it finish last,
            // finds 5 noted and is ignored. The number is taken on the UI thread, so it follows
            // the order of the choices and not that of the copies.
            const std::uint64_t ticket = ++menu_icon_tickets_;
            menu_icon_choices_[PathKey(menu_path).str()] = ticket;
            // The picture is copied even when the window was closed meanwhile, off the UI thread.
            const bool started = start_detached_thread(
                "menu-icon-copy", [owner, this, chosen, menu_path, ticket, folder = fs::path(config_folder)] {
                    auto copied = copy_icon_into_config_folder(chosen, folder);
                    // Success and failure both go back to the UI thread, since the ticket has to
                    // be checked before either is acted on. The lambda is mutable so that the
                    // result can be moved out of it.
                    post_to(owner, [this, chosen, menu_path, ticket, copied = std::move(copied)]() mutable {
                        menu_icon_copied(menu_path, chosen, std::move(copied), ticket);
                    });
                });
            if (!started) log_line("Bild nicht übernommen ({}): Thread menu-icon-copy nicht gestartet", chosen.string());
        },
        [this] {
            if (SettingsSession* now = session()) now->model->set_file_chooser_notice(rules_page_text(txt::file_chooser_missing));
        });
}

// Gives a copied picture to its menu. Without a ticket the check for a newer choice is skipped and
// the result is applied directly.
void FolderRulesPage::menu_icon_copied(const fs::path& menu_path, const fs::path& chosen, IoResult<fs::path> copied,
                                       std::optional<std::uint64_t> ticket) {
    auto step = open_timed_step();
    if (ticket) {
        // A later choice for the menu has the say, however long this copy waited for its drive.
        const auto newest = menu_icon_choices_.find(PathKey(menu_path).str());
        // An outdated copy ends here without a log line, even when it failed, because a newer
        // choice has taken its place.
        if (newest == menu_icon_choices_.end() || newest->second != *ticket) return;
    }
    if (!copied) {
        log_line("Bild nicht übernommen ({}): {}", chosen.string(), copied.error().message);
        return;
    }
    // With the window closed there is no edited configuration to name the picture in, so the copy
    // ends without a change to a menu.
    SettingsSession* s = session();
    if (!s) return;
    const PathKey key(menu_path);
    auto& menus = s->edited.other_roots;
    const auto menu = std::find_if(menus.begin(), menus.end(), [&](const OtherRoot& m) { return PathKey(m.path) == key; });
    if (menu == menus.end()) {
        log_line("Bild nicht übernommen ({}): das Menü {} gibt es nicht mehr", chosen.string(), menu_path.string());
        return;
    }
    menu->icon = MenuIcon::custom;
    menu->icon_file = *copied;
    // Worked out before saving, while the iterator certainly still points into the list.
    const int index = static_cast<int>(menu - menus.begin());
    settings_.apply_and_save(true);
    settings_.folders_page().fill();
    // The page may show another menu by now. Its icon choice is updated just when the menu that
    // got the picture is the one on display.
    if (s->model->rules_menu_index() == index) s->model->set_menu_icon_kind(2);
}

// --- the list's buttons ---

void FolderRulesPage::pick_rules_folder() {
    auto step = open_timed_step();
    SettingsSession* s = session();
    if (!s) return;
    PickRequest request;
    request.dialog.kind = PickKind::folder;
    request.kept_in_config = true;
    // A relative root is read from the configuration folder, while an absolute one replaces it in
    // the join, so the dialog gets the folder the menu itself uses.
    request.dialog.start_folder = (s->config_folder / expand_path(s->edited.root)).string();
    request.dialog.title = rules_page_text(txt::choose_rules_folder).toStdString();
    request.dialog.labels = current_pick_labels();
    start_file_picker(
        &settings_, std::move(request),
        [this](const fs::path& chosen, const std::string&) {
            auto picked_step = open_timed_step();
            // The folder becomes a listed and selected row; the configuration is not changed until
            // the user sets a rule for it.
            add_rules_folder(chosen);
        },
        [this] {
            if (SettingsSession* now = session()) now->model->set_file_chooser_notice(rules_page_text(txt::file_chooser_missing));
        });
}

void FolderRulesPage::add_programs_menu() {
    auto step = open_timed_step();
    if (!session()) return;
    std::vector<fs::path> candidates = application_folders_from_env();
    // Whether a folder exists is asked on a worker: a data folder on a dead drive holds it.
    const bool started = start_detached_thread(
        "settings-apps", [this, owner = QPointer<QObject>(&settings_), candidates = std::move(candidates)] {
            std::vector<fs::path> existing;
            for (const fs::path& candidate : candidates) {
                // With an error code the check does not throw: a folder that is missing or cannot
                // be read simply counts as not existing.
                std::error_code ec;
                if (fs::is_directory(candidate, ec)) existing.push_back(candidate);
            }
            // The candidates keep their order, so the first entry is the earliest one in the
            // environment's list that exists. An empty list is posted too and ends in
            // programs_folders_found() without a change.
            post_to(owner, [this, existing = std::move(existing)] { programs_folders_found(existing); });
        });
    if (!started) log_line("Programme-Menü nicht angelegt: Thread settings-apps nicht gestartet");
}

void FolderRulesPage::programs_folders_found(const std::vector<fs::path>& existing) {
    auto step = open_timed_step();
    SettingsSession* s = session();
    if (!s || existing.empty()) return;
    const fs::path& folder = existing.front();
    auto& menus = s->edited.other_roots;
    // At most one menu is marked here: if some menu already has `apps`, no other is added or
    // changed.
    if (std::none_of(menus.begin(), menus.end(), [](const OtherRoot& m) { return m.apps; })) {
        const PathKey key(folder);
        const auto same = std::find_if(menus.begin(), menus.end(), [&](const OtherRoot& m) { return PathKey(m.path) == key; });
        // The folder may already have a menu. Marking that one keeps its name and icon and avoids
        // two menus for the same path.
        if (same != menus.end()) {
            same->apps = true;
        } else {
            OtherRoot programs;
            programs.path = folder;
            programs.name = rules_page_text(txt::programs).toStdString();
            programs.apps = true;
            menus.push_back(std::move(programs));
        }
    }
    // The selection is carried over by path, because the new menu can add a row to the list and
    // move the others.
    const auto selected = selected_folder();
    settings_.apply_and_save(true);
    settings_.folders_page().fill();
    fill(selected ? std::optional(selected->path) : std::nullopt);
}

// --- the rule sections ---

void FolderRulesPage::change_rule(const std::function<void(FolderFilter&)>& change) {
    // Common route of the filter edits: find or create the rule of the selected folder, run
    // `change` on it, save, and fill the page again. `change` is done before this returns, so
    // lambdas may capture locals by reference.
    SettingsSession* s = session();
    const auto folder = selected_folder();
    if (!s || !folder) return;
    if (rules_page_refused(*folder, s->switched_off_menus)) {
        // The control on the page already shows the user's choice; filling again sets it back to
        // what the configuration holds.
        fill(folder->path);
        return;
    }
    // The first edit of a folder without a rule creates one. An index is used instead of a
    // reference, since adding an element can move the whole list.
    const std::size_t index = folder->folder_filter && *folder->folder_filter < s->edited.folder_filter.size()
                                  ? *folder->folder_filter
                                  : find_or_create_folder_filter(s->edited, folder->path);
    change(s->edited.folder_filter[index]);
    save_and_fill();
}

void FolderRulesPage::filter_preset_chosen(int preset) {
    const auto text = filter_preset_text(preset);
    // A preset without a text of its own leaves the rule as it is; its patterns come from the text
    // fields through filter_patterns_edited().
    if (!text) return;
    change_rule([show = std::string(*text)](FolderFilter& rule) { rule.show = show; });
}

void FolderRulesPage::filter_patterns_edited() {
    SettingsSession* s = session();
    if (!s) return;
    // Both texts are read before the change, because the fill() that ends it writes these fields
    // anew. Editing one field thus stores the two together.
    const std::string show = s->model->filter_show_text().toStdString();
    const std::string hide = s->model->filter_hide_text().toStdString();
    change_rule([&](FolderFilter& rule) { set_filter_patterns(rule, show, hide); });
}

// set_rule_option() turns the number of the selector into the stored option, and fill() turns it
// back through rule_choices_of(). The four methods below differ from this one just in the option
// they name.
void FolderRulesPage::rule_sort_chosen(int choice) {
    change_rule([choice](FolderFilter& rule) { set_rule_option(rule, RuleOption::sort, choice); });
}

void FolderRulesPage::rule_extensions_chosen(int choice) {
    change_rule([choice](FolderFilter& rule) { set_rule_option(rule, RuleOption::extensions, choice); });
}

void FolderRulesPage::rule_without_icon_chosen(int choice) {
    change_rule([choice](FolderFilter& rule) { set_rule_option(rule, RuleOption::without_icon, choice); });
}

void FolderRulesPage::rule_fuzzy_chosen(int choice) {
    change_rule([choice](FolderFilter& rule) { set_rule_option(rule, RuleOption::fuzzy, choice); });
}

void FolderRulesPage::rule_subfolders_chosen(int choice) {
    change_rule([choice](FolderFilter& rule) { set_rule_option(rule, RuleOption::subfolders, choice); });
}

// --- the names list ---

void FolderRulesPage::override_selected() { show_entry_override(); }

// Common route for changes to the selected item. After saving, the same folder is selected again
// by path, and the item keeps its row number as long as that is still within the list.
void FolderRulesPage::change_entry_override(const std::function<void(EntryOverride&)>& change) {
    SettingsSession* s = session();
    const auto index = selected_entry_override();
    if (!s || !index || *index >= s->edited.entry_override.size()) return;
    change(s->edited.entry_override[*index]);
    save_and_fill();
}

void FolderRulesPage::override_name_edited() {
    SettingsSession* s = session();
    if (!s) return;
    // An empty name is allowed: the entry stays, and fill() shows the file name in the list
    // instead.
    const std::string name(trim_unicode_space(s->model->override_name().toStdString()));
    change_entry_override([&name](EntryOverride& entry) { entry.name = name; });
}

void FolderRulesPage::override_icon_reset() {
    // Removes the reference to the picture from the entry; the entry and its name stay.
    change_entry_override([](EntryOverride& entry) { entry.icon.reset(); });
}

void FolderRulesPage::override_removed() {
    SettingsSession* s = session();
    if (!s) return;
    // The index has to be resolved before anything is erased. Erasing entry 2 makes the former
    // entry 3 the new 2, while the cached rows still say 3 until fill() gathers them again.
    const auto index = selected_entry_override();
    if (index && *index < s->edited.entry_override.size())
        s->edited.entry_override.erase(s->edited.entry_override.begin() + static_cast<std::ptrdiff_t>(*index));
    // Just the path of this folder is used from here on, so its outdated item indexes do no harm.
    const auto selected = selected_folder();
    settings_.apply_and_save(true);
    // Cleared before filling, as the same row number would otherwise select the item that moved up
    // into the gap.
    s->model->set_selected_override(-1);
    fill(selected ? std::optional(selected->path) : std::nullopt);
}

// --- the custom order ---

void FolderRulesPage::custom_order_reset() {
    SettingsSession* s = session();
    const auto folder = selected_folder();
    if (!s || !folder) return;
    // The page is filled again once the order file is written, whatever came of it.
    auto refill = [this, path = folder->path] {
        if (!session()) return;
        const auto selected = selected_folder();
        // The user may have gone to another folder while the order was written, and that one stays
        // selected. The folder the reset was asked for is the fallback when nothing is selected.
        fill(selected ? std::optional(selected->path) : std::optional(path));
    };
    // Without a custom order there is nothing to write, so the page is refilled directly.
    if (!folder->custom_order) {
        refill();
        return;
    }
    // The row's path may be stored with "~", a variable or relative to the configuration, so it is
    // turned into the folder whose order is kept.
    orders_.reset_order(rules_order_folder(s->config_folder, *folder), std::move(refill));
}

// --- the names section's pickers ---

void FolderRulesPage::pick_override_item() {
    SettingsSession* s = session();
    const auto folder = selected_folder();
    // If the policy contains "entry_override", no dialog is opened. add_entry_override() asks
    // again because it runs later, when the user has answered.
    if (!s || !folder || s->policy.contains("entry_override")) return;
    PickRequest request;
    request.dialog.kind = PickKind::any_file;
    // For a file this means the UTF-8 check alone; the check for variables in the picker applies
    // to folders.
    request.kept_in_config = true;
    request.dialog.start_folder = (s->config_folder / expand_path(folder->path)).string();
    request.dialog.title = rules_page_text(txt::choose_override_entry).toStdString();
    request.dialog.labels = current_pick_labels();
    start_file_picker(
        &settings_, std::move(request), [this](const fs::path& chosen, const std::string&) { add_entry_override(chosen); },
        [this] {
            if (SettingsSession* open = session()) open->model->set_file_chooser_notice(rules_page_text(txt::file_chooser_missing));
        });
}

void FolderRulesPage::add_entry_override(const fs::path& item) {
    SettingsSession* s = session();
    if (!s || item.empty() || s->policy.contains("entry_override")) return;
    auto& overrides = s->edited.entry_override;
    const PathKey key(item);
    // Choosing an item that already has an entry leads to that entry, with its name and icon
    // intact, rather than to a second one.
    auto found = std::find_if(overrides.begin(), overrides.end(), [&](const EntryOverride& e) { return PathKey(e.path) == key; });
    if (found == overrides.end()) {
        EntryOverride added;
        added.path = item;
        overrides.push_back(std::move(added));
        found = overrides.end() - 1;
    }
    // Kept as a number, because the row is searched for below only after saving and filling.
    const auto index = static_cast<std::size_t>(found - overrides.begin());
    settings_.apply_and_save(true);
    // The item appears in the rules of the folder it lies in: "/data/a.txt" opens "/data". A bare
    // "a.txt" has no parent, and the path itself is used.
    fs::path parent = item.parent_path();
    if (parent.empty()) parent = item;
    add_rules_folder(parent);
    // The reverse of selected_entry_override(): with index 5 and the folder's `entry_overrides`
    // {2, 5}, the row is 1. If the folder does not list the entry, -1 leaves nothing selected.
    int row = -1;
    if (const auto folder = selected_folder()) {
        const auto at = std::find(folder->entry_overrides.begin(), folder->entry_overrides.end(), index);
        if (at != folder->entry_overrides.end()) row = static_cast<int>(at - folder->entry_overrides.begin());
    }
    // add_rules_folder() has cleared the item selection, so the row is set after it, and the edit
    // fields are filled last because they are read through that row.
    s->model->set_selected_override(row);
    show_entry_override();
}

void FolderRulesPage::pick_override_icon() {
    SettingsSession* s = session();
    const auto index = selected_entry_override();
    // A picture can be given just to an existing entry, so the index is checked against the list
    // before a dialog opens.
    if (!s || !index || *index >= s->edited.entry_override.size() || s->policy.contains("entry_override")) return;
    PickRequest request;
    request.dialog.kind = PickKind::image;
    request.dialog.start_folder = s->config_folder.string();
    request.dialog.title = rules_page_text(txt::choose_entry_image).toStdString();
    request.dialog.labels = current_pick_labels();
    // The picture goes to the item chosen now, even when another row is selected meanwhile.
    request.extra = s->edited.entry_override[*index].path.string();
    start_file_picker(
        &settings_, std::move(request),
        [this](const fs::path& chosen, const std::string& item) { override_icon_picked(item, chosen); },
        [this] {
            if (SettingsSession* open = session()) open->model->set_file_chooser_notice(rules_page_text(txt::file_chooser_missing));
        });
}

// Starts the copy on a worker, since the picture may lie on a slow drive. If the session has
// ended, nothing is copied, unlike for a menu's picture.
void FolderRulesPage::override_icon_picked(const fs::path& item, const fs::path& chosen) {
    SettingsSession* s = session();
    if (!s) return;
    const bool started = start_detached_thread(
        "override-icon-copy", [owner = QPointer<QObject>(&settings_), this, config_folder = s->config_folder, chosen, item] {
            auto copied = copy_icon_into_config_folder(chosen, config_folder);
            if (!copied) {
                log_line("Bild nicht übernommen ({}): {}", chosen.string(), copied.error().message);
                return;
            }
            // Success alone is posted; a failed copy has been logged above and leaves the entry
            // with the icon it had.
            post_to(owner, [this, item, icon = std::move(*copied)] { override_icon_copied(item, icon); });
        });
    if (!started) log_line("Bild nicht übernommen ({}): Thread override-icon-copy nicht gestartet", chosen.string());
}

// Runs on the UI thread after the copy. The entry is searched for by path, because entries may
// have been added or removed since and an index from before could name another item.
void FolderRulesPage::override_icon_copied(const fs::path& item, const fs::path& icon) {
    SettingsSession* s = session();
    // The session and the policy are asked again, as both were last checked before the dialog and
    // the copy.
    if (!s || s->policy.contains("entry_override")) return;
    const PathKey key(item);
    auto& overrides = s->edited.entry_override;
    const auto found = std::find_if(overrides.begin(), overrides.end(), [&](const EntryOverride& e) { return PathKey(e.path) == key; });
    // Removed while the picture was chosen: nothing to give it to.
    if (found == overrides.end()) return;
    found->icon = icon;
    save_and_fill();
}

}  // namespace kvn
