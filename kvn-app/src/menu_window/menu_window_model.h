#pragma once

// What the menu window shows and what leaves it. The window's root takes the model as its
// required `window_model`: its properties are what the window shows (a value set again
// notifies nothing, so showing the same menu costs no bindings); every user action inside a
// level leaves as one of its signals, which C++ connects; what C++ asks of the window reaches
// it as one of its requests. Questions the window needs answered at once go to the owners that
// know the answer, through the small interfaces below.

#include <QAbstractItemModel>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqml.h>

#include <cstdint>
#include <optional>

#include "level_ui/input_method_keys.h"

namespace kvn {

class PasteCheck;

// The menu's answer to a key the window passes on: true when the menu used it.
class MenuKeyAnswer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool key(int qt_key, const QString& text, int modifiers) = 0;
};

// Starts the answer to a row's tooltip; its number (above 0), 0 when the row has no entry.
// The answer arrives later through MenuWindowModel::row_tooltip_arrived.
class RowTooltipQuestions : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual int request(int level, int row, bool with_comment) = 0;
};

// The counters of the window that its bindings may follow; the window's event filter raises them.
enum class WindowCounter : std::uint8_t {
    change,      // after a pointer press ended
    hover,       // the pointer moves again: show hover
    wheel,       // wheeling: no hover meanwhile
    input_mode,  // mouse or touch input changed
    frame,       // a frame is being drawn
};

class MenuWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractItemModel* levels READ levels WRITE set_levels NOTIFY levels_changed)
    // The frames drawn for the deeper levels while the menu is dragged.
    Q_PROPERTY(QAbstractItemModel* level_frames READ level_frames WRITE set_level_frames NOTIFY level_frames_changed)
    Q_PROPERTY(double window_width READ window_width WRITE set_window_width NOTIFY window_width_changed)
    Q_PROPERTY(double window_height READ window_height WRITE set_window_height NOTIFY window_height_changed)
    Q_PROPERTY(bool from_bottom READ from_bottom WRITE set_from_bottom NOTIFY from_bottom_changed)
    Q_PROPERTY(double max_level_height READ max_level_height WRITE set_max_level_height NOTIFY max_level_height_changed)
    Q_PROPERTY(double font_size READ font_size WRITE set_font_size NOTIFY font_size_changed)
    Q_PROPERTY(double row_height READ row_height WRITE set_row_height NOTIFY row_height_changed)
    Q_PROPERTY(double measure_row_height READ measure_row_height WRITE set_measure_row_height NOTIFY
                   measure_row_height_changed)
    Q_PROPERTY(double icon_size READ icon_size WRITE set_icon_size NOTIFY icon_size_changed)
    // The hidden measuring row: a name and whether it is a folder's go in, the width a row with
    // that name needs comes back from the window.
    Q_PROPERTY(QString measure_entry_text READ measure_entry_text WRITE set_measure_entry_text NOTIFY
                   measure_entry_changed)
    Q_PROPERTY(bool measure_entry_flag READ measure_entry_flag WRITE set_measure_entry_flag NOTIFY measure_entry_changed)
    Q_PROPERTY(double measured_entry_width READ measured_entry_width WRITE set_measured_entry_width NOTIFY
                   measured_entry_width_changed)
    // The hidden title line: a level's title forms (longest first) and whether it is the first
    // level go in, the width its header needs to show the shortest form whole comes back.
    Q_PROPERTY(bool measure_title_first_level READ measure_title_first_level WRITE set_measure_title_first_level
                   NOTIFY measure_title_changed)
    Q_PROPERTY(QStringList measure_title_variants READ measure_title_variants WRITE set_measure_title_variants
                   NOTIFY measure_title_changed)
    Q_PROPERTY(double measured_title_width READ measured_title_width WRITE set_measured_title_width NOTIFY
                   measured_title_width_changed)
    // The hidden line of an empty or unreadable level: its text goes in, the width a level needs
    // to show it whole comes back.
    Q_PROPERTY(QString measure_status_text READ measure_status_text WRITE set_measure_status_text NOTIFY
                   measure_status_changed)
    Q_PROPERTY(double measured_status_width READ measured_status_width WRITE set_measured_status_width NOTIFY
                   measured_status_width_changed)
    Q_PROPERTY(int active_level READ active_level WRITE set_active_level NOTIFY active_level_changed)
    // The focused notice button: 0 none, 1 the action, 2 the dismissal.
    Q_PROPERTY(int header_focus READ header_focus WRITE set_header_focus NOTIFY header_focus_changed)
    Q_PROPERTY(bool levels_faded READ levels_faded WRITE set_levels_faded NOTIFY levels_faded_changed)
    // Set once the opening asked for the map, cleared when the menu closes: the window's own
    // visibility changes before the map request, in the opening's turn.
    Q_PROPERTY(bool menu_shown READ menu_shown WRITE set_menu_shown NOTIFY menu_shown_changed)
    // While set, a new level's view is made over several turns of the event loop (the start's
    // warm-up); clearing it finishes a view still being made at once.
    Q_PROPERTY(bool levels_incubated READ levels_incubated NOTIFY levels_incubated_changed)
    // The active search's matches for screen readers; -1 without a search.
    Q_PROPERTY(int match_count READ match_count WRITE set_match_count NOTIFY match_count_changed)
    // The name of the entry the preview shows, for screen readers; empty without a preview.
    Q_PROPERTY(QString preview_title READ preview_title WRITE set_preview_title NOTIFY preview_title_changed)
    // Whether the clipboard offered files when last read; the answer may come after the question.
    Q_PROPERTY(bool paste_offered READ paste_offered WRITE set_paste_offered NOTIFY paste_offered_changed)
    // Where a drop would land (its level, and its row or -1 for the level itself) and the row an
    // outgoing drag carries; -1 where there is none.
    Q_PROPERTY(int drop_level READ drop_level NOTIFY drag_markers_changed)
    Q_PROPERTY(int drop_row READ drop_row NOTIFY drag_markers_changed)
    Q_PROPERTY(int dragged_level READ dragged_level NOTIFY drag_markers_changed)
    Q_PROPERTY(int dragged_row READ dragged_row NOTIFY drag_markers_changed)
    Q_PROPERTY(int change_counter READ change_counter NOTIFY change_counter_changed)
    Q_PROPERTY(int hover_counter READ hover_counter NOTIFY hover_counter_changed)
    Q_PROPERTY(int wheel_counter READ wheel_counter NOTIFY wheel_counter_changed)
    Q_PROPERTY(int input_mode_counter READ input_mode_counter NOTIFY input_mode_counter_changed)
    Q_PROPERTY(int frame_counter READ frame_counter NOTIFY frame_counter_changed)
    // Set by the window: the item that holds the menu's key focus and takes input-method text,
    // and the header's settings-and-more button while one is shown.
    Q_PROPERTY(kvn::InputMethodKeys* menu_input READ menu_input WRITE set_menu_input NOTIFY menu_input_changed)
    Q_PROPERTY(QQuickItem* more_button READ more_button WRITE set_more_button NOTIFY more_button_changed)

