/*
 * Checks mail_preview, which turns a raw message into its kind, header texts, date, body and
 * attachment names, together with parse_mail_date and tidy_text_lines. The first tests fix single
 * rules with handmade messages: what counts as a mail, which dates are accepted, which part
 * becomes the body and how deep nesting may go. The last two hand the same input to Python's
 * standard modules and compare the results as text. Those need python3 on the machine and depend
 * on both sides producing their lines in the same order.
 */
#include "preview/mail_reader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview_peer.h"
#include "test_support.h"

namespace kvn {
namespace {

using test::TempDir;

// Ends every line with CRLF, the last one included, so an empty string in the list becomes the
// blank line between header and body.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

TEST(MailReader, WhatIsAMessage) {
    // A Cc field alone doesn't make a message, but a lone Date or Subject does. The Date case also
    // shows that the blank line after the header may be absent; the body is then empty.
    EXPECT_EQ(mail_preview("just some text\nwithout any header\n").kind, MailKind::NotMail);
    EXPECT_EQ(mail_preview("Cc: someone@example.org\n\nbody").kind, MailKind::NotMail);
    const MailContent dated = mail_preview("Date: 12 Mar 2024 10:00 +0100");
    EXPECT_EQ(dated.kind, MailKind::Dated);
    // 10:00 at +0100 is 09:00 UTC, counted in seconds since 1970.
    EXPECT_EQ(dated.date, 1710234000);
    EXPECT_EQ(dated.body, "");
    EXPECT_EQ(mail_preview("Subject: s\n\nx").kind, MailKind::Undated);
}

TEST(MailReader, Dates) {
    struct Case {
        const char* value;
        // Seconds since 1970 in UTC, or nothing when the value is refused.
        std::optional<std::int64_t> instant;
    };
    // The offset is subtracted: midnight at -0130 is 01:30 UTC, so 1 Jan 1999 gives 915148800 +
    // 5400. Two-digit years 24 and 99 mean 2024 and 1999, and without a numeric zone the time
    // counts as UTC. Day 31 is accepted in any month and rolls over, so 31 Feb 2024 is 2 March;
    // second 60 rolls into the next minute. Day 32 and hour 24 are refused, as is a weekday
    // without its comma.
    for (const Case& c : std::vector<Case>{
             {"Tue, 12 Mar 2024 14:05:09 +0100", 1710248709},
             {"Tue 12 Mar 2024 14:05:09 +0100", std::nullopt},
             {"12 Mar 24 14:05 +0000", 1710252300},
             {"1 Jan 99 00:00:00 -0130", 915154200},
             {"12 Mar 2024 14:05:09 GMT", 1710252309},
             {"12 Mar 2024 14:05:09 (comment)", 1710252309},
             {"31 Feb 2024 00:00 +0000", 1709337600},
             {"12 March 2024 1:2:3", 1710205323},
             {"12 Mar 2024 14:05:60 +0000", 1710252360},
             {"32 Mar 2024 14:05 +0000", std::nullopt},
             {"12 Mar 2024 24:00 +0000", std::nullopt},
             {"12 Mar 2024 14 +0000", std::nullopt},
             {"12 Mar 2024 14:05: +0000", std::nullopt},
             {"12 Mar -2024 14:05 +0000", std::nullopt},
             {"12 Mrz 2024 14:05 +0000", std::nullopt},
             {"12 Mar 10000 14:05 +0000", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(parse_mail_date(c.value), c.instant) << c.value;
    }
}

TEST(MailReader, BodyChoiceAndAttachments) {
    // Text before the first delimiter and after the closing one belongs to no part and must not
    // show up in the body.
    const std::string alternative = join_lines({
        "From: a@b", "Content-Type: multipart/alternative; boundary=\"XX\"", "", "preamble never shows", "--XX",
        "Content-Type: text/plain", "", "plain text", "--XX", "Content-Type: text/html", "", "<p>html</p>", "--XX--",
        "epilogue"});
    EXPECT_EQ(mail_preview(alternative).body, "plain text");

    // Without a plain part the HTML is converted; the blank lines that the conversion puts around
    // a paragraph are trimmed from the body.
    const std::string html_only = join_lines({"From: a@b", "Content-Type: multipart/alternative; boundary=XX", "", "--XX",
                                              "Content-Type: text/html", "", "<p>Hello<br>World</p>", "--XX--"});
    EXPECT_EQ(mail_preview(html_only).body, "Hello\nWorld");

    // A plain part that is present but empty still wins over the HTML, so the body stays empty.
    const std::string empty_plain = join_lines({"From: a@b", "Content-Type: multipart/alternative; boundary=XX", "", "--XX",
                                                "Content-Type: text/plain", "", "--XX", "Content-Type: text/html", "",
                                                "<p>html</p>", "--XX--"});
    EXPECT_EQ(mail_preview(empty_plain).body, "");

    // An inline part with a file name is an attachment unless it has a Content-ID: note.txt is
    // listed, while body.txt becomes the body. The PDF is an attachment without a name and isn't
    // listed. The part with an empty name is neither body nor attachment. The final "--M" lacks
    // the closing dashes, and z.bin still counts.
    const std::string mixed = join_lines({
        "From: a@b", "Content-Type: multipart/mixed; boundary=M", "", "--M", "Content-Type: text/plain",
        "Content-Disposition: inline; filename=note.txt", "", "note text", "--M", "Content-Type: text/plain",
        "Content-Disposition: inline; filename=body.txt", "Content-ID: <x@y>", "", "the body", "--M",
        "Content-Type: application/pdf", "Content-Disposition: attachment", "", "%PDF", "--M",
        "Content-Type: image/png; name=\"pic.png\"", "", "png", "--M", "Content-Type: text/plain; name=\"\"", "",
        "dropped", "--M", "Content-Type: application/octet-stream", "Content-Disposition: attachment; filename=z.bin",
        "", "zz", "--M"});
    const MailContent content = mail_preview(mixed);
    EXPECT_EQ(content.body, "the body");
    EXPECT_EQ(content.attachments, (std::vector<std::string>{"note.txt", "pic.png", "z.bin"}));
}

TEST(MailReader, MultipartEdges) {
    // Without a closing delimiter the last part still counts.
    const std::string unclosed = join_lines({"Subject: s", "Content-Type: multipart/mixed; boundary=B", "", "--B",
                                             "Content-Type: text/plain", "", "last part"});
    EXPECT_EQ(mail_preview(unclosed).body, "last part");
    // A boundary on a type that is not multipart: the part is a leaf.
    EXPECT_EQ(mail_preview("Subject: s\nContent-Type: text/plain; boundary=B\n\n--B\ntext\n").body, "--B\ntext");

    // Nine nested levels: the multipart at depth 8 is ignored, the one above still read.
    const auto nested = [](int levels, const std::string& leaf) {
        // Wraps from the inside out: the loop counts down, so b0 ends up as the outermost
        // boundary. Each level has its own boundary, or an inner delimiter would end an outer
        // part.
        std::string body = leaf;
        for (int level = levels - 1; level >= 0; --level) {
            const std::string b = "b" + std::to_string(level);
            body = "Content-Type: multipart/mixed; boundary=" + b + "\r\n\r\n--" + b + "\r\n" + body + "\r\n--" + b + "--\r\n";
        }
        return "Subject: deep\r\n" + body;
    };
    const std::string leaf = "Content-Type: text/plain\r\n\r\ndeep text";
    // Eight levels put the multiparts at depths 0 to 7, with the text below them. One more puts a
    // multipart at depth 8, so its text is never reached and the body is empty.
    EXPECT_EQ(mail_preview(nested(8, leaf)).body, "deep text");
    EXPECT_EQ(mail_preview(nested(9, leaf)).body, "");
}

TEST(MailReader, TransferEncodingsAndTidyText) {
    // The encoding name must match in spite of capitals and extra blanks. The "=" at the line end
    // joins the two body lines, and the bytes FC and DF become letters only through the declared
    // charset. The "_" stays, since it means a space only in headers.
    const std::string qp = join_lines({"Subject: =?UTF-8?B?w5xiZXI=?=", "From: \"Doe, John\" <j@example.org>",
                                       "Content-Type: text/plain; charset=iso-8859-1",
                                       "Content-Transfer-Encoding:  Quoted-Printable ", "", "Gr=FC=DFe =", "aus Berlin_"});
    const MailContent content = mail_preview(qp);
    EXPECT_EQ(content.subject, "\u00DCber");
    EXPECT_EQ(content.from, "Doe, John <j@example.org>");
    EXPECT_EQ(content.body, "Gr\u00FC\u00DFe aus Berlin_");
    // Blank lines at both ends go, and a run of them in the middle becomes one, also where a line
    // holds only blanks. Trailing blanks go, including the wide space U+3000, but the indent of "
    // one" stays.
    EXPECT_EQ(tidy_text_lines("\n\n  one  \r\n\r\n\n \t\ntwo\n\n\nthree\u3000\n\n\n"), "  one\n\ntwo\n\nthree");
}

// Python's email package reads the same messages: headers, encoded words, RFC 2231 names,
// transfer encodings, charsets and dates must come out alike.
TEST(MailReader, AgreesWithPythonEmail) {
    // Between them the messages cover folded and encoded headers, a soft line break, nested
    // multiparts, raw windows-1252 bytes and numbered file name pieces. The last has neither From
    // nor Content-Type, so both sides must give an empty sender and treat the body as plain text.
    // Each message needs a plain part, because the script below doesn't fall back to HTML.
    const std::vector<std::string> messages = {
        join_lines({"From: =?ISO-8859-1?Q?J=F6rg?= <joerg@example.org>", "To: a@example.org, =?UTF-8?B?w4Rsw6k=?= <b@x>",
                    "Cc: c@example.org", "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?= =?UTF-8?Q?_aus?=",
                    "  Berlin", "Date: Tue, 12 Mar 2024 14:05:09 +0100", "Content-Type: text/plain; charset=utf-8",
                    "Content-Transfer-Encoding: quoted-printable", "", "Zeile eins mit =C3=BC=", "berlang", "",
                    "", "", "Zeile zwei=20", ""}),
        join_lines({"From: x@example.org", "Subject: alternative", "Date: 1 Jan 99 00:00:00 -0130", "MIME-Version: 1.0",
                    "Content-Type: multipart/alternative; boundary=\"=_b\"", "", "--=_b",
                    "Content-Type: text/plain; charset=ISO-8859-15", "Content-Transfer-Encoding: base64", "",
                    "pCBwcmljZQo=", "--=_b", "Content-Type: text/html", "", "<p>ignored</p>", "--=_b--"}),
        join_lines({"From: y@example.org", "Subject: mixed", "Date: 5 Jun 2023 23:59 -0000",
                    "Content-Type: multipart/mixed; boundary=outer", "", "--outer",
                    "Content-Type: multipart/alternative; boundary=inner", "", "--inner",
                    "Content-Type: text/plain; charset=windows-1252", "Content-Transfer-Encoding: 8bit", "",
                    "caf\xE9 \x80 10", "--inner--", "--outer", "Content-Type: application/pdf",
                    "Content-Disposition: attachment; filename*=UTF-8''%E2%82%AC%20report.pdf", "", "x", "--outer",
                    "Content-Type: image/png; name=\"=?UTF-8?Q?b=C3=BCd.png?=\"", "Content-Transfer-Encoding: base64", "",
                    "iVBORw0KGgo=", "--outer", "Content-Type: text/plain",
                    "Content-Disposition: attachment; filename*0=\"long\"; filename*1=\"name.txt\"", "", "t",
                    "--outer--"}),
        join_lines({"Subject: no from", "Date: Sun, 29 Feb 2004 12:00:00 +1300", "", "plain body", "  indented"}),
    };
    TempDir dir("kvn-mail-peer");
    // The files are numbered by index and passed in that order, so output line i belongs to
    // message i.
    for (std::size_t i = 0; i < messages.size(); ++i) test::write_file(dir / (std::to_string(i) + ".eml"), messages[i]);

    // Prints one JSON object per message. The email package does the decoding; the script itself
    // repeats the choice of body and attachments and the tidying of blank lines, so a change to
    // those rules in mail_preview has to be made here too. Quotes are removed from "from" and
    // "to", because the preview shows names without them.
    const auto python = test::run_python(R"PY(
import email, email.utils, json, sys
from email.header import decode_header, make_header
def header(msg, name):
    value = msg.get(name)
    if value is None:
        return ""
    value = value.replace("\r\n", "").replace("\n", "")
    return str(make_header(decode_header(value)))
def tidy(text):
    lines, gap, out = text.replace("\r\n", "\n").split("\n"), False, []
    for line in lines:
        line = line.rstrip()
        if not line:
            gap = True
            continue
        if out and gap:
            out.append("")
        gap = False
        out.append(line)
    return "\n".join(out)
for path in sys.argv[1:]:
    msg = email.message_from_bytes(open(path, "rb").read())
    plain, names = None, []
    for part in msg.walk():
        if part.is_multipart():
            continue
        disposition = part.get_content_disposition()
        name = part.get_filename()
        if name is not None:
            name = str(make_header(decode_header(name)))
        else:
            name = part.get_param("name")
            if isinstance(name, tuple):
                name = email.utils.collapse_rfc2231_value(name)
            if name is not None:
                name = str(make_header(decode_header(name)))
        candidate = False
        if disposition == "attachment":
            if name: names.append(name)
        elif disposition == "inline" and part.get("content-id"):
            candidate = True
        elif name is not None:
            if name: names.append(name)
        else:
            candidate = True
        if candidate and part.get_content_type() == "text/plain" and plain is None:
            plain = part.get_payload(decode=True).decode(part.get_content_charset() or "utf-8")
    date = msg.get("date")
    parsed = email.utils.parsedate_tz(date) if date else None
    print(json.dumps({
        "from": header(msg, "from").replace('"', ""), "to": header(msg, "to").replace('"', ""),
        "cc": header(msg, "cc"), "subject": header(msg, "subject"),
        "date": email.utils.mktime_tz(parsed) if parsed else None,
        "body": tidy(plain or ""), "attachments": names}, ensure_ascii=False))
)PY",
                                         [&] {
                                             std::string args;
                                             for (std::size_t i = 0; i < messages.size(); ++i) {
                                                 args += test::shell_quote((dir / (std::to_string(i) + ".eml")).string()) + " ";
                                             }
                                             return args;
                                         }());
    // Without Python this test fails; it isn't skipped.
    ASSERT_TRUE(python) << "python3 with its email package is needed";
    const std::vector<std::string> lines = test::split_lines(*python);
    // Guards the access to lines[i] below.
    ASSERT_EQ(lines.size(), messages.size());
    // Escapes only quotes, backslashes and line breaks, and leaves UTF-8 as it is, to match
    // ensure_ascii=False. A tab or another control character in a message would differ from what
    // json.dumps writes.
    const auto json_text = [](std::string_view text) {
        std::string out = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (c == '\n') {
                out += "\\n";
            } else {
                out += c;
            }
        }
        return out + "\"";
    };
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const MailContent ours = mail_preview(messages[i]);
        std::string names = "[";
        for (std::size_t k = 0; k < ours.attachments.size(); ++k) names += (k ? ", " : "") + json_text(ours.attachments[k]);
        names += "]";
        // The comparison is on text, so the order of the keys and the blanks after ":" and ","
        // must be exactly those of json.dumps. A message without a usable date becomes null, like
        // Python's None.
        const std::string expected = "{\"from\": " + json_text(ours.from) + ", \"to\": " + json_text(ours.to) +
                                     ", \"cc\": " + json_text(ours.cc) + ", \"subject\": " + json_text(ours.subject) +
                                     ", \"date\": " +
                                     (ours.kind == MailKind::Dated ? std::to_string(ours.date) : std::string("null")) +
                                     ", \"body\": " + json_text(ours.body) + ", \"attachments\": " + names + "}";
        EXPECT_EQ(expected, lines[i]) << "message " << i;
    }
}


// Dates like email.utils, transfer encodings like quopri and base64, value by value.
TEST(MailReader, DecodingAgreesWithPythonModules) {
    const std::vector<std::string> dates = {
        "Tue, 12 Mar 2024 14:05:09 +0100", "12 Mar 24 14:05 +0000", "1 Jan 99 00:00:00 -0130", "Sun, 29 Feb 2004 23:59:60 +1300",
        "31 Feb 2024 00:00 +0000", "Mon, 5 Jun 2023 08:09:10 GMT", "5 jun 2023 8:9:10 -0000", "01 Dec 1970 00:00:00 +0000",
        "12 Mar 2024 14:05 +0000 (CET)"};
    // Not "=" with spaces before a line end: that is a soft break here, binascii keeps it.
    const std::vector<std::string> printable = {"a=3Db=\r\nc", "a=zz", "=C3=BC=c3=bc", "tail=", "x =\n y", "=\r\n"};
    // The second value has line breaks inside; both decoders must skip them.
    const std::vector<std::string> base64 = {"aGVsbG8=", "aGVs\r\nbG8gd29y\r\nbGQ=", "YWJj", "w7xiZXI="};
    std::string args;
    // Puts each list into one shell argument, with the byte 1F after every value, so the values
    // themselves may contain blanks and line breaks. The script cuts off the empty piece behind
    // the last separator. The order of the lists must match the unpacking in the script.
    for (const auto& list : {dates, printable, base64}) {
        std::string joined;
        for (const std::string& value : list) joined += value + '\x1f';
        args += test::shell_quote(joined) + " ";
    }
    // Decoded bytes are printed in hex, so line breaks in a result can't split an output line.
    const auto python = test::run_python(R"PY(
import base64, binascii, email.utils, quopri, sys
dates, printable, b64 = (a.split("\x1f")[:-1] for a in sys.argv[1:4])
for d in dates:
    print(email.utils.mktime_tz(email.utils.parsedate_tz(d)))
for q in printable:
    print(binascii.hexlify(quopri.decodestring(q.encode())).decode())
for b in b64:
    print(binascii.hexlify(base64.b64decode(b)).decode())
)PY",
                                         args);
    ASSERT_TRUE(python);
    const std::vector<std::string> lines = test::split_lines(*python);
    // One line per value, blank ones included: "=\r\n" decodes to nothing and still has to take up
    // its line.
    ASSERT_EQ(lines.size(), dates.size() + printable.size() + base64.size());
    const auto hex = [](std::string_view bytes) {
        std::string out;
        // The cast makes each byte a number from 0 to 255, so C3 prints as "c3" whether or not
        // char is signed.
        for (const char c : bytes) out += fmt::format("{:02x}", static_cast<unsigned char>(c));
        return out;
    };
    // One index runs through all three loops, so they must follow the order in which the script
    // prints.
    std::size_t line = 0;
    // A refused date becomes -1, which shows up as a mismatch, since none of the dates above falls
    // on that second.
    for (const std::string& date : dates) EXPECT_EQ(std::to_string(parse_mail_date(date).value_or(-1)), lines[line++]) << date;
    for (const std::string& q : printable) EXPECT_EQ(hex(decode_quoted_printable(q, false)), lines[line++]) << q;
    for (const std::string& b : base64) EXPECT_EQ(hex(decode_base64_lenient(b)), lines[line++]) << b;
}

}  // namespace
}  // namespace kvn
