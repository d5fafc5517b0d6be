/*
 * Feeds Markdown documents to markdown_to_blocks and compares the flat block list it returns with
 * what a reader should see. Tables of cases go through check, which compares complete lists, so a
 * missing, extra or reordered block fails as surely as wrong text. Where exact output matters
 * less, the tests state a property instead: stray "<" and "![" come out escaped, for a
 * hand-written document and for a folder of stored inputs, and long text is capped. The scanner
 * only_escaped_markup judges that property on its own, sharing no code with the reader.
 */
#include "preview/markdown.h"

#include "preview/preview_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kvn {

// GoogleTest finds this overload through the namespace of MarkdownBlock, which is why it stands in
// kvn and not in the unnamed namespace below. The casts to int make kind and level print as
// numbers; a one-byte level would otherwise appear as a raw character.
std::ostream& operator<<(std::ostream& out, const MarkdownBlock& block) {
    return out << "{kind " << static_cast<int>(block.kind) << " level " << static_cast<int>(block.level) << " gap "
               << block.gap_before << " prefix '" << block.prefix << "' text '" << block.text << "'}";
}

namespace {

using K = MarkdownBlockKind;
using Blocks = std::vector<MarkdownBlock>;

// Takes the parts in order of how often a case needs them, which is not the order of the fields in
// MarkdownBlock: the initializer puts prefix first and kind and level last. With the defaults left
// alone, the result is a block with no gap before it, level 0 and no list marker.
MarkdownBlock block(K kind, std::string text, bool gap = false, std::uint8_t level = 0, std::string prefix = {}) {
    return MarkdownBlock{std::move(prefix), std::move(text), gap, kind, level};
}

struct Case {
    const char* what;
    std::string document;
    Blocks expected;
};

// Uses EXPECT and not ASSERT, so one failing row does not hide the rows after it; the row's label
// is added to the message to tell them apart.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(markdown_to_blocks(c.document), c.expected) << c.what;
}

// A heading carries its depth in level, 1 for "#" or "===" and 2 for "##" or "-". An underline
// only works below paragraph text: "---" alone is a rule, and "===" alone stays a paragraph.
TEST(Markdown, HeadingsRulesAndParagraphs) {
    // In the row on closing hashes, "# C#" keeps its last hash because no space precedes it, while
    // "# Title #" loses it. "#Title" lacks the space and seven hashes are one too many, so both
    // lines fall into one paragraph, joined by a space. Two trailing spaces or a backslash at a
    // line end keep the line break instead.
    check({
        {"empty", "", {}},
        {"only comments, blanks and tags", "<!-- a -->\n\n<div class=\"x\">  </div>\n<br/>\n", {}},
        {"setext 1", "Title\n===", {block(K::Heading, "Title", false, 1)}},
        {"setext 2", "Text\n-", {block(K::Heading, "Text", false, 2)}},
        {"rule without paragraph", "---", {block(K::Rule, "")}},
        {"=== alone is text", "===", {block(K::Paragraph, "===")}},
        {"closing hashes", "# C#\n# Title #\n#\n#Title\n####### seven",
         {block(K::Heading, "C#", false, 1), block(K::Heading, "Title", true, 1), block(K::Heading, "", true, 1),
          block(K::Paragraph, "#Title ####### seven", true)}},
        {"rules", "* * *\n___\n- - -\n", {block(K::Rule, ""), block(K::Rule, ""), block(K::Rule, "")}},
        {"two marks are text", "**\n\n--", {block(K::Paragraph, "**"), block(K::Paragraph, "--", true)}},
        {"joined lines", "line one  \nline two\nline three", {block(K::Paragraph, "line one\nline two line three")}},
        {"backslash break", "a\\\nb", {block(K::Paragraph, "a\nb")}},
        {"heading after paragraph", "text\n## Sub", {block(K::Paragraph, "text"), block(K::Heading, "Sub", true, 2)}},
    });
}

