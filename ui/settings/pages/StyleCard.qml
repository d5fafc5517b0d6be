import QtQuick
import Korvelin
import Korvelin.App

// One card of the style chooser: a miniature menu in its style, its name under it, the accent
// frame while it is the chosen style and a faint one under the pointer. A click focuses the
// chooser and chooses the card's style; a screen reader's press only chooses.
Item {
    id: card

    property int card_index: 0
    property string caption: ""
    // From the chooser: its chosen style, card width and focus.
    property int chosen_style: 0
    property real card_width: 0
    property bool chooser_focused: false
    property bool focus_shown: false
    readonly property bool selected: card_index === chosen_style
    readonly property bool hovered: pointer.containsMouse
    readonly property real cw: card_width
    readonly property real ph: cw * 0.68
    readonly property int slot: Look.right_to_left ? 3 - card_index : card_index
    // Which card the chooser hands a screen reader's focus to.
    readonly property int item_index: card_index

    // The chooser's operations.
    signal choose(int index)
    signal focus_chooser()

    x: slot * (cw + 10)
    width: cw
    height: ph + 18
    Accessible.role: Accessible.RadioButton
    Accessible.name: caption
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: card.choose(card_index)
    Accessible.onToggleAction: card.choose(card_index)

    Rectangle {
        objectName: "frame"
        visible: card.selected || card.hovered
        x: -4
        y: -4
        width: card.cw + 8
        height: card.ph + 8
        radius: 10
        color: "transparent"
        border.width: card.selected ? 2.5 : 2
        border.color: card.selected ? Look.accent : (Look.dark ? "#29ffffff" : "#1a000000")
    }

    StylePreview {
        objectName: "preview"
        width: card.cw
        height: card.ph
        style: card.card_index
    }

    Text {
        objectName: "caption"
        x: -5
        y: card.ph + 4
        width: card.cw + 10
        height: 14
        text: card.caption
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: card.selected ? 600 : 400
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        color: card.selected ? (Look.dark ? "#d9ffffff" : "#d9000000") : (Look.dark ? "#8cffffff" : "#80000000")
        Accessible.ignored: true
    }

    ClickArea {
        objectName: "focus_catcher"
        width: 0
        height: card.ph + 18
        onFocused: {
            card.choose(card.card_index)
            card.focus_chooser()
        }
    }

    FocusHalo {
        x: -4
        y: -4
        width: card.cw + 8
        height: card.ph + 8
        radius: 10
        shown: card.chooser_focused && card.focus_shown && card.card_index === Math.max(card.chosen_style, 0)
    }

    MouseArea {
        id: pointer
        objectName: "pointer"
        width: card.card_width
        height: card.ph + 18
        hoverEnabled: true
        onClicked: {
            card.focus_chooser()
            card.choose(card.card_index)
        }
    }
}
