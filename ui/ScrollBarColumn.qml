import QtQuick

// Keeps the list clear of the classic scroll bar; draws nothing.
Item {}
