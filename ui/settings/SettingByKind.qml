import QtQuick

// One setting row whose control follows from data: `kind` 0 a toggle, 1 a choice, 2 a text
// field, anything else (or `shown` false) nothing and no height. Values live in the row's
// record through the two-way properties; the control's own change raises `changed`.
Item {
    id: by_kind
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property int kind: 0
    property bool shown: true
    property string label: ""
    property string description: ""
    property string key: ""
    // Passed to the toggle and the text field only: a choice row stays usable. Shadows the
    // item's own flag, which would turn off every control inside.
    property bool enabled: true
    // Two-way, each written by its control: a host links them with Binding elements.
    property bool checked: false
    property int selected_index: 0
    property string text: ""
    property var options: []
    property string placeholder: ""
    property string error: ""
    readonly property Item control: loader.item as Item

    signal changed()

    implicitHeight: !control ? 0 : kind === 0 ? Math.max(22, control.implicitHeight) : control.implicitHeight
    implicitWidth: control && kind === 0 ? control.implicitWidth : 0

    Loader {
        id: loader
        width: by_kind.width
        height: by_kind.height
        sourceComponent: !by_kind.shown ? null : by_kind.kind === 0 ? toggle_component
            : by_kind.kind === 1 ? choice_component : by_kind.kind === 2 ? text_component : null
    }

    // The components reach the row through the file's scope.
    // qmllint disable unqualified
    Component {
        id: toggle_component
        SettingToggle {
            id: toggle
            label: by_kind.label
            description: by_kind.description
            key: by_kind.key
            enabled: by_kind.enabled
            onCheckedChanged: by_kind.checked = checked
            onToggled: by_kind.changed()
            Binding {
                target: toggle
                property: "checked"
                value: by_kind.checked
            }
        }
    }

    Component {
        id: choice_component
        SettingChoice {
            id: choice
            label: by_kind.label
            description: by_kind.description
            key: by_kind.key
            model: by_kind.options
            onSelected_indexChanged: by_kind.selected_index = selected_index
            onSelected: by_kind.changed()
            Binding {
                target: choice
                property: "selected_index"
                value: by_kind.selected_index
            }
        }
    }

    Component {
        id: text_component
        SettingTextField {
            id: field
            label: by_kind.label
            note: by_kind.description
            key: by_kind.key
            enabled: by_kind.enabled
            placeholder: by_kind.placeholder
            error: by_kind.error
            onTextChanged: by_kind.text = text
            onCommitted: by_kind.changed()
            Binding {
                target: field
                property: "text"
                value: by_kind.text
            }
        }
    }
    // qmllint enable unqualified
}