// Items form a flat list in which level alone carries the nesting, counted from 0 and held at 5:
// "g" is nested six deep yet reports 5. The bullet changes with depth and stays the same from
// level 2 on. A task box replaces the marker, even the number of an ordered item, but "[ ]" with
// no text after it is plain text.
TEST(Markdown, ListsAndQuotes) {
    // A second paragraph in an item keeps the item's level and has an empty prefix, so the marker
    // is not repeated. Eleven digits are too many for a list number, so that line stays a
    // paragraph. A lone ">" ends the quoted paragraph; without it, "after" would be joined to the
    // quote as "more" was.
    check({
        {"task", "1. [x] done\n- [ ] open\n- [ ]",
         {block(K::ListItem, "done", false, 0, "☑"), block(K::ListItem, "open", false, 0, "☐"),
          block(K::ListItem, "[ ]", false, 0, "•")}},
        {"ordered markers", "12345678901. no\n\n7) x\n",
         {block(K::Paragraph, "12345678901. no"), block(K::ListItem, "x", true, 0, "7)")}},
        {"nesting", "- a\n  - b\n    - c\n      - d\n        - e\n          - f\n            - g",
         {block(K::ListItem, "a", false, 0, "•"), block(K::ListItem, "b", false, 1, "◦"),
          block(K::ListItem, "c", false, 2, "▪"), block(K::ListItem, "d", false, 3, "▪"),
          block(K::ListItem, "e", false, 4, "▪"), block(K::ListItem, "f", false, 5, "▪"),
          block(K::ListItem, "g", false, 5, "▪")}},
        {"back out", "- a\n  - b\n- c", {block(K::ListItem, "a", false, 0, "•"), block(K::ListItem, "b", false, 1, "◦"),
                                        block(K::ListItem, "c", false, 0, "•")}},
        {"list paragraph", "- a\n  - b\n\n    more",
         {block(K::ListItem, "a", false, 0, "•"), block(K::ListItem, "b", false, 1, "◦"),
          block(K::ListItem, "more", true, 1)}},
        {"lazy item", "- a\ncontinued", {block(K::ListItem, "a continued", false, 0, "•")}},
        {"quotes", "> > quoted\nmore\n>\nafter",
         {block(K::Quote, "quoted more"), block(K::Paragraph, "after", true)}},
    });
}

// A code block yields one CodeLine per line, and the fences themselves yield nothing. In a table
// the header row has level 1, the rows below it have level 0, and the delimiter row disappears.
TEST(Markdown, CodeCommentsAndTables) {
    // A fence of four backticks is closed only by at least four of the same character with nothing
    // after them, so "```", "~~~~" and "```` x" are content and the run of five ends it. Cells are
    // padded to the column's width after their markup is gone: "**x**" counts as one character and
    // gets two spaces to match "a|b". The last column is not padded.
    check({
        {"comment line", "<!-- note --> text\nshown", {block(K::Paragraph, "shown")}},
        {"open comment", "a\n<!-- start\nhidden\nend -->\nb", {block(K::Paragraph, "a"), block(K::Paragraph, "b")}},
        {"fence lengths", "````\n```\n~~~~\n```` x\n`````\nafter",
         {block(K::CodeLine, "```", false), block(K::CodeLine, "~~~~"), block(K::CodeLine, "```` x"),
          block(K::Paragraph, "after", true)}},
        {"fence body", "```py\n\n# x\n  indented\n```",
         {block(K::CodeLine, ""), block(K::CodeLine, "# x"), block(K::CodeLine, "  indented")}},
        {"unclosed fence", "~~~\n<b>x</b>", {block(K::CodeLine, "<b>x</b>")}},
        {"indented code", "    code\n\ttab", {block(K::CodeLine, "code"), block(K::CodeLine, "tab")}},
        {"table", "a | b\n--- | :-:\nc | d\n\ntext",
         {block(K::TableLine, "a │ b", false, 1), block(K::TableLine, "c │ d"), block(K::Paragraph, "text", true)}},
        {"table cells", "| **x** | `y` |\n|---|---|\n| a\\|b | c\\ |",
         {block(K::TableLine, "x   │ y", false, 1), block(K::TableLine, "a|b │ c\\")}},
        {"no delimiter row", "| a |", {block(K::Paragraph, "| a |")}},
    });
}

