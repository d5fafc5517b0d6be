import QtQuick

// One row of the app menu: icon (or the row's own picture), label and shortcut, with a
// separator band above when its group changes.
Item {
    id: row

    property int row_index: 0
    property string label: ""
    property string icon: ""
    property string key_text: ""
    property string image_source: ""
    property bool has_image: false
    property bool checked: false
    property bool checkable: false
    property bool separator_before: false
    property bool highlighted: false
    property bool dark: false
    property bool right_to_left: false
    property color accent: "#007aff"

    readonly property color label_colour: dark ? "#ffffff" : "#1a1a1a"
    readonly property color rule_colour: dark ? "#1affffff" : "#1a000000"
    readonly property real band: separator_before ? 9 : 0
    // Icon cell, label and shortcut with their padding and spacing.
    // Whole pixels, so a label given exactly its width is never cut short.
    readonly property real preferred_width: 12 + 16 + 12 + Math.ceil(label_text.implicitWidth)
                                            + (key_text === "" ? 0 : 12 + Math.ceil(key_label.implicitWidth)) + 12

    // The pointer over the row, at a point of the window; and off it.
    signal pointer_at(point at)
    signal left_row()
    signal chosen()
    signal context_requested(real x, real y)

    height: 32 + band

    // The highlighted row has the focus, which a screen reader follows; the keys still reach
    // the app menu's key area around it.
    onHighlightedChanged: if (highlighted) forceActiveFocus()

    Accessible.role: checkable ? Accessible.CheckBox : Accessible.MenuItem
    Accessible.name: label
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.onPressAction: row.chosen()

    Rectangle {
        visible: row.separator_before
        x: 0
        y: 4
        width: row.width
        height: 1
        color: row.rule_colour
    }

    Rectangle {
        y: row.band
        width: row.width
        height: 32
        radius: 4
        color: row.highlighted ? (row.dark ? "#0fffffff" : "#0a000000") : "transparent"
    }

    Item {
        id: content
        y: row.band
        width: row.width
        height: 32
        LayoutMirroring.enabled: row.right_to_left
        LayoutMirroring.childrenInherit: true

        PathIcon {
            visible: !row.has_image
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            commands: row.icon
            stroke_colour: row.checked ? row.accent : row.label_colour
            fill: row.checked ? row.accent : "transparent"
        }
        Image {
            visible: row.has_image
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            source: row.has_image ? row.image_source : ""
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        Text {
            id: label_text
            anchors.left: parent.left
            anchors.leftMargin: 40
            anchors.right: key_label.visible ? key_label.left : parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: row.label_colour
            elide: Text.ElideRight
            // A menu's name from config.toml may hold a line break: one line, as a menu row shows it.
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            id: key_label
            visible: row.key_text !== ""
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.key_text
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: row.dark ? "#8cffffff" : "#8c000000"
            horizontalAlignment: Text.AlignRight
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        property bool moved_away: false

        function tell() { row.pointer_at(mapToItem(null, mouseX, mouseY)) }
        onEntered: tell()
        onExited: row.left_row()
        onPressed: (mouse) => {
            moved_away = false
            hold.fired = false
            hold.press_x = mouse.x
            hold.press_y = mouse.y
            hold.armed = mouse.button === Qt.LeftButton && mouse.source !== Qt.MouseEventNotSynthesized
            if (mouse.button === Qt.RightButton) {
                const at = area.mapToGlobal(mouse.x, mouse.y)
                row.context_requested(at.x, at.y)
            }
        }
        onPositionChanged: (mouse) => {
            tell()
            if (!pressed) return
            hold.cancel_press_after_move(mouse.x, mouse.y)
            if (Math.max(Math.abs(mouse.x - hold.press_x), Math.abs(mouse.y - hold.press_y)) > 8) moved_away = true
        }
        onReleased: (mouse) => {
            hold.armed = false
            if (mouse.button === Qt.LeftButton && !moved_away && !hold.fired) row.chosen()
        }
        onCanceled: hold.armed = false

        LongPressPart {
            id: hold
            onLong_pressed: {
                const at = area.mapToGlobal(area.mouseX, area.mouseY)
                row.context_requested(at.x, at.y)
            }
        }
    }
}
