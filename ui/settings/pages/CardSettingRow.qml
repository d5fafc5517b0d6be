import QtQuick
import Korvelin
import Korvelin.App

// One row of a rows list of the settings window, drawn by its kind. A toggle or a choice is
// stored into its row at once; a text row holds what is typed in its field until the field
// commits it (Return, or the focus leaving), so a change elsewhere never saves a half-typed
// text. After the row is stored the window hears of the change.
Item {
    id: body
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // The repeater's row: its place and its fields (key, text, id, choice, kind, checked).
    required property int index
    required property var model
    property SettingsWindowModel settings: null
    property string label: ""
    property string description: ""
    property var options: []
    property string placeholder: ""
    property bool row_enabled: true
    property bool shown: true
    // A text row checks its patterns while they are typed and shows why one is not valid.
    property bool checks_patterns: false
    readonly property string key: model.key !== undefined ? model.key : ""
    readonly property int kind: model.kind !== undefined ? model.kind : 0
    readonly property string typed_text: by_kind.text
    readonly property string pattern_error: checks_patterns && kind === 2 && settings
        ? settings.check_filter_lines(typed_text) : ""

    implicitHeight: by_kind.implicitHeight

    function store() {
        if (!settings) return
        if (kind === 0) model.checked = by_kind.checked
        else if (kind === 1) model.choice = by_kind.selected_index
        else if (kind === 2) model.text = by_kind.text
        settings.setting_changed()
    }

    SettingByKind {
        id: by_kind
        objectName: "by_kind"
        width: body.width
        height: implicitHeight
        kind: body.kind
        shown: body.shown
        key: body.key
        label: body.label
        description: body.description
        enabled: body.row_enabled
        options: body.options
        placeholder: body.placeholder
        error: body.pattern_error === "" ? "" : Texts.text_invalid_regex(body.pattern_error)
        onChanged: body.store()

        Binding { target: by_kind; property: "checked"; value: body.model.checked === true }
        Binding { target: by_kind; property: "selected_index"; value: body.model.choice !== undefined ? body.model.choice : 0 }
        Binding { target: by_kind; property: "text"; value: body.model.text !== undefined ? body.model.text : "" }
    }
}
