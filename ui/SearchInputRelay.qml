import QtQml

// Passes each edit of the window's hidden search input on as typed text and empties the input.
// Emptying it changes its text once more; that change is no edit and raises nothing.
QtObject {
    signal text_typed(string text)

    // Called from the input's text-changed handler.
    function edited(input) {
        if (input.text === "") return
        const text = input.text
        text_typed(text)
        input.text = ""
    }
}
