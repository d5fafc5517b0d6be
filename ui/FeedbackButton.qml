import QtQuick
import Korvelin.App

// The small beetle on the first level's footer that opens the feedback window. Every 40 s it
// walks to the other end of its path; it fades out wherever it would cover the footer text.
Item {
    id: button
    objectName: "feedback_button"

    property LevelBodyBase body: null
    property bool walk_phase: false
    // It walks only in a shown window: hidden, nothing of it animates or wakes the program,
    // and it starts from its first end at the next showing. In the menu it starts once the
    // opening asked for the map, not in the window's own show before it.
    readonly property var menu_window: body && body.level ? body.level.menu_window : null
    readonly property bool window_shown: Window.visibility !== Window.Hidden
                                         && (!menu_window || menu_window.menu_shown !== false)
    property bool animated: true
    readonly property real level_width: body ? body.level_width : 0
    readonly property real target_x: walk_phase ? (body ? body.footer_text_right : 14) : 14
    // The walk animates its distance from the start, not x: mirrored, x follows the level's
    // width, and a level that widens would have the beetle creep over for 16 s.
    property real walked_x: target_x
    readonly property real place_x: Look.right_to_left ? level_width - walked_x - 14 : walked_x
    readonly property real text_x: body ? body.footer_text_x : 0
    readonly property real text_width: body ? body.footer_text_width : 0
    readonly property bool covers_text: text_width > 0 && x < text_x + text_width && x + 14 > text_x
    readonly property bool pointer_over: area.containsMouse
    readonly property real heading: walk_phase === Look.right_to_left ? -90 : 90
    readonly property color icon_colour: pointer_over ? Theme.accent : Theme.text
    readonly property string label: Texts.send_feedback_label

    x: place_x
    y: (body ? body.body_height : 0) - 16
    width: 14
    height: 14
    opacity: covers_text ? 0 : (pointer_over ? 0.9 : 0.35)
    Behavior on walked_x {
        enabled: button.animated
        NumberAnimation { duration: Look.reduce_motion ? 0 : 16000; easing.type: Easing.Linear }
    }
    Behavior on opacity {
        enabled: button.animated
        NumberAnimation { duration: Look.reduce_motion ? 0 : 150; easing.type: Easing.Linear }
    }

    onWindow_shownChanged: {
        animated = window_shown
        if (window_shown) return
        // Written while not animated, the place stops a walk under way.
        walk_phase = !walk_phase
        walk_phase = false
    }

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (body && body.level) body.level.feedback_requested()

    Timer {
        interval: 40000
        repeat: true
        running: button.window_shown && !Look.reduce_motion
        onTriggered: button.walk_phase = !button.walk_phase
    }

    PathIcon {
        width: 14
        height: 14
        rotation: button.heading
        commands: "M 7 4.5 Q 5.7574 4.5 4.8787 5.5251 Q 4 6.5503 4 8 Q 4 9.4497 4.8787 10.4749 Q 5.7574 11.5 7 11.5 "
                  + "Q 8.2426 11.5 9.1213 10.4749 Q 10 9.4497 10 8 Q 10 6.5503 9.1213 5.5251 Q 8.2426 4.5 7 4.5 Z "
                  + "M 5.2 3.6 Q 5.2 2.9373 5.7272 2.4686 Q 6.2544 2 7 2 Q 7.7456 2 8.2728 2.4686 Q 8.8 2.9373 8.8 3.6 "
                  + "M 7 6 L 7 11.5 M 4 7 L 1.5 6 M 10 7 L 12.5 6 M 4 9 L 1.5 9 M 10 9 L 12.5 9 "
                  + "M 4.4 10.8 L 2.5 12.5 M 9.6 10.8 L 11.5 12.5"
        stroke: 1.2
        stroke_colour: button.icon_colour
    }

    MouseArea {
        id: area
        width: 14
        height: 14
        enabled: !button.covers_text
        hoverEnabled: true
        onClicked: if (button.body && button.body.level) button.body.level.feedback_requested()
        TooltipHoverArea {
            width: 14
            height: 14
            enabled_tips: !button.covers_text
            label: button.label
            key_hint: "B"
        }
    }
}
