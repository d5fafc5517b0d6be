/*
 * Turns clicks on menu rows into opened files, folders and archives. A file goes through
 * open_file_entry to the entry checks; open_checked_file_entry and open_unpacked_entry take the
 * results and either call open_path or put a warning on the level. Entries other than files open
 * as a submenu on activation, or outside the menu on a double click if the configuration asks for
 * it. The time of the click travels along to open_path.
 */
#include "open_entry/open_entry.h"

#include <algorithm>

#include <QPointer>
#include <QString>

#include "entry/menu_entry.h"
#include "desktop/open_default.h"
#include "log/log.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/section_fold.h"
#include "notices/level_notices.h"
#include "open_entry/entry_usage.h"
#include "open_entry/open_path.h"
#include "levels/levels.h"
#include "lib/thread.h"
#include "open_entry/opening.h"
#include "open_entry/start_tracking.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "search/entry_search.h"
#include "text/lowercase.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "zip/zip_unpack.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t open_entry_warning_style = 1;

void open_entry_warn(Notices& notices, std::size_t level, TextId text) {
    notices.show_level_notice_timed(level, tr(ui_context(), text).toStdString(), open_entry_warning_style);
}

std::size_t open_entry_level_of(const Levels& menu, const MenuEntry& entry) {
    const fs::path folder = entry_path(entry).parent_path();
    // Searched from the deepest level back, so the last of several levels showing the same folder
    // wins. Without a match the active level is taken, or else the first.
    for (std::size_t index = menu.count(); index-- > 0;) {
        if (menu.at(index).path == folder) return index;
    }
    return menu.active_level().value_or(0);
}

}  // namespace

bool double_click_opens_file(bool one_click, std::span<const std::string> one_click_extensions,
                             std::string_view file_name, bool preview_open) {
    // False means that the single click has already opened the file, so that a double click does
    // not open it twice. With a preview open the double click opens it in any case.
    if (!one_click || preview_open) return true;
    if (one_click_extensions.empty()) return false;
    const std::string extension = lowercase_extension(file_name);
    const bool listed = std::any_of(one_click_extensions.begin(), one_click_extensions.end(), [&](const std::string& item) {
        std::string_view wanted = item;
        // Items may be written "*.PDF", ".pdf" or "pdf"; all three become "pdf" and match "a.pdf".
        // An item of just "*" or "." becomes empty and matches nothing, not even a file without an
        // extension.
        if (wanted.starts_with("*")) wanted.remove_prefix(1);
        if (wanted.starts_with(".")) wanted.remove_prefix(1);
        return !wanted.empty() && lowercase_text(wanted) == extension;
    });
    return !listed;
}

Opening::Opening(Levels& menu, Notices& notices, Showing& showing, EntryChecks& checks, LauncherQuestions& launchers)
    : menu_(menu), notices_(notices), showing_(showing), checks_(checks), launchers_(launchers) {}

Opening::~Opening() = default;

void Opening::open_file_entry(std::size_t level, const MenuEntry& entry) {
    // Tested before the use is recorded, so another click on an entry that is still starting
    // neither counts nor opens. The use is counted before the check, and so also when the target
    // then turns out to be missing.
    if (is_starting_entry(menu_, entry)) return;
    record_entry_usage(menu_, entry);
    checks_.check_and_open(level, entry);
}

void Opening::open_level_file(const MenuEntry& entry) {
    open_file_entry(open_entry_level_of(menu_, entry), entry);
}

void Opening::activate_entry(std::size_t level, std::int32_t row) {
    bool folded = false;
    // A row that folds or unfolds a section is done with here and opens nothing.
    folded = toggle_section_fold(menu_, level, row);
    if (folded) return;
    if (level >= menu_.count() || row < 0) return;
    const MenuEntry* found = level_entry_at(menu_.at(level), static_cast<std::size_t>(row));
    if (!found || entry_separator_text(*found)) return;
    // Opening may change the level; act on a copy.
    const MenuEntry entry = *found;
    if (entry.kind == DisplayKind::file) open_file_entry(level, entry);
    else open_submenu(menu_, level, row);
}

