import QtQuick
import QtQuick.Controls
import Korvelin.App

// The edit menu of a text field, opened by the right button over it: Undo, Redo, Cut, Copy,
// Paste and Select All; a read-only field has no Undo and Redo, and Cut and Paste are off.
// Laid over the field; the left button and the keys stay the field's.
MouseArea {
    id: area

    // A TextArea or a TextField.
    required property var field

    anchors.fill: parent
    acceptedButtons: Qt.RightButton
    cursorShape: Qt.IBeamCursor
    onClicked: mouse => {
        area.field.forceActiveFocus()
        menu.popup()
    }

    // The style's own entries keep the text colour they were made with while the menu stays
    // open; these take theirs from the menu, which follows a switch of the desktop's scheme.
    // The menu's text is one colour for every state, so a disabled entry gets its own.
    component Entry: MenuItem {
        palette.active.text: menu.palette.text
        palette.inactive.text: menu.palette.text
        palette.disabled.text: DesktopPalette.disabled_text
        palette.highlight: menu.palette.highlight
        palette.highlightedText: menu.palette.highlightedText
    }

    Menu {
        id: menu
        objectName: "editMenu"
        font.pixelSize: 13

        Entry {
            text: (Texts.cancel_label, Texts.feedback_label(29))
            visible: !area.field.readOnly
            height: visible ? implicitHeight : 0
            enabled: area.field.canUndo
            onTriggered: area.field.undo()
        }
        Entry {
            text: (Texts.cancel_label, Texts.feedback_label(30))
            visible: !area.field.readOnly
            height: visible ? implicitHeight : 0
            enabled: area.field.canRedo
            onTriggered: area.field.redo()
        }
        MenuSeparator {
            visible: !area.field.readOnly
            height: visible ? implicitHeight : 0
        }
        Entry {
            text: (Texts.cancel_label, Texts.feedback_label(31))
            enabled: !area.field.readOnly && area.field.selectedText !== ""
            onTriggered: area.field.cut()
        }
        Entry {
            text: (Texts.cancel_label, Texts.feedback_label(32))
            enabled: area.field.selectedText !== ""
            onTriggered: area.field.copy()
        }
        Entry {
            text: (Texts.cancel_label, Texts.feedback_label(33))
            enabled: !area.field.readOnly && area.field.canPaste
            onTriggered: area.field.paste()
        }
        Entry {
            text: (Texts.cancel_label, Texts.feedback_label(34))
            enabled: area.field.length > 0
            onTriggered: area.field.selectAll()
        }
        // A closing popup leaves the window's focus on no item; the keys go on into the field,
        // unless a click beside the menu gave them to another.
        onClosed: {
            const win = area.Window.window
            if (win && (!win.activeFocusItem || win.activeFocusItem === win.contentItem)) area.field.forceActiveFocus()
        }
    }
}
