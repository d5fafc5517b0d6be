#pragma once

// The records the menu window draws open levels from: one `LevelRow` per open level, one
// `LevelLine` per display line of a level and one `EntryRow` per visible entry. Plain values;
// the models that carry them (level_models.h) publish every field as a role of its own, so a
// view binding one field is told only about changes of that field.

#include <QImage>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <memory>

class QAbstractItemModel;

namespace kvn {

class EntryRowModel;
class LinesModel;
class LineStepsModel;
class PathPartsModel;

// One display line of a level: `count` entries, the visible indexes `first`, `first` +
// `stride`, ...; `y` from the level's first line.
struct LevelLine {
    Q_GADGET
    Q_PROPERTY(unsigned count MEMBER count)
    Q_PROPERTY(unsigned first MEMBER first)
    Q_PROPERTY(float height MEMBER height)
    Q_PROPERTY(unsigned stride MEMBER stride)
    Q_PROPERTY(float y MEMBER y)

public:
    std::uint32_t count = 0;
    std::uint32_t first = 0;
    float height = 0;
    std::uint32_t stride = 1;
    float y = 0;

    bool operator==(const LevelLine&) const = default;
};

// An entry's picture as a row holds it: equal while it is the same picture, so that a row given
// a new record with the same picture leaves its icon alone.
struct EntryPicture {
    Q_GADGET
    Q_PROPERTY(QImage image MEMBER image)

public:
    QImage image;

    bool operator==(const EntryPicture& other) const { return image.cacheKey() == other.image.cacheKey(); }
};

// One visible entry of a level, fields in their declared order (consumers set them by name).
struct EntryRow {
    Q_GADGET
    Q_PROPERTY(int column MEMBER column)
    Q_PROPERTY(bool folded MEMBER folded)
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(bool has_icon MEMBER has_icon)
    Q_PROPERTY(bool has_marks MEMBER has_marks)
    Q_PROPERTY(bool hidden MEMBER hidden)
    Q_PROPERTY(QImage icon MEMBER icon)
    Q_PROPERTY(bool is_folder MEMBER is_folder)
    Q_PROPERTY(bool symlink MEMBER symlink)
    Q_PROPERTY(bool starting MEMBER starting)
    Q_PROPERTY(int line MEMBER line)
    Q_PROPERTY(QString marks MEMBER marks)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool other_root MEMBER other_root)
    Q_PROPERTY(bool in_archive MEMBER in_archive)
    Q_PROPERTY(bool marked MEMBER marked)
    Q_PROPERTY(bool plain_folder MEMBER plain_folder)
    Q_PROPERTY(bool separator MEMBER separator)
    Q_PROPERTY(bool submenu MEMBER submenu)
    Q_PROPERTY(bool target_unanswered MEMBER target_unanswered)
    Q_PROPERTY(kvn::EntryPicture picture READ picture)

public:
    std::int32_t column = 0;
    bool folded = false;        // separators only: the section is folded
    QString location;           // sub-folder search hits: the folder holding the entry
    bool has_icon = false;
    bool has_marks = false;
    bool hidden = false;        // dot-hidden
    QImage icon;
    bool is_folder = false;
    bool symlink = false;
    bool starting = false;      // its program start is pending
    std::int32_t line = 0;
    QString marks;              // rich text: the name with the search matches in bold
    QString name;
    bool other_root = false;    // the folder of an additional menu
    bool in_archive = false;
    bool marked = false;
    bool plain_folder = false;  // drawn with the generic folder symbol
    bool separator = false;     // `name` holds the label
    bool submenu = false;       // opens as a level
    bool target_unanswered = false;  // the link's target did not answer in time

    EntryPicture picture() const { return {icon}; }

    bool operator==(const EntryRow&) const = default;
};

