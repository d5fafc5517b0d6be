/*
 * Holds the values that the menu window's QML bindings read and write, and tells of changes by
 * signals. The plain setters compare first and stay silent when nothing changed, which also ends a
 * loop of bindings writing back the same value. Text is measured by a round trip: C++ sets the
 * text, the bindings write a width, and the method reads that width before it returns. Keys, paste
 * checks and row tooltips go to helper objects, with a neutral answer while none is set. The round
 * trips rely on signals being delivered within the emitting call.
 */
#include "menu_window/menu_window_model.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>
#include <utility>

#include "clipboard/paste_check.h"
#include "x11/qt_x11_link.h"
#include "x11/x11_workarea.h"

namespace kvn {

namespace {

// Sets `field` and notifies only when the value changed.
template <class T>
void set_and_notify(MenuWindowModel& model, T& field, T value, void (MenuWindowModel::*changed)()) {
    if (field == value) return;
    // Stored before the signal goes out, because bindings read the property again during the
    // emission and must find the new value.
    field = value;
    Q_EMIT(model.*changed)();
}

}  // namespace

MenuWindowModel::MenuWindowModel(QObject* parent) : QObject(parent) {}

MenuWindowModel::~MenuWindowModel() = default;

void MenuWindowModel::set_levels(QAbstractItemModel* levels) {
    // Compares the pointer only: rows that change inside the same model are announced by that
    // model's own signals, not by this one.
    if (levels_ == levels) return;
    levels_ = levels;
    Q_EMIT levels_changed();
}

void MenuWindowModel::set_level_frames(QAbstractItemModel* frames) {
    if (level_frames_ == frames) return;
    level_frames_ = frames;
    Q_EMIT level_frames_changed();
}

void MenuWindowModel::set_window_width(double width) {
    set_and_notify(*this, window_width_, width, &MenuWindowModel::window_width_changed);
}

void MenuWindowModel::set_window_height(double height) {
    set_and_notify(*this, window_height_, height, &MenuWindowModel::window_height_changed);
}

void MenuWindowModel::set_from_bottom(bool from_bottom) {
    set_and_notify(*this, from_bottom_, from_bottom, &MenuWindowModel::from_bottom_changed);
}

void MenuWindowModel::set_max_level_height(double height) {
    set_and_notify(*this, max_level_height_, height, &MenuWindowModel::max_level_height_changed);
}

void MenuWindowModel::set_font_size(double size) {
    set_and_notify(*this, font_size_, size, &MenuWindowModel::font_size_changed);
}

void MenuWindowModel::set_row_height(double height) {
    set_and_notify(*this, row_height_, height, &MenuWindowModel::row_height_changed);
}

void MenuWindowModel::set_measure_row_height(double height) {
    set_and_notify(*this, measure_row_height_, height, &MenuWindowModel::measure_row_height_changed);
}

void MenuWindowModel::set_icon_size(double size) {
    set_and_notify(*this, icon_size_, size, &MenuWindowModel::icon_size_changed);
}

void MenuWindowModel::set_measured_entry_width(double width) {
    set_and_notify(*this, measured_entry_width_, width, &MenuWindowModel::measured_entry_width_changed);
}

void MenuWindowModel::set_measure_entry_text(const QString& text) {
    set_and_notify(*this, measure_entry_text_, text, &MenuWindowModel::measure_entry_changed);
}

void MenuWindowModel::set_measure_entry_flag(bool folder) {
    set_and_notify(*this, measure_entry_flag_, folder, &MenuWindowModel::measure_entry_changed);
}

std::optional<double> MenuWindowModel::measure_entry(const QString& name, bool folder) {
    // The window's bindings write the width back before each setter returns.
    set_measure_entry_flag(folder);
    // Both setters share one signal, so changing both measures twice; the width read below belongs
    // to the second pass, with flag and text in agreement. Asking for the same name and flag again
    // emits nothing and returns the width still held.
    set_measure_entry_text(name);
    // A width of 0 or less means there is no usable measurement, for example because no window is
    // bound to answer; the caller gets no value instead of a zero width.
    if (measured_entry_width_ <= 0) return std::nullopt;
    return measured_entry_width_;
}

void MenuWindowModel::set_measure_title_first_level(bool first_level) {
    set_and_notify(*this, measure_title_first_level_, first_level, &MenuWindowModel::measure_title_changed);
}

void MenuWindowModel::set_measure_title_variants(const QStringList& variants) {
    set_and_notify(*this, measure_title_variants_, variants, &MenuWindowModel::measure_title_changed);
}

void MenuWindowModel::set_measured_title_width(double width) {
    set_and_notify(*this, measured_title_width_, width, &MenuWindowModel::measured_title_width_changed);
}

std::optional<double> MenuWindowModel::measure_title(const QString& title, bool first_level) {
    set_measure_title_first_level(first_level);
    // The bindings measure a list of variants; a list of one makes the width that of this title
    // alone. The level flag goes first, so the last pass sees both new values.
    set_measure_title_variants(QStringList{title});
    if (measured_title_width_ <= 0) return std::nullopt;
    return measured_title_width_;
}

void MenuWindowModel::set_measure_status_text(const QString& text) {
    set_and_notify(*this, measure_status_text_, text, &MenuWindowModel::measure_status_changed);
}

void MenuWindowModel::set_measured_status_width(double width) {
    set_and_notify(*this, measured_status_width_, width, &MenuWindowModel::measured_status_width_changed);
}

std::optional<double> MenuWindowModel::measure_status(const QString& text) {
    // An unchanged text triggers no new measurement, and the width from the last one is used
    // again.
    set_measure_status_text(text);
    if (measured_status_width_ <= 0) return std::nullopt;
    return measured_status_width_;
}

void MenuWindowModel::set_active_level(int level) {
    set_and_notify(*this, active_level_, level, &MenuWindowModel::active_level_changed);
}

void MenuWindowModel::set_header_focus(int button) {
    set_and_notify(*this, header_focus_, button, &MenuWindowModel::header_focus_changed);
}

void MenuWindowModel::set_levels_faded(bool faded) {
    set_and_notify(*this, levels_faded_, faded, &MenuWindowModel::levels_faded_changed);
}

void MenuWindowModel::set_menu_shown(bool shown) {
    set_and_notify(*this, menu_shown_, shown, &MenuWindowModel::menu_shown_changed);
}

void MenuWindowModel::set_levels_incubated(bool incubated) {
    set_and_notify(*this, levels_incubated_, incubated, &MenuWindowModel::levels_incubated_changed);
}

void MenuWindowModel::set_match_count(int count) {
    set_and_notify(*this, match_count_, count, &MenuWindowModel::match_count_changed);
}

void MenuWindowModel::set_preview_title(const QString& title) {
    set_and_notify(*this, preview_title_, title, &MenuWindowModel::preview_title_changed);
}

void MenuWindowModel::set_paste_offered(bool offered) {
    set_and_notify(*this, paste_offered_, offered, &MenuWindowModel::paste_offered_changed);
}

void MenuWindowModel::set_drop_target(int level, int row) {
    // Level and row are one position: they are compared together and both stored before the single
    // signal. A move from (1, 4) to (2, 0) is thus never seen as (2, 4).
    if (level == drop_level_ && row == drop_row_) return;
    drop_level_ = level;
    drop_row_ = row;
    Q_EMIT drag_markers_changed();
}

void MenuWindowModel::set_dragged_row(int level, int row) {
    if (level == dragged_level_ && row == dragged_row_) return;
    dragged_level_ = level;
    dragged_row_ = row;
    // The same signal as for the drop target, so bindings on either marker are evaluated again
    // when one of them moves.
    Q_EMIT drag_markers_changed();
}

void MenuWindowModel::raise(WindowCounter which) {
    // Indexed by the value of WindowCounter, as `counters_` is: the order here has to match the
    // order of the enumerators, and a new counter needs an entry in both.
    static constexpr void (MenuWindowModel::*changed[])() = {
        &MenuWindowModel::change_counter_changed, &MenuWindowModel::hover_counter_changed,
        &MenuWindowModel::wheel_counter_changed, &MenuWindowModel::input_mode_counter_changed,
        &MenuWindowModel::frame_counter_changed};
    const auto index = static_cast<std::size_t>(which);
    int& count = counters_[index];
    // Bindings only see that it moved: at the end it stays.
    if (count == std::numeric_limits<int>::max()) return;
    ++count;
    Q_EMIT(this->*changed[index])();
}

void MenuWindowModel::set_menu_input(InputMethodKeys* item) {
    // The comparison is by pointer, so handing in the same item again does not make the bindings
    // run.
    if (menu_input_ == item) return;
    menu_input_ = item;
    Q_EMIT menu_input_changed();
}

void MenuWindowModel::set_more_button(QQuickItem* button) {
    if (more_button_ == button) return;
    more_button_ = button;
    Q_EMIT more_button_changed();
}

void MenuWindowModel::set_paste_check(PasteCheck* check) {
    // The model owns the check. The one held is deleted before the new one is stored, so the
    // caller has to pass a different object, or null to go without.
    if (paste_check_) delete paste_check_.data();
    paste_check_ = check;
    if (!check) return;
    // As a child it is deleted with the model at the latest. From here on its signal drives
    // `paste_offered_`, which the bindings read.
    check->setParent(this);
    connect(check, &PasteCheck::offered_changed, this, &MenuWindowModel::set_paste_offered);
}

bool MenuWindowModel::key(int qt_key, const QString& text, int modifiers) {
    // False tells the caller that the key was not used, which is also the answer while no handler
    // is set.
    return key_answer_ && key_answer_->key(qt_key, text, modifiers);
}

bool MenuWindowModel::can_paste() {
    return paste_check_ && paste_check_->can_paste_files();
}

QVariant MenuWindowModel::screen_point_at(QPointF window_point) const {
    // An invalid QVariant means that no screen position is known for this point.
    if (!pointer_window_point_) return {};
    const QPointF off = *pointer_window_point_ - window_point;
    // The stored screen point holds only for the window point it was recorded with; the tolerance
    // absorbs rounding. Recorded at (100, 50), a question for (100.005, 50) is answered and one
    // for (100.02, 50) is not.
    if (std::abs(off.x()) > 0.01 || std::abs(off.y()) > 0.01) return {};
    return pointer_screen_point_;
}

QRectF MenuWindowModel::screen_area_at(QPointF point) const {
    // No screen contains a point in a gap between monitors or outside the desktop; the primary one
    // is used then.
    const QScreen* screen = QGuiApplication::screenAt(point.toPoint());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // A screen with a real size is the usual case and ends here, in logical pixels already. An
    // empty rectangle as the answer means that no area could be found.
    if (!screen->geometry().isEmpty()) return QRectF(screen->availableGeometry());
    // A desktop that names no monitor leaves the toolkit a screen of no size, which put a
    // popup in the screen's corner: the root window's free area stands in for it.
    const auto link = qt_x11_link();
    const auto root = link ? root_window_rect(*link) : std::nullopt;
    if (!root) return {};
    const WorkArea free = read_workarea(&*link, *root);
    // The root window is measured in device pixels, while the caller expects logical ones: a free
    // area of 3840 x 2100 at a ratio of 2 becomes 1920 x 1050. A ratio of 0 or less counts as 1,
    // which keeps the division defined.
    const double scale = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
    return {free.x / scale, free.y / scale, free.width / scale, free.height / scale};
}

int MenuWindowModel::request_row_tooltip(int level, int row, bool with_comment) {
    return row_tooltips_ ? row_tooltips_->request(level, row, with_comment) : 0;
}

void MenuWindowModel::focus_menu_keys() {
    Q_EMIT menu_keys_focus_requested();
}

void MenuWindowModel::request_context_menu(int level) {
    Q_EMIT context_menu_requested(level);
}

QString MenuWindowModel::paste_clipboard_text() {
    // Emptied first, so that an emission nobody answers yields an empty string and not an earlier
    // text.
    clipboard_text_.clear();
    Q_EMIT clipboard_text_requested();
    // The receiver has to store the text during the emission, as it is read right after. The
    // exchange leaves the member empty, so clipboard contents are not kept beyond the paste.
    return std::exchange(clipboard_text_, QString());
}

}  // namespace kvn
