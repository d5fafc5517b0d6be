#pragma once

// The summary of a stored e-mail message for the preview: sender, recipients, subject, date,
// body text and attachment names. Every field is plain text; none is markup.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/mail_decode.h"

namespace kvn {

enum class MailKind : std::uint64_t {
    Undated = 0,  // a message without a usable date
    Dated = 1,
    NotMail = 2,  // the other fields carry nothing
};

struct MailContent {
    MailKind kind = MailKind::NotMail;
    std::int64_t date = 0;  // seconds since 1970 UTC, when Dated
    std::string from;
    std::string to;
    std::string cc;
    std::string subject;
    std::string body;
    std::vector<std::string> attachments;
};

struct MailParts {
    std::vector<std::string> attachments;
    std::optional<std::string> plain;
    std::optional<std::string> html;
};

// Multipart levels below this depth are read; a multipart at this depth is ignored.
inline constexpr unsigned mail_depth_limit = 8;

// Pure; the caller bounds the bytes (the file's head).
MailContent mail_preview(std::string_view bytes);
void mail_part(MailParts& parts, const std::vector<HeaderField>& fields, std::string_view body, unsigned depth);

// The instant of a Date value, none when it cannot be read.
std::optional<std::int64_t> parse_mail_date(std::string_view value);
// Trailing white space cut, blank runs reduced to one empty line, none at either end.
std::string tidy_text_lines(std::string_view text);

}  // namespace kvn
