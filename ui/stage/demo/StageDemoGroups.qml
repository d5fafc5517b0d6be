import QtQuick
import Korvelin
import Korvelin.App

// The stage's measuring handles and its drop, drag and folder demos over the sample menu, in
// the sample menu's own frame: each reads the menu's geometry, the pointed-at setting's demo
// from the stage and the edited values from the window, and plays along the demo clock.
Item {
    id: groups

    property StageSampleMenu menu: null
    property SettingsStage stage: null
    property SettingsWindowModel values: null
    // The demo clock: the running play (0 while none runs) and how far it has come.
    property int demo_cycle: 0
    property real progress: 1
    // The folder the sample menu shows, where the demos drop.
    property string target_title: ""

    readonly property bool ready: menu !== null && stage !== null && values !== null
    readonly property int demo_kind: ready ? stage.demo_kind : 0
    readonly property bool touch_seen: ready && values.touchscreen
    readonly property stageRow drop_row: ready ? stage.stage_drop.row : empty_row
    property stageRow empty_row
    // What the sample menu shows of the demos: a dropped or joined row has arrived, the
    // dragged entry was moved away.
    readonly property bool drop_row_arrived: file_drop.dropped || link_drop.dropped || extra_folder.landed
    readonly property bool row_dragged_out: drag_items.entry_moved_away
    // The drop, drag and folder demos act on the first level alone.
    readonly property bool hides_second_level: demo_kind >= 14 && demo_kind <= 17

    // The middle of the first level's row at `position`, and its icon's outer edge.
    function row_centre_y(position) {
        if (!ready || position < 0) return ready ? menu.first_y + menu.first_height / 2 : 0
        const per_column = Math.max(menu.first_rows_per_column, 1)
        const y = menu.first_y + menu.head + 4 + menu.row_height * (position % per_column + 0.5)
        // A row scrolled past the level's end is aimed at where the list ends.
        return Math.min(y, menu.first_y + menu.first_height - menu.bottom_bar_height - menu.row_height / 2)
    }
    function row_anchor_x(position) {
        if (!ready) return 0
        const column = Math.floor(Math.max(position, 0) / Math.max(menu.first_rows_per_column, 1))
        const column_width = (menu.first_width - menu.scroll_bar_width_pixels - 4) / Math.max(menu.first_columns, 1)
        const start = menu.first_x + column * column_width
        return Look.right_to_left ? start + column_width - 16 : start + 16
    }

    StageMeasureOverlays {
        width: groups.width
        height: groups.height
        measure: groups.ready ? groups.stage.stage_measure : 0
        hovered_key: groups.ready ? groups.stage.hovered_key : ""
        menu: groups.menu
        values: groups.values
    }
    FileDropDemo {
        id: file_drop
        objectName: "file_drop_demo"
        active: groups.demo_kind === 17
        ask: groups.ready && groups.values.ask_on_file_drop
        moves: groups.ready && groups.values.drop_action !== 1
        demo_cycle: groups.demo_cycle
        progress: groups.progress
        demo_width: groups.width
        demo_height: groups.height
        sample_x: groups.ready ? groups.menu.first_x : 0
        sample_width: groups.ready ? groups.menu.first_width : 0
        target_y: groups.row_centre_y(groups.drop_row.position)
        target_name: groups.target_title
        file_rows: active ? [groups.drop_row] : null
        file_name: groups.drop_row.name
        touch_seen: groups.touch_seen
    }
    LinkDropDemo {
        id: link_drop
        objectName: "link_drop_demo"
        active: groups.demo_kind === 14
        ask: groups.ready && groups.values.ask_on_link_drop
        hotkey_mode: groups.ready && groups.stage.hovered_key === "link_hotkey" && groups.values.link_hotkey_text !== ""
        demo_cycle: groups.demo_cycle
        progress: groups.progress
        demo_width: groups.width
        demo_height: groups.height
        sample_x: groups.ready ? groups.menu.first_x : 0
        sample_width: groups.ready ? groups.menu.first_width : 0
        sample_y: groups.ready ? groups.menu.first_y : 0
        level_height: groups.ready ? groups.menu.first_height : 0
        hotkey_caps: groups.ready ? groups.stage.stage_demo_keys : []
        site_icon: groups.ready ? groups.stage.stage_link_icon : undefined  // qmllint disable type
        folder_name: groups.target_title
        touch_seen: groups.touch_seen
    }
    DragItemsDemo {
        id: drag_items
        objectName: "drag_items_demo"
        active: groups.demo_kind === 16 && groups.ready && groups.stage.stage_level.first_file_position >= 0
        drag_items: groups.ready && groups.values.drag_drop_items
        copy: groups.ready && groups.values.drop_action === 1
        demo_cycle: groups.demo_cycle
        progress: groups.progress
        demo_width: groups.width
        demo_height: groups.height
        sample_x: groups.ready ? groups.menu.first_x : 0
        sample_width: groups.ready ? groups.menu.first_width : 0
        row_y: groups.row_centre_y(groups.ready ? groups.stage.stage_level.first_file_position : -1)
        entry_name: groups.drop_row.name
        entry_icon: groups.drop_row.icon  // qmllint disable type
        entry_is_folder: groups.drop_row.is_folder
        entry_has_icon: groups.drop_row.icon_ready
        touch_seen: groups.touch_seen
    }
    ExtraFolderDemo {
        id: extra_folder
        objectName: "extra_folder_demo"
        active: groups.demo_kind === 15
        demo_cycle: groups.demo_cycle
        progress: groups.progress
        demo_width: groups.width
        demo_height: groups.height
        sample_x: groups.ready ? groups.menu.first_x : 0
        sample_width: groups.ready ? groups.menu.first_width : 0
        folder_rows: groups.ready ? groups.stage.stage_inserted_rows : null
        folder_name: groups.ready ? groups.stage.stage_extra_name : ""
        row_target_x: position => groups.row_anchor_x(position)
        row_target_y: position => groups.row_centre_y(position)
    }
}
