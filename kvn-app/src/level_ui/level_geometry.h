#pragma once
// One level's scrolled list as the markup draws it: the line and entry counts, the first line
// in view, the classic scroll bar's measures and the records the level shows outside its list
// (the selected entry, the tooltip's entry, the accessible rows). The markup sets the inputs;
// every output notifies only its own group, so scrolling re-evaluates only the bar.
#include <QAbstractItemModel>
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <vector>

#include "level_ui/level_arithmetic.h"
#include "level_ui/level_records.h"

namespace kvn {

// A level's lines as its list view sees them: a new set of lines changes the rows in place
// (rows added or taken at the end, the others' data changed) instead of resetting, so that
// the view rebinds the rows it shows instead of making them anew. The view owns it, so it
// outlives the view's rows however the level is torn down. A shown level that grows by many
// lines at once in a refill (a paste into its folder) takes them in a few lines a frame: the
// view makes a row for each new line in view, and a screenful of them in one frame held the
// UI thread far longer than a frame. Past the lines come the source's spare lines, if any.
class ShownLines : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* source READ source WRITE set_source NOTIFY source_changed)
    // The line after the last one in view: a paced growth takes the lines past it in at once, as
    // they make no rows.
    Q_PROPERTY(int view_end READ view_end WRITE set_view_end NOTIFY view_end_changed)
    // The spare lines taken in past the source's lines.
    Q_PROPERTY(int spare_lines READ spare_lines NOTIFY spare_lines_changed)
public:
    explicit ShownLines(QObject* parent = nullptr);
    ~ShownLines() override;
    QAbstractItemModel* source() const { return source_; }
    void set_source(QAbstractItemModel* source);
    int view_end() const { return view_end_; }
    int spare_lines() const { return spare_lines_; }
    void set_view_end(int end);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void source_changed();
    void view_end_changed();
    void spare_lines_changed();
    // Lines came in under the source's line limit: the view lays them out now, shown or not.
    void taken_ahead();

public:
    // New lines taken in one pass of a paced growth, and the pause between passes.
    static constexpr int paced_lines = 2;
    static constexpr int paced_interval_ms = 16;

private:
    // The source's lines from `changed_from` on may show other rows now.
    void follow(int changed_from);
    void grow_paced();
    void take_to_limit();
    void set_count(int count);
    int source_count() const;
    int wanted_count() const;
    void note_spare_lines();

    QPointer<QAbstractItemModel> source_;
    int count_ = 0;
    int view_end_ = 0;
    // The spare lines and the cells of each the view was told of.
    int spare_lines_ = 0;
    std::uint32_t spare_cells_ = 1;
    QTimer* paced_ = nullptr;
};

class LevelGeometry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* lines READ lines WRITE set_lines NOTIFY inputs_changed)
    Q_PROPERTY(QAbstractItemModel* rows READ rows WRITE set_rows NOTIFY inputs_changed)
    Q_PROPERTY(double row_height MEMBER row_height_ WRITE set_row_height NOTIFY inputs_changed)
    Q_PROPERTY(double visible_height MEMBER visible_height_ WRITE set_visible_height NOTIFY inputs_changed)
    Q_PROPERTY(double list_area_height MEMBER list_area_height_ WRITE set_list_area_height NOTIFY inputs_changed)
    Q_PROPERTY(double content_height MEMBER content_height_ WRITE set_content_height NOTIFY inputs_changed)
    Q_PROPERTY(double viewport_y MEMBER viewport_y_ WRITE set_viewport_y NOTIFY inputs_changed)
    Q_PROPERTY(double bar_width_setting MEMBER bar_width_setting_ WRITE set_bar_width_setting NOTIFY inputs_changed)
    Q_PROPERTY(bool arrows MEMBER arrows_ WRITE set_arrows NOTIFY inputs_changed)
    Q_PROPERTY(bool names_shown MEMBER names_shown_ WRITE set_names_shown NOTIFY inputs_changed)
    Q_PROPERTY(bool retro MEMBER retro_ WRITE set_retro NOTIFY inputs_changed)
    Q_PROPERTY(double reveal MEMBER reveal_ WRITE set_reveal NOTIFY inputs_changed)
    Q_PROPERTY(double scale MEMBER scale_ WRITE set_scale NOTIFY inputs_changed)
    Q_PROPERTY(int selected_row MEMBER selected_row_ WRITE set_selected_row NOTIFY inputs_changed)
    Q_PROPERTY(int tooltip_row MEMBER tooltip_row_ WRITE set_tooltip_row NOTIFY inputs_changed)
    // Whether the accessible rows exist: their records are read from the rows only then, since
    // reading makes the rows past the first screen of each new search.
    Q_PROPERTY(bool access_wanted MEMBER access_wanted_ WRITE set_access_wanted NOTIFY inputs_changed)

    Q_PROPERTY(int line_count READ line_count NOTIFY lines_changed)
    Q_PROPERTY(int entry_count READ entry_count NOTIFY entries_changed)
    Q_PROPERTY(int first_visible_row READ first_visible_row NOTIFY view_changed)
    Q_PROPERTY(int rendered_row_count READ rendered_row_count NOTIFY view_changed)

    Q_PROPERTY(double cell READ cell NOTIFY bar_changed)
    Q_PROPERTY(double gap READ gap NOTIFY bar_changed)
    Q_PROPERTY(double arrow_height READ arrow_height NOTIFY bar_changed)
    Q_PROPERTY(double track READ track NOTIFY bar_changed)
    Q_PROPERTY(double thumb_length READ thumb_length NOTIFY bar_changed)
    Q_PROPERTY(double thumb_y READ thumb_y NOTIFY bar_changed)
    Q_PROPERTY(double thin_px READ thin_px NOTIFY bar_changed)
    Q_PROPERTY(double width READ width NOTIFY bar_changed)
    Q_PROPERTY(double thumb_x READ thumb_x NOTIFY bar_changed)

    Q_PROPERTY(kvn::EntryRow selected_entry READ selected_entry NOTIFY selected_changed)
    Q_PROPERTY(kvn::LevelLine selected_line READ selected_line NOTIFY selected_changed)
    Q_PROPERTY(kvn::EntryRow tooltip_entry READ tooltip_entry NOTIFY tooltip_changed)
    Q_PROPERTY(kvn::LevelLine tooltip_line READ tooltip_line NOTIFY tooltip_changed)
    // The 60 rows a screen reader is offered, around the selected one, with their lines.
    Q_PROPERTY(int access_start READ access_start NOTIFY access_changed)

