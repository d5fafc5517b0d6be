/*
 * Turns a Markdown document into a flat list of display blocks, reading it line by line.
 * handle_line tries the block forms in a fixed order and the first match wins, so moving a test
 * changes what a line means. Text that can run over several lines gathers in a single pending
 * block; flush trims, caps and inline-processes it before appending it. Code that appends a block
 * directly must leave no pending block behind, or the output would come out of order. Paragraphs,
 * headings, quotes and list items keep their inline Markdown with HTML and images removed, while
 * table cells are reduced to text and code lines stay as they are.
 */
#include "preview/markdown.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "preview/preview_text.h"
#include "text/utf8.h"

namespace kvn {

namespace {

bool md_is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool md_is_digit(char c) { return c >= '0' && c <= '9'; }

// Counts the bytes that do not continue a UTF-8 sequence, which for valid text is the number of
// code points: "é" is two bytes and counts as one.
std::size_t md_char_count(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
    }));
}

// Decodes into `next` first, so that `pos` stays in front of the first character that is not white
// space.
std::string_view md_trim_start(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        if (!is_unicode_space(decode_utf8(text, next))) break;
        pos = next;
    }
    return text.substr(pos);
}

// End of the text without trailing Unicode white space, found from the end.
std::size_t md_trimmed_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        // Steps back over at most three continuation bytes to the lead byte, as a UTF-8 character
        // has at most four bytes. If decoding from there does not end exactly at `end`, the bytes
        // are malformed and count as text, which stops the trim.
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
        std::size_t pos = start;
        const char32_t c = decode_utf8(text, pos);
        if (pos != end || !is_unicode_space(c)) break;
        end = start;
    }
    return end;
}

std::string_view md_trim(std::string_view text) {
    text = md_trim_start(text);
    return text.substr(0, md_trimmed_end(text));
}

bool md_is_blank(std::string_view text) { return md_trimmed_end(text) == 0; }

// `info` is a view into the line it was read from. The reader may keep a fence across lines
// because its lines_ are not changed after construction.
struct MdFence {
    char mark;
    std::size_t run;
    std::string_view info;
};

// Takes the line without its indentation. A run of fewer than three marks is no fence, so "``"
// stays inline text.
std::optional<MdFence> md_fence(std::string_view line) {
    if (line.empty() || (line[0] != '`' && line[0] != '~')) return std::nullopt;
    const std::size_t run = std::min(line.find_first_not_of(line[0]), line.size());
    if (run < 3) return std::nullopt;
    return MdFence{line[0], run, md_trim(line.substr(run))};
}

struct MdTag {
    std::size_t end;  // just after the ">"
    std::string_view name;
};

// An HTML tag at `at` (a "<"): optional "/", a name of letters and digits that begins with a
// letter, then a space, "/" or ">", and on to the next ">".
std::optional<MdTag> md_tag_at(std::string_view text, std::size_t at) {
    std::size_t pos = at + 1;
    if (pos < text.size() && text[pos] == '/') ++pos;
    if (pos >= text.size() || !md_is_letter(text[pos])) return std::nullopt;
    const std::size_t name_start = pos;
    while (pos < text.size() && (md_is_letter(text[pos]) || md_is_digit(text[pos]))) ++pos;
    // This rejects "<a:b>", where the name is followed by a colon; md_inline_pass then escapes its
    // "<" and keeps the text.
    if (pos >= text.size() || (text[pos] != ' ' && text[pos] != '/' && text[pos] != '>')) return std::nullopt;
    const std::size_t close = text.find('>', pos);
    if (close == std::string_view::npos) return std::nullopt;
    return MdTag{close + 1, text.substr(name_start, pos - name_start)};
}

// The number of bytes decode_utf8 consumes at `pos`; stepping by it keeps cuts and copies on
// character boundaries.
std::size_t md_char_length(std::string_view text, std::size_t pos) {
    std::size_t next = pos;
    decode_utf8(text, next);
    return next - pos;
}

// A "[" after an unescaped "!" would open an image for the renderer; that "!" gets escaped.
// The pair can come together only once a tag or an image between them is gone.
void md_append_guarded(std::string& out, std::string_view next) {
    if (next.starts_with('[') && out.ends_with('!')) {
        // In "!<b>[x]" the tag vanishes and "[" arrives right after "!". An even number of
        // backslashes before the "!" means they escape each other and the "!" is live, so one more
        // is inserted; an odd number means it is escaped already.
        const std::size_t bang = out.size() - 1;
        std::size_t slashes = 0;
        while (slashes < bang && out[bang - 1 - slashes] == '\\') ++slashes;
        if (slashes % 2 == 0) out.insert(bang, 1, '\\');
    }
    out.append(next);
}