// Only tags, line breaks and images are resolved at this stage. Emphasis, links, code spans and
// backslash escapes must pass through unchanged, since the text is still Markdown when it leaves
// the reader.
TEST(Markdown, InlinePass) {
    check({
        {"br", "a<br>b<BR/>c", {block(K::Paragraph, "a\nb\nc")}},
        {"code span keeps a tag", "x `<b>` y", {block(K::Paragraph, "x `<b>` y")}},
        {"image becomes alt", "![Logo](logo.png) text", {block(K::Paragraph, "Logo text")}},
        {"escapes stay", "\\* not emphasis \\<", {block(K::Paragraph, "\\* not emphasis \\<")}},
        {"markup stays", "**b** _i_ [l](https://example.org/)", {block(K::Paragraph, "**b** _i_ [l](https://example.org/)")}},
        {"tag removed", "a <span class=\"x\">b</span>", {block(K::Paragraph, "a b")}},
        {"heading inline", "# A <i>b</i> ![c](d)", {block(K::Heading, "A b c", false, 1)}},
    });
}

// What reaches the styled-text renderer can neither be HTML nor an image: a "<" that is no
// removable tag is escaped, so are "![" that did not become alt text.
TEST(Markdown, NoMarkupThatLoadsOrRuns) {
    check({
        {"tag split by a hard break", "x <img  \nsrc=\"http://example.org/p.png\">",
         {block(K::Paragraph, "x \\<img\nsrc=\"http://example.org/p.png\">")}},
        {"tag cut open", "<script", {block(K::Paragraph, "\\<script")}},
        {"autolink", "<https://example.org>", {block(K::Paragraph, "\\<https://example.org>")}},
        {"reference image", "![x][r]\n\n[r]: http://example.org/t.png",
         {block(K::Paragraph, "\\![x][r]"), block(K::Paragraph, "[r]: http://example.org/t.png", true)}},
        {"image in alt", "![a ![b](c)", {block(K::Paragraph, "a \\![b")}},
        {"image joined by a removed tag", "!<i>[x](file:///p.png)", {block(K::Paragraph, "\\![x](file:///p.png)")}},
        {"image joined by an alt text", "![b!](y)[x](p.png)", {block(K::Paragraph, "b\\![x](p.png)")}},
        {"image joined by an alt bracket", "!![[x](y)](p.png)", {block(K::Paragraph, "\\![x](p.png)")}},
        {"escaped bang stays", "\\!<i>[x](y) \\\\!<i>[x](y)", {block(K::Paragraph, "\\![x](y) \\\\\\![x](y)")}},
        {"unequal backtick runs", "`<img src=x>``", {block(K::Paragraph, "\\`\\`\\`")}},
        {"spans kept apart", "`a`<b>`<img src=x>`", {block(K::Paragraph, "`a` `<img src=x>`")}},
        {"runs kept apart", "``a``<b>```<img src=x>`", {block(K::Paragraph, "``a``\\`\\`\\`\\`")}},
        {"alt span kept apart", "![`a`](x)`<i>`", {block(K::Paragraph, "`a` `<i>`")}},
        {"runs of other lengths", "`` <img src=x> ` ``", {block(K::Paragraph, "`` <img src=x> ` ``")}},
        {"no code span", "` \\<img src=x ``", {block(K::Paragraph, "\\` \\<img src=x \\`\\`")}},
        {"comment inside a paragraph", "a\nb <!-- x", {block(K::Paragraph, "a b \\<!-- x")}},
    });
    // Nothing the reader returns for a paragraph holds an unescaped "<" outside code spans.
    for (const MarkdownBlock& b : markdown_to_blocks("<p>a</p> <x\n<y <z>\n\n- <q <r>\n> <s\n# <t")) {
        // The document above has no backticks, so no "<" in the result can be excused as code.
        for (std::size_t at = b.text.find('<'); at != std::string::npos; at = b.text.find('<', at + 1)) {
            // The test for at > 0 must come first: a "<" at the very start has no character before
            // it and counts as a failure.
            EXPECT_TRUE(at > 0 && b.text[at - 1] == '\\') << b;
        }
    }
}

