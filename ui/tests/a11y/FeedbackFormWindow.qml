import QtQuick
import Korvelin
import Korvelin.Testing

// The feedback window with a message, one picture and a newer version known, for the
// screen-reader check; what the user's actions ask of its model is logged.
FeedbackWindow {
    id: form
    visible: true
    feedback: FeedbackFixture.make_model(form, "Bitte mehr Farben", "3.9.1")

    readonly property int imageCount: feedback.images.length
    onImageCountChanged: console.info("images " + imageCount)
    Component.onCompleted: FeedbackFixture.attach(feedback, 1, 0)

    Connections {
        target: form.feedback
        function onHideRequested() { console.info("close") }
        function onChooseImageRequested() { console.info("choose") }
        function onOpenRequested() { console.info("mail") }
        function onRememberAddressChanged() { console.info("remember " + form.feedback.rememberAddress) }
    }
}
