import QtQuick
import Korvelin.App

// An on/off setting: a 14 × 14 check box and its label, flipped by a click on either, by Space
// or Return on the focused box or by a screen reader. A setting the policy pins, or that the
// edited menu cannot set, is dimmed and takes no input from pointer, keys or screen readers;
// "Like main menu" follows the label while the edited menu sets the key itself.
Item {
    id: toggle
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string label: ""
    property string description: ""
    // Two-way: the widget flips it, so a host links it with a Binding element.
    property bool checked: false
    property string key: ""
    property string help_key: ""
    readonly property bool interactive: enabled && !note.blocked
    readonly property alias blocked: note.blocked

    signal toggled()

    function flip() {
        if (!interactive) return
        checked = !checked
        toggle.toggled()
    }

    readonly property bool rtl: Look.right_to_left
    readonly property real inherit_width: inherit.item ? (inherit.item as InheritButton).implicitWidth : 0
    readonly property real label_width: Math.max(0, Math.min(label_text.implicitWidth, width - 16 - 21 - inherit_width))
    readonly property real content_width: 21 + label_width
    readonly property real content_x: rtl ? width - 10 - content_width : 10
    readonly property color box_border: hover_content.containsMouse && enabled
        ? (Look.dark ? "#80ffffff" : "#66000000") : (Look.dark ? "#4dffffff" : "#40000000")
    readonly property real part_alpha: enabled ? 1 : 0.4

    implicitWidth: 21 + label_text.implicitWidth + 16 + inherit_width
    implicitHeight: Math.max(22, label_text.implicitHeight)
    opacity: note.blocked ? 0.45 : 1

    HoverHandler {
        id: row_hover
    }

    Rectangle {
        id: box
        objectName: "box"
        x: toggle.content_x
        y: Math.max(toggle.height - 14, 0) / 2
        width: 14
        height: 14
        radius: 4
        readonly property color fill: toggle.checked ? Look.accent : (Look.dark ? "#14ffffff" : "#ffffffff")
        color: Qt.rgba(fill.r, fill.g, fill.b, fill.a * toggle.part_alpha)
        border.width: toggle.checked ? 0 : 1
        border.color: Qt.rgba(toggle.box_border.r, toggle.box_border.g, toggle.box_border.b,
                              toggle.box_border.a * toggle.part_alpha)

        SettingsPathIcon {
            objectName: "check_mark"
            visible: toggle.checked
            x: 1
            y: 1
            width: 12
            height: 12
            path: "M 5 10.5 L 8.5 14 L 15 6.5"
            stroke_width: 2
            color: Qt.rgba(Look.accent_text.r, Look.accent_text.g, Look.accent_text.b, Look.accent_text.a * toggle.part_alpha)
        }

        KeyPressArea {
            id: keys
            objectName: "keys"
            anchors.fill: parent
            enabled: toggle.interactive
            onActivated: toggle.flip()
            Accessible.role: Accessible.CheckBox
            Accessible.name: toggle.label
            Accessible.description: toggle.description
            Accessible.checkable: true
            Accessible.checked: toggle.checked
            Accessible.onToggleAction: toggle.flip()
            Accessible.onPressAction: toggle.flip()
        }

        FocusHalo {
            anchors.fill: parent
            radius: 4
            shown: keys.show_focus
        }
    }

    Text {
        id: label_text
        objectName: "label"
        x: toggle.content_x + 21
        width: toggle.label_width
        height: toggle.height
        text: toggle.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: toggle.rtl ? Text.AlignRight : Text.AlignLeft
        color: toggle.enabled ? (Look.dark ? "#d9ffffff" : "#d9000000") : (Look.dark ? "#40ffffff" : "#40000000")
    }

    Loader {
        id: inherit
        active: note.menu_override
        x: toggle.rtl ? toggle.content_x - toggle.inherit_width : toggle.content_x + toggle.content_width
        height: toggle.height
        // qmllint disable unqualified
        sourceComponent: InheritButton {
            key: toggle.key
            width: implicitWidth
            height: toggle.height
        }
        // qmllint enable unqualified
    }

    MouseArea {
        id: hover_content
        objectName: "content_area"
        x: toggle.content_x
        width: toggle.content_width
        height: toggle.height
        hoverEnabled: true
        onClicked: {
            if (!toggle.interactive) return
            keys.take_focus()
            toggle.flip()
        }
    }

    // A blocked setting takes no pointer input at all.
    MouseArea {
        objectName: "lock_cover"
        anchors.fill: parent
        enabled: note.blocked
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        cursorShape: Qt.ForbiddenCursor
    }

    SettingNote {
        id: note
        anchors.fill: parent
        key: toggle.key
        help_key: toggle.help_key
        note: toggle.description
        pointer_hover: row_hover.hovered
    }
}