public:
    static constexpr int access_rows = 60;

    explicit LevelGeometry(QObject* parent = nullptr);
    ~LevelGeometry() override;

    QAbstractItemModel* lines() const { return lines_; }
    QAbstractItemModel* rows() const { return rows_; }
    void set_lines(QAbstractItemModel* lines);
    void set_rows(QAbstractItemModel* rows);
    void set_row_height(double v);
    void set_visible_height(double v);
    void set_list_area_height(double v);
    void set_content_height(double v);
    void set_viewport_y(double v);
    void set_bar_width_setting(double v);
    void set_arrows(bool v);
    void set_names_shown(bool v);
    void set_retro(bool v);
    void set_reveal(double v);
    void set_scale(double v);
    void set_selected_row(int v);
    void set_tooltip_row(int v);
    void set_access_wanted(bool v);

    int line_count() const { return line_count_; }
    int entry_count() const { return entry_count_; }
    int first_visible_row() const { return first_visible_row_; }
    int rendered_row_count() const { return rendered_row_count_; }
    double cell() const { return bar_.cell; }
    double gap() const { return bar_.gap; }
    double arrow_height() const { return bar_.arrow_height; }
    double track() const { return bar_.track; }
    double thumb_length() const { return bar_.thumb_length; }
    double thumb_y() const { return bar_.thumb_y; }
    double thin_px() const { return bar_.thin_px; }
    double width() const { return bar_.width; }
    double thumb_x() const { return bar_.thumb_x; }
    const EntryRow& selected_entry() const { return selected_entry_; }
    const LevelLine& selected_line() const { return selected_line_; }
    const EntryRow& tooltip_entry() const { return tooltip_entry_; }
    const LevelLine& tooltip_line() const { return tooltip_line_; }
    int access_start() const { return access_start_; }
    std::size_t access_entry_count() const { return access_entries_.size(); }
    // One accessible row's entry and line (empty past the end). One at a time: each of the
    // 60 rows asking for the whole list made 3,600 copies at every change of the rows.
    Q_INVOKABLE kvn::EntryRow access_entry(int slot) const;
    Q_INVOKABLE kvn::LevelLine access_line(int slot) const;

    // What a press at `y` in the bar does: 1 up arrow, 2 down arrow, 3 track above the thumb,
    // 4 below it, 5 the thumb.
    Q_INVOKABLE int press_mode(double y) const;
    // The viewport's y after scrolling by `d`, kept within the list.
    Q_INVOKABLE double scrolled(double d) const;
    // The line of entry `row`, read now (for handlers; bindings use the notified records).
    Q_INVOKABLE kvn::LevelLine row_line(int row) const;
    // The line at content height `y`.
    Q_INVOKABLE int line_at(double y) const;
    // Where a dragged entry would land: drop_row, drop_folder_row, drop_line, drop_column.
    Q_INVOKABLE QVariantMap reorder_target(bool names_shown, double column_width, int source_row, double x,
                                           double y) const;

Q_SIGNALS:
    void inputs_changed();
    void lines_changed();
    void entries_changed();
    void view_changed();
    void bar_changed();
    void selected_changed();
    void tooltip_changed();
    void access_changed();

private:
    void watch(QAbstractItemModel* model, void (LevelGeometry::*changed)());
    void lines_touched();
    void rows_touched();
    void update_view();
    void update_bar();
    void update_records();

    QPointer<QAbstractItemModel> lines_;
    QPointer<QAbstractItemModel> rows_;
    double row_height_ = 24;
    double visible_height_ = 0;
    double list_area_height_ = 0;
    double content_height_ = 0;
    double viewport_y_ = 0;
    double bar_width_setting_ = 15;
    bool arrows_ = true;
    bool names_shown_ = true;
    bool retro_ = false;
    double reveal_ = 0;
    double scale_ = 1;
    int selected_row_ = -1;
    int tooltip_row_ = -1;
    bool access_wanted_ = false;

    int line_count_ = 0;
    int entry_count_ = 0;
    int first_visible_row_ = 0;
    int rendered_row_count_ = 0;
    ArrowBar bar_;
    EntryRow selected_entry_;
    LevelLine selected_line_;
    EntryRow tooltip_entry_;
    LevelLine tooltip_line_;
    int access_start_ = 0;
    std::vector<EntryRow> access_entries_;
    std::vector<LevelLine> access_lines_;
};

}  // namespace kvn
