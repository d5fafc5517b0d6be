import QtQuick
import Korvelin.App

// The foot of a settings section: a red line for what needs attention and a grey line for
// explanations, each only while its text is not empty, wrapped to the width. With neither
// line the footer takes no room.
Item {
    id: footer
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string first_line: ""
    property string second_line: ""
    readonly property bool rtl: Look.right_to_left
    readonly property bool has_first: first_line !== ""
    readonly property bool has_second: second_line !== ""
    readonly property real first_height: has_first ? first_text.implicitHeight : 0
    readonly property real second_height: has_second ? second_text.implicitHeight : 0

    implicitHeight: (has_first || has_second ? 4 : 0) + first_height + second_height + (has_first && has_second ? 4 : 0)
    implicitWidth: Math.max(has_first ? first_measure.implicitWidth + 4 : 0, has_second ? second_measure.implicitWidth + 4 : 0)

    // Their natural one-line widths, for the preferred width.
    Text { id: first_measure; visible: false; text: footer.first_line; font.pixelSize: 11 }
    Text { id: second_measure; visible: false; text: footer.second_line; font.pixelSize: 11 }

    Text {
        id: first_text
        objectName: "first_line"
        visible: footer.has_first
        x: 2
        y: 4
        width: Math.max(footer.width - 4, 0)
        text: footer.first_line
        textFormat: Text.PlainText
        font.pixelSize: 11
        wrapMode: Text.WordWrap
        horizontalAlignment: footer.rtl ? Text.AlignRight : Text.AlignLeft
        color: Look.dark ? "#ff453a" : "#ff3b30"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !visible
    }

    Text {
        id: second_text
        objectName: "second_line"
        visible: footer.has_second
        x: 2
        y: 4 + (footer.has_first ? footer.first_height + 4 : 0)
        width: Math.max(footer.width - 4, 0)
        text: footer.second_line
        textFormat: Text.PlainText
        font.pixelSize: 11
        wrapMode: Text.WordWrap
        horizontalAlignment: footer.rtl ? Text.AlignRight : Text.AlignLeft
        color: Look.dark ? "#8cffffff" : "#80000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !visible
    }
}
