import QtQuick
import Korvelin
import Korvelin.App

// The four menu style cards side by side and the one focus stop they share: the arrows step
// through the styles (mirrored in right-to-left languages), Space or Return choose the
// current one, and every choice goes through `choose`. While `locked` nothing chooses.
Item {
    id: chooser
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property int selected: 0
    property var names: []
    property string label: ""
    property bool locked: false
    property bool focus_shown: false
    readonly property real card_width: Math.max(width - 30, 0) * 0.25
    readonly property bool has_focus: focus_area.activeFocus

    signal chosen(int index)

    function choose(index) {
        if (locked || index >= 4 || index < 0 || index === selected) return
        selected = index
        chooser.chosen(index)
    }

    // A card's click: the focus comes to the chooser without its ring.
    function focus_chooser() {
        focus_shown = false
        focus_area.forceActiveFocus(Qt.MouseFocusReason)
    }

    function handle_key(event) {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (!event.isAutoRepeat) choose(Math.max(selected, 0))
            focus_shown = true
            event.accepted = true
            return
        }
        const rtl = Look.right_to_left
        const previous = Math.max(selected - 1, 0)
        const next = Math.min(selected + 1, 3)
        if (event.key === Qt.Key_Up || event.key === (rtl ? Qt.Key_Right : Qt.Key_Left)) choose(previous)
        else if (event.key === Qt.Key_Down || event.key === (rtl ? Qt.Key_Left : Qt.Key_Right)) choose(next)
        else {
            event.accepted = false
            return
        }
        focus_shown = true
        event.accepted = true
    }

    height: card_width * 0.68 + 18

    KeyFocusItem {
        id: focus_area
        objectName: "focus_area"
        anchors.fill: parent
        enabled: !chooser.locked
        activeFocusOnTab: enabled
        Accessible.role: Accessible.Grouping
        Accessible.name: chooser.label
        // The keys stay here; a screen reader is told of the chosen card instead.
        readonly property int accessible_focus: activeFocus && Window.active ? Math.max(chooser.selected, 0) : -1
        AccessibleFocus {
            list: focus_area
            index: focus_area.accessible_focus
            shown: focus_area.accessible_focus >= 0
        }
        onFocus_gained: reason => {
            const centre = mapToItem(null, width / 2, height / 2)
            HoverState.probe_x = centre.x
            HoverState.probe_y = centre.y
            if (reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason) chooser.focus_shown = true
            else if (reason === Qt.MouseFocusReason) chooser.focus_shown = false
        }
        Keys.onPressed: event => chooser.handle_key(event)

        Repeater {
            model: chooser.names
            // qmllint disable unqualified
            StyleCard {
                required property int index
                required property string modelData
                objectName: "style_card_" + index
                card_index: index
                caption: modelData
                chosen_style: chooser.selected
                card_width: chooser.card_width
                chooser_focused: chooser.has_focus
                focus_shown: chooser.focus_shown
                onChoose: index => chooser.choose(index)
                onFocus_chooser: chooser.focus_chooser()
            }
            // qmllint enable unqualified
        }
    }
}