// Inline markup stays Markdown for the renderer; HTML goes, images become their alt text,
// and whatever is left that a renderer could take for HTML or an image is escaped.
std::string md_inline_pass(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    // No tag can close after the last ">", so a "<" beyond it is escaped without a search. Text
    // full of "<" would otherwise be scanned to its end for each one.
    const std::size_t last_gt = text.rfind('>');
    bool images_possible = true;
    // Lengths of backtick runs known to have no closing run further on.
    std::unordered_set<std::size_t> unclosed_runs;
    std::size_t span_end = std::string::npos;  // where the output stood after the last code span
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '<') {
            if (last_gt != std::string_view::npos && i < last_gt) {
                if (const auto tag = md_tag_at(text, i)) {
                    if (equal_ignoring_ascii_case(tag->name, "br")) out.push_back('\n');
                    i = tag->end;
                    continue;
                }
            }
            out.append("\\<");
            ++i;
        } else if (c == '!' && i + 1 < text.size() && text[i + 1] == '[') {
            if (images_possible) {
                // Finds the "](" and the ")" after it; the target between them is dropped. If
                // either is missing from here on, it is missing for later images too, so
                // images_possible stops the search from being repeated.
                const std::size_t middle = text.find("](", i + 2);
                const std::size_t close = middle == std::string_view::npos ? middle : text.find(')', middle + 2);
                if (close != std::string_view::npos) {
                    // The alt text holds no "](", so this goes one level deep at most.
                    const std::string alt = md_inline_pass(text.substr(i + 2, middle - i - 2));
                    // "`a`![`b`](u)" would otherwise give "`a``b`", whose middle run of two pairs
                    // differently; with the space it is "`a` `b`".
                    if (out.size() == span_end && out.ends_with('`') && alt.starts_with('`')) out.push_back(' ');
                    md_append_guarded(out, alt);
                    if (alt.ends_with('`')) span_end = out.size();
                    i = close + 1;
                    continue;
                }
                images_possible = false;
            }
            out.append("\\!");
            ++i;
        } else if (c == '\\') {
            // Copies the backslash with the whole character after it, so an escaped "<", "!" or
            // backtick is not processed again and a multi-byte character is not split. A backslash
            // at the very end is copied alone.
            const std::size_t length = i + 1 < text.size() ? 1 + md_char_length(text, i + 1) : 1;
            out.append(text.substr(i, length));
            i += length;
        } else if (c == '`') {
            const std::size_t run = std::min(text.find_first_not_of('`', i), text.size()) - i;
            std::size_t closing = std::string_view::npos;
            // A span closes at the next run of exactly the same length: in "``a`b``" the single
            // backtick is passed over and closing is 5. Once a length has no closing run, later
            // runs of that length have none either, and remembering this avoids repeated scans to
            // the end.
            if (!unclosed_runs.contains(run)) {
                for (std::size_t at = text.find('`', i + run); at != std::string_view::npos;) {
                    const std::size_t length = std::min(text.find_first_not_of('`', at), text.size()) - at;
                    if (length == run) {
                        closing = at;
                        break;
                    }
                    at = text.find('`', at + length);
                }
                if (closing == std::string_view::npos) unclosed_runs.insert(run);
            }
            if (closing == std::string_view::npos) {
                // Escaped, an unpaired run can pair with nothing later on.
                for (std::size_t k = 0; k < run; ++k) out.append("\\`");
                i += run;
            } else {
                // A removed tag or image between two spans must not join their backtick
                // runs into one that the renderer pairs differently.
                if (out.size() == span_end && out.ends_with('`')) out.push_back(' ');
                // The span is copied with its backticks and without escaping, since HTML inside
                // code is literal text.
                out.append(text.substr(i, closing + run - i));
                i = closing + run;
                span_end = out.size();
            }
        } else {
            md_append_guarded(out, text.substr(i, 1));
            ++i;
        }
    }
    return out;
}

