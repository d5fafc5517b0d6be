/*
 * Saves a web address as a link file in a menu folder, directly or after a dialog that asks for
 * name, folder and icon. open_link_dialog cleans the address and picks the way. For the dialog the
 * request lives in LinkSaving::pending: the handlers change it, and answer_link_dialog takes it
 * out and writes the file. Disk and network work runs on workers with copied values and hands
 * closures back to the UI thread. There the lookups compare the pending address or a check number
 * first, as another request may have come meanwhile. A saved link is shown by reloading its level.
 */
#include "link_save/link_saving.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <utility>

#include "cache/cache_order.h"
#include "cache/menu_listing.h"
#include "clipboard/clipboard_reads.h"
#include "entry/menu_entry.h"
#include "file_work/file_action_run.h"
#include "io/whole_file.h"
#include "icons/icon_files.h"
#include "icons/icon_loader.h"
#include "icons/site_icon_cache.h"
#include "levels/entry_rows.h"
#include "levels/levels.h"
#include "levels/menu_level.h"
#include "menu_show/showing.h"
#include "levels/level_fill.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "notices/level_notices.h"
#include "notices/notices.h"
#include "placement/other_windows.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "state/places_file.h"
#include "text/utf8.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "weblink/link_identity.h"
#include "weblink/page_title.h"
#include "weblink/site_download.h"
#include "weblink/site_icon_store.h"

namespace fs = std::filesystem;

