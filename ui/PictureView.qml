pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Korvelin.App

// The entry's picture, thumbnail or icon in the picture area: an icon at most 128 px, a
// picture fitted but never enlarged past one picture pixel per screen pixel, a zoomed picture
// at its zoom, which can then be panned.
Flickable {
    id: view

    required property PreviewModel preview
    readonly property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    // The source size is the picture's own pixels: Qt gives pictures from an image provider an
    // implicit size already divided by the screen's scale.
    readonly property real display_width: display_length(width, preview.picture_width, picture.sourceSize.width)
    readonly property real display_height: display_length(height, preview.picture_height, picture.sourceSize.height)

    function display_length(area: real, pixels: int, own_pixels: real): real {
        if (preview.page_zoom > 0)
            return pixels * preview.page_zoom / scale_factor
        if (!preview.is_picture)
            return Math.min(area, 128)
        if (preview.picture_size_text === "")
            return area
        const own = own_pixels / scale_factor
        return isNaN(own) ? area : Math.min(area, own)
    }

    clip: true
    contentWidth: Math.max(width, display_width)
    contentHeight: Math.max(height, display_height)
    contentX: -preview.picture_viewport_x
    contentY: -preview.picture_viewport_y
    onContentXChanged: if (preview.picture_viewport_x !== -contentX) preview.picture_viewport_x = -contentX
    onContentYChanged: if (preview.picture_viewport_y !== -contentY) preview.picture_viewport_y = -contentY
    interactive: preview.page_zoom > 0
    boundsBehavior: Flickable.StopAtBounds

    // Centred on whole screen pixels: half a pixel off, the scene graph draws a dark line of
    // texture edge along the picture's leading side.
    function centred(room: real, length: real): real {
        return Math.round((room - length) / 2 * scale_factor) / scale_factor
    }

    Image {
        id: picture
        objectName: "picture"
        x: view.centred(view.contentWidth, view.display_width)
        y: view.centred(view.contentHeight, view.display_height)
        width: view.display_width
        height: view.display_height
        source: view.preview.picture_source
        fillMode: Image.PreserveAspectFit
        cache: false
        smooth: true
        Accessible.role: Accessible.Graphic
        Accessible.name: view.preview.entry_name
        Accessible.description: view.preview.is_picture ? view.preview.picture_size_text : view.preview.kind_text
    }
    Repeater {
        model: view.preview.picture_width > 0 ? 1 : 0
        delegate: PictureZoomLayer {
            objectName: "zoomLayer"
            preview: view.preview
            width: view.contentWidth
            height: view.contentHeight
        }
    }
}
