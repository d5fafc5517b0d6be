#pragma once

// Keys reach the menu as text: printable keys as their characters, named keys as one
// character of their own (private-use characters for the function keys).

#include <QString>
#include <Qt>

#include <string>
#include <string_view>

namespace kvn {

namespace menu_key {
inline constexpr char32_t backspace = 0x0008;
inline constexpr char32_t tab = 0x0009;
inline constexpr char32_t line_feed = 0x000A;
inline constexpr char32_t carriage_return = 0x000D;
inline constexpr char32_t backtab = 0x0019;
inline constexpr char32_t escape = 0x001B;
inline constexpr char32_t space = 0x0020;
inline constexpr char32_t del = 0x007F;
inline constexpr char32_t up = 0xF700;
inline constexpr char32_t down = 0xF701;
inline constexpr char32_t left = 0xF702;
inline constexpr char32_t right = 0xF703;
inline constexpr char32_t f2 = 0xF705;
inline constexpr char32_t f6 = 0xF709;
inline constexpr char32_t f10 = 0xF70D;
inline constexpr char32_t home = 0xF729;
inline constexpr char32_t end = 0xF72B;
inline constexpr char32_t page_up = 0xF72C;
inline constexpr char32_t page_down = 0xF72D;
inline constexpr char32_t menu = 0xF735;
}  // namespace menu_key

// The first character of a key text; 0 for an empty text.
char32_t first_key_char(std::string_view text);
// A key character as key text.
std::string key_char_text(char32_t key);

// The key text of a toolkit key event: the named keys as their characters, a Ctrl letter
// whose event carries no text as the lower-case letter, else the event's own text.
std::string key_event_text(int qt_key, const QString& text, Qt::KeyboardModifiers modifiers);

}  // namespace kvn