// Each cell must be dashes with an optional colon at either end, as in "|:--|--:|". At least one
// "|" is required, so a plain "---" is left to be a heading underline or a rule.
bool md_is_delimiter_row(std::string_view line) {
    std::string_view row = md_trim(line);
    if (row.find('|') == std::string_view::npos || row.find('-') == std::string_view::npos) return false;
    if (row == "|") return false;
    if (row.starts_with('|')) row.remove_prefix(1);
    if (row.ends_with('|')) row.remove_suffix(1);
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = row.find('|', start);
        std::string_view cell = md_trim(row.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (cell.starts_with(':')) cell.remove_prefix(1);
        if (cell.ends_with(':')) cell.remove_suffix(1);
        if (cell.empty() || cell.find_first_not_of('-') != std::string_view::npos) return false;
        if (bar == std::string_view::npos) return true;
        start = bar + 1;
    }
}

// Splits a row at unescaped bars and strips backticks and doubled "*" or "_" from the cells: "|
// **a** | b\|c |" gives "a" and "b|c". The result has at least one cell, empty for an empty row.
std::vector<std::string> md_table_cells(std::string_view line) {
    std::string_view row = md_trim(line);
    if (row.starts_with('|')) row.remove_prefix(1);
    if (row.ends_with('|') && !row.ends_with("\\|")) row.remove_suffix(1);
    std::vector<std::string> cells;
    std::string cell;
    const auto end_cell = [&] {
        std::string cleaned;
        // `trimmed` views `cell`, so the cell may be cleared only after the cleaned copy is
        // finished.
        const std::string_view trimmed = md_trim(cell);
        for (std::size_t k = 0; k < trimmed.size(); ++k) {
            if (trimmed[k] == '`') continue;
            if ((trimmed[k] == '*' || trimmed[k] == '_') && k + 1 < trimmed.size() && trimmed[k + 1] == trimmed[k]) {
                ++k;
                continue;
            }
            cleaned.push_back(trimmed[k]);
        }
        cells.push_back(std::move(cleaned));
        cell.clear();
    };
    for (std::size_t k = 0; k < row.size(); ++k) {
        if (row[k] == '\\' && k + 1 < row.size() && row[k + 1] == '|') {
            cell.push_back('|');
            ++k;
        } else if (row[k] == '\\' && k + 1 < row.size()) {
            // Other escapes are kept as a pair, so that in "\\\\|" the second backslash does not
            // escape the bar.
            cell.push_back('\\');
            cell.push_back(row[++k]);
        } else if (row[k] == '|') {
            end_cell();
        } else {
            cell.push_back(row[k]);
        }
    }
    end_cell();
    return cells;
}

// Holds the state carried from line to line. pending_ is the block still open to further lines,
// and list_indents_ the indents of the open list levels, strictly increasing. blank_seen_ records
// a blank line since the last appended block.
class MarkdownReader {
public:
    explicit MarkdownReader(std::string_view document) : lines_(preview_text_lines(document, markdown_block_max_chars)) {}

    // handle_line returns at least 1, so the loop advances. The final flush saves a block that the
    // end of the document leaves open. The blocks are moved out, so a reader serves for one call.
    std::vector<MarkdownBlock> read() {
        for (std::size_t i = 0; i < lines_.size();) i += handle_line(i);
        flush();
        return std::move(blocks_);
    }

private:
    // `chars` follows the code points of block.text as lines are joined, which spares recounting a
    // long paragraph for each line.
    struct Pending {
        MarkdownBlock block;
        std::size_t chars = 0;
        bool full = false;  // past the cap: further lines cannot change what is kept
    };

    // Looks at the last appended block, so the pending block has to be flushed before this is
    // asked, and append must come after it because it clears blank_seen_.
    bool gap_for(MarkdownBlockKind kind) const {
        if (blocks_.empty()) return false;
        return blank_seen_ || blocks_.back().kind != kind;
    }

    void append(MarkdownBlock block) {
        blocks_.push_back(std::move(block));
        blank_seen_ = false;
    }

    void append_new(MarkdownBlockKind kind, std::string text, std::uint8_t level = 0, std::string prefix = {}) {
        MarkdownBlock block{std::move(prefix), std::move(text), gap_for(kind), kind, level};
        // A heading is set off from whatever precedes it, even without a blank line or after
        // another heading.
        if (kind == MarkdownBlockKind::Heading) block.gap_before = !blocks_.empty();
        append(std::move(block));
    }

