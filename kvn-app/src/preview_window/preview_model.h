/*
 * Keeps the preview's whole state in one QObject: most properties pair a private field with a
 * getter, a setter and a notify signal, and QML bindings follow those signals. Five row models
 * live inside the object as members, and five guarded pointers start out aimed at them, so a view
 * can be given another model without the own rows being touched. The picture is held twice, as
 * pixels and as an address, and one signal announces both. Signals without stored state carry the
 * traffic between window and logic, such as drags and seeks one way and scrolling the other.
 */
#pragma once

// The preview window's view-model: what the window shows, by the window's own names, and the
// typed signals for what the user does in it. The logic writes it; the window binds to it and
// writes back only the lengths it lays out (the areas' sizes). What the logic asks of the
// window (scrolling) reaches it as a request signal.

#include <QAbstractItemModel>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <functional>

#include "preview_window/preview_rows.h"

namespace kvn {

// A new property needs five matching pieces: the Q_PROPERTY line, a getter, a setter, a notify
// signal and a field with its starting value. Setters run one at a time, and a direct QML binding
// may run between two calls, so bindings over related values, such as picture_width and
// picture_height, must bear seeing one new and the other still old.
class PreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double window_width READ window_width WRITE set_window_width NOTIFY window_width_changed)
    Q_PROPERTY(double window_height READ window_height WRITE set_window_height NOTIFY window_height_changed)
    Q_PROPERTY(int window_x READ window_x WRITE set_window_x NOTIFY window_x_changed)
    Q_PROPERTY(int window_y READ window_y WRITE set_window_y NOTIFY window_y_changed)
    Q_PROPERTY(bool shown READ shown WRITE set_shown NOTIFY shown_changed)
    Q_PROPERTY(QString entry_name READ entry_name WRITE set_entry_name NOTIFY entry_name_changed)
    Q_PROPERTY(QString location_text READ location_text WRITE set_location_text NOTIFY location_text_changed)
    Q_PROPERTY(int kind READ kind WRITE set_kind NOTIFY kind_changed)
    Q_PROPERTY(QString kind_text READ kind_text WRITE set_kind_text NOTIFY kind_text_changed)
    Q_PROPERTY(int view_mode READ view_mode WRITE set_view_mode NOTIFY view_mode_changed)
    Q_PROPERTY(QAbstractItemModel* text_rows READ text_rows_model WRITE set_text_rows_model NOTIFY text_rows_changed)
    Q_PROPERTY(QAbstractItemModel* lines READ lines_model WRITE set_lines_model NOTIFY lines_changed)
    Q_PROPERTY(QAbstractItemModel* facts READ facts_model WRITE set_facts_model NOTIFY facts_changed)
    Q_PROPERTY(QAbstractItemModel* listing READ listing_model WRITE set_listing_model NOTIFY listing_changed)
    Q_PROPERTY(int line_number_digits READ line_number_digits WRITE set_line_number_digits NOTIFY line_number_digits_changed)
    Q_PROPERTY(int longest_line READ longest_line WRITE set_longest_line NOTIFY longest_line_changed)
    Q_PROPERTY(int cut_line_limit READ cut_line_limit WRITE set_cut_line_limit NOTIFY cut_line_limit_changed)
    Q_PROPERTY(QString cut_size_text READ cut_size_text WRITE set_cut_size_text NOTIFY cut_size_text_changed)
    Q_PROPERTY(QString size_text READ size_text WRITE set_size_text NOTIFY size_text_changed)
    Q_PROPERTY(bool size_pending READ size_pending WRITE set_size_pending NOTIFY size_pending_changed)
    Q_PROPERTY(bool size_incomplete READ size_incomplete WRITE set_size_incomplete NOTIFY size_incomplete_changed)
    Q_PROPERTY(int folder_file_count READ folder_file_count WRITE set_folder_file_count NOTIFY folder_file_count_changed)
    Q_PROPERTY(int folder_subfolder_count READ folder_subfolder_count WRITE set_folder_subfolder_count NOTIFY folder_subfolder_count_changed)
    Q_PROPERTY(int entry_count READ entry_count WRITE set_entry_count NOTIFY entry_count_changed)
    Q_PROPERTY(int archive_file_count READ archive_file_count WRITE set_archive_file_count NOTIFY archive_file_count_changed)
    Q_PROPERTY(int archive_folder_count READ archive_folder_count WRITE set_archive_folder_count NOTIFY archive_folder_count_changed)
    Q_PROPERTY(QString archive_unpacked_text READ archive_unpacked_text WRITE set_archive_unpacked_text NOTIFY archive_unpacked_text_changed)
    Q_PROPERTY(QString modified_text READ modified_text WRITE set_modified_text NOTIFY modified_text_changed)
    Q_PROPERTY(QString target_text READ target_text WRITE set_target_text NOTIFY target_text_changed)
    Q_PROPERTY(bool target_is_address READ target_is_address WRITE set_target_is_address NOTIFY target_is_address_changed)
    Q_PROPERTY(bool target_is_shortcut READ target_is_shortcut WRITE set_target_is_shortcut NOTIFY target_is_shortcut_changed)
    Q_PROPERTY(QString open_with_text READ open_with_text WRITE set_open_with_text NOTIFY open_with_text_changed)
    Q_PROPERTY(bool can_open READ can_open WRITE set_can_open NOTIFY can_open_changed)
    Q_PROPERTY(int notice_index READ notice_index WRITE set_notice_index NOTIFY notice_index_changed)
    Q_PROPERTY(bool show_loading_notice READ show_loading_notice WRITE set_show_loading_notice NOTIFY show_loading_notice_changed)
    Q_PROPERTY(QImage picture READ picture WRITE set_picture NOTIFY picture_changed)
    // The picture's address for the window's image elements.
    Q_PROPERTY(QString picture_source READ picture_source NOTIFY picture_changed)
    Q_PROPERTY(QAbstractItemModel* pages READ pages_model WRITE set_pages_model NOTIFY pages_changed)
    Q_PROPERTY(bool is_picture READ is_picture WRITE set_is_picture NOTIFY is_picture_changed)
    Q_PROPERTY(QString picture_size_text READ picture_size_text WRITE set_picture_size_text NOTIFY picture_size_text_changed)
    Q_PROPERTY(int picture_width READ picture_width WRITE set_picture_width NOTIFY picture_width_changed)
    Q_PROPERTY(int picture_height READ picture_height WRITE set_picture_height NOTIFY picture_height_changed)
    Q_PROPERTY(double page_zoom READ page_zoom WRITE set_page_zoom NOTIFY page_zoom_changed)
    Q_PROPERTY(double page_width READ page_width WRITE set_page_width NOTIFY page_width_changed)
    Q_PROPERTY(int current_page READ current_page WRITE set_current_page NOTIFY current_page_changed)
    Q_PROPERTY(bool media_shown READ media_shown WRITE set_media_shown NOTIFY media_shown_changed)
    Q_PROPERTY(bool playing READ playing WRITE set_playing NOTIFY playing_changed)
    Q_PROPERTY(double volume READ volume WRITE set_volume NOTIFY volume_changed)
    Q_PROPERTY(QString media_time_text READ media_time_text WRITE set_media_time_text NOTIFY media_time_text_changed)
    Q_PROPERTY(double media_duration READ media_duration WRITE set_media_duration NOTIFY media_duration_changed)
    Q_PROPERTY(double media_position READ media_position WRITE set_media_position NOTIFY media_position_changed)
    Q_PROPERTY(double picture_viewport_x READ picture_viewport_x WRITE set_picture_viewport_x NOTIFY picture_viewport_x_changed)
    Q_PROPERTY(double picture_viewport_y READ picture_viewport_y WRITE set_picture_viewport_y NOTIFY picture_viewport_y_changed)
    Q_PROPERTY(bool dimmed READ dimmed WRITE set_dimmed NOTIFY dimmed_changed)
    Q_PROPERTY(bool text_copied READ text_copied WRITE set_text_copied NOTIFY text_copied_changed)
    Q_PROPERTY(double picture_area_width READ picture_area_width WRITE set_picture_area_width NOTIFY picture_area_width_changed)
    Q_PROPERTY(double picture_area_height READ picture_area_height WRITE set_picture_area_height NOTIFY picture_area_height_changed)
    Q_PROPERTY(double text_view_width READ text_view_width WRITE set_text_view_width NOTIFY text_view_width_changed)
    Q_PROPERTY(double scale READ scale WRITE set_scale NOTIFY scale_changed)

