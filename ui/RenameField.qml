import QtQuick
import Korvelin.App

// The in-place rename box. It takes the keys while it has the focus: Return or leaving the box
// commits, Escape cancels, and no other key reaches the menu.
FocusScope {
    id: part
    property MenuItemRowBase row
    readonly property alias input: input
    activeFocusOnTab: true

    Rectangle {
        y: 2
        width: part.width
        height: Math.max(0, part.height - 4)
        radius: 3
        color: Theme.dark ? "#1e1e1e" : "#ffffff"
        border.width: 1
        border.color: Theme.accent
    }
    TextInput {
        id: input
        x: 4
        width: Math.max(0, part.width - 8)
        height: part.height
        text: RenameText.text
        onTextEdited: RenameText.text = text
        font.pixelSize: part.row ? part.row.name_pixel_size : 12
        color: Theme.dark ? "#ffffff" : "#000000"
        selectionColor: Theme.accent
        selectedTextColor: Theme.accent_text
        horizontalAlignment: Look.right_to_left ? TextInput.AlignRight : TextInput.AlignLeft
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        focus: true
        selectByMouse: true
        Accessible.role: Accessible.EditableText
        Accessible.name: text
        onAccepted: if (part.row) part.row.rename_committed()
        onActiveFocusChanged: if (!activeFocus && part.edited()) part.row.rename_committed()
        onCursorPositionChanged: part.keep_caret()
        onSelectionStartChanged: part.keep_caret()
        onSelectionEndChanged: part.keep_caret()
    }
    // A level searched again makes its rows anew: the box that comes back for the same edit
    // takes up the caret and selection where they were.
    property bool caret_placed: false
    property bool caret_taken_up: false
    // Rows above that come or go move the edit to another row, whose new box takes the focus
    // and the caret: the box left behind then neither commits nor hands on its caret. The
    // level's value is read, as the row's binding may not have heard of it yet. A row outside a
    // level has no other row to take the edit.
    function edited() {
        return part.row !== null && (!part.row.live || part.row.row === part.row.level.edit_row)
    }
    function keep_caret() {
        if (!caret_placed || !edited()) return
        RenameText.caret = input.cursorPosition
        RenameText.anchor = input.selectionStart === input.cursorPosition ? input.selectionEnd : input.selectionStart
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape && part.row) part.row.rename_cancelled()
        event.accepted = true
    }
    function select_start() {
        input.select(0, part.row ? RowPictures.rename_selection_end(input.text, part.row.edit_cursor) : 0)
    }
    // The row may learn its selection end only after the field was made for it.
    Connections {
        target: part.row
        function onEdit_cursorChanged() { if (!part.caret_taken_up) part.select_start() }
    }
    Component.onCompleted: {
        const caret = RenameText.caret
        const anchor = RenameText.anchor
        input.forceActiveFocus()
        if (caret >= 0) {
            input.cursorPosition = anchor
            input.moveCursorSelection(caret, TextInput.SelectCharacters)
            caret_taken_up = true
        } else {
            select_start()
        }
        caret_placed = true
        keep_caret()
    }
}
