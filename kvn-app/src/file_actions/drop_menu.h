#pragma once

// Drops on the open menu: the row under a drag is the drop target and hovers like a pointed-at
// row; a drop is routed to a folder (planned, maybe asked about, then transferred), to a
// launcher (opened with the files) or, for a web address, to the link saving. The copy-or-move
// question is one dialog window per run, holding at most one pending drop.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickWindow>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "file_actions/copy_move_model.h"
#include "file_actions/drop_transfer.h"
#include "levels/level_layout.h"
#include "lib/result.h"
#include "x11/clipboard_content.h"
#include "window/window_build.h"
#include "window/window_root.h"

namespace kvn {

struct DropState;
class LauncherQuestions;
class Levels;
class Notices;
class Showing;
class Undo;

enum class CopyMoveAnswer : std::uint8_t { copy = 0, move = 1, cancel = 2 };

class CopyMoveDialogWindow : public QObject {
    Q_OBJECT

public:
    ~CopyMoveDialogWindow() override;
    // None until made, and none when it could not be made.
    QQuickWindow* window() const { return window_; }
    const std::shared_ptr<UiGlobals>& globals() const { return root_.globals(); }
    CopyMoveModel& body() { return body_; }
    // The window is still being made; the pending drop's question shows once it is.
    bool building() const { return build_ != nullptr; }

private:
    CopyMoveDialogWindow(Levels& menu, Notices& notices, Showing& showing, DropState& drops, Undo& undo)
        : menu_(menu), notices_(notices), showing_(showing), drops_(drops), undo_(undo) {}
    friend std::shared_ptr<CopyMoveDialogWindow> start_copy_move_dialog(Levels& menu, Notices& notices,
                                                                        Showing& showing, DropState& drops,
                                                                        Undo& undo);
    void built(Result<WindowRoot> made);

    // The menu owns the window, the notices, the showing, the drop state and the undo list: they
    // outlive it.
    Levels& menu_;
    Notices& notices_;
    Showing& showing_;
    DropState& drops_;
    Undo& undo_;
    CopyMoveModel body_;
    WindowRoot root_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<WindowRootBuild> build_;
};

// The dialog with its window made over several turns (see build_dialog_root): made in the turn
// that took the drop's plan, it held the UI thread 20-140 ms on a loaded machine.
std::shared_ptr<CopyMoveDialogWindow> start_copy_move_dialog(Levels& menu, Notices& notices, Showing& showing,
                                                             DropState& drops, Undo& undo);

// Where a drop lands.
struct DropTarget {
    std::filesystem::path folder;
    std::optional<std::filesystem::path> launcher;
    // As the listing says: a look at a silent drive would hold the menu.
    bool in_archive = false;
};

struct DropHover {
    LevelRowHit hit;
    bool found = false;
    QPointF position;
};

struct DropState {
    std::optional<DropQuestion> pending;
    // Drops are counted as they are planned: a plan that ends after a later drop's question
    // came is older than that question, which stays.
    std::uint64_t drops_planned = 0;
    std::uint64_t pending_drop = 0;
    std::shared_ptr<CopyMoveDialogWindow> dialog;
    std::optional<DropHover> hover;
    // The drop-target row shown while something is dragged over the menu; level -1: none.
    std::int32_t drop_level = -1;
    std::int32_t drop_row = -1;
    bool drag_over = false;
    // An entry dragged out of the menu: the drag thread runs until the button is released.
    bool drag_out_running = false;
    // Escape ended the last drag out: the server time by which it was pressed, for a press
    // the menu window gets only after the drag ended.
    std::optional<std::uint32_t> drag_escape_time;
    // A reorder drag that left its list sideways: the next pointer move drags the row out.
    std::optional<std::pair<std::size_t, std::int32_t>> drag_out_request;
};

// The level and row of a drop-target row (a folder or a launcher, no divider, nothing inside an
// archive) under the point, or none.
std::optional<LevelRowHit> drop_row_at(const Levels& menu, QPointF point);
DropTarget drop_target(const Levels& menu, bool files, QPointF point);

// A drag moves over the menu (none: it left, dropped, or the menu closed).
// The target markers of a drop under way and, when given, the row an outgoing drag carries
// (level and row; -1 for none).
void show_drag_markers(Levels& menu, std::int32_t drop_level, std::int32_t drop_row,
                       std::optional<std::pair<std::int32_t, std::int32_t>> dragged);
void update_drag_hover(Levels& menu, DropState& drops, std::optional<QPointF> position);

// Routes a drop; `open_link` takes a dropped web address for the link saving, `launcher` asks
// before an untrusted launcher opens the dropped files.
void handle_drop(Levels& menu, Notices& notices, Showing& showing, DropState& drops, LauncherQuestions& launcher,
                 Undo& undo, QPointF point, const PastedContent& content,
                 const std::function<void(const std::filesystem::path& folder, const std::string& address,
                                          const std::optional<std::string>& title)>& open_link);

// Plans the drop on "drop-plan" and decides on the UI thread whether to ask.
void start_drop_plan(Levels& menu, Notices& notices, Showing& showing, DropState& drops, Undo& undo,
                     DropRequest request);
// The decision after planning: transfer at once, ask, or only log.
void open_copy_dialog(Levels& menu, Notices& notices, Showing& showing, DropState& drops, Undo& undo,
                      const DropPlan& plan, std::uint64_t drop);
// The pending drop's question in the made dialog, beside the menu.
void show_copy_dialog(Levels& menu, Showing& showing, DropState& drops);
void answer_copy_dialog(Levels& menu, Notices& notices, DropState& drops, Undo& undo, CopyMoveAnswer answer);
// The title bar's close: the pending drop is dropped.
void on_copy_move_close(DropState& drops);

// An entry of a level dragged onto a folder row of the same level: always asks.
void drop_entry_on_row(Levels& menu, Notices& notices, Showing& showing, DropState& drops, Undo& undo,
                       std::int32_t level, std::int32_t source_row, std::int32_t folder_row);

}  // namespace kvn
