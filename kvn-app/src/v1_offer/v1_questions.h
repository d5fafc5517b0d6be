#pragma once

// The version-1 questions on the UI thread: the import window (found files, the chosen file's
// result, the menu folder) and the look question. The file work runs elsewhere: imports on a
// "v1-import" thread, config.toml on the settings save queue, answers into position.toml
// through v1_question.h. A settled question restarts the program or closes the window; the
// running program never takes the imported settings over itself.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "config/config.h"
#include "io/io_error.h"
#include "dbus/file_dialog.h"
#include "v1_offer/v1_import_model.h"
#include "v1import/v1_search.h"
#include "v1import/v1_settings.h"
#include "window/window_root.h"

namespace kvn {

struct RunState;

// How the start's search was asked for.
enum class V1SearchMode : std::uint8_t {
    look_question,   // the import was declined or not offered: ask about the look when files exist
    offer,           // the offer stands: the window opens, also with nothing found
    offer_if_found,  // undecided: the offer stands only when something was found
};

class V1Questions : public QObject {
    Q_OBJECT

public:
    explicit V1Questions(RunState& run);
    ~V1Questions() override;

    // The step the start's search posts in an offer mode.
    void offer_v1_import(std::vector<FoundV1File> found, V1SearchMode mode);
    // Opens the import window with the files, centred over `opener` when it is shown (else on
    // the pointer's monitor), or brings a shown one to the front. The window is made over
    // several turns of the event loop and shows when it is complete.
    void open_v1import_window(const std::vector<FoundV1File>& found, const QWindow* opener = nullptr);
    // Hides and drops the import window and what it held.
    void close_v1import_window();
    // The step the start's search posts when it found files in look mode.
    void open_v1look_window();

    // What the windows answer, as their buttons and keys raise it.
    void on_v1import_accept();
    void on_v1import_decline();
    void on_v1import_request_close();
    void on_v1import_close_requested();
    void on_v1import_choose_file();
    void on_v1import_choose_menu_folder();
    void on_v1_file_picked(const std::filesystem::path& path);
    void on_v1_menu_folder_picked(const std::filesystem::path& folder);
    // 0 keeps the new look, 1 looks like version 1.
    void apply_v1_look_answer(int answer);
    void on_v1look_close_requested();

    // Imports the file off the UI thread; the result comes back to import_done.
    void run_v1_import(const std::filesystem::path& path);
    // Saves the configuration on the save queue; the outcome comes back to applied.
    void apply_v1_import(Config config);

    // The open windows, for the tests; none while they do not exist (nor while being made).
    V1ImportModel* import_model() const;
    QQuickWindow* import_window() const;
    QQuickWindow* look_window() const;
    // The import window or the look question is shown or about to show: a restart would take
    // it from the user unanswered.
    bool window_open() const;
    // An import or a save is under way.
    bool busy() const { return importing_ || applying_; }

Q_SIGNALS:
    // A settled question wants the program started anew.
    void restart_requested();
    // The import window went away without taking anything over: the tray notice may show.
    void tray_notice_wanted();

private:
    struct ImportWindow;
    struct LookWindow;

    void show_built_import_window(Result<WindowRoot> made, const QWindow* opener);
    void import_done(std::uint64_t generation, IoResult<V1Import> result);
    // The running import's result will be dropped: the user chose another file or declined.
    void forsake_import();
    void applied(const IoResult<>& saved);
    void look_saved(const IoResult<>& saved);
    void show_missing_file_chooser();
    // The file chooser on its "file-picker" thread; the chosen path comes back to `picked`.
    void pick(PickKind kind, void (V1Questions::*picked)(const std::filesystem::path&));
    template <class Held>
    void drop_window(std::unique_ptr<Held> held);

    RunState& run_;
    std::unique_ptr<ImportWindow> import_;
    std::unique_ptr<ImportWindow> building_;  // the import window while it is being made
    std::unique_ptr<LookWindow> look_;
    std::vector<std::shared_ptr<void>> retired_;  // windows let go, released on the next turn
    bool importing_ = false;
    std::uint64_t import_generation_ = 0;  // of the newest import; an older one's result is dropped
    bool applying_ = false;
};

}  // namespace kvn
