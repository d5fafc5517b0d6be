import QtQuick
import Korvelin.App

// The pixel size of the previewed picture, "width × height".
PreviewBadge {
    required property PreviewModel preview
    text: preview.picture_size_text
}
