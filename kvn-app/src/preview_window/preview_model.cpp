/*
 * Holds the state the preview window displays and announces changes to it through Qt signals. A
 * plain setter drops an equal value, stores a new one and then emits, so a handler already reads
 * the new value, and a binding that writes it back ends at the comparison. Row content takes
 * another path: it is filled into a row model owned here, which is then made the one the window
 * shows, unless a caller has put a model of its own in that place. Setters do not adjust one
 * another's fields; callers keep related values in step.
 */
#include "preview_window/preview_model.h"

#include <QVariantMap>

#include <chrono>
#include <utility>

#include "preview_window/preview_picture_source.h"

namespace kvn {

PreviewModel::PreviewModel(QObject* parent) : QObject(parent) {}

// The comparison is exact, with no tolerance, here and in the other setters taking a double: a
// change in the last digit is announced. NaN never equals itself, so setting it would emit every
// time.
void PreviewModel::set_window_width(double value) {
    if (window_width_ == value) return;
    window_width_ = value;
    Q_EMIT window_width_changed();
}

void PreviewModel::set_window_height(double value) {
    if (window_height_ == value) return;
    window_height_ = value;
    Q_EMIT window_height_changed();
}

// The two coordinates have separate signals. When both change, a handler of the first signal still
// reads the old value of the other.
void PreviewModel::set_window_x(int value) {
    if (window_x_ == value) return;
    window_x_ = value;
    Q_EMIT window_x_changed();
}

void PreviewModel::set_window_y(int value) {
    if (window_y_ == value) return;
    window_y_ = value;
    Q_EMIT window_y_changed();
}

void PreviewModel::set_shown(bool value) {
    if (shown_ == value) return;
    shown_ = value;
    Q_EMIT shown_changed();
}

// Qt treats a null and an empty QString as equal, so going from one to the other emits nothing,
// here and in the other text setters.
void PreviewModel::set_entry_name(const QString& value) {
    if (entry_name_ == value) return;
    entry_name_ = value;
    Q_EMIT entry_name_changed();
}

void PreviewModel::set_location_text(const QString& value) {
    if (location_text_ == value) return;
    location_text_ = value;
    Q_EMIT location_text_changed();
}

// Kept as a plain number without a range check, as are the view mode and the notice index.
void PreviewModel::set_kind(int value) {
    if (kind_ == value) return;
    kind_ = value;
    Q_EMIT kind_changed();
}

void PreviewModel::set_kind_text(const QString& value) {
    if (kind_text_ == value) return;
    kind_text_ = value;
    Q_EMIT kind_text_changed();
}

void PreviewModel::set_view_mode(int value) {
    if (view_mode_ == value) return;
    view_mode_ = value;
    Q_EMIT view_mode_changed();
}

namespace {

// The model a row setter hands the window: its own, named again only when the window shows
// another one.
template <class Signal>
void use_model(PreviewModel& model, QPointer<QAbstractItemModel>& slot, QAbstractItemModel* value, Signal changed) {
    // Refilling the model that is already shown ends here: the property still names the same
    // object, and changed rows are for that model's own signals to report.
    if (slot == value) return;
    // The slot is a QPointer, so it turns null by itself if a caller's model is destroyed, and no
    // signal of this class tells of that. Setting null afterwards then counts as no change.
    slot = value;
    Q_EMIT (model.*changed)();
}

}  // namespace

// Puts a caller's model in place of the own one. The own model keeps its rows, and the next call
// that fills text rows here brings it back. The four setters below work the same way.
void PreviewModel::set_text_rows_model(QAbstractItemModel* model) {
    use_model(*this, text_rows_, model, &PreviewModel::text_rows_changed);
}
void PreviewModel::set_lines_model(QAbstractItemModel* model) {
    use_model(*this, lines_, model, &PreviewModel::lines_changed);
}
void PreviewModel::set_facts_model(QAbstractItemModel* model) {
    use_model(*this, facts_, model, &PreviewModel::facts_changed);
}
void PreviewModel::set_listing_model(QAbstractItemModel* model) {
    use_model(*this, listing_, model, &PreviewModel::listing_changed);
}
void PreviewModel::set_pages_model(QAbstractItemModel* model) {
    use_model(*this, pages_, model, &PreviewModel::pages_changed);
}

// Rows are filled in before the model is shown, so a window coming from another model does not
// first see the previous rows. The list is passed on without comparing it with the old one.
void PreviewModel::set_text_rows(const QStringList& value) {
    own_text_rows_.set_strings(value);
    set_text_rows_model(&own_text_rows_);
}

void PreviewModel::set_lines(const QVariantList& value) {
    own_lines_.set_maps(value);
    set_lines_model(&own_lines_);
}

void PreviewModel::set_text_row_list(std::vector<QVariantList> rows, bool read_again) {
    // Rows are updated in place just when the same content was read again and the own model is the
    // one on show. If a caller's model is shown, the own rows may belong to something else, so
    // they are replaced whole. Only one branch runs, so rows is moved from once.
    if (read_again && text_rows_ == &own_text_rows_)
        own_text_rows_.update_rows(std::move(rows));
    else
        own_text_rows_.set_rows(std::move(rows));
    set_text_rows_model(&own_text_rows_);
}

void PreviewModel::set_line_rows(std::vector<QVariantList> rows, bool read_again) {
    // Same choice as for the text rows, made on the lines' own slot: one list can be updated in
    // place while the other is replaced.
    if (read_again && lines_ == &own_lines_)
        own_lines_.update_rows(std::move(rows));
    else
        own_lines_.set_rows(std::move(rows));
    set_lines_model(&own_lines_);
}

// Takes no read_again flag, so a listing is replaced whole each time.
void PreviewModel::set_listing_rows(std::vector<QVariantList> rows) {
    own_listing_.set_rows(std::move(rows));
    set_listing_model(&own_listing_);
}

void PreviewModel::lay_out_steps_with(std::function<void()> text_rows, std::function<void()> lines,
                                      std::function<void()> listing) {
    // A step and the frame right after it stay within 8 ms together.
    constexpr std::chrono::microseconds budget{4000};
    // Each model gets its own step function and the same budget of 4000 µs, which leaves the other
    // 4 of the 8 ms to the frame. Facts and pages get no step function.
    own_text_rows_.lay_out_steps_with(std::move(text_rows), budget);
    own_lines_.lay_out_steps_with(std::move(lines), budget);
    own_listing_.lay_out_steps_with(std::move(listing), budget);
}

void PreviewModel::set_facts(const QVariantList& value) {
    own_facts_.set_maps(value);
    set_facts_model(&own_facts_);
}

void PreviewModel::set_listing(const QVariantList& value) {
    own_listing_.set_maps(value);
    set_listing_model(&own_listing_);
}

// Turns each page's image into a source the window can load and passes on nothing but the source
// and the height ratio; other keys of the incoming map are dropped. A missing image becomes a null
// QImage and a missing ratio 0. Page order is kept, and sources are made anew on each call, even
// for the same pages.
void PreviewModel::set_pages(const QVariantList& value) {
    QVariantList rows;
    rows.reserve(value.size());
    for (const QVariant& page : value) {
        const QVariantMap map = page.toMap();
        rows.push_back(QVariantMap{
            {QStringLiteral("image_source"), preview_picture_source(map.value(QStringLiteral("image")).value<QImage>())},
            {QStringLiteral("height_ratio"), map.value(QStringLiteral("height_ratio")).toDouble()}});
    }
    own_pages_.set_maps(rows);
    set_pages_model(&own_pages_);
}

// Not derived from the rows: filling the lines leaves the digits and the longest line as they
// were, so a caller sets them along with new lines.
void PreviewModel::set_line_number_digits(int value) {
    if (line_number_digits_ == value) return;
    line_number_digits_ = value;
    Q_EMIT line_number_digits_changed();
}

void PreviewModel::set_longest_line(int value) {
    if (longest_line_ == value) return;
    longest_line_ = value;
    Q_EMIT longest_line_changed();
}

void PreviewModel::set_cut_line_limit(int value) {
    if (cut_line_limit_ == value) return;
    cut_line_limit_ = value;
    Q_EMIT cut_line_limit_changed();
}

void PreviewModel::set_cut_size_text(const QString& value) {
    if (cut_size_text_ == value) return;
    cut_size_text_ = value;
    Q_EMIT cut_size_text_changed();
}

void PreviewModel::set_size_text(const QString& value) {
    if (size_text_ == value) return;
    size_text_ = value;
    Q_EMIT size_text_changed();
}

// Independent of the size text and of the incomplete flag: setting a text does not end the pending
// state, which has to be cleared on its own.
void PreviewModel::set_size_pending(bool value) {
    if (size_pending_ == value) return;
    size_pending_ = value;
    Q_EMIT size_pending_changed();
}

void PreviewModel::set_size_incomplete(bool value) {
    if (size_incomplete_ == value) return;
    size_incomplete_ = value;
    Q_EMIT size_incomplete_changed();
}

// An int is wide enough for a count from folder_size_walk, which stops at 100,000 entries; the
// walk's own counters are 64 bits wide and need narrowing first.
void PreviewModel::set_folder_file_count(int value) {
    if (folder_file_count_ == value) return;
    folder_file_count_ = value;
    Q_EMIT folder_file_count_changed();
}

void PreviewModel::set_folder_subfolder_count(int value) {
    if (folder_subfolder_count_ == value) return;
    folder_subfolder_count_ = value;
    Q_EMIT folder_subfolder_count_changed();
}

void PreviewModel::set_entry_count(int value) {
    if (entry_count_ == value) return;
    entry_count_ = value;
    Q_EMIT entry_count_changed();
}

void PreviewModel::set_archive_file_count(int value) {
    if (archive_file_count_ == value) return;
    archive_file_count_ = value;
    Q_EMIT archive_file_count_changed();
}

void PreviewModel::set_archive_folder_count(int value) {
    if (archive_folder_count_ == value) return;
    archive_folder_count_ = value;
    Q_EMIT archive_folder_count_changed();
}

void PreviewModel::set_archive_unpacked_text(const QString& value) {
    if (archive_unpacked_text_ == value) return;
    archive_unpacked_text_ = value;
    Q_EMIT archive_unpacked_text_changed();
}

void PreviewModel::set_modified_text(const QString& value) {
    if (modified_text_ == value) return;
    modified_text_ = value;
    Q_EMIT modified_text_changed();
}

void PreviewModel::set_target_text(const QString& value) {
    if (target_text_ == value) return;
    target_text_ = value;
    Q_EMIT target_text_changed();
}

// This flag and the shortcut flag are stored separately, and neither clears the other or the
// target text.
void PreviewModel::set_target_is_address(bool value) {
    if (target_is_address_ == value) return;
    target_is_address_ = value;
    Q_EMIT target_is_address_changed();
}

void PreviewModel::set_target_is_shortcut(bool value) {
    if (target_is_shortcut_ == value) return;
    target_is_shortcut_ = value;
    Q_EMIT target_is_shortcut_changed();
}

void PreviewModel::set_open_with_text(const QString& value) {
    if (open_with_text_ == value) return;
    open_with_text_ = value;
    Q_EMIT open_with_text_changed();
}

void PreviewModel::set_can_open(bool value) {
    if (can_open_ == value) return;
    can_open_ = value;
    Q_EMIT can_open_changed();
}

void PreviewModel::set_notice_index(int value) {
    if (notice_index_ == value) return;
    notice_index_ = value;
    Q_EMIT notice_index_changed();
}

void PreviewModel::set_show_loading_notice(bool value) {
    if (show_loading_notice_ == value) return;
    show_loading_notice_ = value;
    Q_EMIT show_loading_notice_changed();
}

// Copies of a QImage that share their pixels have the same cache key, so handing in the same
// picture again is free. A separately decoded image has a new key and is announced even if its
// pixels are equal. Null images have key 0, so clearing twice emits once.
void PreviewModel::set_picture(const QImage& value) {
    // Pictures are told apart by identity; comparing pixels would cost a decode's worth.
    if (picture_.cacheKey() == value.cacheKey()) return;
    picture_ = value;
    // The source is renewed before the one signal that covers both, so a handler never sees the
    // new picture with the old source.
    picture_source_ = preview_picture_source(value);
    Q_EMIT picture_changed();
}

void PreviewModel::set_is_picture(bool value) {
    if (is_picture_ == value) return;
    is_picture_ = value;
    Q_EMIT is_picture_changed();
}

void PreviewModel::set_picture_size_text(const QString& value) {
    if (picture_size_text_ == value) return;
    picture_size_text_ = value;
    Q_EMIT picture_size_text_changed();
}

// Stored apart from the image: set_picture does not touch width, height or size text, so they can
// describe a file whose pixels are not shown.
void PreviewModel::set_picture_width(int value) {
    if (picture_width_ == value) return;
    picture_width_ = value;
    Q_EMIT picture_width_changed();
}

void PreviewModel::set_picture_height(int value) {
    if (picture_height_ == value) return;
    picture_height_ = value;
    Q_EMIT picture_height_changed();
}

void PreviewModel::set_page_zoom(double value) {
    if (page_zoom_ == value) return;
    page_zoom_ = value;
    Q_EMIT page_zoom_changed();
}

void PreviewModel::set_page_width(double value) {
    if (page_width_ == value) return;
    page_width_ = value;
    Q_EMIT page_width_changed();
}

// Not checked against the number of pages; after set_pages the old number stays until a caller
// changes it.
void PreviewModel::set_current_page(int value) {
    if (current_page_ == value) return;
    current_page_ = value;
    Q_EMIT current_page_changed();
}

void PreviewModel::set_media_shown(bool value) {
    if (media_shown_ == value) return;
    media_shown_ = value;
    Q_EMIT media_shown_changed();
}

// Records the state for the window and starts or stops nothing itself beyond what handlers of the
// signal do.
void PreviewModel::set_playing(bool value) {
    if (playing_ == value) return;
    playing_ = value;
    Q_EMIT playing_changed();
}

// Stored as given, without clamping.
void PreviewModel::set_volume(double value) {
    if (volume_ == value) return;
    volume_ = value;
    Q_EMIT volume_changed();
}

void PreviewModel::set_media_duration(double value) {
    if (media_duration_ == value) return;
    media_duration_ = value;
    Q_EMIT media_duration_changed();
}

// Neither limited to the duration nor turned into the time text, which a caller sets separately.
void PreviewModel::set_media_position(double value) {
    if (media_position_ == value) return;
    media_position_ = value;
    Q_EMIT media_position_changed();
}

void PreviewModel::set_media_time_text(const QString& value) {
    if (media_time_text_ == value) return;
    media_time_text_ = value;
    Q_EMIT media_time_text_changed();
}

// The picture's offsets are two properties with a signal each, so a diagonal move reaches handlers
// as two changes, one after the other.
void PreviewModel::set_picture_viewport_x(double value) {
    if (picture_viewport_x_ == value) return;
    picture_viewport_x_ = value;
    Q_EMIT picture_viewport_x_changed();
}

void PreviewModel::set_picture_viewport_y(double value) {
    if (picture_viewport_y_ == value) return;
    picture_viewport_y_ = value;
    Q_EMIT picture_viewport_y_changed();
}

void PreviewModel::set_dimmed(bool value) {
    if (dimmed_ == value) return;
    dimmed_ = value;
    Q_EMIT dimmed_changed();
}

// Stays set until a caller clears it. Setting it true again while it is true emits nothing, so a
// repeated copy is not announced.
void PreviewModel::set_text_copied(bool value) {
    if (text_copied_ == value) return;
    text_copied_ = value;
    Q_EMIT text_copied_changed();
}

void PreviewModel::set_picture_area_width(double value) {
    if (picture_area_width_ == value) return;
    picture_area_width_ = value;
    Q_EMIT picture_area_width_changed();
}

void PreviewModel::set_picture_area_height(double value) {
    if (picture_area_height_ == value) return;
    picture_area_height_ = value;
    Q_EMIT picture_area_height_changed();
}

void PreviewModel::set_text_view_width(double value) {
    if (text_view_width_ == value) return;
    text_view_width_ = value;
    Q_EMIT text_view_width_changed();
}

// Stores the factor alone: the sizes and positions held here are not converted when it changes.
void PreviewModel::set_scale(double value) {
    if (scale_ == value) return;
    scale_ = value;
    Q_EMIT scale_changed();
}

}  // namespace kvn
