import QtQuick
import Korvelin.App

// Copies the previewed text; a tick while the text is copied.
IconButton {
    required property PreviewModel preview
    icon_commands: preview.text_copied ? "M 3 7.5 L 6 10.5 L 11.5 4"
        : "M 2 9.5 L 2 3.5 Q 2 2 3.5 2 L 9.5 2 M 6.5 5 L 11 5 Q 12.5 5 12.5 6.5 L 12.5 11 Q 12.5 12.5 11 12.5 L 6.5 12.5 Q 5 12.5 5 11 L 5 6.5 Q 5 5 6.5 5 Z"
    icon_color: Look.dark ? "#ffffff" : "#1a1a1a"
    accessible_label: Texts.preview_copy_text
    onClicked: preview.copy_text_requested()
}
