/*
 * Checks the building blocks for reading a mail, from splitting header and body through header
 * fields and their parameters to encoded words, transfer encodings and charsets. The functions are
 * tested one by one on short strings. Most of the cases are about malformed input, where the rule
 * is to keep the text as it stands or to drop only the broken piece.
 */
#include "preview/mail_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/base64.h"

namespace kvn {
namespace {

TEST(MailDecode, SplitsHeaderFromBodyAtTheFirstEmptyLine) {
    // Only the first empty line separates; later ones belong to the body. A line of spaces is not
    // empty, so the third case has no body.
    EXPECT_EQ(split_header_body("A: 1\r\nB: 2\r\n\r\nbody\n\nmore").body, "body\n\nmore");
    EXPECT_EQ(split_header_body("A: 1\nB: 2\n\nbody").header, "A: 1\nB: 2\n");
    EXPECT_EQ(split_header_body("A: 1\n   \nstill header").body, "");
    EXPECT_EQ(split_header_body("\nall body").header, "");
}

TEST(MailDecode, HeaderFields) {
    // The line without a colon is skipped, but the folded line after it still joins the last real
    // field, which is why Subject ends in "\tmore". Names come out in lower case, and the space
    // around a value is trimmed.
    const auto fields = parse_header_fields("Subject: Hello\r\n World\r\nno colon here\r\n\tmore\r\nX-Test :  v  \r\n");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], (HeaderField{"subject", "Hello World\tmore"}));
    EXPECT_EQ(fields[1], (HeaderField{"x-test", "v"}));
    // One invalid byte turns the whole block into Windows-1252, valid sequences included.
    const auto latin = parse_header_fields("To: \xE4 \xC3\xA4\n");
    ASSERT_EQ(latin.size(), 1u);
    EXPECT_EQ(latin[0].value, "\u00E4 \u00C3\u00A4");
}

TEST(MailDecode, StructuredValuesAndRfc2231) {
    // A semicolon inside quotes doesn't end the parameter, and escaped quotes lose their
    // backslash.
    const HeaderValue type = parse_header_value("Text/Plain; charset=\"utf-8\"; name=\"a;b \\\"c\\\".txt\"; junk");
    EXPECT_EQ(type.value, "text/plain");
    ASSERT_NE(type.param("charset"), nullptr);
    EXPECT_EQ(*type.param("charset"), "utf-8");
    ASSERT_NE(type.param("name"), nullptr);
    EXPECT_EQ(*type.param("name"), "a;b \"c\".txt");

    struct Case {
        const char* value;
        const char* filename;
    };
    // Numbered pieces are joined by number, not by position. Only a piece whose name ends in "*"
    // is percent-decoded, so "b%20" stays as written after the decoded first piece. The extended
    // form wins over a plain one, and a "%" without two hex digits stays.
    for (const Case& c : std::vector<Case>{
             {"attachment; filename*=UTF-8''%E2%82%AC.txt", "\u20AC.txt"},
             {"attachment; filename*0=ab; filename*1=cd", "abcd"},
             {"attachment; filename*1=cd; filename*0=ab", "abcd"},
             {"attachment; filename=plain.txt; filename*=utf-8'en'ext%20.txt", "ext .txt"},
             {"attachment; filename*0*=iso-8859-1''%E4; filename*1=b%20", "\u00E4b%20"},
             {"attachment; filename*=no-quotes%41", "no-quotesA"},
             {"attachment; filename=\"=?UTF-8?Q?Gr=C3=BC=C3=9Fe.pdf?=\"", "Gr\u00FC\u00DFe.pdf"},
             {"attachment; filename*=utf-8''100%", "100%"},
         }) {
        const HeaderValue value = parse_header_value(c.value);
        ASSERT_NE(value.param("filename"), nullptr) << c.value;
        EXPECT_EQ(*value.param("filename"), c.filename) << c.value;
    }
    // A plain parameter that an extended one replaces leaves the list.
    const HeaderValue both = parse_header_value("attachment; a=1; filename=x; b=2; filename*=utf-8''y");
    ASSERT_EQ(both.params.size(), 3u);
    // The parameters a and b keep their order; the extended filename comes last.
    EXPECT_EQ(both.params[0].first, "a");
    EXPECT_EQ(both.params[1].first, "b");
    EXPECT_EQ(both.params[2], (std::pair<std::string, std::string>{"filename", "y"}));
}

