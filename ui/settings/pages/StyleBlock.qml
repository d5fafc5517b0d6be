import QtQuick
import Korvelin
import Korvelin.App

// The menu style's block of the Style section: the four style cards, the chosen style's
// description under them and the note of `menu_style`. While the policy pins the style the
// block is dimmed and takes no input from the pointer, the keys or a screen reader.
Item {
    id: block
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    readonly property alias blocked: note.blocked
    readonly property int style_index: settings ? settings.menu_style : 0

    implicitHeight: 10 + chooser.height + 6 + description.implicitHeight + 6
    opacity: note.blocked ? 0.45 : 1

    HoverHandler {
        id: hover
    }

    StyleChooser {
        id: chooser
        objectName: "style_chooser"
        x: 14
        y: 10
        width: Math.max(block.width - 28, 0)
        names: LookPageTexts.style_names
        label: LookPageTexts.style
        locked: note.blocked
        onChosen: block.settings.setting_changed()
        Binding on selected { value: block.style_index }
        onSelectedChanged: if (block.settings && selected !== block.settings.menu_style) block.settings.menu_style = selected
    }

    MouseArea {
        objectName: "lock_cover"
        x: chooser.x
        y: chooser.y
        width: chooser.width
        height: chooser.height
        enabled: note.blocked
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        cursorShape: Qt.ForbiddenCursor
    }

    SettingNote {
        id: note
        x: chooser.x
        y: chooser.y
        width: chooser.width
        height: chooser.height
        key: "menu_style"
        note: LookPageTexts.menu_style_hint
        pointer_hover: hover.hovered
    }

    Text {
        id: description
        objectName: "style_description"
        x: 14
        y: chooser.y + chooser.height + 6
        width: Math.max(block.width - 28, 0)
        text: LookPageTexts.style_descriptions[Math.min(Math.max(block.style_index, 0), 3)] || ""
        textFormat: Text.PlainText
        font.pixelSize: 11
        wrapMode: Text.WordWrap
        horizontalAlignment: Look.right_to_left ? Text.AlignRight : Text.AlignLeft
        color: Look.dark ? "#8cffffff" : "#80000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
