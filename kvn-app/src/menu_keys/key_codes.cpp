/*
 * Translates toolkit key events into the key text the menu works with, and converts between such
 * text and single characters. `key_event_text` asks the table of named keys first, then fills in
 * Ctrl combinations that arrive without text, and otherwise passes the event's text on.
 */
#include "menu_keys/key_codes.h"

#include "text/utf8.h"

namespace kvn {

char32_t first_key_char(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t pos = 0;
    return decode_utf8(text, pos);
}

std::string key_char_text(char32_t key) {
    std::string text;
    append_utf8(text, key);
    return text;
}

namespace {

char32_t key_codes_named(int qt_key) {
    switch (qt_key) {
        case Qt::Key_Backspace: return menu_key::backspace;
        case Qt::Key_Tab: return menu_key::tab;
        case Qt::Key_Return:
        // Both Enter keys give the same character, so key handling needs one case for them.
        case Qt::Key_Enter: return menu_key::line_feed;
        case Qt::Key_Backtab: return menu_key::backtab;
        case Qt::Key_Escape: return menu_key::escape;
        case Qt::Key_Delete: return menu_key::del;
        case Qt::Key_Up: return menu_key::up;
        case Qt::Key_Down: return menu_key::down;
        case Qt::Key_Left: return menu_key::left;
        case Qt::Key_Right: return menu_key::right;
        case Qt::Key_F2: return menu_key::f2;
        case Qt::Key_F6: return menu_key::f6;
        case Qt::Key_F10: return menu_key::f10;
        case Qt::Key_Home: return menu_key::home;
        case Qt::Key_End: return menu_key::end;
        case Qt::Key_PageUp: return menu_key::page_up;
        case Qt::Key_PageDown: return menu_key::page_down;
        case Qt::Key_Menu: return menu_key::menu;
        // 0 can mean "not a named key" because no `menu_key` constant is 0.
        default: return 0;
    }
}

}  // namespace

std::string key_event_text(int qt_key, const QString& text, Qt::KeyboardModifiers modifiers) {
    // Comes before the event's text, which for a key such as Return can be a different control
    // character.
    if (const char32_t named = key_codes_named(qt_key)) return key_char_text(named);
    // Ctrl+C without text: `Key_C` - `Key_A` = 2, giving "c".
    if (text.isEmpty() && modifiers.testFlag(Qt::ControlModifier) && qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z)
        return key_char_text(U'a' + static_cast<char32_t>(qt_key - Qt::Key_A));
    // Ctrl with a sign key (Ctrl+",") comes without text: the key is its sign.
    if (text.isEmpty() && modifiers.testFlag(Qt::ControlModifier) && qt_key > Qt::Key_Space && qt_key <= Qt::Key_AsciiTilde)
        return key_char_text(static_cast<char32_t>(qt_key));
    return text.toStdString();
}

}  // namespace kvn
