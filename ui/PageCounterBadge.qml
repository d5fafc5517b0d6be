import QtQuick
import Korvelin.App

// "Page n of m" of a paged document: the numbers as the logic gives them.
PreviewBadge {
    required property int current_page
    required property int page_count
    text: (Texts.preview_close, Texts.text_page_of(current_page, page_count))
}