public:
    // The default argument keeps the class default-constructible, which QML_ELEMENT relies on when
    // the type is created from QML; `explicit` stops a bare QObject pointer from turning into a
    // model by conversion.
    explicit PreviewModel(QObject* parent = nullptr);

    double window_width() const { return window_width_; }
    void set_window_width(double value);
    double window_height() const { return window_height_; }
    void set_window_height(double value);
    // Whole pixels, while the window's width and height are doubles as QML lengths are. 0 is a
    // real screen position and also the starting value, so it can't serve as a sign that the
    // window hasn't been placed.
    int window_x() const { return window_x_; }
    void set_window_x(int value);
    int window_y() const { return window_y_; }
    void set_window_y(int value);
    bool shown() const { return shown_; }
    void set_shown(bool value);
    QString entry_name() const { return entry_name_; }
    void set_entry_name(const QString& value);
    QString location_text() const { return location_text_; }
    void set_location_text(const QString& value);
    // A plain int, so C++ and QML must agree on what each number stands for; nothing here checks
    // the range. It starts at 8, so code must not take 0 for the untouched state.
    int kind() const { return kind_; }
    void set_kind(int value);
    QString kind_text() const { return kind_text_; }
    void set_kind_text(const QString& value);
    int view_mode() const { return view_mode_; }
    void set_view_mode(int value);
    // The row models the window shows. The logic fills the model's own rows (the setters
    // below, each row a map by field name); a test may hand the window another model.
    QAbstractItemModel* text_rows_model() const { return text_rows_; }
    // Turns only the pointer that the `text_rows` property reads. The C++ getter text_rows() goes
    // on answering from own_text_rows_, so once another model is set, the two show different rows.
    // The pointer doesn't own its target: whoever passes a model in keeps it alive and deletes it.
    void set_text_rows_model(QAbstractItemModel* model);
    QAbstractItemModel* lines_model() const { return lines_; }
    void set_lines_model(QAbstractItemModel* model);
    QAbstractItemModel* facts_model() const { return facts_; }
    void set_facts_model(QAbstractItemModel* model);
    QAbstractItemModel* listing_model() const { return listing_; }
    void set_listing_model(QAbstractItemModel* model);
    QAbstractItemModel* pages_model() const { return pages_; }
    void set_pages_model(QAbstractItemModel* model);

    // Fields: text.
    QStringList text_rows() const { return own_text_rows_.strings(); }
    void set_text_rows(const QStringList& value);
    // Fields: marker, text, kind, level, gap_before, bold, plain.
    QVariantList lines() const { return own_lines_.maps(); }
    // Each element is a map whose keys must be spelled as the fields in own_lines_. These maps
    // suit small or hand-made content; rows prepared on the worker come through set_line_rows
    // instead, which spares building a map for each line.
    void set_lines(const QVariantList& value);
    // Rows made on the content worker: the UI thread only swaps them in. Rows of the shown
    // entry read again go in place, so the view stays where the user scrolled to.
    void set_text_row_list(std::vector<QVariantList> rows, bool read_again = false);
    // A row here is a list without names, so its values go by position in the order own_lines_
    // declares: marker at 0, text at 1, kind at 2, up to plain at 6. A text row has its text at 0
    // instead. The vector is taken by value, so callers should move it in rather than copy a long
    // file's rows.
    void set_line_rows(std::vector<QVariantList> rows, bool read_again = false);
    // Unlike the two setters above it has no read_again, so a caller can't ask for a listing to be
    // replaced in place.
    void set_listing_rows(std::vector<QVariantList> rows);
    // The layouts of the text, line and listing views, which their rows' steps run at once.
    void lay_out_steps_with(std::function<void()> text_rows, std::function<void()> lines,
                            std::function<void()> listing);
    // Fields: key, text.
    QVariantList facts() const { return own_facts_.maps(); }
    // Replaces the whole table, not one fact: to change a single value, pass the full list again,
    // each map with both `key` and `text`.
    void set_facts(const QVariantList& value);
    // Fields: name, size_text.
    QVariantList listing() const { return own_listing_.maps(); }
    void set_listing(const QVariantList& value);
    // Fields: image (a picture, shown through its address), height_ratio.
    void set_pages(const QVariantList& value);
    int line_number_digits() const { return line_number_digits_; }
    void set_line_number_digits(int value);
    int longest_line() const { return longest_line_; }
    void set_longest_line(int value);
    int cut_line_limit() const { return cut_line_limit_; }
    void set_cut_line_limit(int value);
    QString cut_size_text() const { return cut_size_text_; }
    void set_cut_size_text(const QString& value);
    QString size_text() const { return size_text_; }
    void set_size_text(const QString& value);
    bool size_pending() const { return size_pending_; }
    void set_size_pending(bool value);
    bool size_incomplete() const { return size_incomplete_; }
    void set_size_incomplete(bool value);
    int folder_file_count() const { return folder_file_count_; }
    void set_folder_file_count(int value);
    int folder_subfolder_count() const { return folder_subfolder_count_; }
    void set_folder_subfolder_count(int value);
    int entry_count() const { return entry_count_; }
    void set_entry_count(int value);
    int archive_file_count() const { return archive_file_count_; }
    void set_archive_file_count(int value);
    int archive_folder_count() const { return archive_folder_count_; }
    void set_archive_folder_count(int value);
    QString archive_unpacked_text() const { return archive_unpacked_text_; }
    void set_archive_unpacked_text(const QString& value);
    QString modified_text() const { return modified_text_; }
    void set_modified_text(const QString& value);
    QString target_text() const { return target_text_; }
    void set_target_text(const QString& value);
    bool target_is_address() const { return target_is_address_; }
    void set_target_is_address(bool value);
    bool target_is_shortcut() const { return target_is_shortcut_; }
    void set_target_is_shortcut(bool value);
    QString open_with_text() const { return open_with_text_; }
    void set_open_with_text(const QString& value);
    bool can_open() const { return can_open_; }
    void set_can_open(bool value);
    int notice_index() const { return notice_index_; }
    void set_notice_index(int value);
    bool show_loading_notice() const { return show_loading_notice_; }
    void set_show_loading_notice(bool value);
    // Returned by value, yet cheap: QImage shares its pixels until one of the holders writes to
    // them, so a getter call doesn't copy a large picture.
    QImage picture() const { return picture_; }
    void set_picture(const QImage& value);
    // The one property without a setter: the address follows from the picture, so callers set the
    // picture and read this. It is an empty string for a null image, as preview_picture_source
    // returns then.
    QString picture_source() const { return picture_source_; }
    bool is_picture() const { return is_picture_; }
    void set_is_picture(bool value);
    QString picture_size_text() const { return picture_size_text_; }
    void set_picture_size_text(const QString& value);
    int picture_width() const { return picture_width_; }
    void set_picture_width(int value);
    int picture_height() const { return picture_height_; }
    void set_picture_height(int value);
    double page_zoom() const { return page_zoom_; }
    void set_page_zoom(double value);
    double page_width() const { return page_width_; }
    void set_page_width(double value);
    // Counts from a starting value of 1, while rows in the pages model are indexed from 0, so keep
    // the two apart when going from one to the other.
    int current_page() const { return current_page_; }
    void set_current_page(int value);
    bool media_shown() const { return media_shown_; }
    void set_media_shown(bool value);
    bool playing() const { return playing_; }
    void set_playing(bool value);
    double volume() const { return volume_; }
    void set_volume(double value);
    QString media_time_text() const { return media_time_text_; }
    void set_media_time_text(const QString& value);
    double media_duration() const { return media_duration_; }
    void set_media_duration(double value);
    double media_position() const { return media_position_; }
    void set_media_position(double value);
    double picture_viewport_x() const { return picture_viewport_x_; }
    void set_picture_viewport_x(double value);
    double picture_viewport_y() const { return picture_viewport_y_; }
    void set_picture_viewport_y(double value);
    bool dimmed() const { return dimmed_; }
    void set_dimmed(bool value);
    bool text_copied() const { return text_copied_; }
    void set_text_copied(bool value);
    // Written by the window, as are picture_area_height and text_view_width. All three are 0 until
    // the first layout has been reported, so a calculation that fits something into them has to
    // handle 0 before dividing by it.
    double picture_area_width() const { return picture_area_width_; }
    void set_picture_area_width(double value);
    double picture_area_height() const { return picture_area_height_; }
    void set_picture_area_height(double value);
    double text_view_width() const { return text_view_width_; }
    void set_text_view_width(double value);
    double scale() const { return scale_; }
    void set_scale(double value);