void Opening::open_checked_file_entry(std::size_t level, const MenuEntry& entry, LinkState state,
                                      std::chrono::steady_clock::time_point click) {
    const fs::path path = entry_path(entry);
    // A target that does not answer is told apart from one that is gone, since it may come back;
    // neither is opened.
    switch (state) {
        case LinkState::unanswered:
            log_line("Ziel der Verknüpfung antwortet nicht: {}", path.string());
            open_entry_warn(notices_, level, txt::target_not_responding);
            return;
        case LinkState::missing:
            log_line("Ziel der Verknüpfung fehlt: {}", path.string());
            open_entry_warn(notices_, level, txt::target_not_found);
            return;
        case LinkState::usable: break;
    }
    std::optional<fs::path> target;
    if (const fs::path* link = entry.link_target()) target = *link;
    open_path(path, target, path, click, OpenMode::default_route);
}

void Opening::open_unpacked_entry(std::size_t level, const MenuEntry& entry, const IoResult<fs::path>& unpacked,
                                  std::chrono::steady_clock::time_point click) {
    const fs::path path = entry_path(entry);
    if (unpacked) {
        // The unpacked copy is what opens, while the path inside the archive is passed along as
        // the entry's own.
        open_path(*unpacked, std::nullopt, path, click, OpenMode::default_route);
        return;
    }
    // A member that is gone gets a warning. After any other failure the archive itself is opened
    // instead, if one is found around the path.
    if (unpacked.error().kind == IoErrorKind::not_found) {
        log_line("Nicht mehr im Archiv: {}", path.string());
        open_entry_warn(notices_, level, txt::target_not_found);
        return;
    }
    log_line("Entpacken fehlgeschlagen ({}): {}", path.string(), unpacked.error().message);
    const auto open_archive = [this, path, click](const std::optional<fs::path>& archive) {
        if (archive) open_path(*archive, std::nullopt, path, click, OpenMode::default_route);
    };
    // A test run does the lookup in place, so its result is there when this method returns.
    if (menu_.run().test_mode) {
        open_archive(zip_archive_of(path));
        return;
    }
    // Finding the archive around the member looks at its drive, which may have just stopped
    // answering: that is what made the unpack fail.
    const bool started = start_detached_thread(
        "probe", [owner = QPointer<QObject>(&menu_.post_target()), open_archive, path] {
            post_to(owner, [open_archive, archive = zip_archive_of(path)] { open_archive(archive); });
        });
    // Without a thread the lookup runs here, and a slow drive then holds up the caller.
    if (!started) open_archive(zip_archive_of(path));
}

void Opening::on_row_double_click(std::int32_t level_number, std::int32_t row) {
    // Done before the row is looked up, so that no pointer into the level is held while the rename
    // is committed.
    if (menu_.edit()) Q_EMIT menu_.level_signals().commit_rename();
    const std::size_t level = level_number < 0 ? 0 : static_cast<std::size_t>(level_number);
    if (level >= menu_.count() || row < 0) return;
    const MenuEntry* found = level_entry_at(menu_.at(level), static_cast<std::size_t>(row));
    if (!found || entry_separator_text(*found)) return;
    const MenuEntry entry = *found;
    const Config& config = open_entry_config(menu_);
    if (entry.kind == DisplayKind::file) {
        // For a file that one click opens, the double click does nothing more.
        if (double_click_opens_file(config.open_item_with_one_click, config.open_item_with_one_click_extensions,
                                    entry_path(entry).filename().native(), menu_.questions().preview_shown()))
            open_file_entry(level, entry);
        return;
    }
    // Where one click already opens folders, the double click is left without effect even if its
    // own setting is on.
    if (!config.open_dir_with_double_click || config.open_dir_with_one_click) return;
    // Files are counted in open_file_entry; this path does not pass through it and counts for
    // itself.
    record_entry_usage(menu_, entry);
    const fs::path target = entry_effective_path(entry);
    // An archive or something inside one is shown in its place instead of being opened.
    if (entry_is_archive_or_member(entry)) {
        Q_EMIT menu_.level_signals().reveal_path(target);
        return;
    }
    // A link's target may lie in an archive on a drive that does not answer.
    open_path_or_reveal_archive(target);
}

}  // namespace kvn
