import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A setting that is on or off: its title and a switch, at least 22 px high. Screen readers see
// the switch as a check box named by the title, and can toggle it.
RowLayout {
    id: row

    property alias title: label.text
    property alias checked: control.checked
    property alias switchEnabled: control.enabled
    // The user turned the switch (not when `checked` is set from outside).
    signal toggled(bool checked)

    Layout.minimumHeight: 22
    spacing: 8

    TextPart {
        id: label
        Layout.fillWidth: true
        elide: Text.ElideRight
    }

    Switch {
        id: control
        function flip() {
            if (!enabled) return
            toggle()
            row.toggled(checked)
        }
        onToggled: row.toggled(checked)
        Accessible.role: Accessible.CheckBox
        Accessible.name: label.text
        Accessible.checkable: true
        Accessible.checked: checked
        Accessible.onToggleAction: flip()
        Accessible.onPressAction: flip()
    }
}
