import QtQuick
import Korvelin
import Korvelin.App

// While the menus follow the desktop's light or dark look: two tabs above the stage that show
// the window, the stage and the sample menu in light or dark colours for a look, without
// changing a setting.
Item {
    id: tabs
    objectName: "scheme_preview_tabs"

    property real stage_width: 0
    readonly property real bar_width: Math.max(2 * 56 + 4, Math.min(bar.preferred_width, stage_width))

    x: Math.max(stage_width - bar_width, 0) / 2
    width: bar_width
    height: 24

    TabBar {
        id: bar
        width: tabs.bar_width
        title: StageTexts.scheme_preview
        tabs: StageTexts.scheme_tabs
        current_index: Theme.dark ? 1 : 0
        // This window's look alone: the stage's colours follow it.
        onTab_chosen: (index) => Look.colour_scheme_mode = index + 1
    }
}
