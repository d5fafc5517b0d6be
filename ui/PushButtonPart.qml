import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A standard push button standing alone as a part of a dialog or window: at least 20 px each
// way and never stretched. Screen readers see a button named by its caption that is not
// checkable; pressing it through them does what a click does, and nothing while disabled.
Button {
    id: button

    Layout.minimumWidth: 20
    Layout.minimumHeight: 20
    Layout.fillWidth: false
    Layout.fillHeight: false

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checkable: false
    Accessible.checked: false
    // A disabled button ignores it, as it ignores a click.
    Accessible.onPressAction: if (enabled) clicked()
}