public:
    explicit MenuWindowModel(QObject* parent = nullptr);
    ~MenuWindowModel() override;

    QAbstractItemModel* levels() const { return levels_; }
    void set_levels(QAbstractItemModel* levels);
    QAbstractItemModel* level_frames() const { return level_frames_; }
    void set_level_frames(QAbstractItemModel* frames);
    double window_width() const { return window_width_; }
    void set_window_width(double width);
    double window_height() const { return window_height_; }
    void set_window_height(double height);
    bool from_bottom() const { return from_bottom_; }
    void set_from_bottom(bool from_bottom);
    double max_level_height() const { return max_level_height_; }
    void set_max_level_height(double height);
    double font_size() const { return font_size_; }
    void set_font_size(double size);
    double row_height() const { return row_height_; }
    void set_row_height(double height);
    double measure_row_height() const { return measure_row_height_; }
    void set_measure_row_height(double height);
    double icon_size() const { return icon_size_; }
    void set_icon_size(double size);
    QString measure_entry_text() const { return measure_entry_text_; }
    void set_measure_entry_text(const QString& text);
    bool measure_entry_flag() const { return measure_entry_flag_; }
    void set_measure_entry_flag(bool folder);
    double measured_entry_width() const { return measured_entry_width_; }
    void set_measured_entry_width(double width);
    // The width a row of the window needs to show `name` whole, logical pixels; none while no
    // window measures.
    std::optional<double> measure_entry(const QString& name, bool folder);
    bool measure_title_first_level() const { return measure_title_first_level_; }
    void set_measure_title_first_level(bool first_level);
    QStringList measure_title_variants() const { return measure_title_variants_; }
    void set_measure_title_variants(const QStringList& variants);
    double measured_title_width() const { return measured_title_width_; }
    void set_measured_title_width(double width);
    // The width a level needs for its header to show `title` whole, logical pixels; none while
    // no window measures.
    std::optional<double> measure_title(const QString& title, bool first_level);
    QString measure_status_text() const { return measure_status_text_; }
    void set_measure_status_text(const QString& text);
    double measured_status_width() const { return measured_status_width_; }
    void set_measured_status_width(double width);
    // The width a level needs to show its status line whole; none when no window measures.
    std::optional<double> measure_status(const QString& text);
    int active_level() const { return active_level_; }
    void set_active_level(int level);
    int header_focus() const { return header_focus_; }
    void set_header_focus(int button);
    bool levels_faded() const { return levels_faded_; }
    void set_levels_faded(bool faded);
    bool menu_shown() const { return menu_shown_; }
    void set_menu_shown(bool shown);
    bool levels_incubated() const { return levels_incubated_; }
    void set_levels_incubated(bool incubated);
    int match_count() const { return match_count_; }
    void set_match_count(int count);
    QString preview_title() const { return preview_title_; }
    void set_preview_title(const QString& title);
    bool paste_offered() const { return paste_offered_; }
    void set_paste_offered(bool offered);
    int drop_level() const { return drop_level_; }
    int drop_row() const { return drop_row_; }
    int dragged_level() const { return dragged_level_; }
    int dragged_row() const { return dragged_row_; }
    void set_drop_target(int level, int row);
    void set_dragged_row(int level, int row);

    int change_counter() const { return counters_[0]; }
    int hover_counter() const { return counters_[1]; }
    int wheel_counter() const { return counters_[2]; }
    int input_mode_counter() const { return counters_[3]; }
    int frame_counter() const { return counters_[4]; }
    int counter(WindowCounter which) const { return counters_[static_cast<std::size_t>(which)]; }
    void raise(WindowCounter which);

    InputMethodKeys* menu_input() const { return menu_input_; }
    void set_menu_input(InputMethodKeys* item);
    QQuickItem* more_button() const { return more_button_; }
    void set_more_button(QQuickItem* button);

    // Who answers the window's questions; each one gone answers nothing (false, 0) from then on.
    void set_key_answer(MenuKeyAnswer* answer) { key_answer_ = answer; }
    void set_row_tooltips(RowTooltipQuestions* questions) { row_tooltips_ = questions; }
    // Takes the paste check; its answers land in paste_offered.
    void set_paste_check(PasteCheck* check);

    // The window's questions.
    Q_INVOKABLE bool key(int qt_key, const QString& text, int modifiers);
    Q_INVOKABLE bool can_paste();
    Q_INVOKABLE int request_row_tooltip(int level, int row, bool with_comment);
    // The pointer's place on the screen as the window system gave it with the mouse event at
    // `window_point`; undefined for any other event (a touch's mouse, no window).
    Q_INVOKABLE QVariant screen_point_at(QPointF window_point) const;
    // The free area (the work area) of the screen that holds a screen point, where the menu's
    // popup windows are kept; the primary screen's off every screen, empty without a screen.
    Q_INVOKABLE QRectF screen_area_at(QPointF point) const;
    void set_pointer_event(QPointF window_point, QPointF screen_point) {
        pointer_window_point_ = window_point;
        pointer_screen_point_ = screen_point;
    }

    // What C++ asks of the window; the text a paste into the window takes ("" without a window).
    void focus_menu_keys();
    void request_context_menu(int level);
    QString paste_clipboard_text();
    // The window's answer to clipboard_text_requested.
    Q_INVOKABLE void take_clipboard_text(const QString& text) { clipboard_text_ = text; }

