import QtQuick
import Korvelin
import Korvelin.App

// What a chosen settings file would change, one setting a line with the file manager's first,
// and the choice to take it over or leave everything as it is. Nothing of the file is in
// effect while this row shows.
Item {
    id: review
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string changes: ""

    signal taken()
    signal declined()

    readonly property bool rtl: Look.right_to_left
    readonly property real buttons_width: take.implicitWidth + 6 + keep.implicitWidth

    implicitHeight: lines.implicitHeight + 4 + 22 + 8

    Text {
        id: lines
        objectName: "changes"
        x: 10
        y: 4
        width: Math.max(0, review.width - 16)
        text: review.changes
        // The file's own text: a value that looks like markup is shown as written.
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        font.family: "monospace"
        font.pixelSize: 11
        horizontalAlignment: review.rtl ? Text.AlignRight : Text.AlignLeft
        color: Look.dark ? "#d9ffffff" : "#d9000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    PushButton {
        id: take
        objectName: "take_import"
        x: review.rtl ? 6 + keep.implicitWidth + 6 : review.width - 6 - review.buttons_width
        y: review.height - 22 - 4
        width: implicitWidth
        height: 22
        primary: true
        text: AdvancedTexts.take_over
        onClicked: review.taken()
    }
    PushButton {
        id: keep
        objectName: "decline_import"
        x: review.rtl ? 6 : review.width - 6 - implicitWidth
        y: take.y
        width: implicitWidth
        height: 22
        text: AdvancedTexts.cancel
        onClicked: review.declined()
    }
}
