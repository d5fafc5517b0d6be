import QtQuick

// A line of text that screen readers read out as it is shown.
Text {
    color: typeof desktopPalette !== "undefined" ? desktopPalette.window_text : "black"
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
