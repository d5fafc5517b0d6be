import QtQuick
import Korvelin.App

// The line under the colour picker's title while it edits a colour that exists for the light
// and the dark look apart: which of the two it edits.
Text {
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    property bool dark_variant: false

    text: dark_variant ? SettingsTexts.for_dark_mode : SettingsTexts.for_light_mode
    textFormat: Text.PlainText
    font.pixelSize: 11
    color: Look.dark ? "#8cffffff" : "#80000000"
    horizontalAlignment: Look.right_to_left ? Text.AlignRight : Text.AlignLeft
    elide: Text.ElideRight
    maximumLineCount: 1
}
