import QtQuick

// A part that acts when clicked, with the role a screen reader announces for it (none by
// default) and the same act as its default action; a disabled one does nothing.
MouseArea {
    id: area

    property int accessibleRole: Accessible.NoRole
    property string accessibleName: ""
    signal activated()

    onClicked: area.activated()
    Accessible.role: accessibleRole
    Accessible.name: accessibleName
    Accessible.onPressAction: if (enabled) area.activated()
}