TEST(MailDecode, EncodedWords) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Blanks between two encoded words vanish even when their charsets differ, but blanks next to
    // plain text stay. "_" means a space inside a Q word, and a language tag such as "*de" is
    // ignored. An unknown encoding, a space inside the word, an empty charset or a missing end
    // leaves the input unchanged.
    for (const Case& c : std::vector<Case>{
             {"=?ISO-8859-1?Q?Gr=FC=DFe?= aus Berlin", "Gr\u00FC\u00DFe aus Berlin"},
             // "€" split across two words of one charset survives; the space between them goes.
             {"=?UTF-8?B?4oI=?= =?UTF-8?B?rA==?=", "\u20AC"},
             {"=?utf-8?q?a?= \t =?UTF-8?Q?b?=", "ab"},
             {"=?UTF-8?Q?a?= =?ISO-8859-1?Q?=E4?=", "a\u00E4"},
             {"x =?UTF-8?Q?a_b?= y", "x a b y"},
             {"=?UTF-8?X?abc?=", "=?UTF-8?X?abc?="},
             {"=?UTF-8?Q?a b?=", "=?UTF-8?Q?a b?="},
             {"=??Q?a?=", "=??Q?a?="},
             {"=?UTF-8*de?Q?x?=", "x"},
             {"=?UTF-8?Q?unterminated", "=?UTF-8?Q?unterminated"},
             {"plain text", "plain text"},
             {"=?UTF-8?Q?a?=   ", "a   "},
         }) {
        EXPECT_EQ(decode_encoded_words(c.in), c.out) << c.in;
    }
}

TEST(MailDecode, DisplayNames) {
    EXPECT_EQ(unquote_display("\"Doe, John\" <john@example.org>"), "Doe, John <john@example.org>");
    // Quotes go, escaped ones stay as characters, and a lone backslash at the end is dropped.
    EXPECT_EQ(unquote_display("\"A \\\"B\\\" C\" <a@b>\\"), "A \"B\" C <a@b>");
}

TEST(MailDecode, QuotedPrintable) {
    // The flag selects the header variant, in which "_" stands for a space. "=" with only blanks
    // up to the line end or the end of input is a soft break and vanishes; "=zz" and the cut-off
    // "=4" stay literal.
    EXPECT_EQ(decode_quoted_printable("a=3Db=\r\nc", false), "a=bc");
    EXPECT_EQ(decode_quoted_printable("a=zz", false), "a=zz");
    EXPECT_EQ(decode_quoted_printable("soft= \t\nbreak=  ", false), "softbreak");
    EXPECT_EQ(decode_quoted_printable("x_y=5f=5F", false), "x_y__");
    EXPECT_EQ(decode_quoted_printable("x_y", true), "x y");
    EXPECT_EQ(decode_quoted_printable("=", false), "");
    EXPECT_EQ(decode_quoted_printable("=4", false), "=4");
}

TEST(MailDecode, Base64) {
    EXPECT_EQ(decode_base64("aGVsbG8="), "hello");
    EXPECT_EQ(decode_base64(""), "");
    // The strict decoder refuses the whole input for missing or misplaced padding, a line break or
    // a foreign character.
    for (const char* bad : {"aGVsbG8", "aGV=bG8=", "a===", "====", "aGVs\nbG8=", "aGVsbG8*"}) {
        EXPECT_EQ(decode_base64(bad), std::nullopt) << bad;
    }
    std::string wrapped;
    // 400 is a multiple of 4, so the strict decoder accepts the text without padding and can serve
    // as the reference for the wrapped form.
    const std::string encoded(400, 'e');
    for (std::size_t i = 0; i < encoded.size(); i += 76) wrapped += encoded.substr(i, 76) + "\r\n";
    EXPECT_EQ(decode_base64_lenient(wrapped), decode_base64(encoded));
    EXPECT_EQ(decode_base64_lenient("aGVs*bG8="), "hello");
    EXPECT_EQ(decode_base64_lenient("YQ==Yg=="), "ab");
    // "YQ=x" gives nothing, "Yg==" gives "b", and the three letters "aGk" give nothing.
    EXPECT_EQ(decode_base64_lenient("YQ=xYg==aGk"), "b");  // a broken run is dropped, a tail too short too
}

TEST(MailDecode, Charsets) {
    // Byte A4 is the euro sign in ISO 8859-15 but the currency sign in ISO 8859-1, so this pair
    // tells the two apart.
    EXPECT_EQ(decode_charset("\xA4", "latin-9"), "\u20AC");
    EXPECT_EQ(decode_charset("\xA4", " ISO-8859-1 "), "\u00A4");
    EXPECT_EQ(decode_charset("\x80\x81\x9F", "cp1252"), "\u20AC\u0081\u0178");
    // An unknown charset falls back to UTF-8 if the bytes are valid. In the next case they are
    // not, so every byte is read singly in spite of the "utf-8" label.
    EXPECT_EQ(decode_charset("\xC3\xA4", "x-unknown"), "\u00E4");
    EXPECT_EQ(decode_charset("\xC3\xA4\xE4", "utf-8"), "\u00C3\u00A4\u00E4");
}

}  // namespace
}  // namespace kvn
