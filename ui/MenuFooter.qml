import QtQuick
import Korvelin.App

// The footer of a level: the level's note, else its counts, on one line. A note with an action
// is a link that a click or a screen reader's default action runs. With `whole_notice` a note
// too long for the line goes on to more lines, broken between words (`extra_height` says how
// much more the footer needs), and shows whole as the tooltip too.
Text {
    id: footer

    property LevelViewBase level: null
    property bool has_focus: false
    // 2 left, 3 centred, 4 right.
    property int alignment: 3
    property bool whole_notice: false

    signal activated()

    // Ends the tooltip until the pointer leaves, as a menu opens over it.
    function dismiss_tooltip() { tip_area.dismiss() }

    readonly property string notice_text: level ? level.notice_text : ""
    readonly property bool is_link: notice_text !== "" && level.notice_has_action
    readonly property string footer_text: SearchTexts.footer_text(notice_text, MenuGlobals.show_count_of_elements_below,
        level ? level.filtered : false, level ? level.entry_count : 0, level ? level.folder_count : 0,
        UiContext.language)

    // A note that fits keeps the one line untouched. Measured apart from the text, whose own
    // width follows its wrapping.
    readonly property bool wraps: whole_notice && notice_text !== "" && width > 0 && one_line.advanceWidth > width
    readonly property real extra_height: wraps && lineCount > 1 ? Math.ceil(contentHeight - contentHeight / lineCount) : 0

    // Broken into lines between words only: Qt's own wrapping splits a word too long for the
    // line, and eliding would count only the lines the present height holds.
    text: wraps ? SearchTexts.wrapped_notice(footer_text, font, width) : footer_text
    font.pixelSize: 11
    textFormat: Text.PlainText
    elide: wraps ? Text.ElideNone : Text.ElideRight
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: alignment === 2 ? Text.AlignLeft : alignment === 4 ? Text.AlignRight : Text.AlignHCenter
    color: {
        if (is_link) {
            if (!pointer.containsMouse) return Theme.accent
            return Theme.dark ? Qt.lighter(Theme.accent, 1.25) : Qt.darker(Theme.accent, 1.25)
        }
        if (notice_text !== "" && level.notice_is_error) return Theme.warning
        return Theme.secondary_text
    }

    TextMetrics {
        id: one_line
        font: footer.font
        text: footer.whole_notice ? footer.notice_text : ""
    }

    // The Loaders' inline components reach the footer through the file's scope, unbound: Qt 6.4's
    // Loader refuses bound components, so qmllint is told so at each.
    Loader {
        active: footer.footer_text !== "" && !footer.is_link
        // qmllint disable unqualified
        sourceComponent: Item {
            objectName: "footer_label_node"
            width: footer.width
            height: footer.height
            Accessible.role: Accessible.StaticText
            Accessible.name: Texts.spoken(footer.footer_text)
        }
        // qmllint enable unqualified
    }
    // The link's button node is made with its name, which a screen reader hears only on focus:
    // a note with an action is announced as one without is, by the label's name change.
    LiveAnnouncement {
        objectName: "footer_announcement"
        text: footer.is_link ? Texts.spoken(footer.notice_text) : ""
    }
    Loader {
        active: footer.is_link && footer.has_focus
        // qmllint disable unqualified
        sourceComponent: Rectangle {
            objectName: "footer_focus_ring"
            width: footer.width
            height: footer.height
            radius: 3
            color: "transparent"
            border.width: 1
            border.color: Theme.accent
        }
        // qmllint enable unqualified
    }
    Loader {
        active: footer.is_link && !footer.has_focus
        // qmllint disable unqualified
        sourceComponent: Item {
            objectName: "footer_button_node"
            width: footer.width
            height: footer.height
            Accessible.role: Accessible.Button
            Accessible.name: Texts.spoken(footer.footer_text)
            Accessible.onPressAction: footer.activated()
        }
        // qmllint enable unqualified
    }
    MouseArea {
        id: pointer
        objectName: "footer_pointer"
        anchors.fill: parent
        enabled: footer.is_link
        hoverEnabled: footer.is_link
        cursorShape: footer.is_link ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: footer.activated()
    }
    // Above the link's pointer area, whose hover would keep it from the tooltip's.
    TooltipHoverArea {
        id: tip_area
        objectName: "footer_tooltip_area"
        anchors.fill: parent
        label: footer.notice_text
        enabled_tips: footer.whole_notice && footer.notice_text !== ""
    }
}
