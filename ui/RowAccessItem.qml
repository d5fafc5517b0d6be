import QtQuick
import Korvelin.App

// One of a level's 60 accessible rows: it lies over a row near the selected one and tells a
// screen reader the entry's name, kind and state; its action is the row's click.
Item {
    id: item

    property LevelViewBase level: null
    property int slot: 0
    property LevelBodyBase body: null
    readonly property int window_start: body ? body.geometry.access_start : 0
    readonly property int row: Math.min(window_start + slot, 2147483647)
    readonly property bool exists: body !== null && row < body.entry_count
    property entryRow no_entry
    property levelLine no_line
    // Reading access_start ties the row to the window's changes.
    readonly property entryRow entry: body && body.geometry.access_start >= 0 ? body.geometry.access_entry(slot) : no_entry
    readonly property levelLine line: body && body.geometry.access_start >= 0 ? body.geometry.access_line(slot) : no_line
    readonly property bool full_width: body !== null && LevelParts.row_spans_full_width(level.columns, body.names_shown,
                                                                                         entry.separator)
    readonly property real row_width: body ? (full_width ? body.visible_width : body.column_width) : 0
    readonly property real row_x: body ? body.list_x + LevelParts.row_content_x(level.columns, body.names_shown,
                                                                                entry.separator, entry.column,
                                                                                body.column_width) : 0
    readonly property bool untitled_separator: entry.separator && entry.name === ""

    x: row_x
    y: body ? body.list_origin_y + line.y : 0
    width: 0
    height: 0
    clip: true
    visible: exists

    Item {
        id: accessible_row
        objectName: "access_row"
        width: item.row_width
        height: item.line.height
        readonly property int item_index: item.level && item.level.is_active && item.exists ? item.row : -1
        readonly property bool accessible_expandable: item.entry.separator ? item.entry.name !== "" : item.entry.submenu
        readonly property bool accessible_expanded: item.entry.separator ? !item.entry.folded
                                                                         : item.level !== null && item.row === item.level.open_row

        Accessible.ignored: !item.exists
        Accessible.role: Accessible.ListItem
        Accessible.name: LevelParts.access_label(item.entry, UiContext.language)
        Accessible.description: LevelParts.access_kind(item.entry, UiContext.language)
        Accessible.selectable: !item.untitled_separator
        Accessible.selected: item.level !== null && item.row === item.level.selected_row
        Accessible.onPressAction: if (item.exists) item.level.row_clicked(item.level.level_index, item.row)
    }
}
