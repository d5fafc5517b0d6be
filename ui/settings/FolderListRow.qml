import QtQuick
import Korvelin.App

// One 22 px row of a folder list: the folder's icon, its name and, squeezed first, its detail;
// the accent behind the selected row. A click or a screen reader's press selects it; its
// detail is the settings window's help while the pointer or the keyboard focus is on it.
Item {
    id: row
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property int row_index: 0
    // The editor's selection and whether its list shows the keyboard focus.
    property int selected_index: -1
    property bool list_shows_focus: false
    property string title: ""
    property string detail: ""
    property var icon: null
    property bool icon_loaded: false
    readonly property bool selected: row_index === selected_index
    // Which row the list hands a screen reader's focus to.
    readonly property int item_index: row_index
    readonly property bool rtl: Look.right_to_left
    readonly property real name_width: Math.max(0, Math.min(name_text.implicitWidth, width - 20 - 16 - 12))
    readonly property real detail_width: Math.max(0, width - 20 - 16 - 12 - name_width)

    // Chosen by a click (which moves the focus to the list) or by a screen reader, only while
    // the list is enabled (a locked section turns it off).
    signal chosen(int index, bool by_pointer)

    height: 22
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.description: detail
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: if (row.enabled) chosen(row_index, false)

    HoverHandler {
        id: hover
    }

    Rectangle {
        objectName: "highlight"
        x: 4
        y: 1
        width: Math.max(row.width - 8, 0)
        height: 20
        radius: 5
        color: row.selected ? Look.accent : "transparent"

        FocusHalo {
            anchors.fill: parent
            radius: 5
            shown: row.list_shows_focus && row.row_index === Math.max(0, row.selected_index)
        }
    }

    FolderIcon {
        objectName: "icon"
        x: row.rtl ? row.width - 10 - 16 : 10
        y: 3
        size: 16
        has_image: row.icon_loaded
        image: row.icon
    }

    Text {
        id: name_text
        objectName: "name"
        x: row.rtl ? row.width - 10 - 16 - 6 - width : 32
        width: row.name_width
        height: 22
        text: row.title
        // A folder's name is shown as it is: "<u>x" is no markup.
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: row.rtl ? Text.AlignRight : Text.AlignLeft
        color: row.selected ? Look.accent_text : (Look.dark ? "#d9ffffff" : "#d9000000")
    }

    Text {
        objectName: "detail"
        x: row.rtl ? 10 : 32 + row.name_width + 6
        width: row.detail_width
        height: 22
        text: row.detail
        textFormat: Text.PlainText
        font.pixelSize: 11
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: row.rtl ? Text.AlignRight : Text.AlignLeft
        color: row.selected ? Qt.rgba(Look.accent_text.r, Look.accent_text.g, Look.accent_text.b, 0.75)
            : (Look.dark ? "#8cffffff" : "#80000000")
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.chosen(row.row_index, true)
    }

    SettingNote {
        anchors.fill: parent
        note: row.detail
        pointer_hover: hover.hovered
    }
}
