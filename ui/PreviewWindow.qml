pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Korvelin.App

// The preview window beside the menu: a header with the entry's name, its badges and
// buttons, and one of four views: the text, the formatted lines, the pages, or the stack of
// picture (or archive listing), media controls, notice and information rows. It shows its
// `preview` model, lays out and forwards what the user does; every decision is the logic's.
// It never takes the keyboard from the menu, whose keys page and close it.
ProgramWindow {
    id: win
    objectName: "previewWindow"

    required property PreviewModel preview

    // --- lengths the logic and the parts read ---
    readonly property real content_width: content_area.width
    readonly property real content_height: content_area.height
    readonly property real text_view_width: content_width - 4
    readonly property real line_view_width: content_width - 4
    // The program's own font, which the prose and the formatted lines are set in.
    readonly property string default_family: plain_font.font.family
    readonly property real digit_width: measure.implicitWidth / 10
    readonly property real line_height: measure.implicitHeight
    readonly property real line_number_width: preview.line_number_digits * digit_width
    readonly property real page_view_width: content_width - 4
    readonly property real page_view_height: content_height - 4
    readonly property real page_scroll_x: page_list.contentX - page_list.originX
    readonly property real page_scroll_y: page_list.contentY - page_list.originY
    readonly property real page_display_width: preview.page_zoom > 0 ? preview.page_width * preview.page_zoom
                                                                      : page_view_width - 24
    readonly property point page_view_position: (content_area.x, content_area.y, content_area.width,
                                                 page_list.mapToItem(null, 0, 0))
    readonly property point picture_area_position: (content_area.y, picture_area.x, picture_area.y, picture_area.height,
                                                    picture_area.mapToItem(null, 0, 0))
    readonly property real picture_area_width: picture_area.width
    readonly property real picture_area_height: picture_area.height
    readonly property real text_row_width: preview.view_mode === 1 ? text_view_width
        : Math.max(text_view_width, digit_width * preview.longest_line + line_number_width + 40)

    readonly property int page_count: page_rows.count
    readonly property bool text_view_shown: preview.view_mode !== 0 && preview.view_mode !== 4
    // The text rows keep the mode of the last text shown: a mode that goes to none until the
    // next text comes, and back, reaches none of them (nor those still to be destroyed).
    property bool rows_prose: false
    readonly property bool line_view_shown: preview.view_mode === 4
    readonly property bool page_view_shown: page_count > 0
    readonly property bool stack_shown: preview.view_mode === 0 && page_count === 0
    readonly property bool cut_note_shown: preview.view_mode !== 0
                                           && (preview.cut_size_text !== "" || preview.cut_line_limit > 0)
    readonly property bool notice_shown: preview.notice_index !== 0
                                         && (preview.notice_index !== 1 || preview.show_loading_notice)

    readonly property color ink: Look.dark ? "#ffffff" : "#1a1a1a"
    readonly property color face: Look.dark ? "#2c2c2c" : "#f9f9f9"
    readonly property color edge: Look.dark ? "#1affffff" : "#1a000000"
    readonly property real corner_radius: 8 * Look.corner_factor

    title: (Texts.preview_close, Texts.text_preview_title(preview.entry_name))
    // The window draws its own frame; it stays above the menu and leaves it the keyboard.
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    // Round corners need a compositor; without one the corners show the face.
    color: Theme.compositor ? "transparent" : face
    width: preview.window_width
    height: preview.window_height
    minimumWidth: 320
    minimumHeight: 240

    // Scrolls the shown text view by pages: −2 to its start, 2 to its end.
    function scroll_pages(pages: int) {
        const list = preview.view_mode === 4 ? line_list : text_list
        if (pages === -2) {
            list.contentY = list.originY
            if (list === text_list)
                list.contentX = list.originX
            return
        }
        if (pages !== 2) {
            const visible = list.height
            const viewport = list.contentHeight
            const y = -(list.contentY - list.originY)
            let step
            if (list === line_list) {
                step = Math.max(visible - 40, 20)
            } else {
                const line = measure.implicitHeight
                step = isNaN(line) ? visible - 2 * line : Math.max(visible - 2 * line, line)
            }
            let moved = Math.min(y - pages * step, 0)
            const lowest = visible - viewport
            moved = Math.max(moved, lowest < 0 ? lowest : 0)
            list.contentY = list.originY - moved
            return
        }
        const last = list.count - 1
        if (last >= 0)
            list.positionViewAtIndex(last, ListView.End)
    }

    // Scrolls the page view so that (x, y) of its content is at its top left.
    function scroll_to(x: real, y: real) {
        const visible = page_view_height
        if (!isNaN(y + visible))
            page_list.contentHeight = Math.max(page_list.contentHeight, y + visible)
        page_list.contentX = page_list.originX + x
        page_list.contentY = page_list.originY + y
    }

    // One corner of the frame over the content: outside the arc the window's own colour, on it
    // the frame's border again.
    component PreviewCorner: Item {
        id: corner
        property bool at_right: false
        property bool at_bottom: false
        readonly property real radius: win.corner_radius
        // Wide enough to reach the piece's far corner from the arc.
        readonly property real band: Math.ceil(radius * 0.42) + 1
        readonly property real centre_x: at_right ? 0 : radius
        readonly property real centre_y: at_bottom ? 0 : radius

        x: at_right ? win.width - radius : 0
        y: at_bottom ? win.height - radius : 0
        width: radius
        height: radius
        clip: true
        visible: radius > 0

        Rectangle {
            x: corner.centre_x - corner.radius - corner.band
            y: corner.centre_y - corner.radius - corner.band
            width: 2 * (corner.radius + corner.band)
            height: width
            radius: corner.radius + corner.band
            color: "transparent"
            border.width: corner.band
            border.color: win.color
        }
        Rectangle {
            x: corner.centre_x - corner.radius
            y: corner.centre_y - corner.radius
            width: 2 * corner.radius
            height: width
            radius: corner.radius
            color: "transparent"
            border.width: 1
            border.color: win.edge
        }
    }

    function follow_text_mode() {
        const mode = preview.view_mode
        if (mode !== 0 && mode !== 4)
            rows_prose = mode === 1
    }
    Component.onCompleted: follow_text_mode()

    Connections {
        target: win.preview
        function onView_modeChanged() { win.follow_text_mode() }
        function onScroll_pages_requested(pages: int) {
            // A new entry's start or the user's paging: the place from here on is the one shown.
            win.kept_places = []
            win.scroll_pages(pages)
        }
        function onScroll_to_requested(x: real, y: real) { win.scroll_to(x, y) }
        function onText_place_kept() {
            win.kept_places = [win.place_to_keep(text_list, win.kept_places[0]),
                               win.place_to_keep(line_list, win.kept_places[1])]
        }
        function onText_place_restored() {
            win.return_to(text_list, win.kept_places[0])
            win.return_to(line_list, win.kept_places[1])
        }
    }

    // A view's first row shown, how far into it, and the sideways scroll.
    property var kept_places: []
    // Where the view stands; but a text read between (emptied or cut short) that held it at its
    // end above the place kept before keeps that place, where the user read.
    function place_to_keep(list: ListView, before: var): var {
        if (before && before.row >= list.count && (list.count === 0 || list.atYEnd))
            return before
        return place_of(list)
    }
    function place_of(list: ListView): var {
        const row = list.indexAt(list.contentX + 1, list.contentY + 1)
        const item = row >= 0 ? list.itemAtIndex(row) : null
        return { row: row, into: item ? list.contentY - item.y : 0, x: list.contentX - list.originX }
    }
    function return_to(list: ListView, place: var) {
        if (!place || place.row < 0 || list.count === 0)
            return
        list.positionViewAtIndex(Math.min(place.row, list.count - 1), ListView.Beginning)
        list.contentY += place.into
        list.returnToBounds()
        list.contentX = list.originX + place.x
        list.returnToBounds()
    }

    // What the logic lays out by: the picture area and the text view.
    Binding { target: win.preview; property: "picture_area_width"; value: win.picture_area_width }
    Binding { target: win.preview; property: "picture_area_height"; value: win.picture_area_height }
    Binding { target: win.preview; property: "text_view_width"; value: win.text_view_width }

    onPage_view_heightChanged: preview.layout_changed()
    onPage_view_widthChanged: preview.layout_changed()
    onPage_scroll_yChanged: preview.layout_changed()
    onPicture_area_positionChanged: preview.geometry_changed()
    onPicture_area_widthChanged: preview.geometry_changed()
    onPicture_area_heightChanged: preview.geometry_changed()

    ModelRowCount {
        id: page_rows
        model: win.preview.pages
    }
    ModelRowCount {
        id: listing_rows
        model: win.preview.listing
    }

    Item {
        id: body
        anchors.fill: parent
        // The window's geometry is its own in every language.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        // The width of ten digits and the line height of the text views.
        Item {
            width: 0
            height: 0
            clip: true
            Text {
                id: plain_font
                textFormat: Text.PlainText
                visible: false
            }
            Text {
                id: measure
                objectName: "measure"
                text: "0000000000"
                font.family: "monospace"
                font.pixelSize: 13
                // Never shown: a screen reader reading the window must not read its digits.
                Accessible.ignored: true
            }
        }

        FocusScope {
            id: keys
            objectName: "keys"
            width: win.width
            height: win.height
            focus: true
            Keys.onPressed: (event) => {
                if (event.text === "\u001b" || event.text === " ") {
                    event.accepted = true
                    win.preview.close_requested()
                }
            }

            Item {
                id: fade
                objectName: "fade"
                width: win.width
                height: win.height
                opacity: win.preview.dimmed ? 0.7 : 1
                Behavior on opacity {
                    enabled: !Look.reduce_motion
                    NumberAnimation { duration: 150; easing.type: Easing.Linear }
                }

                Rectangle {
                    id: frame
                    objectName: "frame"
                    width: win.width
                    height: win.height
                    color: win.face
                    border.width: 1
                    border.color: win.edge
                    radius: win.corner_radius
                }

                Item {
                    id: content_clip
                    width: win.width
                    height: win.height
                    clip: true

                    ResizeHandle {
                        objectName: "moveStrip"
                        edge: 0
                        width: win.width
                        height: 48
                        onPressed_at: (zone, x, y) => win.preview.drag_started(zone, x, y)
                        onMoved_to: (x, y) => win.preview.drag_moved(x, y)
                        onReleased_now: win.preview.drag_ended()
                    }

                    ColumnLayout {
                        id: main_column
                        width: win.width
                        height: win.height
                        spacing: 0

                        Item {
                            objectName: "header"
                            Layout.fillWidth: true
                            Layout.minimumHeight: 48
                            Layout.maximumHeight: 48
                            RowLayout {
                                id: header_row
                                x: 16
                                width: Math.max(parent.width - 26, 0)
                                height: 48
                                spacing: 8

                                Text {
                                    id: title
                                    objectName: "title"
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: 28
                                    font.pixelSize: 14
                                    font.weight: 600
                                    verticalAlignment: Text.AlignVCenter
                                    elide: Text.ElideRight
                                    color: win.ink
                                    // The file's own name: "<u>x" is no markup.
                                    textFormat: Text.PlainText
                                    text: win.preview.entry_name
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                // The cells that come and go are made inside holders that stay
                                // (HeldCell).
                                HeldCell {
                                    id: size_cell
                                    shown: win.preview.picture_size_text !== ""
                                    cell: PictureSizeBadge {
                                        objectName: "pictureSizeBadge"
                                        preview: win.preview
                                        width: parent.width
                                        height: parent.height
                                    }
                                }
                                HeldCell {
                                    id: pages_cell
                                    shown: win.page_count > 0
                                    cell: PageCounterBadge {
                                        objectName: "pageCounterBadge"
                                        current_page: win.preview.current_page
                                        page_count: win.page_count
                                        width: parent.width
                                        height: parent.height
                                    }
                                }
                                HeldCell {
                                    id: zoom_cell
                                    shown: win.preview.page_zoom > 0
                                    cell: ZoomBadge {
                                        objectName: "zoomBadge"
                                        zoom: win.preview.page_zoom
                                        width: parent.width
                                        height: parent.height
                                    }
                                }
                                HeldCell {
                                    // At most about half the header, so that a long application
                                    // name leaves the title and the buttons beside it their room;
                                    // more where the title does not need it.
                                    readonly property real others: (size_cell.visible ? size_cell.implicitWidth + 8 : 0)
                                        + (pages_cell.visible ? pages_cell.implicitWidth + 8 : 0)
                                        + (zoom_cell.visible ? zoom_cell.implicitWidth + 8 : 0)
                                        + (copy_cell.visible ? 36 : 0) + 36 + 8
                                    readonly property real free: header_row.width - title.implicitWidth - others
                                    readonly property real widest: Math.min(implicitWidth, Math.max(120, header_row.width * 0.45, free))
                                    Layout.preferredWidth: widest
                                    Layout.minimumWidth: widest
                                    Layout.maximumWidth: widest
                                    shown: win.preview.can_open
                                    cell: PreviewOpenButton {
                                        objectName: "openButton"
                                        preview: win.preview
                                        width: parent.width
                                        height: parent.height
                                    }
                                }
                                HeldCell {
                                    id: copy_cell
                                    Layout.minimumWidth: 28
                                    Layout.maximumWidth: 28
                                    Layout.minimumHeight: 28
                                    Layout.maximumHeight: 28
                                    shown: win.preview.view_mode !== 0
                                    cell: PreviewCopyButton {
                                        objectName: "copyButton"
                                        preview: win.preview
                                        width: parent.width
                                        height: parent.height
                                    }
                                }
                                IconButton {
                                    objectName: "closeButton"
                                    icon_commands: "M 3.5 3.5 L 10.5 10.5 M 10.5 3.5 L 3.5 10.5"
                                    icon_color: win.ink
                                    accessible_label: Texts.preview_close
                                    onClicked: win.preview.close_requested()
                                }
                            }
                        }
                        Rectangle {
                            objectName: "separator"
                            Layout.fillWidth: true
                            Layout.minimumHeight: 1
                            Layout.maximumHeight: 1
                            color: win.edge
                        }
                        HeldCell {
                            Layout.fillWidth: true
                            Layout.minimumHeight: 26
                            Layout.maximumHeight: 26
                            shown: win.cut_note_shown
                            cell: PreviewCutNote {
                                objectName: "cutNote"
                                preview: win.preview
                                width: parent.width
                                height: parent.height
                            }
                        }
                        Item {
                            id: content_area
                            objectName: "contentArea"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.minimumHeight: 50

                            // Scroll area 1: the text view.
                            Item {
                                id: text_area
                                objectName: "textArea"
                                width: content_area.width
                                height: content_area.height
                                visible: win.text_view_shown
                                Accessible.role: Accessible.List
                                ListView {
                                    id: text_list
                                    objectName: "textList"
                                    x: 2
                                    y: 2
                                    width: Math.max(text_area.width - 4, 0)
                                    height: Math.max(text_area.height - 4, 0)
                                    clip: true
                                    model: win.preview.text_rows
                                    reuseItems: true
                                    contentWidth: win.text_row_width
                                    flickableDirection: Flickable.AutoFlickIfNeeded
                                    boundsBehavior: Flickable.StopAtBounds
                                    // Prose shows no numbers and wraps: its rows do not follow the lengths.
                                    delegate: PreviewTextRow {
                                        prose: win.rows_prose
                                        view_width: win.text_view_width
                                        line_number_width: prose ? 0 : win.line_number_width
                                        digit_width: win.digit_width
                                        line_height: win.line_height
                                        longest_line: prose ? 0 : win.preview.longest_line
                                        default_family: win.default_family
                                    }
                                    ScrollBar.vertical: PreviewScrollBar {
                                        objectName: "verticalBar"
                                        parent: text_area
                                        x: text_area.width - width
                                        height: text_area.height
                                    }
                                    ScrollBar.horizontal: PreviewScrollBar {
                                        objectName: "horizontalBar"
                                        parent: text_area
                                        y: text_area.height - height
                                        width: text_area.width
                                    }
                                }
                            }

                            // Scroll area 2: the line view.
                            Item {
                                id: line_area
                                objectName: "lineArea"
                                width: content_area.width
                                height: content_area.height
                                visible: win.line_view_shown
                                Accessible.role: Accessible.List
                                ListView {
                                    id: line_list
                                    objectName: "lineList"
                                    x: 2
                                    y: 2
                                    width: Math.max(line_area.width - 4, 0)
                                    height: Math.max(line_area.height - 4, 0)
                                    clip: true
                                    model: win.preview.lines
                                    reuseItems: true
                                    boundsBehavior: Flickable.StopAtBounds
                                    delegate: PreviewLineRow {
                                        view_width: win.line_view_width
                                        default_family: win.default_family
                                    }
                                    ScrollBar.vertical: PreviewScrollBar {
                                        objectName: "verticalBar"
                                        parent: line_area
                                        x: line_area.width - width
                                        height: line_area.height
                                    }
                                }
                            }

                            // Scroll area 3: the page view, over the text view when both show.
                            Item {
                                id: page_area
                                objectName: "pageArea"
                                width: content_area.width
                                height: content_area.height
                                visible: win.page_view_shown
                                Accessible.role: Accessible.List
                                ListView {
                                    id: page_list
                                    objectName: "pageList"
                                    x: 2
                                    y: 2
                                    width: Math.max(page_area.width - 4, 0)
                                    height: Math.max(page_area.height - 4, 0)
                                    clip: true
                                    model: win.preview.pages
                                    contentWidth: Math.max(win.page_view_width, win.page_display_width + 24)
                                    flickableDirection: Flickable.AutoFlickIfNeeded
                                    boundsBehavior: Flickable.StopAtBounds
                                    delegate: PreviewPageRow {
                                        page_count: win.page_count
                                        display_width: win.page_display_width
                                        view_width: win.page_view_width
                                        view_position: win.page_view_position
                                        preview: win.preview
                                    }
                                    ScrollBar.vertical: PreviewScrollBar {
                                        objectName: "verticalBar"
                                        parent: page_area
                                        x: page_area.width - width
                                        height: page_area.height
                                    }
                                    ScrollBar.horizontal: PreviewScrollBar {
                                        objectName: "horizontalBar"
                                        parent: page_area
                                        y: page_area.height - height
                                        width: page_area.width
                                    }
                                }
                            }

                            // The content stack: picture or listing, media, notice, information.
                            ColumnLayout {
                                id: stack
                                objectName: "contentStack"
                                x: 20
                                y: 20
                                width: Math.max(win.width - 40, 0)
                                height: Math.max(content_area.height - 40, 0)
                                visible: win.stack_shown
                                spacing: 16

                                Item {
                                    id: picture_area
                                    objectName: "pictureArea"
                                    Layout.fillWidth: true
                                    Layout.fillHeight: true
                                    Layout.minimumHeight: 96
                                    Layout.preferredHeight: 0
                                    // Both stay for the window's life: making the listing's view
                                    // and its scroll bars anew with each archive took a turn of its own.
                                    ListingView {
                                        objectName: "listingView"
                                        preview: win.preview
                                        width: picture_area.width
                                        height: picture_area.height
                                        visible: listing_rows.count > 0
                                        // The next archive starts at its top.
                                        onVisibleChanged: if (!visible) list.contentY = list.originY
                                    }
                                    PictureView {
                                        objectName: "pictureView"
                                        preview: win.preview
                                        width: picture_area.width
                                        height: picture_area.height
                                        visible: listing_rows.count === 0
                                    }
                                }
                                HeldCell {
                                    Layout.fillWidth: true
                                    Layout.minimumHeight: 30
                                    Layout.maximumHeight: 30
                                    shown: win.preview.media_shown
                                    cell: MediaPlayerRow {
                                        objectName: "mediaPlayer"
                                        preview: win.preview
                                        width: parent.width
                                        height: parent.height
                                    }
                                }
                                HeldCell {
                                    Layout.fillWidth: true
                                    shown: win.notice_shown
                                    cell: PreviewNoticeLine {
                                        objectName: "noticeLine"
                                        preview: win.preview
                                        width: parent.width
                                        height: parent.height
                                    }
                                }
                                PreviewInfoColumn {
                                    objectName: "infoColumn"
                                    preview: win.preview
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }

                // The software renderer clips only to rectangles: the content's corners are
                // cut round by pieces drawn over them.
                PreviewCorner { objectName: "topLeftCorner" }
                PreviewCorner { objectName: "topRightCorner"; at_right: true }
                PreviewCorner { objectName: "bottomLeftCorner"; at_bottom: true }
                PreviewCorner { objectName: "bottomRightCorner"; at_right: true; at_bottom: true }

                ResizeHandle {
                    objectName: "leftStrip"
                    edge: 1
                    width: 5
                    height: win.height
                    onPressed_at: (zone, x, y) => win.preview.drag_started(zone, x, y)
                    onMoved_to: (x, y) => win.preview.drag_moved(x, y)
                    onReleased_now: win.preview.drag_ended()
                }
                ResizeHandle {
                    objectName: "rightStrip"
                    edge: 2
                    x: win.width - 5
                    width: 5
                    height: win.height
                    onPressed_at: (zone, x, y) => win.preview.drag_started(zone, x, y)
                    onMoved_to: (x, y) => win.preview.drag_moved(x, y)
                    onReleased_now: win.preview.drag_ended()
                }
                ResizeHandle {
                    objectName: "topStrip"
                    edge: 4
                    width: win.width
                    height: 5
                    onPressed_at: (zone, x, y) => win.preview.drag_started(zone, x, y)
                    onMoved_to: (x, y) => win.preview.drag_moved(x, y)
                    onReleased_now: win.preview.drag_ended()
                }
                ResizeHandle {
                    objectName: "bottomStrip"
                    edge: 8
                    y: win.height - 5
                    width: win.width
                    height: 5
                    onPressed_at: (zone, x, y) => win.preview.drag_started(zone, x, y)
                    onMoved_to: (x, y) => win.preview.drag_moved(x, y)
                    onReleased_now: win.preview.drag_ended()
                }
            }
        }
    }
}
