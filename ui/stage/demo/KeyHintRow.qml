import QtQuick
import Korvelin

// The keys a setting involves as a row of caps, side by side with 6 px between them and
// centred in the row's width; the first `pressed_count` caps are pressed.
Item {
    id: row
    objectName: "key_hint_row"

    property var keys: []
    property int pressed_count: 0

    implicitWidth: caps.implicitWidth
    height: 36

    Row {
        id: caps
        // The caps keep the keys' order in either reading direction.
        LayoutMirroring.enabled: false
        x: (row.width - implicitWidth) / 2
        spacing: 6
        Repeater {
            model: row.keys
            // qmllint disable unqualified
            StageKeyCap {
                required property int index
                required property string modelData
                label: modelData
                pressed: row.pressed_count > index
            }
            // qmllint enable unqualified
        }
    }
}
