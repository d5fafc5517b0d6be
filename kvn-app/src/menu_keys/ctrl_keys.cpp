#include "menu_keys/ctrl_keys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <limits>

#include "clipboard/clipboard_reads.h"
#include "entry/menu_entry.h"
#include "x11/x11_clipboard.h"
#include "lib/path_key.h"
#include "log/log.h"
#include "levels/level_layout.h"
#include "levels/level_open.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "menu_keys/key_codes.h"
#include "menu_keys/keys.h"
#include "menu_show/showing.h"
#include "menu_keys/menu_keys.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "undo/undo.h"
#include "notices/level_notices.h"
#include "file_manager/reveal.h"
#include "levels/row_select.h"
#include "run/recorded_actions.h"
#include "run/run_state.h"
#include "search/entry_search.h"
#include "texts/text_ids.h"
#include "texts/text_resource.h"
#include "texts/ui_context.h"
#include "text/utf8.h"

namespace kvn {

namespace {

// The letter a Ctrl key stands for, in lower case; the control character of a letter counts
// as the letter.
char32_t ctrl_keys_letter(std::string_view key) {
    char32_t c = first_key_char(key);
    if (c >= 1 && c <= 26) return U'a' + (c - 1);
    if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
    return c;
}

// Whether the clipboard can take and give entries: an X11 menu window's.
bool ctrl_keys_clipboard_usable(const Levels& menu) {
    return menu.menu_window() && menu.menu_window()->clipboard_usable();
}

void ctrl_keys_copy(Levels& menu, Notices& notices, std::size_t level, std::int32_t row, bool cut) {
    const auto entries = selected_entries(menu, level, row);
    if (entries.empty()) return;
    std::vector<std::filesystem::path> paths;
    paths.reserve(entries.size());
    for (const auto& entry : entries) paths.push_back(entry.first);
    if (!log_action_items(menu.run(), cut ? "ausschneiden" : "kopieren", paths)) {
        if (!ctrl_keys_clipboard_usable(menu)) return;
        std::vector<std::string> native;
        native.reserve(paths.size());
        for (const auto& path : paths) native.push_back(path.native());
        if (!put_files_on_clipboard(native, cut)) return;
    }
    QString text;
    if (entries.size() == 1) {
        text = tr(ui_context(), cut ? txt::cut_hint : txt::copied_hint,
                  {isolated_path(QString::fromStdString(entries.front().second))});
    } else {
        const auto count = static_cast<std::int32_t>(
            std::min<std::size_t>(entries.size(), std::numeric_limits<std::int32_t>::max()));
        text = tr_plural(ui_context(), cut ? plural_cut_hint : plural_copied_hint, {}, count);
    }
    notices.show_level_notice_timed(level, text.toStdString(), 0);
}

QString ctrl_keys_clipboard_text(const Levels& menu) {
    if (menu.menu_window()) return menu.menu_window()->paste_clipboard_text();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QGuiApplication::clipboard()->text();
    return {};
}

// `text` is what the clipboard offered as text; the search takes it.
void ctrl_keys_paste_text(Levels& menu, KeyLinks& links, std::size_t level, const std::string& text) {
    if (links.open_link_dialog_for(level, text)) return;
    const std::string typed = pasted_search_text(text);
    if (!typed.empty()) type_into_search(menu, level, typed);
}

// Another program's clipboard may answer late or never: its files, else its text, are read on
// a worker and the paste goes on when they arrive, provided the same menu is still shown.
void ctrl_keys_paste(Levels& menu, Keys& keys, KeyLinks& links, std::size_t level) {
    if (!ctrl_keys_clipboard_usable(menu)) {
        // Without the program's own clipboard link (a scripted run): the toolkit's text.
        ctrl_keys_paste_text(menu, links, level, ctrl_keys_clipboard_text(menu).toStdString());
        return;
    }
    const auto shown = menu.count();
    const std::filesystem::path folder = menu.at(level).path;
    const QPointer<QObject> controller(&menu.post_target());
    // Reached only while the controller lives.
    Levels* const owner = &menu;
    Keys* const pasting = &keys;
    KeyLinks* const link_saving = &links;
    const bool reading = read_clipboard_later(
        [level, shown, folder, controller, owner, pasting, link_saving](ClipboardRead read) {
            if (!controller) return;
            if (owner->count() != shown || owner->at(level).path != folder) return;
            if (read.files) Q_EMIT pasting->files_pasted(level, *read.files);
            else ctrl_keys_paste_text(*owner, *link_saving, level, read.text.value_or(std::string()));
        });
    if (!reading) log_line("Einfügen nicht gestartet: {}", "Thread nicht gestartet");
}

}  // namespace

void Keys::paste_into_level(std::size_t level) {
    if (level < menu_.count()) ctrl_keys_paste(menu_, *this, links_, level);
}

bool Keys::run_ctrl_key_command(std::size_t level, std::int32_t selected_row, std::string_view key) {
    Levels& menu = menu_;
    if (level >= menu.count()) return false;
    switch (ctrl_keys_letter(key)) {
        case U'a':
            // Without a typed text to select, all entries of the level, as in any list.
            if (!select_all_search_text(menu, level)) mark_all_rows(menu, level);
            return true;
        case U's':
        case U'f': focus_level_search(menu, level); return true;
        case U'c':
        case U'x':
            if (selected_row < 0 && menu.at(level).marked.empty()) return false;
            ctrl_keys_copy(menu, notices_, level, selected_row, ctrl_keys_letter(key) == U'x');
            return true;
        case U'v': paste_into_level(level); return true;
        case U'z': undo_.undo_last(level); return true;
        case U'p': showing_.toggle_pin(); return true;
        case U',': Q_EMIT settings_requested(); return true;
        // The folder itself, as the app menu's row and the level's own button open it.
        case U'o': open_level_folder(menu, level); return true;
        case U'r': Q_EMIT restart_requested(); return true;
        case U'b': Q_EMIT feedback_requested(); return true;
        default: return false;
    }
}

std::string strip_control_chars(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = decode_utf8(text, pos);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) continue;
        append_utf8(kept, c);
    }
    return kept;
}

std::string pasted_search_text(std::string_view clipboard_text) {
    std::string_view line = clipboard_text.substr(0, clipboard_text.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A tab between two words (a copied table row) separates them as a space does; dropped with
    // the other control characters it would glue them into one word that nothing matches.
    std::string spaced;
    spaced.reserve(line.size());
    for (std::size_t pos = 0; pos < line.size();) {
        const char32_t c = decode_utf8(line, pos);
        if (c == U'\t' || c == U'\v' || c == U'\f' || c == U'\r' || c == 0x85) spaced.push_back(' ');
        else append_utf8(spaced, c);
    }
    return strip_control_chars(trim_unicode_space(spaced));
}

}  // namespace kvn
