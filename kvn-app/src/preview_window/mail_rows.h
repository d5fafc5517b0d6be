#pragma once

// A mail laid out for the preview's line view: its header fields as labelled rows, each
// attachment a row, the subject as a heading, then the body with quotes marked; and the text
// the copy button copies. Every value is plain text, escaped so that the line view's styled
// text shows it as it is.

#include <string>
#include <string_view>
#include <vector>

#include "preview/mail_reader.h"
#include "preview_window/preview_content.h"

namespace kvn {

inline constexpr std::int32_t mail_header_line_kind = 7;

struct MailLabels {
    std::string from;
    std::string to;
    std::string cc;
    std::string date;
    std::string attachments;
    std::string subject;
};

struct MailRows {
    std::vector<PreviewLine> lines;
    std::string copy_text;
};

// `date_text` is the message's date as the preview shows it (empty for none).
MailRows mail_rows(const MailContent& mail, const MailLabels& labels, const std::string& date_text);

// Every ASCII punctuation character behind a backslash: styled text shows it literally, so no
// character of the mail can make emphasis, a link or a picture.
std::string literal_styled_text(std::string_view text);

}  // namespace kvn
