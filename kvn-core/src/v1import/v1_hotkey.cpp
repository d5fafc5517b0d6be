/*
 * Parses a list of key names joined by "+" and rebuilds it in one fixed spelling and order.
 * convert_v1_hotkey cuts the text into pieces, lowers each and looks for it among the modifiers
 * first; what is no modifier goes to key_code as the main key. Modifiers are only remembered as
 * flags and written out at the end, so their order in the input does not matter. A single unknown
 * piece refuses the whole hot key. The name tables are built on first use and stay constant, so
 * calls share no changing state.
 */
#include "v1import/v1_hotkey.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "text/lowercase.h"
#include "text/utf8.h"

namespace kvn {

namespace {

// `accepted` is compared byte for byte with a piece that is already in lower case, so a new entry
// has to be written in lower case to match.
struct Names {
    std::string_view written;
    std::vector<std::string_view> accepted;
};

// In the order they are written.
const std::array<Names, 4>& modifier_names() {
    // The row number here is also the index of the flag in convert_v1_hotkey; a fifth modifier
    // needs a larger flag array there as well.
    static const std::array<Names, 4> names = {{
        {"control", {"ctrl", "control", "strg", "controlkey", "lcontrolkey", "rcontrolkey"}},
        {"alt", {"alt", "menu", "lmenu", "rmenu"}},
        {"shift",
         {"shift", "shiftkey", "lshiftkey", "rshiftkey", "umschalttaste", "mayúsculas", "majuscule", "maiusc"}},
        {"super", {"win", "lwin", "rwin"}},
    }};
    return names;
}

// Searched from the top, and the first match wins. Letters, digits, number-pad digits and F1 to
// F24 are missing here because key_code builds them by rule.
const std::vector<Names>& key_names() {
    static const std::vector<Names> names = {
        {"Space", {"space"}},
        {"Enter", {"enter", "return", "eingabe", "entrar", "entrée", "invio", "入力", "ввод"}},
        {"Backspace",
         {"back", "zurück", "atrás", "précédent", "indietro", "wstecz", "voltar", "geri", "zpět", "назад", "戻る",
          "뒤로", "后退", "上一頁"}},
        {"Tab", {"tab"}},
        {"Escape", {"escape"}},
        {"PageUp",
         {"pgup", "pageup", "prior", "bild auf", "retroceder página", "page précédente", "pgsu", "page up"}},
        {"PageDown",
         {"pgdn", "pagedown", "next", "bild ab", "avanzar página", "page suivante", "pggiù", "page down"}},
        {"Home",
         {"home", "startseite", "inicio", "début", "início", "strona główna", "giriş", "domů", "главная", "ホーム",
          "홈", "主页", "首頁"}},
        {"End", {"end", "ende", "beenden", "fin", "fine", "конец", "終了"}},
        {"Insert", {"ins", "insert", "einfg", "insertar", "insérer", "insertion", "vložit", "插入"}},
        {"Delete", {"del", "delete", "entf", "suprimir", "supprimer", "canc", "odstranit"}},
        {"ArrowUp", {"up"}},
        {"ArrowDown", {"down"}},
        {"ArrowLeft", {"left"}},
        {"ArrowRight", {"right"}},
        {"PrintScreen", {"printscreen", "snapshot"}},
        {"Pause", {"pause"}},
        {"CapsLock", {"capital", "capslock"}},
        {"ScrollLock", {"scroll"}},
        {"NumLock", {"numlock"}},
        {"ContextMenu", {"apps"}},
        {"NumpadAdd", {"add"}},
        {"NumpadSubtract", {"subtract"}},
        {"NumpadMultiply", {"multiply"}},
        {"NumpadDivide", {"divide"}},
        {"NumpadDecimal", {"decimal"}},
        {"NumpadComma", {"separator"}},
        {"NumpadClear", {"clear"}},
        {"Equal", {"oemplus"}},
        {"Comma", {"oemcomma"}},
        {"Minus", {"oemminus"}},
        {"Period", {"oemperiod"}},
        {"Semicolon", {"oem1", "oemsemicolon"}},
        {"Slash", {"oem2", "oemquestion"}},
        {"Backquote", {"oem3", "oemtilde"}},
        {"BracketLeft", {"oem4", "oemopenbrackets"}},
        {"Backslash", {"oem5", "oempipe"}},
        {"BracketRight", {"oem6", "oemclosebrackets"}},
        {"Quote", {"oem7", "oemquotes"}},
        {"IntlBackslash", {"oem102", "oembackslash"}},
        {"AudioVolumeMute", {"volumemute"}},
        {"AudioVolumeDown", {"volumedown"}},
        {"AudioVolumeUp", {"volumeup"}},
        {"MediaTrackNext", {"medianexttrack"}},
        {"MediaTrackPrevious", {"mediaprevioustrack"}},
        {"MediaStop", {"mediastop"}},
        {"MediaPlayPause", {"mediaplaypause"}},
        {"BrowserBack", {"browserback"}},
        {"BrowserForward", {"browserforward"}},
        {"BrowserRefresh", {"browserrefresh"}},
        {"BrowserStop", {"browserstop"}},
        {"BrowserSearch", {"browsersearch"}},
        {"BrowserFavorites", {"browserfavorites"}},
        {"BrowserHome", {"browserhome"}},
        {"LaunchMail", {"launchmail"}},
        {"MediaSelect", {"selectmedia"}},
        {"LaunchApp1", {"launchapplication1"}},
        {"LaunchApp2", {"launchapplication2"}},
        {"Help", {"help"}},
        {"Sleep", {"sleep"}},
    };
    return names;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The size test has to come first: front and back need a text that is not empty.
bool in_parentheses(std::string_view text) { return text.size() >= 2 && text.front() == '(' && text.back() == ')'; }

// Takes a lowered piece and tries the rules before the table: "m" gives "KeyM", "5" and "d5" both
// give "Digit5", "numpad7" gives "Numpad7". None means that the piece names no known key.
std::optional<std::string> key_code(const std::string& piece) {
    if (piece.size() == 1 && piece[0] >= 'a' && piece[0] <= 'z') {
        return std::string("Key") + static_cast<char>(piece[0] - 'a' + 'A');
    }
    if (piece.size() == 1 && is_digit(piece[0])) return "Digit" + piece;
    if (piece.size() == 2 && piece[0] == 'd' && is_digit(piece[1])) return "Digit" + piece.substr(1);
    if (piece.size() == 7 && piece.starts_with("numpad") && is_digit(piece[6])) return "Numpad" + piece.substr(6);
    // A lone "f" has already left as "KeyF". Words such as "fin" also enter here, fail the digit
    // test and go on to the table.
    if (piece.size() >= 2 && piece[0] == 'f') {
        const std::string_view digits = std::string_view(piece).substr(1);
        bool all_digits = true;
        unsigned number = 0;
        for (const char c : digits) {
            all_digits = all_digits && is_digit(c);
            // Adding stops once the number is above 100, so a long run of digits cannot overflow
            // and still fails the limit of 24. Leading zeros vanish: "f05" gives "F5".
            if (all_digits && number <= 100) number = number * 10 + static_cast<unsigned>(c - '0');
        }
        if (all_digits && number >= 1 && number <= 24) return "F" + std::to_string(number);
    }
    for (const Names& key : key_names()) {
        for (const std::string_view name : key.accepted) {
            if (piece == name) return std::string(key.written);
        }
    }
    return std::nullopt;
}

}  // namespace

V1Hotkey convert_v1_hotkey(std::string_view value) {
    // Has to come before the parsing: an empty text would otherwise end with no key and no
    // modifier and be refused instead of left unchanged.
    if (value.empty() || equal_ignoring_ascii_case(value, "none") || in_parentheses(value)) {
        return V1HotkeyUnchanged{};
    }
    std::array<bool, 4> modifiers{};
    std::optional<std::string> key;
    while (true) {
        const std::size_t plus = value.find('+');
        // For the last piece `plus` is npos, and substr then takes all the rest.
        const std::string_view raw = trim_unicode_space(value.substr(0, plus));
        // Skipped pieces do not count as keys, so "Ctrl++M" reads like "Ctrl+M".
        if (!raw.empty() && !equal_ignoring_ascii_case(raw, "none") && !in_parentheses(raw)) {
            const std::string piece = lowercase_text(raw);
            bool modifier = false;
            for (std::size_t i = 0; i < modifier_names().size() && !modifier; ++i) {
                for (const std::string_view name : modifier_names()[i].accepted) {
                    if (piece == name) {
                        modifiers[i] = true;
                        modifier = true;
                        break;
                    }
                }
            }
            if (!modifier) {
                // Only one main key fits, so "A+B" is refused. A repeated modifier merely sets its
                // flag again.
                if (key) return V1HotkeyRefused{};
                key = key_code(piece);
                if (!key) return V1HotkeyRefused{};
            }
        }
        if (plus == std::string_view::npos) break;
        value.remove_prefix(plus + 1);
    }
    std::string out;
    int count = 0;
    // Table order makes the result uniform: "Win+Ctrl+M" becomes "control+super+KeyM".
    for (std::size_t i = 0; i < modifiers.size(); ++i) {
        if (!modifiers[i]) continue;
        if (!out.empty()) out += '+';
        out += modifier_names()[i].written;
        ++count;
    }
    // Modifiers alone need two different ones: "ctrl+alt" passes, while "ctrl+strg" sets one flag
    // and is refused. A main key alone is enough, so "F5" stays "F5".
    if (!key && count < 2) return V1HotkeyRefused{};
    if (key) out += (out.empty() ? "" : "+") + *key;
    return out;
}

}  // namespace kvn
