#pragma once

// Saving a web address from the menu (Ctrl+V of an address, an address dropped on a level):
// straight into the folder when no question is wanted, else through the link save dialog,
// which looks up the page's title, the site's icon and the same link elsewhere in the menu.
// Files are read and written only on worker threads; the UI thread applies what they found.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/result.h"
#include "link_save/link_dialog_model.h"
#include "notices/notices.h"
#include "weblink/link_save.h"
#include "window/file_chooser.h"
#include "window/window_build.h"
#include "window/window_root.h"

namespace kvn {

class Levels;
struct LinkSaving;
class Showing;
struct UiGlobals;

// One request of the dialog, from its opening until Save, Replace, Keep both or Cancel.
struct PendingLink {
    std::filesystem::path origin;
    std::filesystem::path target;
    std::vector<std::filesystem::path> targets;  // the origin first
    std::vector<LinkMenuFolder> menu_folders;
    std::string address;  // cleaned
    std::vector<std::filesystem::path> twins;
    std::optional<std::string> custom_icon;  // ICO bytes
    bool name_edited = false;
};

class LinkDialogWindow : public QObject {
    Q_OBJECT

public:
    ~LinkDialogWindow() override;
    // None until made, and none when it could not be made.
    QQuickWindow* window() const { return window_; }
    const std::shared_ptr<UiGlobals>& globals() const { return root_.globals(); }
    LinkDialogModel& body() { return body_; }
    // The window is still being made; the pending request shows once it is.
    bool building() const { return build_ != nullptr; }

private:
    LinkDialogWindow(Levels& menu, Notices& notices, Showing& showing, LinkSaving& links)
        : menu_(menu), notices_(notices), showing_(showing), links_(links) {}
    friend std::shared_ptr<LinkDialogWindow> start_link_dialog(Levels& menu, Notices& notices, Showing& showing,
                                                               LinkSaving& links);
    void built(Result<WindowRoot> made);

    // The menu owns the window, its notices, its showing and the link state: all outlive it.
    Levels& menu_;
    Notices& notices_;
    Showing& showing_;
    LinkSaving& links_;
    // Before the root and the build: their bindings read it until they are gone.
    LinkDialogModel body_;
    WindowRoot root_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<WindowRootBuild> build_;
};

// The dialog with its window made over several turns (see build_dialog_root): made in the turn
// that asked, it held the UI thread 16 ms and more on a loaded machine.
std::shared_ptr<LinkDialogWindow> start_link_dialog(Levels& menu, Notices& notices, Showing& showing,
                                                    LinkSaving& links);

struct LinkSaving final : NoticeDialog {
    explicit LinkSaving(FileChooser& chooser) : chooser(&chooser) {}

    std::shared_ptr<LinkDialogWindow> dialog;
    std::optional<PendingLink> pending;
    // The folder and icon chooser; never null (tests point it at their own).
    FileChooser* chooser;
    // Counts the checks of the target folder; only the latest one's answer is shown.
    std::uint64_t check_seq = 0;

    bool dialog_visible() const { return dialog && dialog->window() && dialog->window()->isVisible(); }
    // Shown, or a request waits for its window being made: it shows in a moment.
    bool dialog_open() const { return dialog_visible() || (dialog && pending && dialog->building()); }
    bool notice_to_open_dialog(const std::string& text) override;
};

// Ctrl+V: the clipboard's text, when its first line is a web address, starts saving it into
// the level's folder. False when it is no address or the level cannot take a link.
bool open_link_dialog_for(Levels& menu, Notices& notices, Showing& showing, LinkSaving& links, std::size_t level,
                          const std::string& text);

// The link hot key: the clipboard's text is read on a worker; its first line as a web address
// goes to the folder last chosen for links while that is in the menu and still there, else to
// the main menu's folder. Without an address level 0 says so.
void open_link_dialog_from_clipboard(Levels& menu, Notices& notices, Showing& showing, LinkSaving& links);

// The road of every request: the dialog, or a direct save when no question is wanted.
void open_link_dialog(Levels& menu, Notices& notices, Showing& showing, LinkSaving& links,
                      const std::filesystem::path& folder, const std::string& address,
                      const std::optional<std::string>& title);

// Writes the link without a question (on a worker) and shows it in the menu.
void save_link_now(Levels& menu, Notices& notices, const std::filesystem::path& folder, const std::string& address,
                   const std::string& name);

// Selects a saved link in the open level that shows its folder, reloading that level.
void show_saved_link(Levels& menu, const std::filesystem::path& path);

// The dialog's answers (connected when the window is built).
void on_link_name_edited(Levels& menu, Notices& notices, LinkSaving& links, const QString& text);
void on_link_target_chosen(Levels& menu, Notices& notices, LinkSaving& links, int index);
void link_folder_picked(Levels& menu, Notices& notices, LinkSaving& links, const std::string& address,
                        const std::filesystem::path& folder);
void on_link_pick_icon(Levels& menu, Notices& notices, LinkSaving& links);
void on_link_reload_icon(Levels& menu, LinkSaving& links);

enum class LinkAnswer : std::uint8_t { save, replace, keep_both, cancel };
void answer_link_dialog(Levels& menu, Notices& notices, Showing& showing, LinkSaving& links, LinkAnswer answer);

// A notice for the open dialog (a file chooser that is missing); false when none is open.
bool show_link_dialog_message(LinkSaving& links, const QString& text);

}  // namespace kvn
