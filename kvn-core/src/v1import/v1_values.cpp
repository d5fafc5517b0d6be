/*
 * Converts colour texts to "#" with six digits and folder lists to ExtraPath items. A colour goes
 * from convert_v1_colour() to read_colour(), which tries a hexadecimal prefix, then decimal
 * channels, then the name table; the first form that fits decides, also when it rejects. Only then
 * is the result compared with the reference and stored. The folder list is parsed independently,
 * and the functions share no state but the constant name table.
 */
#include "v1import/v1_values.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <optional>

#include "text/utf8.h"

namespace kvn {

// named_css_colour() walks this text by fixed widths: a lower-case name, one space, six digits,
// one space. An extra or missing character would shift the entries after it, so each line but the
// last must end in a space.
const std::string_view css_named_colours =
    "aliceblue f0f8ff antiquewhite faebd7 aqua 00ffff aquamarine 7fffd4 azure f0ffff beige f5f5dc "
    "bisque ffe4c4 black 000000 blanchedalmond ffebcd blue 0000ff blueviolet 8a2be2 brown a52a2a "
    "burlywood deb887 cadetblue 5f9ea0 chartreuse 7fff00 chocolate d2691e coral ff7f50 "
    "cornflowerblue 6495ed cornsilk fff8dc crimson dc143c cyan 00ffff darkblue 00008b "
    "darkcyan 008b8b darkgoldenrod b8860b darkgray a9a9a9 darkgreen 006400 darkgrey a9a9a9 "
    "darkkhaki bdb76b darkmagenta 8b008b darkolivegreen 556b2f darkorange ff8c00 darkorchid 9932cc "
    "darkred 8b0000 darksalmon e9967a darkseagreen 8fbc8f darkslateblue 483d8b darkslategray 2f4f4f "
    "darkslategrey 2f4f4f darkturquoise 00ced1 darkviolet 9400d3 deeppink ff1493 deepskyblue 00bfff "
    "dimgray 696969 dimgrey 696969 dodgerblue 1e90ff firebrick b22222 floralwhite fffaf0 "
    "forestgreen 228b22 fuchsia ff00ff gainsboro dcdcdc ghostwhite f8f8ff gold ffd700 "
    "goldenrod daa520 gray 808080 green 008000 greenyellow adff2f grey 808080 honeydew f0fff0 "
    "hotpink ff69b4 indianred cd5c5c indigo 4b0082 ivory fffff0 khaki f0e68c lavender e6e6fa "
    "lavenderblush fff0f5 lawngreen 7cfc00 lemonchiffon fffacd lightblue add8e6 lightcoral f08080 "
    "lightcyan e0ffff lightgoldenrodyellow fafad2 lightgray d3d3d3 lightgreen 90ee90 "
    "lightgrey d3d3d3 lightpink ffb6c1 lightsalmon ffa07a lightseagreen 20b2aa lightskyblue 87cefa "
    "lightslategray 778899 lightslategrey 778899 lightsteelblue b0c4de lightyellow ffffe0 "
    "lime 00ff00 limegreen 32cd32 linen faf0e6 magenta ff00ff maroon 800000 "
    "mediumaquamarine 66cdaa mediumblue 0000cd mediumorchid ba55d3 mediumpurple 9370db "
    "mediumseagreen 3cb371 mediumslateblue 7b68ee mediumspringgreen 00fa9a mediumturquoise 48d1cc "
    "mediumvioletred c71585 midnightblue 191970 mintcream f5fffa mistyrose ffe4e1 moccasin ffe4b5 "
    "navajowhite ffdead navy 000080 oldlace fdf5e6 olive 808000 olivedrab 6b8e23 orange ffa500 "
    "orangered ff4500 orchid da70d6 palegoldenrod eee8aa palegreen 98fb98 paleturquoise afeeee "
    "palevioletred db7093 papayawhip ffefd5 peachpuff ffdab9 peru cd853f pink ffc0cb plum dda0dd "
    "powderblue b0e0e6 purple 800080 rebeccapurple 663399 red ff0000 rosybrown bc8f8f "
    "royalblue 4169e1 saddlebrown 8b4513 salmon fa8072 sandybrown f4a460 seagreen 2e8b57 "
    "seashell fff5ee sienna a0522d silver c0c0c0 skyblue 87ceeb slateblue 6a5acd slategray 708090 "
    "slategrey 708090 snow fffafa springgreen 00ff7f steelblue 4682b4 tan d2b48c teal 008080 "
    "thistle d8bfd8 tomato ff6347 turquoise 40e0d0 violet ee82ee wheat f5deb3 white ffffff "
    "whitesmoke f5f5f5 yellow ffff00 yellowgreen 9acd32";

namespace {

// Lower case is enough because read_colour() lowers the text first.
bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters pass through and the locale
// plays no part.
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// A decimal number 0 to 255 with an optional leading "+".
std::optional<std::uint32_t> colour_channel(std::string_view piece) {
    piece = trim_unicode_space(piece);
    // "+12" gives 12; "-1", "+" alone and an empty piece give nothing.
    if (piece.starts_with('+')) piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after each digit, so the value cannot pass 2559 (255 * 10 + 9) and a long row of
        // digits cannot overflow. Leading zeros are accepted.
        if (value > 255) return std::nullopt;
    }
    return value;
}

// Expects a lower-case name. Whole entries are compared, so "red" does not match inside "darkred".
std::optional<std::string> named_css_colour(std::string_view name) {
    std::string_view table = css_named_colours;
    while (!table.empty()) {
        const std::size_t space = table.find(' ');
        // In "aqua 00ffff aquamarine" the space is at 4, the digits at 5 to 10 and the next name
        // at 12, which is space + 8.
        const std::string_view entry = table.substr(0, space);
        const std::string_view digits = table.substr(space + 1, 6);
        if (entry == name) return "#" + std::string(digits);
        // The last entry has no space behind its digits; removing space + 8 characters would run
        // past the end.
        if (space + 7 >= table.size()) break;
        table.remove_prefix(space + 8);
    }
    return std::nullopt;
}

// Nothing: rejected.
std::optional<std::string> read_colour(std::string_view value) {
    const std::string text = ascii_lower(trim_unicode_space(value));
    // A prefix settles the notation: what follows must be hexadecimal, and no later form is tried.
    const std::size_t prefix = text.starts_with('#') ? 1 : text.starts_with("0x") || text.starts_with("&h") ? 2 : 0;
    if (prefix > 0) {
        std::string_view digits = std::string_view(text).substr(prefix);
        for (const char c : digits) {
            if (!is_hex_digit(c)) return std::nullopt;
        }
        // Eight digits carry the opacity first. Fully opaque "#FF336699" becomes "#336699";
        // "#80336699" keeps its eight digits and is rejected by the length check.
        if (digits.size() == 8 && digits.starts_with("ff")) digits.remove_prefix(2);
        if (digits.size() != 6) return std::nullopt;
        return "#" + std::string(digits);
    }

    std::vector<std::uint32_t> numbers;
    bool all_numbers = true;
    std::string_view rest = text;
    // The first piece that is no channel ends the loop and sends the whole text to the name
    // lookup. "300,0,0" ends up there too and finds no name.
    while (all_numbers) {
        const std::size_t cut = rest.find_first_of(",;");
        const auto number = colour_channel(rest.substr(0, cut));
        if (!number) all_numbers = false;
        else numbers.push_back(*number);
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    if (all_numbers) {
        // Four numbers must begin with full opacity: "255; 10; 20; 30" becomes "#0a141e". With
        // three numbers a leading 255 is red, so "255,0,0" stays whole.
        if (numbers.size() == 4 && numbers[0] == 255) numbers.erase(numbers.begin());
        if (numbers.size() != 3) return std::nullopt;
        return fmt::format("#{:02x}{:02x}{:02x}", numbers[0], numbers[1], numbers[2]);
    }
    return named_css_colour(text);
}

}  // namespace

bool convert_v1_colour(std::string& target, std::string_view value, std::string_view reference) {
    // Only a value without characters counts as unset; one made of spaces goes on to read_colour()
    // and is rejected.
    if (value.empty()) return true;
    const auto colour = read_colour(value);
    if (!colour) return false;
    // The result has seven characters and lower-case digits, so only the reference needs lowering.
    // For "white" and the reference "#FFFFFF" the target keeps what it held, and the call still
    // succeeds.
    if (!(colour->size() == 7 && reference.size() == 7 && ascii_lower(reference) == *colour)) target = *colour;
    return true;
}

std::vector<ExtraPath> parse_v1_folder_options(std::string_view text) {
    // Cuts the option off the piece; true when its value is a form of "true".
    const auto take_option = [](std::string_view& piece, std::string_view option) {
        // The option and the text behind it are cut off whatever the value is; a value other than
        // "true" merely leaves the flag off.
        const std::size_t at = piece.find(option);
        if (at == std::string_view::npos) return false;
        const bool on = equal_ignoring_ascii_case(trim_unicode_space(piece.substr(at + option.size())), "true");
        piece = trim_unicode_space(piece.substr(0, at));
        return on;
    };
    std::vector<ExtraPath> items;
    while (true) {
        const std::size_t bar = text.find('|');
        std::string_view piece = trim_unicode_space(text.substr(0, bar));
        // Empty pieces, as from "a||b" or a closing "|", give no item.
        if (!piece.empty()) {
            ExtraPath item;
            // The option written last must be taken first. From "C:\Menu recursiv:True
            // onlyFiles:False" this leaves "C:\Menu recursiv:True" for the next line; the other
            // way round the value of " recursiv:" would read "True onlyFiles:False" and count as
            // off.
            item.only_files = take_option(piece, " onlyFiles:");
            item.recursive = take_option(piece, " recursiv:");
            item.path = std::filesystem::path(std::string(piece));
            items.push_back(std::move(item));
        }
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return items;
}

}  // namespace kvn
