/*
 * Lays out a parsed mail twice from the same values: as rows for the line view and as plain text
 * for copying. mail_rows passes the text of each row through row(), which escapes it with
 * literal_styled_text, while labels and the copy text go out unescaped. Empty fields get neither a
 * row nor a copied line. Rows are appended in display order, so the order of the steps is the
 * order on screen.
 */
#include "preview_window/mail_rows.h"

#include "preview/preview_text.h"
#include "text/utf8.h"

namespace kvn {

namespace {

// The plain flag keeps its default of false, so the window reads the text as Markdown and the
// escaping is needed.
PreviewLine row(std::string marker, std::string_view text, std::int32_t kind, bool gap_before) {
    return PreviewLine{std::move(marker), literal_styled_text(text), kind, 0, gap_before, false};
}

}  // namespace

std::string literal_styled_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool leading = true;
    bool in_break = false;
    const auto space = [&] {
        // Spaces before the first character would indent the row into a code block.
        out += leading ? "\xC2\xA0" : " ";
    };
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A row is one line: a break in a header value would end the strong span or start a block.
        if (byte < 0x20 || byte == 0x7F) {
            // A run of control characters counts as one break: "a\r\nb" becomes "a b", not "a" and
            // "b" two spaces apart.
            if (!in_break) space();
            in_break = true;
            continue;
        }
        in_break = false;
        if (c == ' ') {
            space();
            continue;
        }
        leading = false;
        // These four ranges are the whole of ASCII punctuation. Bytes from 0x80 up fall outside
        // them, so a UTF-8 sequence is not split by a backslash.
        const bool punctuation = (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
                                 (c >= '{' && c <= '~');
        if (punctuation) out += '\\';
        out += c;
    }
    return out;
}

MailRows mail_rows(const MailContent& mail, const MailLabels& labels, const std::string& date_text) {
    MailRows rows;
    std::string attachments;
    for (const std::string& name : mail.attachments) {
        if (!attachments.empty()) attachments += ", ";
        attachments += name;
    }
    const std::pair<const std::string*, const std::string*> copied[] = {
        {&labels.from, &mail.from},         {&labels.to, &mail.to},        {&labels.cc, &mail.cc},
        {&labels.date, &date_text},         {&labels.attachments, &attachments}, {&labels.subject, &mail.subject},
    };
    for (const auto& [label, value] : copied)
        if (!value->empty()) rows.copy_text += *label + ": " + *value + "\n";
    rows.copy_text += "\n" + mail.body;

    for (const auto& [label, value] : {std::pair{&labels.from, &mail.from}, std::pair{&labels.to, &mail.to},
                                       std::pair{&labels.cc, &mail.cc}, std::pair{&labels.date, &date_text}})
        if (!value->empty()) rows.lines.push_back(row(*label, *value, mail_header_line_kind, false));
    for (std::size_t i = 0; i < mail.attachments.size(); ++i)
        rows.lines.push_back(row(i == 0 ? labels.attachments : std::string(), mail.attachments[i], mail_header_line_kind, false));
    if (!mail.subject.empty()) {
        // Space at either end would keep the stars that make it strong from taking effect.
        PreviewLine subject = row({}, trim_unicode_space(mail.subject), static_cast<std::int32_t>(MarkdownBlockKind::Heading), true);
        subject.level = 2;
        subject.bold = true;
        rows.lines.push_back(std::move(subject));
    }
    // Starts true to set the body off from the headers. Several blank lines in a row leave one
    // gap, carried by the next row that has text.
    bool gap = true;
    for (const std::string& line : preview_text_lines(mail.body, preview_plain_text_columns)) {
        if (trim_unicode_space(line).empty()) {
            gap = true;
            continue;
        }
        if (line.front() == '>') {
            // All quote depths look alike: "> > hi" gives "hi". A line of marks alone gives npos,
            // which substr would throw on, so it becomes an empty quote row.
            const auto text = line.find_first_not_of("> ");
            rows.lines.push_back(row({}, text == std::string::npos ? std::string_view() : std::string_view(line).substr(text),
                                     static_cast<std::int32_t>(MarkdownBlockKind::Quote), gap));
        } else {
            rows.lines.push_back(row({}, line, static_cast<std::int32_t>(MarkdownBlockKind::Paragraph), gap));
        }
        gap = false;
    }
    return rows;
}

}  // namespace kvn