    // Overwrites pending_, so callers flush first or have checked that nothing is pending.
    void start_pending(MarkdownBlockKind kind, std::string_view text, std::uint8_t level = 0, std::string prefix = {}) {
        Pending next;
        next.block = MarkdownBlock{std::move(prefix), std::string(text), gap_for(kind), kind, level};
        next.chars = md_char_count(text);
        pending_ = std::move(next);
    }

    void flush() {
        if (!pending_) return;
        std::string& text = pending_->block.text;
        text.resize(md_trimmed_end(text));
        bool cut = false;
        // The running count is a cheap first test; the text is recounted only when that exceeds
        // the cap, because the trim above may have brought it back within the limit.
        if (pending_->chars > markdown_block_max_chars && md_char_count(text) > markdown_block_max_chars) {
            std::size_t pos = 0;
            for (std::size_t n = 0; n < markdown_block_max_chars; ++n) pos += md_char_length(text, pos);
            text.resize(pos);
            cut = true;
        }
        // The inline pass runs after the cut, so a code span cut in half has its opening backticks
        // escaped, and added escapes do not use up the cap.
        text = md_inline_pass(text);
        if (cut) text += "…";
        append(std::move(pending_->block));
        pending_.reset();
    }

    void continue_pending(std::string_view line) {
        if (pending_->full) return;
        std::string& text = pending_->block.text;
        // Two trailing spaces or a backslash ask for a line break and become "\n"; otherwise the
        // lines join with one space. "one  " and "two" give "one\ntwo". The removed characters are
        // single-byte, so the byte difference can be taken off `chars`: 5 - 2 + 1 + 3 = 7.
        const bool hard_break = text.ends_with("  ") || text.ends_with('\\');
        const std::size_t kept = text.find_last_not_of(" \\");
        const std::size_t new_size = kept == std::string::npos ? 0 : kept + 1;
        pending_->chars -= text.size() - new_size;
        text.resize(new_size);
        text.push_back(hard_break ? '\n' : ' ');
        const std::string_view addition = md_trim_start(line);
        text.append(addition);
        pending_->chars += 1 + md_char_count(addition);
        // Past the cap and ending in a character that neither a join nor the final trim
        // removes, the kept text and its ellipsis are settled.
        if (pending_->chars > markdown_block_max_chars + 1 && !text.empty()) {
            const char last = text.back();
            // A last byte of 0x80 or above may belong to a Unicode space that the final trim would
            // remove, so it does not count as settled.
            pending_->full = last != ' ' && last != '\\' && static_cast<unsigned char>(last) > ' ' &&
                             static_cast<unsigned char>(last) < 0x80;
        }
    }

    // Deeper levels are closed first, then a new indent opens one. Items at indents 0, 2, 4 and 2
    // get the depths 0, 1, 2 and 1. The depth is capped at 5, though the stack itself may grow
    // further.
    std::uint8_t depth_of(std::size_t indent) {
        while (!list_indents_.empty() && list_indents_.back() > indent) list_indents_.pop_back();
        if (list_indents_.empty() || list_indents_.back() != indent) list_indents_.push_back(indent);
        return static_cast<std::uint8_t>(std::min<std::size_t>(list_indents_.size() - 1, 5));
    }

    // The tests that can fail come before flush, so a false result leaves the state untouched for
    // the forms tried next.
    bool list_item(std::string_view rest, std::size_t indent) {
        std::size_t marker = 0;
        bool ordered = false;
        while (marker < rest.size() && marker < 10 && md_is_digit(rest[marker])) ++marker;
        if (marker >= 1 && marker <= 9 && marker < rest.size() && (rest[marker] == '.' || rest[marker] == ')')) {
            ++marker;
            ordered = true;
        } else if (!rest.empty() && (rest[0] == '*' || rest[0] == '+' || rest[0] == '-')) {
            marker = 1;
        } else {
            return false;
        }
        // The marker needs a space or the end of the line after it, which keeps "-5", "1.5" and
        // "**bold**" as text.
        if (marker < rest.size() && rest[marker] != ' ') return false;
        std::string_view text = md_trim_start(rest.substr(marker));
        flush();
        const std::uint8_t depth = depth_of(indent);
        std::string prefix;
        // A task box replaces the bullet or the number; it has to be followed by a space to count.
        if (text.starts_with("[ ] ")) {
            prefix = "☐";
            text.remove_prefix(4);
        } else if (text.starts_with("[x] ") || text.starts_with("[X] ")) {
            prefix = "☑";
            text.remove_prefix(4);
        } else if (ordered) {
            prefix = std::string(rest.substr(0, marker));
        } else {
            prefix = depth == 0 ? "•" : depth == 1 ? "◦" : "▪";
        }
        start_pending(MarkdownBlockKind::ListItem, text, depth, std::move(prefix));
        return true;
    }