namespace kvn {

namespace {

// This is the 1 MB that the log line in on_link_pick_icon speaks of: 1024 * 1024 = 1,048,576
// bytes.
constexpr std::size_t link_custom_icon_most_bytes = 1024 * 1024;
constexpr std::uint32_t link_dialog_icon_edge = 64;

// Held by the dialog's writes; the icon lookup after a save waits for them before it reports.
std::mutex& link_file_lock() {
    static std::mutex lock;
    return lock;
}

QString link_text(const std::string& text) {
    return QString::fromStdString(text);
}

std::string link_trimmed(const QString& text) {
    return text.trimmed().toStdString();
}

// The address comes from another program: nothing on a private address is fetched for it.
SiteFetchOptions link_fetch_options(const Levels& menu) {
    // Without an icon loader the default options serve as the base; the private-page rule is set
    // in both cases.
    SiteFetchOptions options = menu.icons() ? menu.icons()->site_fetch() : SiteFetchOptions{};
    options.private_pages_reach_private = false;
    return options;
}

// The picture as a data address the dialog shows without reading a file; empty when none.
QString link_image_address(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A picture that cannot be encoded counts as none, so callers have just the empty text to test
    // for.
    if (!image.save(&buffer, "PNG")) return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString link_icon_file_address(const fs::path& path) {
    std::string error;
    return link_image_address(load_custom_icon(path, link_dialog_icon_edge, error).image);
}

// What a lookup found, from its bytes: the cache may not have kept them.
QString link_icon_data_address(std::string_view ico) {
    return link_image_address(ico_data_image(ico, link_dialog_icon_edge));
}

// The menu folders: the main menu's folder under the menu's name, then every extra folder
// that shows in the menu (not only in the search).
std::vector<LinkMenuFolder> link_target_choices(const Config& config) {
    std::vector<LinkMenuFolder> folders;
    // The configured name is used when the title mode is unset or custom and the name is not
    // empty. With mode custom and the name "Work" the first choice reads "Work"; with another mode
    // it reads as the folder's display name.
    const bool named = (!config.title_mode || *config.title_mode == TitleMode::custom) && !config.root_name.empty();
    folders.push_back({config.root, named ? config.root_name : path_display_name(config.root)});
    for (const ExtraPath& extra : config.extra_paths) {
        if (!extra.search_only) folders.push_back({extra.path, path_display_name(extra.path)});
    }
    return folders;
}

void fill_link_targets(LinkDialogModel& body, const PendingLink& pending) {
    QStringList rows;
    // Stays 0 when the target is not among the rows, so the first folder is then shown as chosen.
    int index = 0;
    for (std::size_t i = 0; i < pending.targets.size(); ++i) {
        const fs::path& folder = pending.targets[i];
        const auto label = link_folder_label(pending.menu_folders, pending.origin, folder);
        rows.push_back(entry_row_text(label ? *label : lossy_utf8(folder.native())));
        if (same_path(folder, pending.target)) index = static_cast<int>(i);
    }
    // One row more than there are targets: with three targets, rows 0 to 2 are folders and row 3
    // opens the chooser. on_link_target_chosen relies on this order.
    rows.push_back(tr(ui_context(), txt::other_folder));
    // The rows go in before the index, so the index meets a list that already has its row.
    body.set_targets(rows);
    body.set_target_index(index);
}

// The notes that need no disk at once; what the target folder holds comes from a worker.
void refresh_link_notes(Levels& menu, Notices& notices, LinkSaving& links) {
    if (!links.dialog || !links.pending) return;
    LinkDialogModel& body = links.dialog->body();
    const PendingLink& pending = *links.pending;
    body.set_not_in_menu(!link_folder_label(pending.menu_folders, pending.origin, pending.target));
    QString elsewhere_folder;
    QString elsewhere_name;
    // Only the first twin outside the chosen folder is named; what lies in that folder itself is
    // reported by the check below. With no such twin both texts stay empty, which clears an
    // earlier note.
    for (const fs::path& twin : pending.twins) {
        const fs::path folder = twin.parent_path();
        if (same_path(folder, pending.target)) continue;
        const auto label = link_folder_label(pending.menu_folders, pending.origin, folder);
        elsewhere_folder = entry_row_text(label ? *label : path_display_name(folder));
        elsewhere_name = entry_row_text(lossy_utf8(link_file_stem(twin)));
        break;
    }
    body.set_elsewhere_folder(elsewhere_folder);
    body.set_elsewhere_name(elsewhere_name);

    // The address alone cannot tell two checks of one request apart. If a name edit starts check 5
    // and a change of folder starts check 6, a late answer of 5 finds 6 here and is dropped.
    const std::uint64_t check = ++links.check_seq;
    const fs::path target = pending.target;
    const std::string address = pending.address;
    const std::string name = link_trimmed(body.link_name());
    LinkSaving* const state = &links;
    run_file_action(menu, notices, file_action_level(menu, target), "link-check",
                    [state, check, target, address, name]() -> FileActionDone {
                        const FolderLinkMatch match = find_link_in_folder(target, address, name);
                        // The dialog's twin_kind: 0 for no match, 1 for a link with the same
                        // address, 2 for a file with the same name. For 0 the twin's name stays
                        // empty.
                        int kind = 0;
                        std::string twin_name;
                        if (const auto* same = std::get_if<FolderLinkSameUrl>(&match)) {
                            kind = 1;
                            twin_name = lossy_utf8(link_file_stem(same->path));
                        } else if (const auto* named = std::get_if<FolderLinkSameName>(&match)) {
                            kind = 2;
                            twin_name = lossy_utf8(link_file_stem(named->path));
                        }
                        return [state, check, kind, twin_name] {
                            if (!state->dialog || !state->pending || state->check_seq != check) return;
                            state->dialog->body().set_twin_kind(kind);
                            state->dialog->body().set_twin_name(entry_row_text(twin_name));
                        };
                    },
                    {});
}

// `changed` says that the menu's icons should be told as well; a picture that was already in the
// cache comes with false. An empty image leaves the dialog's picture as it is.
struct LinkIconAnswer {
    bool changed = false;
    QString image;
};

// Posts what a site-icon lookup found, then its end, for the dialog of `address`.
void post_link_icon(QPointer<QObject> owner, LinkSaving* links, Levels* menu, const std::string& address,
                    LinkIconAnswer answer) {
    post_to(owner, [links, menu, address, answer = std::move(answer)] {
        // Comes before the checks on the dialog: the menu's rows can use a new icon even if the
        // dialog has gone on to another address.
        if (answer.changed && menu->icons()) menu->icons()->site_icon_arrived();
        if (!links->dialog || !links->pending || links->pending->address != address) return;
        // An icon the user picked wins over a lookup that ends later.
        if (links->pending->custom_icon || answer.image.isEmpty()) return;
        links->dialog->body().set_icon_image(QUrl(answer.image));
        links->dialog->body().set_has_icon(true);
    });
}

// Kept apart from the icon itself, so the loading state also ends when nothing was found.
void post_link_icon_done(QPointer<QObject> owner, LinkSaving* links, const std::string& address) {
    post_to(owner, [links, address] {
        if (!links->dialog || !links->pending || links->pending->address != address) return;
        links->dialog->body().set_icon_loading(false);
    });
}

// "site-icon" while the dialog is open: a cached icon at once, then the page's title when it
// is wanted, then a fresh icon when the cached one is missing or stale.
void start_link_site_icon(Levels& menu, Notices& notices, LinkSaving& links, const std::string& address,
                          const fs::path& folder, const std::optional<std::string>& title, bool fetch_title) {
    const QPointer<QObject> owner(&menu.post_target());
    LinkSaving* const state = &links;
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    const SiteFetchOptions options = link_fetch_options(menu);
    // The [=] copies the strings and paths behind the reference parameters, so the thread does not
    // depend on the caller's variables. Menu, notices and request state are captured as pointers
    // and used only in what is posted back.
    const bool started = start_detached_thread("site-icon", [=] {
        const auto cache = site_icon_path(address);
        bool at_hand = false;
        bool unreadable = false;
        if (cache) {
            at_hand = site_icon_at_hand(*cache, link_icon_copy_path(folder, address), address);
            QString kept = at_hand ? link_icon_file_address(*cache) : QString();
            // A kept icon that cannot be read is fetched anew, as a stale one is.
            unreadable = at_hand && kept.isEmpty();
            if (at_hand && !unreadable) post_link_icon(owner, state, shown, address, {false, std::move(kept)});
        }
        // Stale needs an icon at hand. With no cached icon this is false, and the missing icon is
        // handled by the `!at_hand` test further down.
        const bool stale = at_hand && (unreadable || icon_is_stale(*cache));
        std::string page;
        std::string landed;
        // One fetch serves both the title and the icon refresh. A fresh, readable icon with no
        // title wanted needs no fetch at all.
        if (fetch_title || stale) page = fetch_page_text(address, options, &landed);
        // If the page could not be read, the name proposed first stays in the field.
        if (fetch_title && !page.empty()) {
            std::string name = parse_html_head(address, title, page);
            post_to(owner, [state, shown, notes, address, name = std::move(name)] {
                if (!state->dialog || !state->pending || state->pending->address != address) return;
                // The title may arrive seconds later; a name the user has typed by then must not
                // be overwritten.
                if (state->pending->name_edited) return;
                state->dialog->body().set_link_name(link_text(name));
                // The folder may hold a file of the title's name, not of the first proposal's.
                refresh_link_notes(*shown, *notes, *state);
            });
        }
        // No icon at hand leads to a lookup, a stale or unreadable one to a refresh that reuses
        // the page fetched above, and a fresh one to nothing.
        if (cache && (!at_hand || stale)) {
            const auto icon = at_hand ? refresh_site_icon(address, page, folder, options, landed)
                                      : site_icon_lookup(address, folder, options);
            if (icon) post_link_icon(owner, state, shown, address, {true, link_icon_data_address(*icon)});
        }
        post_link_icon_done(owner, state, address);
    });
    if (!started) {
        log_line("Thread {} nicht gestartet: {}", "site-icon", "Thread nicht gestartet");
        // The thread that would have ended the loading state never ran, so it is ended here.
        links.dialog->body().set_icon_loading(false);
    }
}

// "link-twins": the links elsewhere in the menu that hold the same address.
void start_link_twins(Levels& menu, Notices& notices, LinkSaving& links) {
    // The search for twins works on the folder cache, so without one there is nothing to look
    // through.
    if (!links.pending || !menu.folder_cache()) return;
    std::vector<fs::path> folders;
    for (const LinkMenuFolder& folder : links.pending->menu_folders) folders.push_back(folder.path);
    const QPointer<QObject> owner(&menu.post_target());
    LinkSaving* const state = &links;
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    const std::shared_ptr<FolderCache> cache = menu.folder_cache();
    const std::string address = links.pending->address;
    const bool started = start_detached_thread("link-twins", [=] {
        std::vector<fs::path> twins = find_link_twins(cached_web_links(*cache, folders), address);
        post_to(owner, [state, shown, notes, address, twins = std::move(twins)] {
            if (!state->dialog || !state->pending || state->pending->address != address) return;
            state->pending->twins = twins;
            // This also raises check_seq and starts a new folder check, so an answer of the former
            // check still under way is dropped.
            refresh_link_notes(*shown, *notes, *state);
        });
    });
    if (!started) log_line("Thread {} nicht gestartet: {}", "link-twins", "Thread nicht gestartet");
}

// After a save: the menu's rows ask for the new link's site icon once it is stored.
void start_saved_link_icon(Levels& menu, const std::string& address, const fs::path& folder) {
    if (menu.run().test_mode || !menu.icons()) return;
    const QPointer<QObject> owner(&menu.post_target());
    Levels* const shown = &menu;
    const SiteFetchOptions options = link_fetch_options(menu);
    const bool started = start_detached_thread("site-icon", [=] {
        // When no icon was found, the rows are not asked to look again.
        if (!site_icon_lookup(address, folder, options)) return;
        { const std::lock_guard wait(link_file_lock()); }
        post_to(owner, [shown] {
            if (shown->icons()) shown->icons()->site_icon_arrived();
        });
    });
    if (!started) log_line("Thread {} nicht gestartet: {}", "site-icon", "Thread nicht gestartet");
}

// `saved` is empty after a cancel, a close of the window or a failed save; the menu then gets the
// focus back but no level is reloaded. If the menu is already hidden, nothing is done, and the
// saved link is not shown either.
void finish_link_dialog(Levels& menu, Showing& showing, const std::optional<fs::path>& saved) {
    if (!showing.menu_shown()) return;
    if (QQuickWindow* window = menu.menu_window() ? menu.menu_window()->window() : nullptr) window->requestActivate();
    if (saved) show_saved_link(menu, *saved);
    // The dialog held the menu open; the close delay starts again when the pointer is outside.
    showing.set_pointer_inside(showing.pointer_inside());
}

// The pending request in the made dialog, beside the menu.
void show_link_window(Levels& menu, Showing& showing, LinkSaving& links) {
    // The window must exist here: callers come either from built(), right after it was set, or
    // after testing that no build is under way.
    QQuickWindow& window = *links.dialog->window();
    const auto place = [&] { place_dialog_beside_menu(menu, &window, showing.menu_shown()); };
    // The name field is asked to take the focus only once the dialog was really shown.
    if (show_menu_dialog(menu, window, *links.dialog->globals(), "Link-Dialog", place))
        Q_EMIT links.dialog->body().focus_requested();
}

void show_link_dialog(Levels& menu, Notices& notices, Showing& showing, LinkSaving& links, const fs::path& folder,
                      const std::string& address, const std::string& name, const std::optional<std::string>& title,
                      bool plain,
                      std::vector<LinkMenuFolder> menu_folders, LinkTargets targets) {
    // One that could not be made is tried again.
    if (!links.dialog || (!links.dialog->window() && !links.dialog->building()))
        links.dialog = start_link_dialog(menu, notices, showing, links);
    // Set before the model is filled, as fill_link_targets and refresh_link_notes read it. It
    // replaces an earlier unanswered request, whose late lookups then fail the comparison of
    // addresses unless both are for the same one.
    links.pending = PendingLink{folder,        std::move(targets.target), std::move(targets.targets),
                                std::move(menu_folders), address, {}, std::nullopt, false};
    LinkDialogModel& body = links.dialog->body();
    body.set_link_name(link_text(name));
    body.set_address_text(link_text(shortened_address(address)));
    body.set_full_address(link_text(address));
    // The model outlives a single request, so icon, twin note and message of the previous one are
    // cleared before the new lookups start.
    body.set_has_icon(false);
    body.set_icon_image(QUrl());
    body.set_icon_loading(false);
    body.set_twin_kind(0);
    body.set_twin_name({});
    body.set_message({});
    fill_link_targets(body, *links.pending);
    refresh_link_notes(menu, notices, links);
    // The lookups fill the model while its window may still be made.
    start_link_twins(menu, notices, links);
    if (!menu.run().test_mode) {
        body.set_icon_loading(true);
        // The page's title is wanted when none was given or when the address is a plain page. A
        // given title with any other address is kept, and the thread sees to the icon alone.
        start_link_site_icon(menu, notices, links, address, links.pending->target, title, !title || plain);
    }
    // While the window is still being made, built() shows it when it is ready.
    if (!links.dialog->building()) show_link_window(menu, showing, links);
}

// The dialog is gone as after a save: the level says the link is not there, by the name its
// file would have had (an emptied name field saves as "Link").
void link_save_failed(Levels& menu, Notices& notices, const fs::path& folder, const std::string& name) {
    const std::string text =
        tr(ui_context(), txt::create_failed, {isolated_path(QString::fromStdString(file_name_from_text(name)))}).toStdString();
    notices.show_level_notice_timed(file_action_level(menu, folder), text, 1);
}

void remember_link_target_later(const Levels& menu, const fs::path& origin, const fs::path& target) {
    // A run without a places file remembers no targets.
    if (menu.run().places_path.empty()) return;
    queue_places_update(menu.run().places_path,
                        [origin, target](Places& places) { remember_link_target(places, origin, target); });
}

}  // namespace

// Sent from the destructor's body, when the members, the window among them, have not been
// destroyed yet.
LinkDialogWindow::~LinkDialogWindow() { Q_EMIT body_.going(); }

std::shared_ptr<LinkDialogWindow> start_link_dialog(Levels& menu, Notices& notices, Showing& showing,
                                                    LinkSaving& links) {
    auto dialog = std::shared_ptr<LinkDialogWindow>(new LinkDialogWindow(menu, notices, showing, links));
    LinkDialogWindow* self = dialog.get();
    LinkDialogModel* body = &dialog->body_;
    // Makes one slot per button, differing only in the answer passed on. The dialog is the context
    // object of these connections, so they end with it and the raw `self` is not used afterwards.
    const auto answer = [self](LinkAnswer given) {
        return [self, given] {
            const TimedStep step = open_timed_step();
            answer_link_dialog(self->menu_, self->notices_, self->showing_, self->links_, given);
        };
    };
    QObject::connect(body, &LinkDialogModel::save, self, answer(LinkAnswer::save));
    QObject::connect(body, &LinkDialogModel::replace, self, answer(LinkAnswer::replace));
    QObject::connect(body, &LinkDialogModel::keep_both, self, answer(LinkAnswer::keep_both));
    QObject::connect(body, &LinkDialogModel::cancel, self, answer(LinkAnswer::cancel));
    // The title bar's close hides the window; the request stays until the next one replaces it.
    QObject::connect(body, &LinkDialogModel::close_requested, self, [self] {
        const TimedStep step = open_timed_step();
        finish_link_dialog(self->menu_, self->showing_, std::nullopt);
    });
    QObject::connect(body, &LinkDialogModel::name_edited, self, [self](const QString& text) {
        const TimedStep step = open_timed_step();
        on_link_name_edited(self->menu_, self->notices_, self->links_, text);
    });
    QObject::connect(body, &LinkDialogModel::target_chosen, self, [self](int index) {
        const TimedStep step = open_timed_step();
        on_link_target_chosen(self->menu_, self->notices_, self->links_, index);
    });
    QObject::connect(body, &LinkDialogModel::choose_icon, self, [self] {
        const TimedStep step = open_timed_step();
        on_link_pick_icon(self->menu_, self->notices_, self->links_);
    });
    QObject::connect(body, &LinkDialogModel::reload_icon, self, [self] {
        const TimedStep step = open_timed_step();
        on_link_reload_icon(self->menu_, self->links_);
    });
    // The program's picture, as the menu window wears it.
    const QQuickWindow* owner = menu.menu_window() ? menu.menu_window()->window() : nullptr;
    // The model is handed over while no window exists yet, so a request can already be written
    // into it. The result arrives in built().
    dialog->build_ = build_dialog_root("LinkSaveDialog.qml", "body", body, owner, [self](Result<WindowRoot> made) {
        const TimedStep step = open_timed_step();
        self->built(std::move(made));
    });
    return dialog;
}

void LinkDialogWindow::built(Result<WindowRoot> made) {
    retire_build(build_);
    if (!made) {
        log_line("Link-Dialog nicht verfügbar: {}", made.error());
        // The request is not lost: saved as it would be without a question.
        if (std::optional<PendingLink> pending = std::exchange(links_.pending, std::nullopt))
            save_link_now(menu_, notices_, pending->origin, pending->address, link_trimmed(body_.link_name()));
        return;
    }
    window_ = hold_menu_dialog(menu_, root_, std::move(*made));
    // Without a request the window is kept for the next one and not shown.
    if (links_.pending) show_link_window(menu_, showing_, links_);
}

bool open_link_dialog_for(Levels& menu, Notices& notices, Showing& showing, LinkSaving& links, std::size_t level,
                          const std::string& text) {
    const auto address = web_url_from_text(text);
    // False tells the caller that the text was not taken as a link, so it can deal with it in
    // another way.
    if (!address) return false;
    if (level >= menu.count()) return false;
    if (level_shows_archive(menu.at(level))) return false;  // no links inside archives
    const fs::path folder = menu.at(level).path;
    open_link_dialog(menu, notices, showing, links, folder, *address, std::nullopt);
    return true;
}

namespace {

void open_link_dialog_from_text(Levels& menu, Notices& notices, Showing& showing, LinkSaving& links,
                                const std::string& text) {
    const auto address = web_url_from_text(text);
    if (!address) {
        notices.show_level_notice_timed(0, tr(ui_context(), txt::no_web_address).toStdString(), 0);
        return;
    }
    const Config& config = menu_config(menu);
    // Gathered here, on the calling thread; the worker gets copies and does not touch the
    // configuration.
    const std::vector<LinkMenuFolder> menu_folders = link_target_choices(config);
    const fs::path root = config.root;
    const fs::path places_path = menu.run().places_path;
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    Showing* const show = &showing;
    LinkSaving* const state = &links;
    const std::string found = *address;
    run_file_action(
        menu, notices, 0, "link-targets",
        [=]() -> FileActionDone {
            Places places;
            if (!places_path.empty()) {
                // Places that cannot be read count as empty, and the link then goes to the main
                // folder.
                if (auto read = load_places(places_path)) places = std::move(*read);
            }
            // The newest folder chosen for a link that is in the menu and still there.
            fs::path target = root;
            for (const fs::path& folder : places.link_recent) {
                std::error_code error;
                // With a remembered list of a deleted folder, one outside the menu and then a good
                // one, the third is taken. The error-code form of is_directory makes an unreadable
                // folder count as missing instead of throwing in the worker.
                if (!link_folder_label(menu_folders, root, folder) || !fs::is_directory(folder, error)) continue;
                target = folder;
                break;
            }
            return [=] { open_link_dialog(*shown, *notes, *show, *state, target, found, std::nullopt); };
        },
        {});
}

}  // namespace

void open_link_dialog_from_clipboard(Levels& menu, Notices& notices, Showing& showing, LinkSaving& links) {
    MenuWindow* const window = menu.menu_window().get();
    if (!window || !window->clipboard_usable()) {
        // Without the program's own clipboard link (a scripted run): the toolkit's text.
        open_link_dialog_from_text(menu, notices, showing, links,
                                   window ? window->paste_clipboard_text().toStdString() : std::string());
        return;
    }
    const QPointer<QObject> controller(&menu.post_target());
    Levels* const shown = &menu;  // reached only while the controller lives
    Notices* const notes = &notices;
    Showing* const show = &showing;
    LinkSaving* const state = &links;
    const bool reading = read_clipboard_later([controller, shown, notes, show, state](ClipboardRead read) {
        if (!controller) return;
        // A read that brought no text goes on as an empty string, through the same address check
        // as copied text.
        open_link_dialog_from_text(*shown, *notes, *show, *state, read.text.value_or(std::string()));
    });
    if (!reading) log_line("Thread {} nicht gestartet: {}", "clipboard-read", "Thread nicht gestartet");
}

void open_link_dialog(Levels& menu, Notices& notices, Showing& showing, LinkSaving& links, const fs::path& folder,
                      const std::string& given, const std::optional<std::string>& title) {
    // Done first, so that the name, the search for twins and the saved file all work from the same
    // cleaned address. The late answers compare against this form too.
    const std::string address = strip_tracking_parameters(given);
    const std::string name = clean_page_title(address, title);
    const bool plain = is_plain_page_url(address);
    const Config& config = menu_config(menu);
    if (!config.ask_on_link_drop) {
        // Without a question there are two ways. A given title on an address that is no plain page
        // is good enough to save at once; otherwise the page is fetched for its title first. A
        // test run saves at once and does not touch the network.
        if ((title && !plain) || menu.run().test_mode) {
            save_link_now(menu, notices, folder, address, name);
            return;
        }
        const QPointer<QObject> owner(&menu.post_target());
        Levels* const shown = &menu;
        Notices* const notes = &notices;
        const SiteFetchOptions options = link_fetch_options(menu);
        const bool started = start_detached_thread("link-title", [=] {
            std::string named = parse_html_head(address, title, fetch_page_text(address, options));
            post_to(owner, [shown, notes, folder, address, named = std::move(named)] {
                save_link_now(*shown, *notes, folder, address, named);
            });
        });
        if (!started) log_line("Thread {} nicht gestartet: {}", "link-title", "Thread nicht gestartet");
        return;
    }
    // The remembered folders are read and checked off the UI thread; the dialog opens after.
    std::vector<LinkMenuFolder> menu_folders = link_target_choices(config);
    const fs::path places_path = menu.run().places_path;
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    Showing* const show = &showing;
    LinkSaving* const state = &links;
    run_file_action(
        menu, notices, file_action_level(menu, folder), "link-targets",
        [=]() mutable -> FileActionDone {
            Places places;
            if (!places_path.empty()) {
                if (auto read = load_places(places_path)) places = std::move(*read);
            }
            std::optional<std::filesystem::path> remembered;
            // The folder last chosen for links that were dropped on this one. It is only a
            // proposal: link_targets_for gets it together with the recent and the menu folders.
            if (const auto it = places.link_targets.find(folder); it != places.link_targets.end())
                remembered = it->second;
            LinkTargets targets = link_targets_for(remembered, places.link_recent, folder, menu_folders);
            // `mutable` lets the two lists be moved out of the closure instead of copied. They are
            // used up by that, so the closure is good for one call.
            return [=]() mutable {
                show_link_dialog(*shown, *notes, *show, *state, folder, address, name, title, plain,
                                 std::move(menu_folders), std::move(targets));
            };
        },
        {});
}

void save_link_now(Levels& menu, Notices& notices, const fs::path& folder, const std::string& address,
                   const std::string& name) {
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    run_file_action(
        menu, notices, file_action_level(menu, folder), "link-save",
        [=]() -> FileActionDone {
            // Three outcomes are told apart below. A link that already exists is only shown, a
            // written one is shown and gets an icon lookup, and with neither the level shows the
            // failure.
            DirectLinkSave saved = save_link_direct(folder, address, name);
            return [=] {
                if (saved.existing) show_saved_link(*shown, *saved.existing);
                if (!saved.written && !saved.existing) link_save_failed(*shown, *notes, folder, name);
                if (!saved.written) return;
                show_saved_link(*shown, *saved.written);
                start_saved_link_icon(*shown, address, folder);
            };
        },
        {});
}

void show_saved_link(Levels& menu, const fs::path& path) {
    if (!path.has_parent_path()) return;
    const fs::path parent = path.parent_path();
    std::optional<std::size_t> level;
    // Level 0 can stand for several folders, so a parent that shares its menu root counts as shown
    // there. Deeper levels have to show exactly the parent folder, and the first that does is
    // taken.
    if (!menu.empty() &&
        (same_path(menu.at(0).path, parent) ||
         (menu.folder_cache() && paths_share_menu_root(*menu.folder_cache(), menu.at(0).path, parent)))) {
        level = 0;
    } else {
        for (std::size_t i = 1; i < menu.count() && !level; ++i) {
            if (same_path(menu.at(i).path, parent)) level = i;
        }
    }
    // The folder is not on show: the file is saved all the same, and no level needs a reload.
    if (!level) return;
    // Has to come before load_level, which could otherwise list the folder from the cache, without
    // the new file.
    if (menu.folder_cache()) menu.folder_cache()->invalidate_cached_folder(parent);
    // Set before the load, so that the loading level already knows which entry to select.
    menu.at(*level).pending_select = path;
    set_active_level(menu, *level);
    load_level(menu, *level);
}

void on_link_name_edited(Levels& menu, Notices& notices, LinkSaving& links, const QString& text) {
    if (!links.dialog || !links.pending) return;
    // From here on a page title that arrives late leaves the name alone.
    links.pending->name_edited = true;
    // The model ignores a text equal to its own, so a name that comes back from the dialog does
    // not go round in circles.
    links.dialog->body().set_link_name(text);
    refresh_link_notes(menu, notices, links);
}

void on_link_target_chosen(Levels& menu, Notices& notices, LinkSaving& links, int index) {
    if (!links.dialog || !links.pending) return;
    PendingLink& pending = *links.pending;
    if (index >= 0 && static_cast<std::size_t>(index) < pending.targets.size()) {
        pending.target = pending.targets[static_cast<std::size_t>(index)];
        refresh_link_notes(menu, notices, links);
        return;
    }
    // The user picked the row for another folder, which is no target itself. The refill puts the
    // selection back on the present folder, where it stays if the chooser is closed without a
    // choice.
    fill_link_targets(links.dialog->body(), pending);
    PickDialog dialog;
    dialog.kind = PickKind::folder;
    dialog.start_folder = pending.target.native();
    dialog.title = tr(ui_context(), txt::choose_link_folder).toStdString();
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    LinkSaving* const state = &links;
    // Taken along so that a folder chosen later is used only if the dialog still deals with this
    // address.
    const std::string address = pending.address;
    links.chooser->pick(
        std::move(dialog),
        [shown, notes, state, address](const fs::path& chosen) {
            link_folder_picked(*shown, *notes, *state, address, chosen);
        },
        [state] { show_link_dialog_message(*state, tr(ui_context(), txt::file_chooser_missing)); });
}

void link_folder_picked(Levels& menu, Notices& notices, LinkSaving& links, const std::string& address,
                        const fs::path& folder) {
    if (!links.dialog || !links.pending || links.pending->address != address) return;
    PendingLink& pending = *links.pending;
    // A folder already offered, perhaps spelled differently, is selected and not listed a second
    // time.
    const bool known = std::any_of(pending.targets.begin(), pending.targets.end(),
                                   [&](const fs::path& t) { return same_path(t, folder); });
    if (!known) pending.targets.push_back(folder);
    // Set before the refill, which finds the selected row by comparing with it.
    pending.target = folder;
    fill_link_targets(links.dialog->body(), pending);
    refresh_link_notes(menu, notices, links);
}

void on_link_pick_icon(Levels& menu, Notices& notices, LinkSaving& links) {
    if (!links.dialog || !links.pending) return;
    PickDialog dialog;
    dialog.kind = PickKind::link_icon;
    // Without HOME the chooser gets no start folder from here.
    if (const char* home = std::getenv("HOME")) dialog.start_folder = home;
    dialog.title = tr(ui_context(), txt::choose_link_icon).toStdString();
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    LinkSaving* const state = &links;
    const std::string address = links.pending->address;
    links.chooser->pick(
        std::move(dialog),
        [shown, notes, state, address](const fs::path& chosen) {
            // The file is read and decoded on a worker; the answer finds the dialog as it is then.
            run_file_action(
                *shown, *notes, file_action_level(*shown, chosen.parent_path()), "link-icon",
                [state, address, chosen]() -> FileActionDone {
                    std::optional<std::string> ico;
                    QString image;
                    // A regular file within the cap only; a pipe or device is never opened.
                    const auto bytes = read_whole_file(
                        chosen, WholeFileRead{.max_bytes = link_custom_icon_most_bytes,
                                              .log_refusal = false});
                    if (bytes) {
                        ico = icon_data_to_ico(*bytes);
                        // The stored icon is made from the bytes, the dialog's picture from the
                        // file at its own edge length. Both have to work, or the choice is refused
                        // below.
                        if (ico) image = link_icon_file_address(chosen);
                    }
                    if (!ico || image.isEmpty()) {
                        log_line("Kein Symbol (ICO oder PNG bis 1 MB): {}", lossy_utf8(chosen.native()));
                        // The icon stays as it was; without a word the choice would seem ignored.
                        return [state, address] {
                            // If the dialog has moved on to another address, the refusal would be
                            // shown for the wrong link.
                            if (!state->pending || state->pending->address != address) return;
                            show_link_dialog_message(*state, tr(ui_context(), txt::image_not_readable));
                        };
                    }
                    return [state, address, ico = std::move(ico), image] {
                        if (!state->dialog || !state->pending || state->pending->address != address) return;
                        LinkDialogModel& body = state->dialog->body();
                        // Takes back only the message about an unreadable picture; another one,
                        // such as the missing file chooser, stays.
                        if (body.message() == tr(ui_context(), txt::image_not_readable)) body.set_message({});
                        // From now on post_link_icon leaves the picture alone, and the save writes
                        // this icon into the link.
                        state->pending->custom_icon = ico;
                        body.set_icon_image(QUrl(image));
                        body.set_has_icon(true);
                    };
                },
                {});
        },
        [state] { show_link_dialog_message(*state, tr(ui_context(), txt::file_chooser_missing)); });
}

void on_link_reload_icon(Levels& menu, LinkSaving& links) {
    if (!links.dialog || !links.pending || menu.run().test_mode) return;
    // Dropped before the lookup starts: post_link_icon ignores what was found as long as a picked
    // icon is set.
    links.pending->custom_icon.reset();
    links.dialog->body().set_icon_loading(true);
    const QPointer<QObject> owner(&menu.post_target());
    LinkSaving* const state = &links;
    Levels* const shown = &menu;
    const SiteFetchOptions options = link_fetch_options(menu);
    const std::string address = links.pending->address;
    const fs::path folder = links.pending->target;
    const bool started = start_detached_thread("site-icon", [=] {
        std::string landed;
        const std::string page = fetch_page_text(address, options, &landed);
        auto icon = refresh_site_icon(address, page, folder, options, landed);
        // If the refresh brings nothing, the ordinary lookup is tried. When that fails too, the
        // answer is empty, and the dialog keeps the picture it has.
        if (!icon) icon = site_icon_lookup(address, folder, options);
        post_link_icon(owner, state, shown, address, {icon.has_value(), icon ? link_icon_data_address(*icon) : QString()});
        post_link_icon_done(owner, state, address);
    });
    if (!started) {
        log_line("Thread {} nicht gestartet: {}", "site-icon", "Thread nicht gestartet");
        links.dialog->body().set_icon_loading(false);
    }
}

void answer_link_dialog(Levels& menu, Notices& notices, Showing& showing, LinkSaving& links, LinkAnswer answer) {
    // Taking the request out makes each one answerable once: a second click on a button finds
    // nothing, and lookups still under way no longer touch the dialog.
    std::optional<PendingLink> pending = std::exchange(links.pending, std::nullopt);
    if (!pending || !links.dialog) return;
    const std::string name = link_trimmed(links.dialog->body().link_name());
    // Hidden before the file is written, so a failure can no longer be told in the dialog;
    // link_save_failed puts it on the level.
    if (QQuickWindow* window = links.dialog->window()) window->hide();
    if (answer == LinkAnswer::cancel) {
        finish_link_dialog(menu, showing, std::nullopt);
        return;
    }
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    Showing* const show = &showing;
    const bool started = run_file_action(
        menu, notices, file_action_level(menu, pending->target), "link-save",
        [shown, notes, show, answer, name, pending = std::move(*pending)]() -> FileActionDone {
            std::optional<fs::path> written;
            {
                // Held for the write alone and released before the result goes back, as the icon
                // lookup started afterwards takes the same lock.
                const std::lock_guard writing(link_file_lock());
                switch (answer) {
                    case LinkAnswer::save:
                        written = write_link_file(pending.target, pending.address, name, false, pending.custom_icon);
                        break;
                    case LinkAnswer::replace:
                        written = replace_link(pending.target, pending.address, name, pending.custom_icon);
                        break;
                    case LinkAnswer::keep_both:
                        written = keep_both_link(pending.target, pending.address, name, pending.custom_icon);
                        break;
                    // Left above already; `written` would stay empty here as after a failed write.
                    case LinkAnswer::cancel: break;
                }
            }
            return [shown, notes, show, written, pending, name] {
                if (written) {
                    // The choice is remembered only after a successful write, under the folder the
                    // request came from, so that the next link dropped there is offered the same
                    // target.
                    remember_link_target_later(*shown, pending.origin, pending.target);
                    // A link that carries a picked icon needs none from its site.
                    if (!pending.custom_icon) start_saved_link_icon(*shown, pending.address, pending.target);
                }
                finish_link_dialog(*shown, *show, written);
                // Comes after finish_link_dialog, which gives the menu the focus back, so the
                // notice appears on a menu already in use again.
                if (!written) link_save_failed(*shown, *notes, pending.target, name);
            };
        },
        {});
    if (!started) {
        log_line("Thread {} nicht gestartet: {}", "link-save", "Thread nicht gestartet");
        // No worker will finish the dialog, so the menu is given back here, with nothing saved.
        finish_link_dialog(menu, showing, std::nullopt);
    }
}

// False when the dialog is not visible, so the caller knows that the text was not shown and can
// put it elsewhere.
bool show_link_dialog_message(LinkSaving& links, const QString& text) {
    if (!links.dialog_visible()) return false;
    links.dialog->body().set_message(text);
    return true;
}

bool LinkSaving::notice_to_open_dialog(const std::string& text) {
    return show_link_dialog_message(*this, QString::fromStdString(text));
}

}  // namespace kvn