// One open level as the window sees it. Models are shared with the level, so row and line
// changes reach the window through their own notifications.
struct LevelRow {
    Q_GADGET
    Q_PROPERTY(QAbstractItemModel* line_steps READ line_steps_model)
    Q_PROPERTY(QAbstractItemModel* lines READ lines_model)
    Q_PROPERTY(QAbstractItemModel* rows READ rows_model)
    Q_PROPERTY(QAbstractItemModel* path_parts READ path_parts_model)
    // The heading's names for the window: the title forms of the path (longest first) and the
    // whole path as the title's tooltip.
    Q_PROPERTY(QAbstractItemModel* title_variants READ path_parts_model)
    Q_PROPERTY(QString title_tooltip READ title_tooltip)
    Q_PROPERTY(QString composition_text MEMBER composition_text)
    Q_PROPERTY(QString status_text MEMBER status_text)
    Q_PROPERTY(QString search_text MEMBER search_text)
    Q_PROPERTY(QString notice_text MEMBER notice_text)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString path_text MEMBER path_text)
    Q_PROPERTY(float content_height MEMBER content_height)
    Q_PROPERTY(float notice_extra MEMBER notice_extra)
    Q_PROPERTY(int entry_count MEMBER entry_count)
    Q_PROPERTY(int folder_count MEMBER folder_count)
    Q_PROPERTY(float lines_height MEMBER lines_height)
    Q_PROPERTY(float anchor_y MEMBER anchor_y)
    Q_PROPERTY(int open_row MEMBER open_row)
    Q_PROPERTY(int edit_row MEMBER edit_row)
    Q_PROPERTY(int edit_select_len MEMBER edit_select_len)
    Q_PROPERTY(int selected_row MEMBER selected_row)
    Q_PROPERTY(int columns MEMBER columns)
    Q_PROPERTY(int row_count MEMBER row_count)
    Q_PROPERTY(float width MEMBER width)
    Q_PROPERTY(float x MEMBER x)
    Q_PROPERTY(bool is_active MEMBER is_active)
    Q_PROPERTY(bool opens_left MEMBER opens_left)
    Q_PROPERTY(bool can_reorder MEMBER can_reorder)
    Q_PROPERTY(bool overlapping MEMBER overlapping)
    Q_PROPERTY(bool search_selected MEMBER search_selected)
    Q_PROPERTY(bool filtered MEMBER filtered)
    Q_PROPERTY(bool is_root MEMBER is_root)
    Q_PROPERTY(bool open_row_clicked MEMBER open_row_clicked)
    Q_PROPERTY(bool notice_is_rating MEMBER notice_is_rating)
    Q_PROPERTY(bool notice_has_action MEMBER notice_has_action)
    Q_PROPERTY(bool notice_space MEMBER notice_space)
    Q_PROPERTY(bool notice_is_error MEMBER notice_is_error)
    Q_PROPERTY(bool has_manual_order MEMBER has_manual_order)
    Q_PROPERTY(bool loading MEMBER loading)
    Q_PROPERTY(bool has_marked MEMBER has_marked)
    Q_PROPERTY(bool search_open MEMBER search_open)

public:
    std::shared_ptr<LineStepsModel> line_steps;
    std::shared_ptr<LinesModel> lines;
    std::shared_ptr<EntryRowModel> rows;
    std::shared_ptr<PathPartsModel> path_parts;  // level 0 showing its path only: title forms, longest first
    QString composition_text;  // the input method's text in the level's search field
    QString status_text;
    QString search_text;
    QString notice_text;
    QString title;
    QString path_text;
    float content_height = 0;
    float notice_extra = 0;  // the room the footer keeps for notice lines beyond its first
    std::int32_t entry_count = 0;
    std::int32_t folder_count = 0;  // of the entries, folders
    float lines_height = 0;
    float anchor_y = 0;
    std::int32_t open_row = -1;
    std::int32_t edit_row = -1;
    std::int32_t edit_select_len = 0;  // bytes
    std::int32_t selected_row = -1;
    std::int32_t columns = 1;
    std::int32_t row_count = 0;
    float width = 0;
    float x = 0;
    bool is_active = false;
    bool opens_left = false;
    bool can_reorder = false;
    bool overlapping = false;
    bool search_selected = false;
    bool filtered = false;
    bool is_root = false;
    bool open_row_clicked = false;
    bool notice_is_rating = false;
    bool notice_has_action = false;
    bool notice_space = false;
    bool notice_is_error = false;
    bool has_manual_order = false;
    bool loading = false;
    bool has_marked = false;
    bool search_open = false;

    QAbstractItemModel* line_steps_model() const;
    QAbstractItemModel* lines_model() const;
    QAbstractItemModel* rows_model() const;
    QAbstractItemModel* path_parts_model() const;
    const QString& title_tooltip() const { return path_text; }

    bool operator==(const LevelRow&) const = default;
};

// Member-wise copies; models and texts are shared, not copied.
LevelRow clone_level_row(const LevelRow& row);
EntryRow clone_menu_row(const EntryRow& row);

}  // namespace kvn

Q_DECLARE_METATYPE(kvn::LevelLine)
Q_DECLARE_METATYPE(kvn::EntryPicture)
Q_DECLARE_METATYPE(kvn::EntryRow)
Q_DECLARE_METATYPE(kvn::LevelRow)
