#include "file_actions/rename_action.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cache/cache_order.h"
#include "cache/folder_cache.h"
#include "config/locations.h"
#include "entry/menu_entry.h"
#include "file_work/file_action_run.h"
#include "file_actions/new_entries.h"
#include "file_ops/file_ops.h"
#include "globals/window_globals.h"
#include "levels/entry_rows.h"
#include "levels/hidden_extensions.h"
#include "levels/level_fill.h"
#include "levels/level_row.h"
#include "levels/row_select.h"
#include "base/file_utils.h"
#include "log/log.h"
#include "level_actions/level_callbacks.h"
#include "levels/levels.h"
#include "lib/path_key.h"
#include "notices/notices.h"
#include "menu_window/menu_window.h"
#include "notices/level_notices.h"
#include "run/run_state.h"
#include "search/entry_search.h"
#include "sort/order_stores.h"
#include "text/utf8.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "undo/undo.h"
#include "weblink/link_save.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

RenameText* rename_field(const Levels& menu) {
    if (!menu.menu_window() || !menu.menu_window()->globals()) return nullptr;
    return menu.menu_window()->globals()->rename_text.get();
}

// A one-line field would break the line at a line break and hide most other control
// characters: each shows as a sign, which the commit turns back into the character, so a name
// keeps what the user did not remove. Those without a control picture of their own ("␊") share
// one: the separators the newline's ("␤"), the C1 controls the replacement character.
char16_t field_sign(char16_t c) {
    if (c < 0x20) return static_cast<char16_t>(0x2400 + c);
    if (c == 0x7F) return 0x2421;
    if (c == 0x2028 || c == 0x2029) return 0x2424;
    return 0xFFFD;
}

QString rename_field_text(std::string_view name) {
    QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (QChar& c : text) {
        if (breaks_one_line(c.unicode())) c = QChar(field_sign(c.unicode()));
    }
    return text;
}

// Only the signs the name's own characters became go back, a shared sign to them in their
// order: one the name held as a sign, or one the user typed for a character the name never
// had, stays a sign.
QString name_from_field(const QString& typed, std::string_view name) {
    const QString original = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    std::map<char16_t, std::vector<char16_t>> stands_for;
    for (const QChar o : original) {
        if (breaks_one_line(o.unicode())) stands_for[field_sign(o.unicode())].push_back(o.unicode());
    }
    std::map<char16_t, std::size_t> taken;
    QString out = typed;
    for (QChar& c : out) {
        const auto found = stands_for.find(c.unicode());
        if (found == stands_for.end() || original.contains(c)) continue;
        std::size_t& next = taken[c.unicode()];
        c = QChar(found->second[std::min(next++, found->second.size() - 1)]);
    }
    return out;
}

// The runs of a name's bytes that are no UTF-8, in order: the field shows each as one U+FFFD.
std::vector<std::string> ill_formed_runs(std::string_view name) {
    std::vector<std::string> runs;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t start = pos;
        const char32_t c = decode_utf8(name, pos);
        const std::string_view piece = name.substr(start, pos - start);
        if (c == 0xFFFD && piece != "\xEF\xBF\xBD") runs.emplace_back(piece);
    }
    return runs;
}

// The field's text as a file name. While it still holds one U+FFFD for each run of bytes of the
// old name that is no UTF-8, each gives its run back, so an edit around them keeps those bytes.
// A name with a U+FFFD or a C1 control of its own (which shows as one) leaves them as typed.
std::string field_file_name(const QString& text, std::string_view name) {
    const auto runs = ill_formed_runs(name);
    const QString shown = rename_field_text(lossy_utf8(name));
    const auto signs = static_cast<std::size_t>(shown.count(QChar(0xFFFD)));
    if (runs.empty() || signs != runs.size() || static_cast<std::size_t>(text.count(QChar(0xFFFD))) != signs)
        return text.toStdString();
    const QStringList parts = text.split(QChar(0xFFFD));
    std::string out = parts.front().toStdString();
    for (std::size_t i = 0; i < runs.size(); ++i) out += runs[i] + parts[static_cast<qsizetype>(i) + 1].toStdString();
    return out;
}

