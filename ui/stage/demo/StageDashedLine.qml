import QtQuick
import Korvelin.App

// A guide line of 6 px accent dashes with 6 px gaps across the stage, marking the edge that a
// measuring handle demonstrates.
Item {
    id: line

    property bool vertical: false
    property real length: 0
    property real thickness: 4

    width: vertical ? thickness : length
    height: vertical ? length : thickness

    // qmllint disable unqualified
    Repeater {
        model: StageMeasures.dash_count(line.length)
        Rectangle {
            required property int index
            readonly property rect box: StageMeasures.dash(line.vertical, line.length, line.thickness, index)
            x: box.x
            y: box.y
            width: Math.max(box.width, 0)
            height: Math.max(box.height, 0)
            color: Look.accent
        }
    }
    // qmllint enable unqualified
}
