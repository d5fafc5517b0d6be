import QtQuick
import Korvelin.App

// An invisible area over one coloured part of the stage's sample menu. Under the pointer (or
// while the Colours page points at its part) it rings the part; a click reports the part.
Item {
    id: target
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // 0..16 a colour part, -1 the accent.
    property int part_index: 0
    property real radius: 0
    readonly property string part_name: part_index < 0 ? SettingsTexts.accent_colour
        : ColourPartNames.part_labels[part_index] || ""
    // The look shown decides which of the part's two colours a click edits.
    readonly property string colour_key: part_index < 0 ? "accent_color"
        : (Theme.dark ? ColourPartNames.dark_keys : ColourPartNames.light_keys)[part_index] || ""
    // A colour the policy pins opens nothing: the help says so instead of offering a click.
    readonly property bool locked: colour_key !== "" && PolicyLocks.locked_keys.indexOf(" " + colour_key + " ") >= 0
    readonly property string label: locked ? SettingsTexts.locked_by_organization
        : SettingsTexts.colour_click_hint(part_name)
    readonly property bool ringed: pointer.containsMouse || ColourPartNames.pointed_part === part_index

    signal picked(int index)

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        onClicked: target.picked(target.part_index)
    }

    SettingNote {
        anchors.fill: parent
        note: target.label
        pointer_hover: pointer.containsMouse
    }

    Rectangle {
        objectName: "outer_ring"
        visible: target.ringed
        anchors.fill: parent
        radius: target.radius
        color: "transparent"
        border.width: 2
        border.color: "#d9ffffff"
    }

    Rectangle {
        objectName: "inner_ring"
        visible: target.ringed
        x: 2
        y: 2
        width: target.width - 4
        height: target.height - 4
        radius: Math.max(target.radius - 2, 0)
        color: "transparent"
        border.width: 1.5
        border.color: Look.accent
    }
}
