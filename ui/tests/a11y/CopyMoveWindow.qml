import QtQuick
import Korvelin
import Korvelin.App

// The copy-or-move question with one name conflict, for the screen-reader check. Its answers
// are logged.
CopyMoveDialog {
    visible: true
    body: CopyMoveModel {
        item_name: "Brief.txt"
        item_count: 1
        source_name: "Downloads"
        target_name: "Ablage"
        conflict_count: 1
        move_default: true
        onCopy: console.info("copy")
        onMove: console.info("move")
        onCancel: console.info("cancel")
        onConflict_choiceChanged: console.info("choice " + conflict_choice)
    }
}
