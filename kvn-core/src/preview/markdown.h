#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

enum class MarkdownBlockKind : std::uint8_t { Paragraph = 0, Heading, ListItem, Quote, CodeLine, Rule, TableLine };

// One display block of a Markdown preview. The text of paragraphs, headings, list items and
// quotes keeps inline emphasis, links and code spans as Markdown; everything that could make
// a renderer load or run something (HTML, images) is removed or escaped.
struct MarkdownBlock {
    std::string prefix;  // bullet, ordered marker as written, or task box
    std::string text;
    bool gap_before = false;
    MarkdownBlockKind kind = MarkdownBlockKind::Paragraph;
    std::uint8_t level = 0;  // heading level, list depth, 1 for a table's header line

    bool operator==(const MarkdownBlock&) const = default;
};

inline constexpr std::size_t markdown_block_max_chars = 10000;

std::vector<MarkdownBlock> markdown_to_blocks(std::string_view document);

}  // namespace kvn