// Whether the folder holds an entry spelt exactly `name` (not merely equal ignoring case).
bool exact_name_in_folder(const fs::path& folder, const fs::path& name) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir) return false;
    while (const dirent* found = ::readdir(dir.get()))
        if (name.native() == found->d_name) return true;
    return false;
}

bool differ_only_in_case(const fs::path& a, const fs::path& b) {
    if (a.parent_path() != b.parent_path() || a.filename() == b.filename()) return false;
    const QString left = QString::fromStdString(a.filename().native()).toCaseFolded();
    const QString right = QString::fromStdString(b.filename().native()).toCaseFolded();
    return left == right;
}

const MenuEntry* rename_entry_at(const Levels& menu, std::size_t level, std::int32_t row) {
    if (level >= menu.count() || row < 0) return nullptr;
    return level_entry_at(menu.at(level), static_cast<std::size_t>(row));
}

// The renamed row stays selected when its level, searching through the sub-folders, is searched
// again: select_when_listed reaches only the levels showing the row's folder, and the watcher
// may have searched it meanwhile without the row.
void found_hit_follows_rename(Levels& menu, std::size_t level, const fs::path& to) {
    if (level >= menu.count()) return;
    MenuLevel& shown = menu.at(level);
    if (shown.search_text.empty() || !PathKey(to).is_at_or_below(PathKey(shown.path))) return;
    shown.pending_select = to;
}

}  // namespace

bool rename_name_allowed(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == '/' || byte == 0x7F) return false;
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        if (byte == 0xC2 && i + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return false;
        }
    }
    return true;
}

IoResult<> rename_path_no_replace(const fs::path& from, const fs::path& to) {
    if (from.native().find('\0') != std::string::npos || to.native().find('\0') != std::string::npos)
        return io_fail(IoErrorKind::invalid_input, "Name mit Nullbyte");
    if (differ_only_in_case(from, to) && is_same_file(from, to)) {
        // A file system that ignores case: the plain rename changes the spelling. Two hard
        // links whose names merely look alike would make it do nothing, so look afterwards.
        if (::rename(from.c_str(), to.c_str()) != 0) return io_fail_errno(errno);
        if (exact_name_in_folder(from.parent_path(), from.filename()))
            return io_fail(IoErrorKind::already_exists, io_error_from_errno(EEXIST).message);
        return {};
    }
    return rename_if_free(from, to);
}

IoResult<> rename_entry(FolderCache* cache, const fs::path& from, const fs::path& to) {
    if (auto renamed = rename_path_no_replace(from, to); !renamed) return renamed;
    move_link_icon(from, to);
    if (!cache || !from.has_parent_path()) return {};
    rename_in_stores(*cache, from, to);
    cache->invalidate_cached_folder(from.parent_path());
    cache->forget_folder_tree(from);
    cache->forget_folder_tree(to);
    (void)cache->cached_or_read_listing(to.parent_path());
    return {};
}

void follow_moved_entry(FolderCache* cache, const fs::path& from, const fs::path& to) {
    if (!cache || !from.has_parent_path()) return;
    rename_in_stores(*cache, from, to);
    cache->forget_folder_tree(from);
    cache->forget_folder_tree(to);
    // The folder watcher may have placed the entry before its count came along.
    resort_cached_folder(*cache, to.parent_path());
}

