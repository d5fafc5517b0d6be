import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A small button that says what it does in a short caption (remove the picture, reset a rule):
// never narrower than its caption plus 24 px, 22 px high.
Button {
    id: button

    TextMetrics {
        id: caption
        font: button.font
        text: button.text
    }

    readonly property real captionWidth: Math.ceil(caption.advanceWidth)

    Layout.minimumWidth: captionWidth + 24
    Layout.preferredWidth: Math.max(implicitWidth, Layout.minimumWidth)
    Layout.minimumHeight: 22
    Layout.preferredHeight: 22

    Accessible.role: Accessible.Button
    Accessible.name: text
    // A disabled button ignores it, as it ignores a click.
    Accessible.onPressAction: if (enabled) clicked()
}
