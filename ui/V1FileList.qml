pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvelin.App

// The version-1 settings files found on this computer, one two-line row each. Arrows, Home
// and End choose a row, Return or a double click imports it. Made anew whenever the window
// shows its question, so the focus ring and the scrolling start afresh; the chosen row is the
// view's and stays.
FocusScope {
    id: list
    objectName: "v1FileList"

    required property V1ImportModel view

    // Whether the keyboard leads, so the focus ring shows.
    property bool focus_visible: false
    // The focus comes from a click on a row, not from Tab.
    property bool clicking: false

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.minimumHeight: 50
    Layout.preferredHeight: 0

    activeFocusOnTab: true

    Accessible.role: Accessible.List
    Accessible.name: (Texts.cancel_label, Texts.v1_label(0))

    function set_current_file(index) {
        const count = list.view.found_count
        list.view.current_file = Math.max(Math.min(index, count - 1), 0)
        rows.positionViewAtIndex(list.view.current_file, ListView.Contain)
    }

    onActiveFocusChanged: {
        if (activeFocus && !list.clicking) list.focus_visible = true
    }

    Keys.onPressed: event => {
        const current = list.view.current_file
        if (event.key === Qt.Key_Up) list.set_current_file(current - 1)
        else if (event.key === Qt.Key_Down) list.set_current_file(current + 1)
        else if (event.key === Qt.Key_Home) list.set_current_file(0)
        else if (event.key === Qt.Key_End) list.set_current_file(list.view.found_count - 1)
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (!event.isAutoRepeat) list.view.accept()
        } else {
            return
        }
        list.focus_visible = true
        event.accepted = true
    }

    ScrollView {
        x: 2
        y: 2
        width: list.width - 4
        height: list.height - 4
        clip: true

        ListView {
            id: rows
            objectName: "v1FileRows"
            model: list.view.found_files
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            delegate: V1FileItem {
                width: rows.width
                current: index === list.view.current_file
                ring: current && list.activeFocus && list.focus_visible
                onChosen: index => {
                    list.focus_visible = false
                    list.clicking = true
                    list.forceActiveFocus()
                    list.clicking = false
                    list.view.current_file = index
                }
                onConfirmed: index => {
                    list.view.current_file = index
                    list.view.accept()
                }
                onFocus_taken: index => {
                    list.set_current_file(index)
                    list.forceActiveFocus()
                }
            }
        }
    }

    // Taken at once when made: not by the keyboard, so without the ring.
    Component.onCompleted: {
        list.clicking = true
        list.forceActiveFocus()
        list.clicking = false
    }
}
