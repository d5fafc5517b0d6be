import QtQuick
import Korvelin.App

// A level's title in its header: the first variant that fits the room between the paddings,
// after the program's icon on the first level.
Item {
    id: line

    property real line_width: 0
    property real text_height: 0
    property real bar_height: 26
    property string title: ""
    // Shorter forms of the title, longest first: a list of texts or a model with role `text`.
    property var title_variants: []
    property bool first_level: false
    property bool buttons_shown: false
    // The window's default font size; 0 while unset.
    property real window_font_size: 0

    property int variants_revision: 0
    // Asked of the value itself each time: a sibling binding may still hold the old value's
    // answer while the bindings of a new one are re-evaluated.
    function is_model(variants) {
        return variants !== null && variants !== undefined && typeof variants.rowCount === "function"
    }
    readonly property bool variants_are_model: is_model(title_variants)
    readonly property int variant_count: (variants_revision, !title_variants ? 0
        : is_model(title_variants) ? title_variants.rowCount() : title_variants.length)
    function variant_at(i) {
        if (i < 0 || i >= variant_count) return ""
        return is_model(title_variants) ? String(title_variants.data(title_variants.index(i, 0), Qt.UserRole + 1))
                                        : String(title_variants[i])
    }
    Connections {
        target: line.variants_are_model ? line.title_variants : null
        ignoreUnknownSignals: true
        function onModelReset() { line.variants_revision++ }
        function onRowsInserted() { line.variants_revision++ }
        function onRowsRemoved() { line.variants_revision++ }
        function onDataChanged() { line.variants_revision++ }
    }
    // The buttons beside the title: the menu's own unless the owner counts them (the stage adds
    // its pin).
    property int button_count: (MenuGlobals.extra_row, MenuGlobals.open_folder_key_shown,
                                MenuGlobals.app_menu_row_model, MenuGlobals.menu_list_row_count(first_level))
    readonly property bool icon_shown: LogoPicture.picture_set && first_level
    // The width of one header button's slot: the keys grow and shrink with the menu's size.
    property real button_slot: 32
    readonly property real end_padding: buttons_shown ? (button_count * 32 + 12) * button_slot / 32 : 16
    // The search key stands 10 px from the edge; the gap after it follows the keys' size.
    readonly property real start_padding: MenuGlobals.show_search_bar ? 10 + 34 * button_slot / 32 : 16
    readonly property real icon_size: {
        const wide = bar_height * 20 / 26
        return isNaN(wide) ? bar_height - 6 : Math.min(wide, bar_height - 6)
    }
    readonly property real title_room: line_width - end_padding - start_padding - (icon_shown ? icon_size + 7 : 0)
    readonly property real font_size: window_font_size > 0 ? window_font_size : 12
    readonly property string shown_title: {
        const n = variant_count
        if (n === 0) return title
        const measures = [measure0, measure1, measure2, measure3]
        for (let k = 1; k <= 4 && k < n; ++k)
            if (measures[k - 1].implicitWidth <= title_room) return variant_at(k - 1)
        return variant_at(n - 1)
    }
    // A chain of folder names runs from the layout's start edge: each name isolated keeps its own
    // letters' order, and names of one direction never join across a separator into a run that
    // turns their order round. A single name takes its own direction.
    function directed(text) {
        const parts = text.split(" \u203A ")
        if (parts.length < 2) return text
        return (Look.right_to_left ? "\u200F" : "\u200E") + parts.map(p => "\u2068" + p + "\u2069").join(" \u203A ")
    }
    function shown_variant(i) { return directed(variant_at(i)) }
    readonly property real leading: Look.right_to_left ? end_padding : start_padding
    readonly property real trailing: Look.right_to_left ? start_padding : end_padding

    implicitWidth: start_padding + end_padding + (icon_shown ? icon_size + 7 : 0) + shownText.implicitWidth
    implicitHeight: shownText.implicitHeight
    width: line_width
    height: text_height

    // A name is shown as it is: "<b>x" in a folder's name is no markup.
    component MeasureText: Text {
        visible: false
        textFormat: Text.PlainText
        font.weight: 600
    }
    MeasureText { id: measure0; font.pixelSize: line.font_size; text: (line.variants_revision, line.shown_variant(0)) }
    MeasureText { id: measure1; font.pixelSize: line.font_size; text: (line.variants_revision, line.shown_variant(1)) }
    MeasureText { id: measure2; font.pixelSize: line.font_size; text: (line.variants_revision, line.shown_variant(2)) }
    MeasureText { id: measure3; font.pixelSize: line.font_size; text: (line.variants_revision, line.shown_variant(3)) }

    // The Loader's inline component reaches the line through the file's scope, unbound: Qt 6.4's
    // Loader refuses bound components, so qmllint is told so.
    Loader {
        objectName: "title_icon_cell"
        active: line.icon_shown
        x: Look.right_to_left ? line.line_width - line.start_padding - line.icon_size : line.start_padding
        width: line.icon_size
        height: line.text_height
        // qmllint disable unqualified
        sourceComponent: Image {
            objectName: "title_icon"
            width: line.icon_size
            height: line.text_height
            // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
            source: RowPictures.icon_source(LogoPicture.picture, "transparent")  // qmllint disable type
            sourceSize.width: Math.max(1, Math.round(width * 2))
            sourceSize.height: Math.max(1, Math.round(height * 2))
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        // qmllint enable unqualified
    }
    Text {
        id: shownText
        objectName: "title_text"
        x: line.leading + (line.icon_shown && !Look.right_to_left ? line.icon_size + 7 : 0)
        width: Math.max(line.title_room, 0)
        height: line.text_height
        // Qt draws a text of no width whole: it would run under the keys.
        visible: line.title_room > 0
        text: line.directed(line.shown_title)
        textFormat: Text.PlainText
        font.pixelSize: line.font_size
        font.weight: 600
        color: Theme.header_text
        elide: Text.ElideRight
        horizontalAlignment: Look.right_to_left ? Text.AlignRight : Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }
}
