import QtQuick
import QtQuick.Templates as T
import Korvelin
import Korvelin.App

// The option list a drop-down opens: a rounded panel of 24 px rows, at most 18 in view, placed
// so that the current option's row lies over the drop-down, kept inside the window. Up and
// Down move the highlight, Space or Return choose it, Escape closes without a choice; a click
// on a row chooses that row, any other click closes the list.
T.Popup {
    id: popup

    // The drop-down that opened it, and what of it the list shows.
    property Item anchor: null
    property var model: []
    readonly property int count: model ? model.length : 0
    property int current_index: 0
    property int highlighted_index: 0
    property int first_visible_row: 0
    property string accessible_label: ""
    readonly property bool rtl: Look.right_to_left
    readonly property real anchor_width: anchor ? anchor.width : 0
    readonly property real widest_text: {
        let widest = 0
        const texts = model || []
        for (let i = 0; i < texts.length; ++i) widest = Math.max(widest, Math.ceil(metrics.advanceWidth(String(texts[i]))))
        return widest
    }
    // Where the list wants to be, relative to the drop-down, then moved inside the window.
    readonly property rect wanted_box: SettingsParts.dropdown_list_box(anchor_width, widest_text, count,
        current_index, first_visible_row, rtl)
    readonly property rect placed_box: {
        const window = anchor ? anchor.Window.window : null
        if (!window) return wanted_box
        const origin = anchor.mapToItem(null, 0, 0)
        const box = SettingsParts.fit_box_into(Qt.rect(origin.x + wanted_box.x, origin.y + wanted_box.y,
            wanted_box.width, wanted_box.height), Qt.rect(0, 0, window.width, window.height))
        return Qt.rect(box.x - origin.x, box.y - origin.y, box.width, box.height)
    }
    readonly property real scroll_offset: list.contentY

    signal highlight_wanted(int index)
    signal chosen(int index)
    signal escaped()

    parent: anchor
    x: placed_box.x
    y: placed_box.y
    width: placed_box.width
    height: placed_box.height
    padding: 0
    modal: false
    dim: false
    focus: true
    closePolicy: T.Popup.CloseOnPressOutside

    // Where the pointer was last seen over a row, in the window.
    property alias pointer_seen: still.seen
    StillPointer {
        id: still
        onMoved_onto: row => popup.highlight_wanted(row)
    }

    // Options taken away while the list is open (a menu removed in config.toml) leave the
    // highlight on the last one that stays.
    onCountChanged: if (highlighted_index >= count) highlight_wanted(count - 1)

    function move_highlight(by) {
        const next = Math.max(0, Math.min(highlighted_index + by, count - 1))
        popup.highlight_wanted(next)
        list.contentY = SettingsParts.offset_showing_row(list.contentY, next, 24, list.height)
    }

    FontMetrics {
        id: metrics
    }

    background: Item {
        RowShadow {
            x: -reach
            y: 6 - reach
            width: parent.width + 2 * reach
            height: parent.height + 2 * reach
            radius: 10
            blur: 9
            colour: "#40000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Look.dark ? "#f52c2c2e" : "#f5f6f6f6"
            border.width: 0.5
            border.color: Look.dark ? "#26ffffff" : "#1f000000"
        }
    }

    FocusScope {
        id: scope
        objectName: "list_scope"
        anchors.fill: parent
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        focus: true
        Accessible.role: Accessible.List
        Accessible.name: popup.accessible_label
        // The keys stay here; a screen reader is told of the highlighted row instead.
        readonly property int accessible_focus: activeFocus && Window.active ? popup.highlighted_index : -1
        AccessibleFocus {
            list: scope
            index: scope.accessible_focus
            shown: scope.accessible_focus >= 0
        }

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Up) popup.move_highlight(-1)
            else if (event.key === Qt.Key_Down) popup.move_highlight(1)
            else if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                // Only a row the list shows can be chosen.
                if (popup.highlighted_index >= 0 && popup.highlighted_index < popup.count) popup.chosen(popup.highlighted_index)
            }
            else if (event.key === Qt.Key_Escape) popup.escaped()
            else {
                event.accepted = false
                return
            }
            event.accepted = true
        }

        Item {
            focus: true
        }

        Flickable {
            id: list
            objectName: "list"
            x: 5
            y: 5
            width: Math.max(popup.width - 10, 0)
            height: Math.max(popup.height - 10, 0)
            clip: true
            contentWidth: width
            contentHeight: popup.count * 24
            contentY: Math.min(popup.first_visible_row * 24, Math.max(contentHeight - height, 0))
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick

            Column {
                width: list.width
                Repeater {
                    model: popup.count
                    // The delegates reach the list through the file's scope.
                    // qmllint disable unqualified
                    DropdownPopupRow {
                        required property int index
                        row_index: index
                        text: String(popup.model[index])
                        width: list.width
                        highlighted_index: popup.highlighted_index
                        current_index: popup.current_index
                        onPointer_at: (row, at) => still.at(row, at)
                        onPointer_left: row => still.left(row)
                        onChosen: row => popup.chosen(row)
                    }
                    // qmllint enable unqualified
                }
            }
        }

        ListScrollBar {
            target: list
            x: popup.width - 3 - width
            y: 3
            length: Math.max(popup.height - 6, 0)
        }
    }
}
