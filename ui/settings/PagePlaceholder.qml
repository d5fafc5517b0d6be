import QtQuick
import Korvelin.App

// The stand-in of a settings page whose controls are not there yet: the page's name as its
// heading. It takes what every page takes (the window's model) and, like every page, is as
// high as its content at the width the window gives it.
Item {
    id: page
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    property string title: ""

    implicitHeight: heading.implicitHeight + 8

    Text {
        id: heading
        objectName: "heading"
        y: 4
        width: page.width
        text: page.title
        font.weight: 600
        font.pixelSize: 17
        wrapMode: Text.WordWrap
        horizontalAlignment: Look.right_to_left ? Text.AlignRight : Text.AlignLeft
        color: Look.dark ? "#d9ffffff" : "#d9000000"
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