void start_rename(Levels& menu, std::size_t level, std::int32_t row) {
    if (menu_config(menu).icon_only) return;
    const MenuEntry* entry = rename_entry_at(menu, level, row);
    if (!entry || entry_separator_text(*entry) || entry->target_unanswered || entry->in_archive) return;
    const fs::path path = entry_path(*entry);
    // A name that is not UTF-8 is edited in its readable form; unchanged, it is left as it is.
    const std::string file_name = lossy_utf8(path.filename().native());
    if (file_name != entry->name) return;
    std::string shown(entry_display_name(*entry, hide_extension_for(menu, *entry)));
    if (!file_name.starts_with(shown)) shown = file_name;
    std::string suffix = file_name.substr(shown.size());
    if (!path.filename().native().ends_with(suffix)) {
        shown = file_name;
        suffix.clear();
    }

    const QString text = rename_field_text(shown);
    const std::string field_bytes = text.toStdString();
    std::size_t select = field_bytes.size();
    if (entry->kind != DisplayKind::folder && suffix.empty()) {
        const auto dot = field_bytes.rfind('.');
        if (dot != std::string::npos && dot != 0) select = dot;
    }
    if (menu.activity().open_delay_timer) menu.activity().open_delay_timer->stop();
    if (RenameText* field = rename_field(menu)) {
        field->set_text(text);
        field->set_caret(-1);
    }
    menu.start_edit(EditState{path, level, static_cast<std::int32_t>(select), std::move(suffix)});
    refresh_level_row(menu, level);
}

bool commit_rename(Levels& menu, Notices& notices, Undo& undo) {
    auto edit = menu.end_edit();
    if (!edit) return false;
    if (edit->level < menu.count()) refresh_level_row(menu, edit->level);
    focus_menu_keys(menu);

    const RenameText* field = rename_field(menu);
    if (!field) return true;
    const QString typed = field->text();
    const fs::path& from = edit->path;
    const std::string old_file_name = from.filename().native();
    const QString kept = typed.trimmed();
    const std::string name = kept.toStdString();
    const std::string new_file_name = field_file_name(name_from_field(kept, old_file_name), old_file_name) +
                                      edit->hidden_suffix;
    if (!from.has_parent_path() || !from.has_filename() || name.empty()) return true;
    const std::string untrimmed = field_file_name(name_from_field(typed, old_file_name), old_file_name) +
                                  edit->hidden_suffix;
    // A name that is not UTF-8 shows in its readable form: left so, it is unchanged.
    const std::string readable = lossy_utf8(old_file_name);
    if (new_file_name == old_file_name || untrimmed == old_file_name || new_file_name == readable ||
        untrimmed == readable)
        return true;
    // Checked as the field shows it: a control character the user brought in is refused, the
    // name's own are kept.
    if (!rename_name_allowed(name + rename_field_text(edit->hidden_suffix).toStdString())) {
        notices.show_level_notice_timed(
            edit->level,
            tr(ui_context(), txt::name_not_allowed, {isolated_path(QString::fromStdString(name))}).toStdString(), 1);
        return true;
    }
    if (menu.run().test_mode) {
        const std::string text = "würde umbenennen: " + from.string() + " → " + new_file_name;
        log_line("[test] {}", text);
        menu.run().recorded_actions.push_back(text);
        return true;
    }
    const fs::path to = from.parent_path() / new_file_name;
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    Undo* const steps = &undo;
    const std::size_t level = edit->level;
    // The folder watcher may drop the old name's mark before the result is back.
    const bool marked = level < menu.count() && menu.at(level).marked.contains(PathKey(from));
    hold_levels_for_rename(menu, from);
    const bool started = run_undoable_file_action(
        menu, notices, undo, level, "rename",
        [shown, notes, steps, level, from, to, marked, cache = menu.folder_cache()]() -> FileActionDone {
            auto renamed = rename_entry(cache.get(), from, to);
            std::optional<IoError> error;
            if (!renamed) error = renamed.error();
            return [shown, notes, steps, level, from, to, marked, error = std::move(error)] {
                finish_rename(*shown, *notes, *steps, level, from, to, error);
                if (marked && !error) mark_renamed_entry(*shown, level, from, to);
            };
        },
        tr(ui_context(), txt::rename_failed, {isolated_path(QString::fromStdString(file_action_name(from)))}).toStdString());
    if (!started) release_levels_held_for_rename(menu);
    return true;
}

void end_edit_if_entry_gone(Levels& menu) {
    if (!menu.edit()) return;
    const std::size_t level = menu.edit()->level;
    if (level < menu.count()) {
        const MenuLevel& shown = menu.at(level);
        for (std::size_t row = 0; row < shown.visible.size(); ++row) {
            const MenuEntry* entry = level_entry_at(shown, row);
            if (entry && entry_has_path(*entry, menu.edit()->path)) return;
        }
    }
    menu.end_edit();
    if (level < menu.count()) refresh_level_row(menu, level);
    focus_menu_keys(menu);
}

