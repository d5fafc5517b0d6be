/*
 * Turns a language number and a text number into a view of UTF-8 text, and fills placeholders in a
 * text. The first lookup in a language inflates its zlib chunk, checks the encoding and splits the
 * result at NUL bytes into ranges; later lookups only index into them. The filled slots are shared
 * by the whole process and stay unchanged once filled, so the views handed out remain valid until
 * static destruction. The formatting half works on whatever text it is given and touches none of
 * that state.
 */
#include "texts/text_catalogue.h"

#include "texts/text_resource.h"

#include <zlib.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kvn {
namespace {

bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            value = c & 0x07;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end of the
        // text is refused and not read past.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, this refuses overlong forms: C0 AF decodes to 0x2F with
        // length 2, which is below 0x80. Surrogates and values above 0x10FFFF fail in the same
        // test.
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::optional<std::string> inflate_chunk(std::span<const unsigned char> chunk) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<unsigned char*>(chunk.data());
    stream.avail_in = static_cast<uInt>(chunk.size());
    std::string out;
    int status = Z_OK;
    while (status == Z_OK) {
        const std::size_t used = out.size();
        out.resize(used + 65536);
        stream.next_out = reinterpret_cast<unsigned char*>(out.data() + used);
        stream.avail_out = 65536;
        status = inflate(&stream, Z_NO_FLUSH);
        // Cuts off the part inflate left unused: with 1000 bytes written, avail_out is 64536 and
        // the size becomes used + 1000. The next round then appends without a gap.
        out.resize(used + 65536 - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    inflateEnd(&stream);
    // A truncated chunk runs out of input without reaching Z_STREAM_END, so what was inflated up
    // to then is dropped as a whole.
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

// The flag and the atomic can be neither copied nor moved, so slots live in place in a fixed
// array. `filled` exists because a once_flag cannot be asked whether it has run.
struct Slot {
    std::once_flag once;
    TextCatalogue catalogue;
    std::atomic<bool> filled{false};
};

std::array<Slot, catalogue_language_count>& slots() {
    static std::array<Slot, catalogue_language_count> all;
    return all;
}

// Reads the placeholder content as an argument index: digits with an optional leading "+".
std::optional<std::size_t> argument_index(std::string_view content) {
    // from_chars accepts no plus sign, so one is removed here: "+1" gives 1, while "+" alone and
    // "++1" give nothing.
    if (!content.empty() && content.front() == '+') content.remove_prefix(1);
    if (content.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(content.data(), content.data() + content.size(), value);
    if (error != std::errc{} || end != content.data() + content.size()) return std::nullopt;
    return static_cast<std::size_t>(value);
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

TextCatalogue catalogue_from_chunk(std::span<const unsigned char> chunk) {
    TextCatalogue catalogue;
    if (auto text = inflate_chunk(chunk); text && valid_utf8(*text)) catalogue.text = std::move(*text);
    std::uint32_t start = 0;
    const auto size = static_cast<std::uint32_t>(catalogue.text.size());
    for (std::uint32_t i = 0; i < size; ++i) {
        if (catalogue.text[i] == '\0') {
            // Offsets instead of views, so the ranges still hold after the catalogue is moved into
            // its slot.
            catalogue.ranges.emplace_back(start, i);
            start = i + 1;
        }
    }
    // The last text has no NUL behind it: "a\0b" gives (0,1) and (2,3). An empty text still gets
    // one range, (0,0), which a lookup treats as absent.
    catalogue.ranges.emplace_back(start, size);
    return catalogue;
}

TextCatalogue load_catalogue(std::size_t language) {
    // The language test must come first, as it keeps language + 1 within the 29 offsets; for
    // language 27 that is the last entry, 28.
    if (language >= catalogue_language_count || text_offsets[language] > text_offsets[language + 1] ||
        text_offsets[language + 1] > text_blob.size()) {
        std::fputs("Interner Fehler: Textressource beschädigt\n", stderr);
        std::abort();
    }
    return catalogue_from_chunk(
        text_blob.subspan(text_offsets[language], text_offsets[language + 1] - text_offsets[language]));
}

const TextCatalogue& catalogue_slot(std::size_t language) {
    Slot& slot = slots().at(language);
    std::call_once(slot.once, [&] {
        slot.catalogue = load_catalogue(language);
        // Stored after the catalogue is complete; the acquire load in catalogue_slot_filled pairs
        // with it and never starts a load itself.
        slot.filled.store(true, std::memory_order_release);
    });
    return slot.catalogue;
}

bool catalogue_slot_filled(std::size_t language) {
    return language < catalogue_language_count && slots()[language].filled.load(std::memory_order_acquire);
}

std::string_view catalogue_text(std::size_t language, TextId text) {
    auto lookup = [number = text.number](std::size_t in) -> std::optional<std::string_view> {
        const TextCatalogue& catalogue = catalogue_slot(in);
        if (number >= catalogue.ranges.size()) return std::nullopt;
        const auto [start, end] = catalogue.ranges[number];
        // An empty translation counts as missing, which is what sends that single text to German.
        if (start >= end) return std::nullopt;
        return std::string_view(catalogue.text).substr(start, end - start);
    };
    if (language < catalogue_language_count) {
        if (auto found = lookup(language)) return *found;
    }
    return lookup(0).value_or(std::string_view{});
}

std::string format_placeholders(std::string_view text, std::span<const std::string> arguments,
                                std::optional<std::int32_t> count) {
    std::string out;
    out.reserve(text.size());
    std::size_t p = 0;
    std::size_t sequential = 0;
    while (p < text.size()) {
        const auto brace = text.find_first_of("{}", p);
        if (brace == std::string_view::npos) break;
        if (text[brace] == '}') {
            out.append(text.substr(p, brace + 1 - p));
            p = brace + 1;
            if (p < text.size() && text[p] == '}') ++p;
            continue;
        }
        if (brace + 1 < text.size() && text[brace + 1] == '{') {
            out.append(text.substr(p, brace + 1 - p));
            p = brace + 2;
            continue;
        }
        const auto close = text.find('}', brace + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(p, brace + 1 - p));
            p = brace + 1;
            continue;
        }
        const std::string_view raw = text.substr(brace + 1, close - brace - 1);
        const std::string_view content = trimmed(raw);
        std::optional<std::string> value;
        // Tests the untrimmed content, so "{ }" does not take an argument and stays as written.
        if (raw.empty()) {
            if (sequential < arguments.size()) value = arguments[sequential];
            ++sequential;
        } else if (auto index = argument_index(content)) {
            if (*index < arguments.size()) value = arguments[*index];
        } else if (count && content == "n") {
            value = std::to_string(*count);
        }
        out.append(text.substr(p, brace - p));
        // Inserted values are not scanned again, so braces inside an argument come out unchanged.
        out.append(value ? std::string_view(*value) : text.substr(brace, close + 1 - brace));
        p = close + 1;
    }
    if (p < text.size()) out.append(text.substr(p));
    return out;
}

}  // namespace kvn