Q_SIGNALS:
    void levels_changed();
    void level_frames_changed();
    void window_width_changed();
    void window_height_changed();
    void from_bottom_changed();
    void max_level_height_changed();
    void font_size_changed();
    void row_height_changed();
    void measure_row_height_changed();
    void icon_size_changed();
    void measure_entry_changed();
    void measured_entry_width_changed();
    void measure_title_changed();
    void measured_title_width_changed();
    void measure_status_changed();
    void measured_status_width_changed();
    void active_level_changed();
    void header_focus_changed();
    void levels_faded_changed();
    void menu_shown_changed();
    void levels_incubated_changed();
    // The start asks the level views made so far to make their header search fields ahead.
    void search_fields_wanted();
    void match_count_changed();
    void preview_title_changed();
    void paste_offered_changed();
    void drag_markers_changed();
    void change_counter_changed();
    void hover_counter_changed();
    void wheel_counter_changed();
    void input_mode_counter_changed();
    void frame_counter_changed();
    void menu_input_changed();
    void more_button_changed();

    // Requests to the window.
    void menu_keys_focus_requested();
    void context_menu_requested(int level);
    void clipboard_text_requested();
    // The answer to a request_row_tooltip question, for the level that asked.
    void row_tooltip_arrived(int request, int level, int row, const QString& comment, const QString& path,
                             bool wanted);

    // What the user does in the window; `level` is the level's number.
    void row_clicked(int level, int row);
    void row_clicked_with_modifiers(int level, int row, bool ctrl, bool shift);
    void row_opened(int level, int row);
    void row_hovered(int level, int row);
    void row_unhovered(int level, int row);
    void row_noop(int level, int row);
    void row_reveal_requested(int level, int row);
    void folder_rules_requested(int level, int row);
    void drag_out_started(int level, int row, bool right_button);
    void drag_left_list(int level, int row);
    void hover_cancelled(int level);
    void order_reset_requested(int level);
    void drop_into_folder_requested(int level, int source_row, int folder_row);
    void row_moved(int level, int source_row, int insert_index);
    void reorder_drag_active(bool active);
    void pointer_pressed_changed(bool pressed);
    void visible_rows_changed(int level, int first_row, int row_count);
    void list_origin_changed(int level, double y);
    // How much higher than one line the level's notice shows, wrapped to its width.
    void notice_height_changed(int level, double extra);
    void anchor_changed(int level, double x, double y);
    void level_activated(int level);
    // A touch tap on a level's header: the window's hidden search input takes the keys.
    void level_tapped(int level);
    // A level's context menu (its background's or a row's), a popup window of its own, opened
    // (true) or closed; closed with `focus_back`, it handed the keys back to the menu window.
    void background_menu_shown(bool shown, bool focus_back);
    void search_cleared(int level);
    void search_focus_requested(int level);
    void edit_committed(int level);
    void edit_cancelled(int level);
    void new_folder_requested(int level);
    void new_divider_requested(int level);
    void open_level_folder(int level);
    void paste_requested(int level);
    void header_pressed(int level, double x, double y, bool title_shown);
    void ime_area_changed();
    void composition_changed(const QString& text);
    void window_dragged();
    void resize_dragged(double dx, double dy);
    void resize_released();
    void resize_double_clicked(bool width);
    void feedback_requested();
    void app_menu_button_clicked(double x, double y, double width, double height);
    void app_menu_requested(int level, double x, double y, int kind);
    void command_menu_requested(const QString& command, int level, double x, double y);
    void command_chosen(const QString& command);
    void notice_action(int level);
    void notice_dismissed(int level);

