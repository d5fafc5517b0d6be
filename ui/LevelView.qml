import QtQuick
import Korvelin.App

// One open level of the menu window: the frame at the level's place and the body inside it.
// The window's level repeater binds the level record's fields and the window's values; every
// event of the body leaves as a signal of the window callback's name with the level in front.
LevelViewBase {
    id: view

    readonly property alias body: body
    level_body: body
    // Declared, not made by Qt.createComponent: the garbage collector takes such a component at its
    // next run, and every row slot made after that (a search, a scroll) would stay empty.
    default_row_component: MenuItemRow {}

    // One background menu per level: a new request closes the one still open. (x, y) is in the
    // level's coordinates; the menu opens there, to the left or above where the screen ends.
    function open_background_context_menu(x, y) {
        if (background_menu) background_menu.close_menu()
        const at = mapToGlobal(x, y)
        const menu = background_menu_component.createObject(view, {
            level: view, transientParent: view.Window.window }) as BackgroundMenu
        if (!menu) return
        // The clipboard's answer may come once the menu shows.
        menu.paste_enabled = Qt.binding(() => body.empty_menu_flag)
        background_menu = menu
        menu.open_at(at.x, at.y)
    }
    onBackground_menu_requested: (level, x, y) => open_background_context_menu(x, y)
    Component {
        id: background_menu_component
        BackgroundMenu {}
    }

    x: level_x
    y: from_bottom ? window_height - level_y - level_height : level_y
    width: level_width
    height: level_height
    opacity: levels_faded ? 0.7 : 1.0
    Behavior on opacity { NumberAnimation { duration: Look.reduce_motion ? 0 : 150; easing.type: Easing.Linear } }

    // The inline components of the Loaders and the Repeater reach the view through the file's
    // scope, unbound: Qt 6.4's Loader refuses bound components, so qmllint is told so at each.
    Item {
        id: hide_clip
        anchors.fill: parent
        visible: !view.level_hidden
        // A closed level's view waits here for the next one: a screen reader reads none of it.
        readonly property bool accessible_hidden: view.level_hidden

        Rectangle {
            id: frame
            width: view.level_width
            height: view.level_height
            color: view.overlapping ? Qt.rgba(Theme.window_background.r, Theme.window_background.g,
                                              Theme.window_background.b, 1) : Theme.window_background
            border.width: Theme.border_width
            border.color: Theme.border
            radius: Theme.window_corner_radius
            clip: true

            Loader {
                active: Theme.has_background_image
                sourceComponent: LevelBackdrop { level_width: view.level_width; level_height: view.level_height }  // qmllint disable unqualified
            }

            // Made only while an assistive technology listens.
            Repeater {
                model: Look.accessibility_active ? 60 : 0
                RowAccessItem { required property int index; level: view; body: view.body; slot: index }  // qmllint disable unqualified
            }

            Loader {
                active: view.level_index === view.active_level && view.header_focus === 1 && view.notice_has_action
                sourceComponent: NoteActionProxy { level: view; body: view.body }  // qmllint disable unqualified
            }
            Loader {
                active: view.level_index === view.active_level && view.header_focus === 2 && view.notice_is_rating
                sourceComponent: NoteDismissProxy { level: view; body: view.body }  // qmllint disable unqualified
            }

            LevelBody {
                id: body
                level: view
                width: view.level_width
                height: view.level_height
            }

            Loader {
                active: Theme.retro_style
                sourceComponent: LevelBevelFrame { level_width: view.level_width; level_height: view.level_height }  // qmllint disable unqualified
            }
            Loader {
                active: view.level_index === 0 && view.resize_enabled
                // qmllint disable unqualified
                sourceComponent: ResizeStrip {
                    objectName: "far_edge_strip"
                    screen_point_at: (p) => view.window_answer("screen_point_at", [p], undefined)
                    x: 0
                    y: view.from_bottom ? 0 : view.level_height - 4
                    width: view.level_width
                    height: 4
                    horizontal: false
                    onDragged: (delta) => view.resize_dragged(0, view.from_bottom ? -delta : delta)
                    onReleased: view.resize_released()
                    onDouble_clicked: view.resize_double_clicked(false)
                }
                // qmllint enable unqualified
            }
            Loader {
                active: view.level_index === 0 && view.resize_enabled
                // qmllint disable unqualified
                sourceComponent: ResizeStrip {
                    objectName: "side_strip"
                    screen_point_at: (p) => view.window_answer("screen_point_at", [p], undefined)
                    x: view.opens_left ? 0 : view.level_width - 4
                    y: 0
                    width: 4
                    height: view.level_height
                    horizontal: true
                    onDragged: (delta) => view.resize_dragged(view.opens_left ? -delta : delta, 0)
                    onReleased: view.resize_released()
                    onDouble_clicked: view.resize_double_clicked(true)
                }
                // qmllint enable unqualified
            }
        }
    }
}