Q_SIGNALS:
    // From here to scale_changed come the notify signals named in the Q_PROPERTY lines. A binding
    // is evaluated again only when its signal fires, so a setter that stored a value without
    // emitting would leave the window showing the old one.
    void window_width_changed();
    void window_height_changed();
    void window_x_changed();
    void window_y_changed();
    void shown_changed();
    void entry_name_changed();
    void location_text_changed();
    void kind_changed();
    void kind_text_changed();
    void view_mode_changed();
    // As the notify signal of a model property, it tells QML to read the model pointer again. Rows
    // added, removed or changed inside the same model reach a view through QAbstractItemModel's
    // own signals, so this one isn't the means for reporting a single row. The same goes for the
    // other four model properties.
    void text_rows_changed();
    void lines_changed();
    void facts_changed();
    void listing_changed();
    void pages_changed();
    void line_number_digits_changed();
    void longest_line_changed();
    void cut_line_limit_changed();
    void cut_size_text_changed();
    void size_text_changed();
    void size_pending_changed();
    void size_incomplete_changed();
    void folder_file_count_changed();
    void folder_subfolder_count_changed();
    void entry_count_changed();
    void archive_file_count_changed();
    void archive_folder_count_changed();
    void archive_unpacked_text_changed();
    void modified_text_changed();
    void target_text_changed();
    void target_is_address_changed();
    void target_is_shortcut_changed();
    void open_with_text_changed();
    void can_open_changed();
    void notice_index_changed();
    void show_loading_notice_changed();
    // Serves both `picture` and `picture_source`. Both fields must hold their new values before it
    // is emitted, or a binding on the address would load the previous picture and get no second
    // signal to correct it.
    void picture_changed();
    void is_picture_changed();
    void picture_size_text_changed();
    void picture_width_changed();
    void picture_height_changed();
    void page_zoom_changed();
    void page_width_changed();
    void current_page_changed();
    void media_shown_changed();
    void playing_changed();
    void volume_changed();
    void media_time_text_changed();
    void media_duration_changed();
    void media_position_changed();
    void picture_viewport_x_changed();
    void picture_viewport_y_changed();
    void dimmed_changed();
    void text_copied_changed();
    void picture_area_width_changed();
    void picture_area_height_changed();
    void text_view_width_changed();
    void scale_changed();

    // What the window reports (its buttons, keys, drags, gestures and layout).
    void close_requested();
    void copy_text_requested();
    void open_requested();
    // The zone comes only with the start. drag_moved and drag_ended don't repeat it, so the
    // receiver has to remember it, along with the starting point if it needs distances, until
    // drag_ended arrives.
    void drag_started(int zone, double x, double y);
    void drag_moved(double x, double y);
    void drag_ended();
    // Carries no sizes, so a receiver has to read them from the model; the window must therefore
    // have written its new lengths before emitting this.
    void layout_changed();
    void geometry_changed();
    void play_toggled();
    // An overload of the property's notify signal, told apart only by its argument: this one
    // brings the volume the user chose. A connection made by member pointer must name the
    // overload, for example with qOverload<double>, since the bare name is ambiguous.
    void volume_changed(double volume);
    // Only a request: emitting it leaves media_position as it was, and the shown position moves
    // when the logic writes that property.
    void seek_requested(double position);
    void zoom_toggle_requested(double x, double y);
    // `steps` is a double, so the fractions of a notch that touchpads and fine wheels deliver
    // aren't lost to rounding. The point comes along because a zoom needs to know which spot of
    // the content to hold on to.
    void zoom_wheel(double steps, double x, double y);

    // What the logic asks of the window: scroll the text views by pages (−2 to the start, 2
    // to the end), or the page view to a point of its content.
    void scroll_pages_requested(int pages);
    // Takes a point in the content, not a distance to move: sending the same point twice leaves
    // the view where the first one put it.
    void scroll_to_requested(double x, double y);
    // The shown file's text is replaced by the same file read again: the views keep their place.
    void text_place_kept();
    // Goes with text_place_kept as the second half of a pair around the swap: a place has to be
    // noted while the old rows are still there and can be put back only once the new ones are in.
    void text_place_restored();

