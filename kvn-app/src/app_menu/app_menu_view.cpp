/*
 * Holds what the app menu's window shows and passes the user's actions on as signals. Setters stay
 * silent when the value is unchanged, while choices and context requests are forwarded each time.
 * A matching key ends in the same signal as a chosen row.
 */
#include "app_menu/app_menu_view.h"

#include <string>
#include <vector>

#include "app_menu/app_menu_rows.h"

namespace kvn {

void AppMenuView::set_rows(QAbstractItemModel* rows) {
    if (rows_ == rows) return;
    rows_ = rows;
    Q_EMIT rows_changed();
}

void AppMenuView::set_separator_count(int count) {
    if (separator_count_ == count) return;
    separator_count_ = count;
    Q_EMIT separator_count_changed();
}

void AppMenuView::set_highlighted(int row) {
    if (highlighted_ == row) return;
    highlighted_ = row;
    Q_EMIT highlighted_changed();
}

void AppMenuView::set_inactive(bool inactive) {
    if (inactive_ == inactive) return;
    inactive_ = inactive;
    Q_EMIT inactive_changed();
}

void AppMenuView::set_letters(const QStringList& letters) {
    if (letters_ == letters) return;
    letters_ = letters;
    Q_EMIT letters_changed();
}

void AppMenuView::set_offers_settings(bool offers) {
    if (offers_settings_ == offers) return;
    offers_settings_ = offers;
    Q_EMIT offers_settings_changed();
}

void AppMenuView::choose(int index) {
    Q_EMIT chosen(index);
}

void AppMenuView::open_context(int index, double x, double y) {
    Q_EMIT context_requested(index, x, y);
}

// The position in letters_ is emitted as the row index, so the list needs one entry per row, with
// empty strings for rows without a letter. False means that nothing was emitted.
bool AppMenuView::key_pressed(const QString& text) {
    std::vector<std::string> letters;
    letters.reserve(static_cast<std::size_t>(letters_.size()));
    for (const QString& letter : letters_) letters.push_back(letter.toStdString());
    const auto row = app_menu_letter_row(letters, text.toStdString());
    if (!row) return false;
    Q_EMIT chosen(static_cast<int>(*row));
    return true;
}

}  // namespace kvn
