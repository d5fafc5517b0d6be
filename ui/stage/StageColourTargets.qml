import QtQuick
import Korvelin
import Korvelin.App

// The overlay of colour targets over a whole sample level on the Colours page: header, header
// text, the separator (always in the glass style, else while it is pointed at), the notice and
// the four edges. It draws nothing itself and lies above every other part of the level.
Item {
    id: overlay

    property StageMenuLevelBase level: null
    objectName: "stage_colour_targets"

    width: level.level_width
    height: level.level_height

    ColourTarget {
        objectName: "header_target"
        part_index: 2
        width: overlay.level.level_width
        height: overlay.level.header_height
        onPicked: (index) => overlay.level.colour_part_clicked(index)
    }
    ColourTarget {
        objectName: "header_text_target"
        part_index: 3
        radius: 6
        x: overlay.level.rtl ? 4 : 8
        y: 4
        width: overlay.level.level_width - 12
        height: overlay.level.header_height - 8
        onPicked: (index) => overlay.level.colour_part_clicked(index)
    }
    // The inline components of the Loaders reach the overlay through the file's scope, unbound:
    // Qt 6.4's Loader refuses bound components, so qmllint is told so at each.
    Loader {
        active: !Theme.solid_style || overlay.level.pointed_part === 5
        sourceComponent: StageSeparatorTarget { level: overlay.level }  // qmllint disable unqualified
    }
    Loader {
        active: overlay.level.show_notice
        sourceComponent: StageNoticeTarget { level: overlay.level }  // qmllint disable unqualified
    }
    Repeater {
        // top, bottom, left, right
        model: 4
        // qmllint disable unqualified
        ColourTarget {
            required property int index
            objectName: "edge_target"
            part_index: 4
            x: index === 3 ? overlay.level.level_width - 5 : 0
            y: index === 1 ? overlay.level.level_height - 5 : 0
            width: index < 2 ? overlay.level.level_width : 5
            height: index < 2 ? 5 : overlay.level.level_height
            onPicked: (part) => overlay.level.colour_part_clicked(part)
        }
        // qmllint enable unqualified
    }
}
