import QtQuick
import Korvelin.App

// An editable list of folders in a frame: `visible_rows` rows of 22 px that scroll, the
// `empty_text` while there are none, and a bar with add, remove and an optional text button.
// The page holds the rows and the selection; the editor reports what the user chose.
Item {
    id: editor
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string heading: ""
    property string empty_text: ""
    property string extra_button_text: ""
    // Records with `title`, `detail`, `icon` and `icon_loaded`.
    property var rows: null
    // Two-way: the editor writes it when a row is chosen, so a host links it with a Binding element.
    property int selected_index: -1
    property int visible_rows: 5
    readonly property int row_count: repeater.count
    readonly property bool rtl: Look.right_to_left
    readonly property bool list_shows_focus: keys.show_focus && row_count > 0
    readonly property bool can_remove: selected_index >= 0 && selected_index < row_count
    readonly property bool remove_has_focus: remove_button.has_focus
    readonly property bool remove_focus_visible: remove_button.focus_visible

    signal add_clicked()
    signal add_extra()
    signal row_chosen(int index)
    signal remove(int index)

    implicitHeight: visible_rows * 22 + 32.5
    height: implicitHeight

    function choose_row(index, by_pointer) {
        if (by_pointer) keys.take_focus()
        selected_index = index
        editor.row_chosen(index)
    }

    // Back from a question the remove button asked: the keys on that button again.
    function keys_to_remove_button(shown) {
        if (remove_button.enabled) remove_button.take_focus(shown)
        else keep_keys_after_removal(shown)
    }

    // The keys go to the list while it has rows, else to the add button.
    function keep_keys_after_removal(shown) {
        if (row_count > 0) {
            keys.take_focus()
            keys.focus_visible = shown
        } else {
            add_button.take_focus(shown)
        }
    }

    // Scrolls the list just enough to show row `index` whole: a row above the shown rows comes
    // to their top edge, one below them to their bottom edge.
    function scroll_row_into_view(index) {
        if (index < 0 || index >= row_count) return
        const offset = SettingsParts.offset_showing_row(list.contentY, index, 22, visible_rows * 22)
        list.contentY = Math.max(0, Math.min(offset, list.contentHeight - list.height))
    }

    // A row's record: a list of records hands it out whole, a model by its roles.
    function record(model) {
        const whole = model.modelData
        return whole !== undefined && whole !== null && typeof whole === "object" ? whole : model
    }

    Rectangle {
        objectName: "frame"
        anchors.fill: parent
        radius: 8
        color: Look.dark ? "#0dffffff" : "#ffffff"
        border.width: 0.5
        border.color: Look.dark ? "#12ffffff" : "#0f000000"
    }

    // The list as a screen reader meets it: the element that takes the keys, holding the rows.
    KeyPressArea {
        id: keys
        objectName: "keys"
        y: 3
        width: editor.width
        height: editor.visible_rows * 22
        enabled: editor.row_count > 0
        Accessible.role: Accessible.List
        Accessible.name: editor.heading
        // The keys stay here; a screen reader is told of the selected row instead.
        readonly property int accessible_focus: activeFocus && Window.active && editor.row_count > 0
            ? Math.max(0, editor.selected_index) : -1
        AccessibleFocus {
            list: keys
            index: keys.accessible_focus
            shown: keys.accessible_focus >= 0
        }
        onActivated: editor.choose_row(Math.max(0, editor.selected_index), false)
        onKey_pressed: event => {
            const last = editor.row_count - 1
            let next
            if (event.key === Qt.Key_Up) next = Math.max(0, editor.selected_index - 1)
            else if (event.key === Qt.Key_Down) next = editor.selected_index < 0 ? 0 : Math.min(last, editor.selected_index + 1)
            else if (event.key === Qt.Key_Home) next = 0
            else if (event.key === Qt.Key_End) next = last
            else return
            editor.choose_row(next, false)
            event.accepted = true
        }

        Flickable {
            id: list
            objectName: "list"
            x: 2
            y: 2
            width: Math.max(editor.width - 4, 0)
            height: Math.max(editor.visible_rows * 22 - 4, 0)
            clip: true
            contentWidth: width
            contentHeight: Math.max(1, editor.row_count) * 22
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick

            Text {
                objectName: "empty_text"
                visible: editor.row_count === 0
                x: 8
                width: Math.max(editor.width - 20, 0)
                height: 22
                text: editor.empty_text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: editor.rtl ? Text.AlignRight : Text.AlignLeft
                color: Look.dark ? "#8cffffff" : "#80000000"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !visible
            }

            Repeater {
                id: repeater
                model: editor.rows
                // The delegates reach the editor through the file's scope.
                // qmllint disable unqualified
                FolderListRow {
                    required property int index
                    required property var model
                    readonly property var fields: editor.record(model)
                    objectName: "row_" + index
                    row_index: index
                    selected_index: editor.selected_index
                    list_shows_focus: editor.list_shows_focus
                    onChosen: (row, by_pointer) => editor.choose_row(row, by_pointer)
                    y: index * 22
                    width: list.width
                    title: fields.title || ""
                    detail: fields.detail || ""
                    icon: fields.icon || null
                    icon_loaded: !!fields.icon_loaded
                }
                // qmllint enable unqualified
            }
        }
    }

    ListScrollBar {
        target: list
        x: editor.width - 2 - width
        y: 3
        length: editor.visible_rows * 22
    }

    Rectangle {
        objectName: "separator"
        y: 3 + editor.visible_rows * 22
        width: editor.width
        height: 0.5
        color: Look.dark ? "#17ffffff" : "#1a000000"
    }

    Row {
        id: bar
        objectName: "button_bar"
        y: 3 + editor.visible_rows * 22 + 0.5
        height: 26
        x: editor.rtl ? editor.width - 4 - width : 4
        layoutDirection: editor.rtl ? Qt.RightToLeft : Qt.LeftToRight

        Item {
            width: 26.5
            height: 26
            ListIconButton {
                id: add_button
                objectName: "add_button"
                x: editor.rtl ? 0.5 : 0
                y: 2
                path: "M 10 4 L 10 16 M 4 10 L 16 10"
                label: SettingsTexts.add
                onClicked: editor.add_clicked()
            }
            Rectangle {
                x: editor.rtl ? 0 : 26
                y: 2 + 4
                width: 0.5
                height: 14
                color: Look.dark ? "#17ffffff" : "#1a000000"
            }
        }

        ListIconButton {
            id: remove_button
            objectName: "remove_button"
            y: 2
            path: "M 4 10 L 16 10"
            label: SettingsTexts.remove
            enabled: editor.can_remove
            onClicked: {
                if (!editor.can_remove) return
                const had_keys = has_focus
                const shown = focus_visible
                editor.remove(editor.selected_index)
                // Disabled now, the button would drop the keys to the window's top.
                if (had_keys && !enabled) editor.keep_keys_after_removal(shown)
            }
        }

        Item {
            visible: editor.extra_button_text !== ""
            width: visible ? extra.implicitWidth : 0
            height: 26
            Loader {
                id: extra
                active: editor.extra_button_text !== ""
                y: 2
                // qmllint disable unqualified
                sourceComponent: PushButton {
                    objectName: "extra_button"
                    text: editor.extra_button_text
                    width: implicitWidth
                    onClicked: editor.add_extra()
                }
                // qmllint enable unqualified
            }
        }
    }
}