private:
    double window_width_{480};
    double window_height_{560};
    int window_x_{0};
    int window_y_{0};
    bool shown_{false};
    QString entry_name_{};
    QString location_text_{};
    int kind_{8};
    QString kind_text_{};
    int view_mode_{0};
    // By turns, so each turn's new delegates stay within a few milliseconds: a formatted
    // line costs several times a text row.
    PreviewRows own_text_rows_{{"text"}, 8, 120};
    // The order of these names is a contract with code that builds rows as bare lists: inserting a
    // field in the middle shifts the ones after it, so add new ones together with the row makers.
    // The QML delegates use the same names as roles.
    PreviewRows own_lines_{{"marker", "text", "kind", "level", "gap_before", "bold", "plain"}, 4, 80};
    PreviewRows own_facts_{{"key", "text"}};
    PreviewRows own_listing_{{"name", "size_text"}, 8, 80};
    // The field is `image_source`, although set_pages receives `image`: a QML image element loads
    // an address, not a QImage, so each page's picture has to be exchanged for its address on the
    // way in.
    PreviewRows own_pages_{{"image_source", "height_ratio"}};
    // The five pointers must stay declared below the five own_ models. Members are initialised in
    // declaration order, and a QPointer registers with its QObject when constructed, so that
    // object has to exist already. If a model set from outside is destroyed, its pointer turns
    // null by itself and the getter returns null; the own models live as long as this object.
    QPointer<QAbstractItemModel> text_rows_{&own_text_rows_};
    QPointer<QAbstractItemModel> lines_{&own_lines_};
    QPointer<QAbstractItemModel> facts_{&own_facts_};
    QPointer<QAbstractItemModel> listing_{&own_listing_};
    QPointer<QAbstractItemModel> pages_{&own_pages_};
    int line_number_digits_{1};
    int longest_line_{0};
    int cut_line_limit_{0};
    QString cut_size_text_{};
    QString size_text_{};
    bool size_pending_{false};
    bool size_incomplete_{false};
    // Starts at −1, which no count can be, so an empty folder's 0 stays distinct from a count
    // never set. entry_count_ and archive_file_count_ do the same, but the folder counts beside
    // them start at 0, so test the file count, not those.
    int folder_file_count_{-1};
    int folder_subfolder_count_{0};
    int entry_count_{-1};
    int archive_file_count_{-1};
    int archive_folder_count_{0};
    QString archive_unpacked_text_{};
    QString modified_text_{};
    QString target_text_{};
    bool target_is_address_{false};
    bool target_is_shortcut_{false};
    QString open_with_text_{};
    // The only flag here that starts out true: until the logic says otherwise, the entry counts as
    // one that can be opened.
    bool can_open_{true};
    int notice_index_{0};
    bool show_loading_notice_{false};
    QImage picture_{};
    // Derived from picture_; change the two together, never this one alone.
    QString picture_source_{};
    bool is_picture_{false};
    QString picture_size_text_{};
    int picture_width_{0};
    int picture_height_{0};
    // 0 until set, and not a usable factor: a page length multiplied by it vanishes. page_width_
    // starts at 0 as well.
    double page_zoom_{0};
    double page_width_{0};
    int current_page_{1};
    bool media_shown_{false};
    bool playing_{false};
    double volume_{1};
    QString media_time_text_{};
    double media_duration_{0};
    double media_position_{0};
    double picture_viewport_x_{0};
    double picture_viewport_y_{0};
    bool dimmed_{false};
    bool text_copied_{false};
    double picture_area_width_{0};
    double picture_area_height_{0};
    double text_view_width_{0};
    // Starts at 1, so a length multiplied by it before the logic sets the real scale comes out
    // unchanged rather than as 0.
    double scale_{1};
};

}  // namespace kvn
