#pragma once

// What the levels ask of the menu around them: the few questions with an answer, and the
// requests where nothing comes back.

#include <QObject>

#include <filesystem>

#include "entry/menu_entry.h"

namespace kvn {

// Answered by the menus' controller, which holds the showing, the preview and the drops.
class LevelQuestions {
public:
    virtual bool menu_is_shown() const = 0;
    virtual bool preview_shown() const = 0;
    // Something dragged from outside hovers over the menu.
    virtual bool drag_over_menu() const = 0;

protected:
    ~LevelQuestions() = default;
};

// The composition connects each signal directly to the owner that answers it; the levels count
// on the answer having run when the emit returns.
class LevelSignals : public QObject {
    Q_OBJECT

Q_SIGNALS:
    // The columns of the open levels again (widths or levels changed).
    void relayout_columns();
    // The window placed and sized again around the levels.
    void refit_menu_window();
    // The preload ended with no menu shown: the first opening of the main menu is prepared.
    void prepare_first_open();
    // A search text was typed into a level: a search hint still pending is settled.
    void search_typed();
    void follow_selection_preview(const std::filesystem::path& path);
    // Commits the rename or new entry being edited in place.
    void commit_rename();
    // A file of a level: unpacked first when it lies in an archive, then opened; its use is
    // counted.
    void open_file(const kvn::MenuEntry& entry);
    void record_entry_usage(const kvn::MenuEntry& entry);
    void open_path(const std::filesystem::path& path);
    void reveal_path(const std::filesystem::path& path);
    // A level was filled or closed: a selection waiting for its entry is tried again.
    void restore_pending_selection();
    // A sub-level was opened on the folder: its changes are to be watched while it shows.
    void submenu_opened(const std::filesystem::path& folder);
};

}  // namespace kvn
