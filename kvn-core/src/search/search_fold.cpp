#include "search/search_fold.h"

#include <unicode/uchar.h>

#include <cstdint>

#include "text/utf8.h"

namespace kvn {

namespace {

// Each character's full lower case, with the two letters whose lower case has two forms
// folded to one: the final sigma to σ (the root mapping picks ς or σ by what follows, so a
// name and the same typed letters could fold apart) and the dotted capital I to i (its
// lower case keeps a combining dot that a typed i never has).
void append_per_char_lowercase(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = next_search_char(text, pos);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        } else if (c == 0x130) {
            out.push_back('i');
        } else if (c == 0x307 && out.size() > start && out.back() == 'i') {
            // The same dot after a stored i or I (a decomposed dotted I).
        } else {
            const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
            append_utf8(out, lower == 0x3C2 ? U'\u03C3' : lower);
        }
    }
}

// Composed letters for the marks grave, acute, circumflex, tilde, diaeresis, ring, cedilla;
// 0 where the pair stays as it is.
constexpr char32_t kMarks[7] = {0x300, 0x301, 0x302, 0x303, 0x308, 0x30A, 0x327};

struct ComposeRow {
    char32_t letter;
    char32_t composed[7];
};

constexpr ComposeRow kComposeRows[] = {
    {U'a', {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0}},
    {U'c', {0, 0x107, 0x109, 0, 0, 0, 0xE7}},
    {U'e', {0xE8, 0xE9, 0xEA, 0x1EBD, 0xEB, 0, 0x229}},
    {U'i', {0xEC, 0xED, 0xEE, 0x129, 0xEF, 0, 0}},
    {U'n', {0x1F9, 0x144, 0, 0xF1, 0, 0, 0x146}},
    {U'o', {0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0, 0}},
    {U's', {0, 0x15B, 0x15D, 0, 0, 0, 0x15F}},
    {U'u', {0xF9, 0xFA, 0xFB, 0x169, 0xFC, 0x16F, 0}},
    {U'y', {0x1EF3, 0xFD, 0x177, 0x1EF9, 0xFF, 0x1E99, 0}},
    {U'z', {0, 0x17A, 0, 0, 0, 0, 0}},
};

const ComposeRow* compose_row(char32_t letter) {
    for (const ComposeRow& row : kComposeRows)
        if (row.letter == letter) return &row;
    return nullptr;
}

char32_t composed_letter(const ComposeRow& row, char32_t mark) {
    for (int i = 0; i < 7; ++i)
        if (kMarks[i] == mark) return row.composed[i];
    return 0;
}

}  // namespace

std::optional<std::string> compose_accents(std::string_view text) {
    // Every mark of the table is U+0300..U+036F, whose UTF-8 lead byte is 0xCC or 0xCD.
    if (text.find_first_of("\xCC\xCD") == std::string_view::npos) return std::nullopt;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = decode_utf8(text, pos);
        if (const ComposeRow* row = compose_row(c); row && pos < text.size()) {
            std::size_t after_mark = pos;
            const char32_t mark = decode_utf8(text, after_mark);
            if (const char32_t composed = composed_letter(*row, mark)) {
                append_utf8(out, composed);
                pos = after_mark;
                continue;
            }
        }
        out.append(text, start, pos - start);
    }
    return out;
}

bool is_ascii_text(std::string_view text) {
    unsigned char any = 0;
    for (char c : text) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

void fold_ascii(char* out, std::string_view text) {
    // Branch-free, so the compiler can use vector instructions.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        out[i] = static_cast<char>(b + ((static_cast<unsigned char>(b - 'A') < 26) << 5));
    }
}

void search_text_fold(std::string& buffer, std::string_view text) {
    if (is_ascii_text(text)) {
        const std::size_t start = buffer.size();
        buffer.append(text);
        fold_ascii(buffer.data() + start, std::string_view(buffer).substr(start));
        return;
    }
    const std::size_t start = buffer.size();
    append_per_char_lowercase(buffer, text);
    const std::string_view appended(buffer.data() + start, buffer.size() - start);
    if (auto composed = compose_accents(appended); composed && *composed != appended) {
        buffer.resize(start);
        buffer += *composed;
    }
}

bool is_unicode_white_space(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool is_unicode_alphanumeric(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    return u_hasBinaryProperty(cp, UCHAR_ALPHABETIC) || (U_GET_GC_MASK(cp) & U_GC_N_MASK) != 0;
}

}  // namespace kvn
