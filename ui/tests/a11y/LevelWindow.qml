import QtQuick
import Korvelin
import Korvelin.Testing

// One menu level of a few entries, for the screen-reader check. Row activations are logged.
ProgramWindow {
    id: window
    visible: true
    width: 320
    height: 360
    title: "Ebene"

    readonly property var fixture: {
        const level = LevelFixture.level(8, 24, [2, 3], [5])
        level.set_row(3, { symlink: true })
        level.set_row(6, { name: "Werkzeuge", separator: true, folded: true })
        return level
    }

    LevelView {
        level_width: 300
        max_level_height: 340
        content_height: 340
        window_height: 360
        rows: window.fixture.rows
        lines: window.fixture.lines
        line_steps: window.fixture.line_steps
        lines_height: window.fixture.lines_height
        is_active: true
        selected_row: 1
        open_row: 2
        onRow_clicked: (level, row) => console.info("row_clicked " + level + " " + row)
    }
}
