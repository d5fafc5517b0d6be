import QtQuick
import QtQuick.Window

// Shows a tooltip window once the pointer has rested 500 ms over the area, 8 px below the
// pointer (above it where the screen ends below, and kept inside the screen's right edge);
// closes it when the pointer leaves. Watches the pointer only: presses reach the owner, which
// ends the tooltip with `dismiss` until the pointer leaves.
Item {
    id: area

    property string label: ""
    property string key_hint: ""
    property bool with_modifier: true
    property bool enabled_tips: true
    property var tooltip_popup: null
    readonly property bool tooltip_shown: tooltip_popup !== null
    readonly property alias hovered: hover.hovered
    property bool dismissed: false

    function close_tooltip() {
        if (tooltip_popup) tooltip_popup.destroy()
        tooltip_popup = null
    }
    // What a press opens (a menu, a dialog) is not to be covered by the tip.
    function dismiss() {
        delay.stop()
        close_tooltip()
        dismissed = true
    }
    function open_tooltip() {
        close_tooltip()
        const point = hover.point.position
        const place = area.mapToGlobal(point.x, point.y + 8)
        tooltip_popup = tooltip_component.createObject(area, {
            label: area.label, key_hint: area.key_hint, with_modifier: area.with_modifier,
            transientParent: area.Window.window, x: place.x, y: place.y })
        if (!tooltip_popup) return
        const screen = area.Screen
        if (tooltip_popup.y + tooltip_popup.height > screen.virtualY + screen.height)
            tooltip_popup.y = place.y - 16 - tooltip_popup.height
        const right = screen.virtualX + screen.width
        if (tooltip_popup.x + tooltip_popup.width > right)
            tooltip_popup.x = Math.max(right - tooltip_popup.width, screen.virtualX)
        tooltip_popup.visible = true
    }
    onLabelChanged: if (tooltip_popup) tooltip_popup.label = label

    HoverHandler {
        id: hover
        enabled: area.enabled_tips
        onPointChanged: if (hovered && !area.tooltip_shown && !area.dismissed) delay.restart()
        onHoveredChanged: {
            if (hovered) {
                if (!area.tooltip_shown && !area.dismissed) delay.restart()
                return
            }
            area.dismissed = false
            delay.stop()
            area.close_tooltip()
        }
    }
    Component.onDestruction: close_tooltip()

    Timer {
        id: delay
        interval: 500
        onTriggered: area.open_tooltip()
    }
    Component {
        id: tooltip_component
        ButtonTooltip {}
    }
}