private:
    QPointer<QAbstractItemModel> levels_;
    QPointer<QAbstractItemModel> level_frames_;
    double window_width_ = 300;
    std::optional<QPointF> pointer_window_point_;
    QPointF pointer_screen_point_;
    double window_height_ = 400;
    bool from_bottom_ = false;
    double max_level_height_ = 400;
    double font_size_ = 13;
    double row_height_ = 26;
    double measure_row_height_ = 26;
    double icon_size_ = 18;
    QString measure_entry_text_;
    bool measure_entry_flag_ = false;
    double measured_entry_width_ = 0;  // 0: no window measured yet
    bool measure_title_first_level_ = false;
    QStringList measure_title_variants_;
    double measured_title_width_ = 0;  // 0: no window measured yet
    QString measure_status_text_;
    double measured_status_width_ = 0;  // 0: no window measured yet
    int active_level_ = 0;
    int header_focus_ = 0;
    bool levels_faded_ = false;
    bool menu_shown_ = false;
    bool levels_incubated_ = false;
    int match_count_ = -1;
    QString preview_title_;
    bool paste_offered_ = false;
    int drop_level_ = -1;
    int drop_row_ = -1;
    int dragged_level_ = -1;
    int dragged_row_ = -1;
    int counters_[5] = {};
    QPointer<InputMethodKeys> menu_input_;
    QPointer<QQuickItem> more_button_;
    QPointer<MenuKeyAnswer> key_answer_;
    QPointer<RowTooltipQuestions> row_tooltips_;
    QPointer<PasteCheck> paste_check_;
    QString clipboard_text_;
};

}  // namespace kvn
