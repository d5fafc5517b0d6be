import QtQuick
import QtQuick.Layouts
import QtTest
import Korvelin
import Korvelin.App

TestCase {
    name: "BuildingBlocks"
    when: windowShown
    width: 400
    height: 300

    Component {
        id: buttons
        RowLayout {
            width: 300
            property alias push: push
            property alias caption: caption
            PushButtonPart { id: push; text: "" }
            CaptionButton { id: caption; text: "Entfernen" }
        }
    }

    Component {
        id: rows
        ColumnLayout {
            width: 300
            property alias toggle: toggle
            property alias slider: slider
            SwitchRow { id: toggle; title: "Abgerundete Ecken" }
            SliderRow { id: slider; title: "Transparenz"; from: 0; to: 100; stepSize: 5; value: 70 }
        }
    }

    Component {
        id: menuRow
        Item {
            width: 200
            height: 24
            property alias square: square
            property alias inset: inset
            RowSquare { id: square; size: 16 }
            RowInset { id: inset; sideMargin: 6; rowHeight: 24 }
            Item {
                id: holder
                width: 40
                height: 20
                CheckMark { id: mark }
            }
            property alias mark: mark
        }
    }

    function test_push_button_part_is_never_below_twenty_pixels() {
        const item = createTemporaryObject(buttons, this)
        compare(item.push.Layout.minimumWidth, 20)
        compare(item.push.Layout.minimumHeight, 20)
        compare(item.push.Layout.fillWidth, false)
        waitForRendering(item)
        verify(item.push.width >= 20)
        verify(item.push.height >= 20)
    }

    function test_caption_button_leaves_room_around_its_caption() {
        const item = createTemporaryObject(buttons, this)
        verify(item.caption.captionWidth > 0)
        compare(item.caption.Layout.minimumWidth, item.caption.captionWidth + 24)
        compare(item.caption.Layout.minimumHeight, 22)
        compare(item.caption.Layout.preferredHeight, 22)
        verify(item.caption.Layout.preferredWidth >= item.caption.Layout.minimumWidth)
        // A longer caption widens the minimum with it.
        const before = item.caption.Layout.minimumWidth
        item.caption.text = "Entfernen und zurücksetzen"
        verify(item.caption.Layout.minimumWidth > before)
    }

    function test_switch_and_slider_rows() {
        const item = createTemporaryObject(rows, this)
        compare(item.toggle.Layout.minimumHeight, 22)
        waitForRendering(item)
        verify(item.toggle.height >= 22)
        let seen = []
        item.toggle.toggled.connect(checked => seen.push(checked))
        item.toggle.checked = true
        compare(seen.length, 0, "setting the value from outside is no user toggle")
        item.slider.value = 75
        compare(item.slider.value, 75)
    }

    function test_menu_row_geometry() {
        const item = createTemporaryObject(menuRow, this)
        compare(item.square.x, 0)
        compare(item.square.y, 4)
        compare(item.square.width, 16)
        compare(item.square.height, 16)
        compare(item.inset.x, 6)
        compare(item.inset.width, 188)
        compare(item.inset.height, 24)
        compare(item.mark.x, 1)
        compare(item.mark.y, 1)
        compare(item.mark.width, 12)
        compare(item.mark.height, 12)
        item.width = 10
        compare(item.inset.width, -2)
    }

    Component {
        id: listRow
        Item {
            property var row: ({ name: "", separator: false, has_icon: false, plain_folder: true,
                                 submenu: true, symlink: true, starting: false })
            readonly property var parts: SharedBindings.menu_item_parts(row, MenuGlobals.names_shown,
                MenuGlobals.show_link_overlay, MenuGlobals.link_overlay_width, Theme.classic_style)
        }
    }

    function cleanup() {
        MenuGlobals.names_shown = true
        MenuGlobals.show_link_overlay = true
        Theme.classic_style = false
    }

    // The bindings follow the globals they pass in.
    function test_menu_item_parts_follow_the_globals() {
        const item = createTemporaryObject(listRow, this)
        verify(item.parts.submenu_with_names)
        verify(item.parts.fallback_link_overlay)
        MenuGlobals.names_shown = false
        verify(!item.parts.submenu_with_names)
        verify(item.parts.submenu_without_names)
        verify(item.parts.icon_only)
        Theme.classic_style = true
        verify(!item.parts.submenu_without_names)
        MenuGlobals.show_link_overlay = false
        verify(!item.parts.fallback_link_overlay && !item.parts.link_overlay_image)
    }

    Component {
        id: widths
        Item {
            id: outer
            width: 100
            property Item holder: inner
            readonly property real content: SharedBindings.content_width(outer.width)
            readonly property real parentContent: SharedBindings.parent_content_width(holder ? holder.width : null)
            readonly property int repeats: SharedBindings.stage_repeat_count(length)
            property real length: 12.5
            Item { id: inner; width: 50 }
            function dropHolder() { inner.destroy() }
        }
    }

    function test_shared_widths_and_repeats() {
        const item = createTemporaryObject(widths, this)
        compare(item.content, 68)
        compare(item.parentContent, 18)
        item.width = 20
        compare(item.content, -12)
        compare(item.repeats, 2)
        item.length = 0
        compare(item.repeats, 0)
        item.dropHolder()
        tryCompare(item, "parentContent", -32)
    }

    Component {
        id: textFieldRow
        Item {
            id: textFieldRowItem
            x: 30
            y: 40
            width: 216
            height: 22
            property alias placement: placement
            property alias anchorItem: anchorItem
            property var popupItem: QtObject { property real x: -1; property real y: -1 }
            property var handled: []
            Item { id: anchorItem; x: 70; y: 0; width: 10; height: 10 }
            TextFieldPopupPlacement {
                id: placement
                anchor: anchorItem
                rowWidth: 216
                popup: textFieldRowItem.popupItem
                handler: (...args) => handled.push(args)
            }
        }
    }

    function test_text_field_popup_placement() {
        const row = createTemporaryObject(textFieldRow, this)
        row.placement.request("a", 1)
        compare(row.handled.length, 1)
        compare(row.handled[0][0], "a")
        compare(row.popupItem.x, -1, "the popup stays where it was while the flag is off")
        row.placement.textFieldFlag = true
        row.placement.request("b")
        compare(row.handled.length, 1)
        const origin = row.anchorItem.mapToItem(null, 0, 0)
        compare(row.popupItem.x, origin.x + 100)
        compare(row.popupItem.y, origin.y + 11)
    }
}