    bool heading(std::string_view rest) {
        const std::size_t hashes = std::min(rest.find_first_not_of('#'), rest.size());
        // "#tag" and a run of seven hashes are ordinary text.
        if (hashes == 0 || hashes > 6 || (hashes < rest.size() && rest[hashes] != ' ')) return false;
        flush();
        list_indents_.clear();
        std::string_view text = md_trim(rest.substr(hashes));
        // This also covers empty text, so in the other branch find_last_not_of does find a
        // character.
        if (text.find_first_not_of('#') == std::string_view::npos) {
            text = {};
        } else {
            // A closing run of hashes is dropped only after a space: "Title ##" has run_start 6
            // and becomes "Title", while "C#" has run_start 1 behind a "C" and stays whole.
            const std::size_t run_start = text.find_last_not_of('#') + 1;
            if (run_start < text.size() && text[run_start - 1] == ' ') text = md_trim(text.substr(0, run_start));
        }
        append_new(MarkdownBlockKind::Heading, md_inline_pass(text), static_cast<std::uint8_t>(hashes));
        return true;
    }

    // Three or more of the same mark with nothing but spaces between them, as in "***" or "- - -".
    static bool thematic_break(std::string_view rest) {
        if (rest.empty() || (rest[0] != '*' && rest[0] != '-' && rest[0] != '_')) return false;
        std::size_t count = 0;
        for (char c : rest) {
            if (c == rest[0]) {
                ++count;
            } else if (c != ' ') {
                return false;
            }
        }
        return count >= 3;
    }

    // Nested markers are stripped along with the spaces, so ">> a" becomes part of the same flat
    // quote. A line with markers alone ends the pending quote, and the next quoted line starts a
    // new block.
    void quote(std::string_view after_marker) {
        const std::size_t start = std::min(after_marker.find_first_not_of("> "), after_marker.size());
        const std::string_view text = after_marker.substr(start);
        if (pending_ && pending_->block.kind == MarkdownBlockKind::Quote && !text.empty()) {
            continue_pending(text);
            return;
        }
        flush();
        list_indents_.clear();
        if (!text.empty()) start_pending(MarkdownBlockKind::Quote, text);
    }

    std::size_t table(std::size_t at) {
        flush();
        list_indents_.clear();
        std::vector<std::vector<std::string>> rows = {md_table_cells(lines_[at])};
        // The header and the delimiter row, which handle_line has already checked, are both used
        // up. Each following line with a "|" in it is a row, and the first one without ends the
        // table.
        std::size_t used = 2;
        while (at + used < lines_.size() && lines_[at + used].find('|') != std::string::npos) {
            rows.push_back(md_table_cells(lines_[at + used]));
            ++used;
        }
        std::vector<std::string> laid_out = layout_table_rows(rows, preview_cell_columns);
        for (std::size_t k = 0; k < laid_out.size(); ++k) {
            // Level 1 marks the first laid-out line. The gap is worked out for that line alone,
            // before it is appended, so the lines of one table stay together.
            MarkdownBlock block{{}, std::move(laid_out[k]), false, MarkdownBlockKind::TableLine, k == 0 ? std::uint8_t{1} : std::uint8_t{0}};
            if (k == 0) block.gap_before = gap_for(MarkdownBlockKind::TableLine);
            append(std::move(block));
        }
        return used;
    }

