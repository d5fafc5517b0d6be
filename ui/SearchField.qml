import QtQuick
import QtQuick.Window
import Korvelin.App

// The one-line search box of a level. It edits nothing: the window's key handling keeps the
// text; the box shows it with the input method's composition, a caret, the whole-text
// selection and a clear button, and reports presses to its owner.
Rectangle {
    id: search_box

    property string search_text: ""
    property string composition_text: ""
    property bool text_selected: false
    property bool keyboard_active: false
    property bool on_header: true
    property bool static_clear_icon: false
    property real window_font_size: 0
    property real scale_factor: 1
    // False for a picture of the field that takes no input (the settings stage): no role then.
    property bool accessible_control: true

    signal clear_clicked()
    signal pressed()
    signal menu_requested(point position)
    signal tapped()

    readonly property string accessible_label: (Texts.search_label, Texts.text_search_input_label(search_text))
    readonly property real text_size: window_font_size > 0 ? window_font_size : 12
    readonly property bool caret_on: keyboard_active && !text_selected
    property bool caret_shown: true
    property bool blinking: true
    property bool tap_pending: false

    readonly property bool rtl: Look.right_to_left
    readonly property bool dark_flag: on_header ? Theme.header_dark : Theme.dark
    readonly property color text_colour: on_header ? Theme.header_text : Theme.text
    readonly property color icon_colour: on_header ? Theme.header_secondary_text : Theme.secondary_text

    // The row: padding 9 before the icon and 4 after the last cell, cells 6 apart; mirrored in RTL.
    readonly property real clear_cell: 18
    readonly property real content_width: Math.max(width - 13 - 12 - 6 - 6 - clear_cell, 0)
    readonly property real icon_x: rtl ? width - 9 - 12 : 9
    readonly property real content_x: rtl ? 4 + clear_cell + 6 : 9 + 12 + 6
    readonly property real clear_x: rtl ? 4 : width - 4 - clear_cell

    readonly property real text_width: text_measure.advanceWidth
    readonly property real line_height: text_measure.height
    readonly property real composition_width: composition_text === "" ? 0
                                              : Math.min(composition_measure.advanceWidth, content_width)
    readonly property real composition_x: Math.min(text_width, content_width - composition_width)
    readonly property real caret_x: Math.min(composition_x + composition_width, content_width - 1)

    function restart_caret() {
        caret_shown = true
        blinking = true
        if (caret_on) {
            blink.restart()
            blink_end.restart()
        }
    }
    onCaret_onChanged: { caret_shown = true; blinking = true }
    onSearch_textChanged: restart_caret()
    onComposition_textChanged: restart_caret()

    implicitHeight: 12
    color: Qt.rgba(0x76 / 255, 0x76 / 255, 0x80 / 255, (dark_flag ? 0x3D : 0x1F) / 255)
    radius: height / 2
    Accessible.role: accessible_control ? Accessible.StaticText : Accessible.NoRole
    Accessible.ignored: !accessible_control
    Accessible.name: accessible_label

    TextMetrics { id: text_measure; text: search_box.search_text; font.pixelSize: search_box.text_size }
    TextMetrics { id: composition_measure; text: search_box.composition_text; font.pixelSize: search_box.text_size }

    Timer {
        id: blink
        interval: 500
        repeat: true
        running: search_box.caret_on && search_box.blinking
        onTriggered: search_box.caret_shown = !search_box.caret_shown
    }
    Timer {
        id: blink_end
        interval: 5000
        repeat: true
        running: search_box.caret_on && search_box.blinking
        onTriggered: { search_box.blinking = false; search_box.caret_shown = true }
    }

    MouseArea {
        id: pointer
        objectName: "search_field_pointer"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
        cursorShape: Qt.IBeamCursor
        property point pressed_at: Qt.point(0, 0)

        function window_point(x, y) {
            const p = search_box.mapToItem(null, x, y)
            return Qt.point(p.x, p.y)
        }
        onPressed: (mouse) => {
            pressed_at = Qt.point(mouse.x, mouse.y)
            const touch = mouse.source !== Qt.MouseEventNotSynthesized
            if (mouse.button === Qt.LeftButton && touch) hold.restart()
            else hold.stop()
            if (mouse.button === Qt.RightButton) {
                search_box.menu_requested(window_point(mouse.x, mouse.y))
            } else if (mouse.button === Qt.LeftButton) {
                search_box.tap_pending = touch && MenuInteraction.search_switch
                if (!search_box.tap_pending) search_box.pressed()
            }
        }
        onPositionChanged: (mouse) => {
            const dx = Math.abs(mouse.x - pressed_at.x)
            const dy = Math.abs(mouse.y - pressed_at.y)
            if (dx > 8 || dy > 8) hold.stop()
            if (search_box.tap_pending && dx + dy > 16) search_box.tap_pending = false
        }
        onReleased: {
            hold.stop()
            if (search_box.tap_pending) {
                search_box.tap_pending = false
                search_box.tapped()
            }
        }
        onCanceled: { hold.stop(); search_box.tap_pending = false }

        Timer {
            id: hold
            interval: 500
            onTriggered: {
                search_box.tap_pending = false
                search_box.menu_requested(pointer.window_point(pointer.mouseX, pointer.mouseY))
            }
        }
    }

    RowGlyphImage {
        objectName: "magnifier"
        x: search_box.icon_x
        y: (search_box.height - 12) / 2
        width: 12
        height: 12
        scale_factor: search_box.scale_factor
        glyph: "magnifier"
        colour: search_box.icon_colour
        stroke: 1.6
    }

    Item {
        id: content
        objectName: "search_content"
        x: search_box.content_x
        width: search_box.content_width
        height: search_box.height
        clip: true

        // The Loaders' inline components reach the box through the file's scope, unbound: Qt 6.4's
        // Loader refuses bound components, so qmllint is told so at each.
        Loader {
            active: search_box.text_selected
            // qmllint disable unqualified
            sourceComponent: Rectangle {
                objectName: "search_selection"
                width: Math.min(search_box.text_width, search_box.content_width) + 4
                height: search_box.line_height + 2
                x: search_box.rtl ? search_box.content_width - width + 2 : -2
                y: (search_box.height - (search_box.line_height + 2)) / 2
                radius: 3
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
            }
            // qmllint enable unqualified
        }
        Text {
            objectName: "search_text"
            width: Math.max(search_box.content_width - search_box.composition_width, 0)
            x: search_box.rtl ? search_box.content_width - width : 0
            height: search_box.height
            text: search_box.search_text
            font.pixelSize: search_box.text_size
            color: search_box.text_colour
            horizontalAlignment: search_box.rtl ? Text.AlignRight : Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            objectName: "composition_text"
            visible: search_box.composition_text !== ""
            x: search_box.rtl ? search_box.content_width - search_box.composition_x - search_box.composition_width : search_box.composition_x
            width: search_box.composition_width
            height: search_box.height
            text: search_box.composition_text
            font.pixelSize: search_box.text_size
            color: search_box.text_colour
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Rectangle {
            objectName: "composition_underline"
            visible: search_box.composition_text !== ""
            x: search_box.rtl ? search_box.content_width - search_box.composition_x - search_box.composition_width : search_box.composition_x
            y: (search_box.height + search_box.line_height) / 2 - 1
            width: search_box.composition_width
            height: 1
            color: search_box.text_colour
        }
        Rectangle {
            objectName: "caret"
            visible: search_box.caret_on && search_box.caret_shown
            x: search_box.rtl ? search_box.content_width - search_box.caret_x - 1 : search_box.caret_x
            y: (search_box.height - search_box.line_height) / 2
            width: 1
            height: search_box.line_height
            color: search_box.text_colour
        }
    }

    Loader {
        active: !search_box.static_clear_icon
        x: search_box.clear_x
        width: search_box.clear_cell
        height: search_box.height
        // qmllint disable unqualified
        sourceComponent: SearchClearButton {
            cell_height: search_box.height
            scale_factor: search_box.scale_factor
            icon_colour: search_box.icon_colour
            onClear_clicked: search_box.clear_clicked()
        }
        // qmllint enable unqualified
    }
    Loader {
        active: search_box.static_clear_icon
        x: search_box.clear_x
        width: search_box.clear_cell
        height: search_box.height
        // The loader sizes its item to the cell: the cross sits inside a cell-sized item.
        // qmllint disable unqualified
        sourceComponent: Item {
            SearchClearIcon {
                cell_height: search_box.height
                scale_factor: search_box.scale_factor
                colour: search_box.icon_colour
            }
        }
        // qmllint enable unqualified
    }
}
