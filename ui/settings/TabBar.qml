import QtQuick
import Korvelin
import Korvelin.App

// A segmented switch of a few names with a raised pill under the current one. Tabs share the
// width equally while the widest name fits with room to spare and blend towards their names'
// widths in a narrow bar. The bar never changes its tab itself: it reports `tab_chosen` and
// shows what the host writes back into `current_index`.
Item {
    id: bar
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // The bar's name for screen readers; not drawn.
    property string title: ""
    property var tabs: []
    property int current_index: -1
    readonly property int count: tabs ? tabs.length : 0
    readonly property bool rtl: Look.right_to_left
    readonly property var natural: {
        const out = []
        for (let i = 0; i < count; ++i) out.push(metrics.advanceWidth(String(tabs[i])))
        return out
    }
    readonly property real preferred_width: SettingsParts.tab_bar_preferred_width(natural)
    readonly property rect pill_box: SettingsParts.tab_box(natural, current_index, width, rtl)

    signal tab_chosen(int index)

    function choose(index) {
        if (index < 0 || count === 0 || index >= count || index === current_index) return
        bar.tab_chosen(index)
    }

    implicitWidth: preferred_width
    implicitHeight: 24
    height: 24

    FontMetrics {
        id: metrics
        font.pixelSize: 12
    }

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: 7
        color: Look.dark ? "#1affffff" : "#0d000000"
    }

    Item {
        id: pill
        objectName: "pill"
        visible: bar.current_index >= 0
        x: bar.pill_box.x
        y: 2
        width: bar.pill_box.width
        height: 20
        Behavior on x {
            enabled: pill.visible
            NumberAnimation {
                duration: Look.reduce_motion ? 0 : 160
                easing.type: Easing.Bezier
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }

        RowShadow {
            x: -reach
            y: 0.5 - reach
            width: pill.width + 2 * reach
            height: 20 + 2 * reach
            radius: 5
            blur: 1
            colour: "#33000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: 5
            color: Look.dark ? "#636366" : "#ffffff"
        }
    }

    KeyPressArea {
        id: keys
        objectName: "keys"
        anchors.fill: parent
        onActivated: bar.choose(Math.max(bar.current_index, 0))
        onKey_pressed: event => {
            const previous = Math.max(bar.current_index - 1, 0)
            const next = Math.min(bar.current_index + 1, bar.count - 1)
            if (event.key === Qt.Key_Up) bar.choose(previous)
            else if (event.key === Qt.Key_Down) bar.choose(next)
            else if (event.key === Qt.Key_Left) bar.choose(bar.rtl ? next : previous)
            else if (event.key === Qt.Key_Right) bar.choose(bar.rtl ? previous : next)
            else return
            event.accepted = true
        }
        Accessible.role: Accessible.Grouping
        Accessible.name: Texts.spoken(bar.title)
        // The keys stay here; a screen reader is told of the chosen tab instead.
        readonly property int accessible_focus: activeFocus && Window.active ? Math.max(bar.current_index, 0) : -1
        AccessibleFocus {
            list: keys
            index: keys.accessible_focus
            shown: keys.accessible_focus >= 0
        }

        Repeater {
            model: bar.count
            // The delegates reach the bar through the file's scope.
            // qmllint disable unqualified
            Item {
                id: tab
                required property int index
                readonly property rect box: SettingsParts.tab_box(bar.natural, index, bar.width, bar.rtl)
                readonly property string name: String(bar.tabs[index])
                readonly property int item_index: index
                objectName: "tab_" + index
                x: box.x
                width: box.width
                height: 24
                Accessible.role: Accessible.RadioButton
                Accessible.name: name
                Accessible.checkable: true
                Accessible.checked: index === bar.current_index
                Accessible.onPressAction: bar.choose(index)

                Text {
                    objectName: "label"
                    x: 4
                    width: Math.max(tab.width - 8, 0)
                    height: 24
                    text: tab.name
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Look.dark ? "#d9ffffff" : "#d9000000"
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        keys.take_focus()
                        bar.choose(tab.index)
                    }
                }

                ClickArea {
                    width: 0
                    height: 24
                    onFocused: {
                        bar.choose(tab.index)
                        keys.take_focus()
                    }
                }

                FocusHalo {
                    y: 2
                    width: tab.width
                    height: 20
                    radius: 5
                    shown: keys.show_focus && tab.index === Math.max(bar.current_index, 0)
                }
            }
            // qmllint enable unqualified
        }
    }
}
