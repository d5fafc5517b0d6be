/*
 * Declares the object that stands between the window model and the menu's handlers. Its slots take
 * the arguments of the model's signals as they are and keep no state of their own; what they act
 * on is held by reference, guarded by one QPointer. A further signal needs a slot here, a body
 * that goes through run and a connect in install_window_handlers.
 */
#pragma once

// The receiver of the menu window's signals: each slot opens a timed step and hands the call
// to its handler, while the menu's controller lives. It also answers the
// window's keys and sees its close requests.

#include <QObject>
#include <QPointer>
#include <QString>

#include "log/timed_step.h"
#include "menu_window/menu_window_model.h"

namespace kvn {

class Keys;
class LevelActions;
class Levels;
class Notices;
class Opening;
class Placement;
class Showing;

class MenuWindowSignals : public MenuKeyAnswer {
    Q_OBJECT

public:
    // The parent should be the menu window: remove_menu_window_handlers looks for this class among
    // the window's children.
    MenuWindowSignals(Keys& keys, Levels& menu, Placement& placement, Notices& notices, Showing& showing,
                      Opening& opening, LevelActions& level_actions, QObject* parent);

    // The window's key handler: the toolkit key event's parts; true when the key was used.
    bool key(int qt_key, const QString& text, int modifiers) override;

    // Levels and rows come as the model counts them and may be negative; the handlers check them.
    void row_clicked(int level, int row);
    void row_clicked_with_modifiers(int level, int row, bool ctrl, bool shift);
    void row_opened(int level, int row);
    void row_hovered(int level, int row);
    void row_unhovered(int level, int row);
    void anchor_changed(int level, double x, double y);
    void list_origin_changed(int level, double y);
    void notice_height_changed(int level, double extra);
    void level_activated(int level);
    void ime_area_changed();
    void composition_changed(const QString& text);
    void search_cleared(int level);
    void search_focus_requested(int level);
    void window_dragged();
    void resize_dragged(double dx, double dy);
    void resize_released();
    void resize_double_clicked(bool width);
    void new_folder_requested(int level);
    void new_divider_requested(int level);
    void level_folder_requested(int level);
    void paste_requested(int level);
    void edit_committed(int level);
    void edit_cancelled(int level);
    void header_pressed(int level, double x, double y, bool title_shown);
    void row_reveal_requested(int level, int row);
    void folder_rules_requested(int level, int row);
    void order_reset_requested(int level);
    // Both numbers are passed on as the model gives them, with no adjustment for the row being
    // taken out first.
    void row_moved(int level, int source_row, int insert_index);
    void drop_into_folder_requested(int level, int source_row, int folder_row);
    void drag_out_started(int level, int row, bool right_button);
    void drag_left_list(int level, int row);
    void reorder_drag_active(bool active);
    void hover_cancelled(int level);
    void feedback_requested();
    void visible_rows_changed(int level, int first_row, int row_count);
    void background_menu_shown(bool shown, bool focus_back);

protected:
    // Never consumes an event, close requests included.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Defined in the .cpp, so it can be used only there.
    template <class F>
    void run(F&& handler, CallSite site = CallSite::current());

    // References cannot tell when their objects are gone, so the slots, key and eventFilter use
    // them only while controller_ is set.
    Keys& keys_;
    Levels& menu_;
    Placement& placement_;
    Notices& notices_;
    Showing& showing_;
    Opening& opening_;
    LevelActions& level_actions_;
    // Becomes null by itself when the controller is destroyed.
    QPointer<QObject> controller_;
};

}  // namespace kvn
