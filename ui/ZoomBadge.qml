import QtQuick

// The page view's zoom in percent: halves away from zero, a value that is no number 0.
PreviewBadge {
    required property real zoom
    readonly property int percent: {
        const p = zoom * 100
        if (isNaN(p))
            return 0
        const rounded = p < 0 ? -Math.round(-p) : Math.round(p)
        return Math.min(rounded, 2147483647)
    }
    text: percent + " %"
}