void hold_levels_for_rename(Levels& menu, const fs::path& from) {
    // The folder watcher hears of the move before the rename's own result comes back.
    for (std::size_t i = 1; i < menu.count(); ++i)
        if (PathKey(menu.at(i).path).is_at_or_below(PathKey(from))) menu.at(i).rename_under_way = true;
}

void release_levels_held_for_rename(Levels& menu) {
    // A failed read held meanwhile counts now.
    for (std::size_t i = 1; i < menu.count(); ++i) {
        if (!std::exchange(menu.at(i).rename_under_way, false)) continue;
        menu.at(i).load_running = 0;
        load_level(menu, i);
    }
}

void levels_follow_rename(Levels& menu, const fs::path& from, const fs::path& to) {
    const auto follow = [&](std::optional<fs::path>& path) {
        if (path) relocate_path({}, from, to, *path, false);
    };
    // Level 0 is the menu folder: only the configuration moves it.
    for (std::size_t i = 1; i < menu.count(); ++i) {
        MenuLevel& level = menu.at(i);
        level.rename_under_way = false;
        if (!relocate_path({}, from, to, level.path, false)) continue;
        marks_follow_rename(menu, i, from, to);
        level.listing_version.reset();
        // The rows still name the old place, and a read of it that failed meanwhile left the
        // selection only awaited.
        if (!level.pending_select && level.selected_row >= 0) {
            if (const MenuEntry* entry = level_entry_at(level, static_cast<std::size_t>(level.selected_row)))
                level.pending_select = entry_path(*entry);
        }
        follow(level.pending_select);
        follow(level.awaited_select);
        follow(level.awaited_open);
        // A read of the old place still under way must not fill the level.
        level.load_running = 0;
        load_level(menu, i);
    }
}

void mark_renamed_entry(Levels& menu, std::size_t level, const fs::path& from, const fs::path& to) {
    if (level >= menu.count() || !same_path(menu.at(level).path, to.parent_path())) return;
    MenuLevel& shown = menu.at(level);
    if (shown.mark_anchor && same_path(*shown.mark_anchor, from)) shown.mark_anchor = to;
    std::unordered_set<PathKey> marks = shown.marked;
    marks.erase(PathKey(from));
    marks.insert(PathKey(to));
    set_level_marks(menu, level, std::move(marks));
}

void finish_rename(Levels& menu, Notices& notices, Undo& undo, std::size_t level, const fs::path& from, const fs::path& to,
                   const std::optional<IoError>& error) {
    const QString old_name = isolated_path(QString::fromStdString(file_action_name(from)));
    const QString new_name = isolated_path(QString::fromStdString(file_action_name(to)));
    if (error) {
        log_line("Umbenennen von {} fehlgeschlagen: {}", from.string(), error->message);
        release_levels_held_for_rename(menu);
        QString notice;
        switch (error->kind) {
            case IoErrorKind::permission_denied:
                notice = tr(ui_context(), txt::no_permission_to_rename, {old_name});
                break;
            case IoErrorKind::already_exists:
                notice = tr(ui_context(), txt::name_exists, {new_name});
                break;
            default:
                notice = tr(ui_context(), txt::rename_failed, {old_name});
                break;
        }
        notices.show_level_notice_timed(level, notice.toStdString(), 1);
        return;
    }
    levels_follow_rename(menu, from, to);
    undo.settings_follow_renamed_path(from, to);
    select_when_listed(menu, to);
    found_hit_follows_rename(menu, level, to);
    refresh_after_file_change(menu, {to.parent_path()});
    undo.push_step(level,
                   StepWording([old_name, new_name] {
                       return tr(ui_context(), txt::renamed_undo, {old_name, new_name}).toStdString();
                   }),
                   FileStep{FileStepSort::renamed, {{from, to}}});
}

}  // namespace kvn
