import QtQuick
import Korvelin
import Korvelin.App

// The colour picker's 72 fixed swatches: "Default" and eleven greys, then five rows of twelve
// hues from the lightest tint to the darkest shade. Arrow keys move the highlight along the
// list without wrapping, Space or Return pick it, Escape asks to close.
FocusScope {
    id: grid
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    readonly property var swatch_codes: [
        "", "#ffffff", "#f5f5f5", "#e5e5e5", "#d4d4d4", "#a3a3a3", "#737373", "#525252", "#404040", "#262626", "#171717", "#000000",
        "#fee2e2", "#ffedd5", "#fef3c7", "#fef9c3", "#ecfccb", "#dcfce7", "#ccfbf1", "#cffafe", "#dbeafe", "#e0e7ff", "#f3e8ff", "#fce7f3",
        "#fca5a5", "#fdba74", "#fcd34d", "#fde047", "#bef264", "#86efac", "#5eead4", "#67e8f9", "#93c5fd", "#a5b4fc", "#d8b4fe", "#f9a8d4",
        "#ef4444", "#f97316", "#f59e0b", "#eab308", "#84cc16", "#22c55e", "#14b8a6", "#06b6d4", "#3b82f6", "#6366f1", "#a855f7", "#ec4899",
        "#b91c1c", "#c2410c", "#b45309", "#a16207", "#4d7c0f", "#15803d", "#0f766e", "#0e7490", "#1d4ed8", "#4338ca", "#7e22ce", "#be185d",
        "#7f1d1d", "#7c2d12", "#78350f", "#713f12", "#365314", "#14532d", "#134e4a", "#164e63", "#1e3a8a", "#312e81", "#581c87", "#831843"
    ]
    // The code of the colour the settings hold; empty when none is set.
    property string current_code: ""
    property int highlighted: -1
    // The grid's name for screen readers: the picker's title.
    property string label: ""

    signal swatch_picked(string code)
    signal close_requested()

    width: 276
    height: swatch_codes.length / 12 * 22 + 18
    activeFocusOnTab: true
    Accessible.role: Accessible.List
    Accessible.name: label
    // The keys stay here; a screen reader is told of the highlighted swatch instead.
    readonly property int accessible_focus: activeFocus && Window.active ? Math.max(highlighted, 0) : -1
    AccessibleFocus {
        list: grid
        index: grid.accessible_focus
        shown: grid.accessible_focus >= 0
    }

    // The picker opens over a pointer at rest: the swatch it finds there takes no highlight
    // until the pointer moves, so Return after the opening keeps the colour in use.
    StillPointer {
        id: still
        onMoved_onto: index => grid.highlighted = index
    }

    function move(by) {
        if (highlighted < 0) {
            highlighted = 0
            return
        }
        const next = highlighted + by
        if (next >= 0 && next < swatch_codes.length) highlighted = next
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Left) move(-1)
        else if (event.key === Qt.Key_Right) move(1)
        else if (event.key === Qt.Key_Up) move(-12)
        else if (event.key === Qt.Key_Down) move(12)
        else if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (highlighted < 0) {
                event.accepted = false
                return
            }
            grid.swatch_picked(swatch_codes[highlighted])
        } else if (event.key === Qt.Key_Escape) grid.close_requested()
        else {
            event.accepted = false
            return
        }
        event.accepted = true
    }

    MouseArea {
        anchors.fill: parent
        onPressed: mouse => {
            grid.forceActiveFocus(Qt.MouseFocusReason)
            mouse.accepted = false
        }
    }

    Repeater {
        model: grid.swatch_codes.length
        // qmllint disable unqualified
        ColourSwatch {
            required property int index
            code: grid.swatch_codes[index]
            swatch_index: index
            current_code: grid.current_code
            highlighted: grid.highlighted
            onHighlight_wanted: index => grid.highlighted = index
            onPointer_at: (index, at) => still.at(index, at)
            onPointer_left: index => still.left(index)
            onPicked: code => grid.swatch_picked(code)
            x: 8 + 22 * (index % 12)
            y: 8 + 22 * Math.floor(index / 12) + (index >= 12 ? 6 : 0)
        }
        // qmllint enable unqualified
    }
}