// Whether every "<" and "![" outside code spans is escaped, code spans paired as a
// CommonMark renderer pairs them (a run closed by the next run of the same length).
bool only_escaped_markup(std::string_view text) {
    // Advances by whole units (an escape, a code span, a backtick run or one character), so a "<"
    // is only looked at when it stands outside all of them.
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\') {
            // Skips the escaped character too. In "\\<" the two backslashes form one unit, and the
            // "<" after them is rightly seen as bare. A backslash at the end moves i past the
            // size, which the loop condition allows for.
            i += 2;
        } else if (text[i] == '`') {
            // find_first_not_of returns npos when the run reaches the end of the text; taking the
            // minimum with the size turns that into a correct length.
            const std::size_t run = std::min(text.find_first_not_of('`', i), text.size()) - i;
            // Stays just behind the opening run unless a partner is found, so an unmatched run
            // counts as literal text and what follows it is still examined.
            std::size_t end = i + run;
            for (std::size_t at = text.find('`', end); at != std::string_view::npos;) {
                const std::size_t length = std::min(text.find_first_not_of('`', at), text.size()) - at;
                if (length == run) {
                    end = at + length;
                    break;
                }
                // Jumps over the whole run of another length. Stepping by one character would let
                // the tail of "```" pass for a closing "`".
                at = text.find('`', at + length);
            }
            i = end;
        } else if (text[i] == '<' || (text[i] == '!' && i + 1 < text.size() && text[i + 1] == '[')) {
            return false;
        } else {
            ++i;
        }
    }
    return true;
}

// Inputs the fuzzer found, kept once mended.
TEST(Markdown, FuzzFindings) {
    const std::filesystem::path folder = std::filesystem::path(KVN_TEST_DATA_DIR) / "preview" / "fuzz";
    // Counted so that an empty folder fails the test instead of passing without having checked
    // anything.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        const auto text = decode_preview_text(test::read_file(entry.path()), false);
        // Data that does not decode as text never reaches the Markdown reader, so there is nothing
        // to check.
        if (!text) continue;
        for (const MarkdownBlock& b : markdown_to_blocks(*text)) {
            // Code lines hold their text verbatim, so a bare "<" is correct there, as the case of
            // the unclosed fence shows.
            if (b.kind == K::CodeLine || b.kind == K::Rule || b.kind == K::TableLine) continue;
            EXPECT_TRUE(only_escaped_markup(b.text)) << entry.path().filename() << ": " << b;
        }
    }
    EXPECT_GT(files, 0);
}

TEST(Markdown, BlockTextCap) {
    std::string paragraph;
    for (int i = 0; i < 120; ++i) paragraph += std::string(99, 'a' + i % 26) + "\n";  // 12,000 characters
    // The 120 lines join into one paragraph of 120 * 99 letters and 119 spaces, 11,999 characters,
    // which is over the cap.
    const Blocks blocks = markdown_to_blocks(paragraph);
    ASSERT_EQ(blocks.size(), 1u);
    std::string expected;
    for (int i = 0; i < 120; ++i) expected += (i ? " " : "") + std::string(99, 'a' + i % 26);
    EXPECT_EQ(blocks[0].text, expected.substr(0, 10000) + "…");

    // A paragraph as long as the whole read limit keeps the same first 10,000 characters.
    std::string huge;
    while (huge.size() < 1000000) huge += "word ä\\ x\n";
    const Blocks capped = markdown_to_blocks(huge);
    ASSERT_EQ(capped.size(), 1u);
    EXPECT_TRUE(capped[0].text.ends_with("…"));
    // The cap counts characters, not bytes. A character takes at most four bytes in UTF-8 and the
    // closing ellipsis takes three, which gives this bound.
    EXPECT_LE(capped[0].text.size(), 4u * 10000 + 3);

    // A line over 10,000 characters is cut by the line reader, heading or not.
    const Blocks heading = markdown_to_blocks("# " + std::string(10050, 'h'));
    ASSERT_EQ(heading.size(), 1u);
    // The line is cut to 10,000 characters before the heading is recognised, so "# " uses up two
    // of them and 9,998 remain.
    EXPECT_EQ(heading[0].text, std::string(9998, 'h') + "…");
}

}  // namespace
}  // namespace kvn
