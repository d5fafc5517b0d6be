import QtQuick
import Korvelin
import Korvelin.App

// The faint insect near the first sample level's bottom leading corner that stands for the
// menu's feedback button; it only shows.
Item {
    id: icon

    property StageMenuLevelBase level: null
    objectName: "stage_feedback_icon"
    readonly property real side: level.unit * 14 / 12

    opacity: 0.35
    x: level.rtl ? level.level_width - 2 * side : side
    y: level.level_height - side - level.unit * 2 / 12
    width: side
    height: side

    PathIcon {
        objectName: "insect"
        width: icon.side
        height: icon.side
        rotation: icon.level.rtl ? 90 : -90
        commands: "M 7 4.5 Q 5.7573595 4.5 4.8786798 5.5251265 Q 4 6.550253 4 8 Q 4 9.449747 4.87868 10.4748745 "
                  + "Q 5.75736 11.500001 7 11.5 Q 8.2426405 11.5 9.121321 10.474874 Q 10 9.449747 10 8 "
                  + "Q 10 6.5502524 9.121321 5.5251265 Q 8.242641 4.5 7 4.5 Z "
                  + "M 5.2 3.6 Q 5.2 2.9372578 5.727208 2.4686286 Q 6.254416 1.9999995 7 1.9999996 "
                  + "Q 7.7455845 1.9999996 8.272793 2.4686294 Q 8.8 2.9372587 8.8 3.6000001 "
                  + "M 7 6 L 7 11.5 M 4 7 L 1.5 6 M 10 7 L 12.5 6 M 4 9 L 1.5 9 M 10 9 L 12.5 9 "
                  + "M 4.4 10.8 L 2.5 12.5 M 9.6 10.8 L 11.5 12.5"
        stroke: 1.2
        stroke_colour: Theme.text
    }
}
