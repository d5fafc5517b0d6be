// libFuzzer target: any bytes, decoded as the preview decodes a text head, through the
// Markdown reader. Besides crashes it checks what the reader promises: valid UTF-8, levels
// in range, block texts within the cap, and no "<" or "![" that a renderer could take for
// HTML or an image outside code spans. Built by run_preview_fuzz.sh, never by CMake.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "preview/markdown.h"
#include "preview/preview_text.h"
#include "text/utf8.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Every "<" and "![" outside backtick code spans is escaped. Spans are matched as the
// reader matches them: a run of backticks closed by a later run of the same length.
bool only_escaped_markup(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\\') {
            i += 2;
        } else if (c == '`') {
            const std::size_t run = std::min(text.find_first_not_of('`', i), text.size()) - i;
            std::size_t at = text.find('`', i + run);
            std::size_t end = i + run;
            while (at != std::string_view::npos) {
                const std::size_t length = std::min(text.find_first_not_of('`', at), text.size()) - at;
                if (length == run) {
                    end = at + length;
                    break;
                }
                at = text.find('`', at + length);
            }
            i = end;
        } else if (c == '<' || (c == '!' && i + 1 < text.size() && text[i + 1] == '[')) {
            return false;
        } else {
            ++i;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    const auto text = kvn::decode_preview_text(head, false);
    if (!text) return 0;
    for (const kvn::MarkdownBlock& block : kvn::markdown_to_blocks(*text)) {
        check(kvn::is_valid_utf8(block.text) && kvn::is_valid_utf8(block.prefix));
        check(block.level <= 6);
        switch (block.kind) {
        case kvn::MarkdownBlockKind::Paragraph:
        case kvn::MarkdownBlockKind::ListItem:
        case kvn::MarkdownBlockKind::Quote:
        case kvn::MarkdownBlockKind::Heading:
            // The cap plus the ellipsis, each character escaped at most once.
            check(block.text.size() <= 2 * 4 * (kvn::markdown_block_max_chars + 1) + 3);
            check(only_escaped_markup(block.text));
            break;
        default:
            break;
        }
    }
    return 0;
}