    // Handles line `at`; returns how many lines it used.
    std::size_t handle_line(std::size_t at) {
        const std::string_view line = lines_[at];
        const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
        const std::string_view rest = line.substr(indent);

        // Comes before the other tests, so blank lines, "#" and "<!--" inside a fence are kept as
        // code with their indentation.
        if (open_fence_) {
            const auto fence = md_fence(rest);
            // The closing fence has the same mark, at least as many of them and nothing after:
            // "````" closes "```", but "~~~" and "```c" do not.
            if (fence && fence->mark == open_fence_->mark && fence->run >= open_fence_->run && fence->info.empty()) {
                open_fence_.reset();
            } else {
                flush();
                append_new(MarkdownBlockKind::CodeLine, std::string(line));
            }
            return 1;
        }
        if (in_comment_) {
            // The line holding "-->" is dropped whole, including any text after it.
            if (line.find("-->") != std::string_view::npos) in_comment_ = false;
            return 1;
        }
        if (md_is_blank(rest)) {
            // Flush first: appending the pending block clears blank_seen_, so setting the flag
            // earlier would lose the gap. The list levels stay open, so a list can go on after a
            // blank line.
            flush();
            blank_seen_ = true;
            return 1;
        }
        // While text is pending or a list is open, such an indent means a continuation or a nested
        // item, not code. Only four spaces are cut, which keeps deeper indentation.
        if (indent >= 4 && !pending_ && list_indents_.empty()) {
            append_new(MarkdownBlockKind::CodeLine, std::string(line.substr(4)));
            return 1;
        }
        if (const auto fence = md_fence(rest)) {
            flush();
            open_fence_ = fence;
            return 1;
        }
        if (rest.starts_with("<!--")) {
            flush();
            in_comment_ = rest.find("-->") == std::string_view::npos;
            return 1;
        }
        if (rest.starts_with('<')) {
            // A line of nothing but tags, such as "<div><p>", is dropped and ends the pending
            // block. With "<b>x</b>" the text x is left over, so the line goes on to the tests
            // below.
            std::string_view left = rest;
            while (left.starts_with('<')) {
                const auto tag = md_tag_at(left, 0);
                if (!tag) break;
                left = md_trim_start(left.substr(tag->end));
            }
            if (left.empty()) {
                flush();
                return 1;
            }
        }
        if (pending_ && pending_->block.kind == MarkdownBlockKind::Paragraph) {
            // Must precede the rule and list tests: below a paragraph, "---" or a single "-" makes
            // that paragraph a heading, level 1 for "=" and 2 for "-". Below a list item or quote
            // "---" is a rule.
            const std::string_view underline = rest.substr(0, md_trimmed_end(rest));
            if (!underline.empty() && (underline.find_first_not_of('=') == std::string_view::npos ||
                                       underline.find_first_not_of('-') == std::string_view::npos)) {
                pending_->block.kind = MarkdownBlockKind::Heading;
                pending_->block.level = underline[0] == '=' ? 1 : 2;
                flush();
                return 1;
            }
        }
        if (heading(rest)) return 1;
        // Tried before list_item, which would take "* * *" for a bullet.
        if (thematic_break(rest)) {
            flush();
            list_indents_.clear();
            append_new(MarkdownBlockKind::Rule, {});
            return 1;
        }
        if (rest.starts_with('>')) {
            quote(rest.substr(1));
            return 1;
        }
        if (list_item(rest, indent)) return 1;
        // One line of lookahead: a line with a "|" starts a table only if a delimiter row follows
        // it; otherwise it is plain text.
        if (rest.find('|') != std::string_view::npos && at + 1 < lines_.size() && md_is_delimiter_row(lines_[at + 1])) {
            return table(at);
        }
        if (pending_) {
            // Reached by text that matched no form above, so a line without a marker also
            // continues a pending quote or list item.
            continue_pending(line);
            return 1;
        }
        if (indent >= 2 && !list_indents_.empty()) {
            // An indented paragraph after a blank line belongs to an open list item and is shown
            // at its level without a bullet. With open indents 0 and 2, an indent of 4 has two
            // smaller ones and gets level 1; an indent of 2 has one and gets level 0.
            const auto smaller = static_cast<std::size_t>(
                std::count_if(list_indents_.begin(), list_indents_.end(), [&](std::size_t v) { return v < indent; }));
            const std::size_t level = std::min<std::size_t>(smaller > 0 ? smaller - 1 : 0, 5);
            start_pending(MarkdownBlockKind::ListItem, rest, static_cast<std::uint8_t>(level));
            return 1;
        }
        // Text at an indent of 0 or 1 ends the list, so a later item starts again at depth 0.
        list_indents_.clear();
        start_pending(MarkdownBlockKind::Paragraph, rest);
        return 1;
    }

    std::vector<std::string> lines_;
    std::vector<MarkdownBlock> blocks_;
    std::optional<Pending> pending_;
    std::vector<std::size_t> list_indents_;
    std::optional<MdFence> open_fence_;
    bool blank_seen_ = false;
    bool in_comment_ = false;
};

}  // namespace

std::vector<MarkdownBlock> markdown_to_blocks(std::string_view document) { return MarkdownReader(document).read(); }

}  // namespace kvn
