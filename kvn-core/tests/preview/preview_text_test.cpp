/*
 * Checks how the preview tells the kind of a file, decodes its first bytes to UTF-8 and lays out
 * text, tables and JSON. Tables of cases pin exact results, and several tests also give the same
 * input to file, iconv or python3 and compare the answers. Those inputs travel through files in a
 * temporary directory, with each path quoted for the shell. Data with zero or ill-formed bytes is
 * built from number lists and shown as hex, which also serves to exchange it with Python line by
 * line.
 */
#include "preview/preview_text.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "preview_peer.h"
#include "test_support.h"

namespace kvn {
namespace {

using test::peer_output;
using test::shell_quote;
using test::TempDir;
using test::write_file;

// Takes numbers because a string literal converted to std::string ends at its first zero byte.
// Values above 127 keep their bit pattern in the cast to char.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

std::string hex(std::string_view data) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : data) {
        // The cast to unsigned comes first, since a negative char would give a negative index.
        // 0xFC gives digits 15 and 12, that is "fc".
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// --- kinds -------------------------------------------------------------------------------

TEST(PreviewKind, ByExtensionThenByContent) {
    struct Case {
        const char* extension;
        std::optional<std::string> head;
        PreviewKind expected;
    };
    // A known extension settles the kind even without any content. Otherwise the content decides,
    // and missing or empty content gives Other. The letters MZ or BM are not enough for Program or
    // Picture: text that starts with them stays Text, and only binary bytes after them change the
    // verdict.
    const std::vector<Case> cases = {
        {"pdf", std::nullopt, PreviewKind::Pdf},
        {"jpeg", std::nullopt, PreviewKind::Picture},
        {"md", std::nullopt, PreviewKind::Text},
        {"eml", std::nullopt, PreviewKind::Text},
        {"opus", std::nullopt, PreviewKind::Audio},
        {"m4v", std::nullopt, PreviewKind::Video},
        {"7z", std::nullopt, PreviewKind::Archive},
        {"appimage", std::nullopt, PreviewKind::Program},
        {"webloc", std::nullopt, PreviewKind::Other},
        {"docx", std::string("plain words"), PreviewKind::Other},  // the table wins over the content
        {"TXT", std::nullopt, PreviewKind::Other},                 // compared as given
        {"TXT", std::string("hello\n"), PreviewKind::Text},
        {"", std::string("MZ plain text\n"), PreviewKind::Text},
        {"", bytes({'M', 'Z', 0x90, 0, 3, 0}), PreviewKind::Program},
        {"", std::string("BM is text too"), PreviewKind::Text},
        {"", bytes({'B', 'M', 0x36, 0, 1, 0}), PreviewKind::Picture},
        {"", bytes({0}), PreviewKind::Other},
        {"", std::string(), PreviewKind::Other},
        {"", bytes({'a', 0x1C, 'b'}), PreviewKind::Other},  // 0x1C to 0x1F count as binary
        {"", bytes({'a', 0x1B, '[', '0', 'm', '\f'}), PreviewKind::Text},
        {"", bytes({'A', 0, 'B', 0, '\n', 0}), PreviewKind::Text},  // UTF-16 without mark
        {"", bytes({0xFE, 0xFF, 0, 'A'}), PreviewKind::Text},
        {"", bytes({0xCA, 0xFE, 0xBA, 0xBE, 0, 0, 0, 2}), PreviewKind::Program},
        {"xyz", bytes({'R', 'a', 'r', '!', 0x1A, 7, 0}), PreviewKind::Archive},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(preview_kind_of_extension(c.extension, c.head), c.expected)
            << "'" << c.extension << "' " << (c.head ? hex(*c.head) : "(none)");
    }
}

// The content test beside `file`: the same verdict on the kinds both know.
TEST(PreviewKind, ContentAgreesWithFile) {
    const std::string png_header = bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                          0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1F, 0x15, 0xC4, 0x89});
    std::string bmp = bytes({'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                             0, 0, 1, 0, 0x18, 0, 0, 0, 0, 0, 0x10, 0, 0, 0});
    // Fills the file up to the size its header states. A picture of 2 by 2 pixels at 24 bits has
    // rows of 6 bytes padded to 8, so 16 bytes of pixels follow the 0x36 bytes of headers, which
    // makes 0x46.
    bmp.resize(0x46, '\0');
    std::string elf = bytes({0x7F, 'E', 'L', 'F', 2, 1, 1, 0});
    elf.resize(64, '\0');
    struct Sample {
        const char* name;
        std::string data;
        PreviewKind kind;
    };
    const std::vector<Sample> samples = {
        {"png", png_header, PreviewKind::Picture},
        {"jpeg", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}),
         PreviewKind::Picture},
        {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", PreviewKind::Picture},
        {"bmp", bmp, PreviewKind::Picture},
        {"pdf", "%PDF-1.4\n1 0 obj\n<< >>\nendobj\ntrailer\n<< >>\n%%EOF\n", PreviewKind::Pdf},
        {"7z", bytes({'7', 'z', 0xBC, 0xAF, 0x27, 0x1C, 0, 4, 0, 0, 0, 0}), PreviewKind::Archive},
        {"rar", bytes({'R', 'a', 'r', '!', 0x1A, 7, 1, 0, 0x33, 0x92, 0xB5, 0xE5, 0x0A, 1, 5, 6, 0}),
         PreviewKind::Archive},
        {"utf8", "Grüße aus Köln\nzweite Zeile\n", PreviewKind::Text},
        {"utf16", bytes({0xFF, 0xFE, 'h', 0, 'i', 0, '\n', 0}), PreviewKind::Text},
        {"ascii", "plain text\twith a tab\n", PreviewKind::Text},
        {"mz-text", "MZ is where it starts\n", PreviewKind::Text},
        {"elf", elf, PreviewKind::Other},
        {"binary", bytes({1, 2, 3, 4, 5, 6, 7, 0x80, 0xFF, 0x10, 0x11, 0x12}), PreviewKind::Other},
    };
    // Translates the MIME type into the preview's kinds. Types not listed end as Other, which is
    // what the elf and binary samples count on. Searching backwards from position 0 makes rfind a
    // prefix test.
    const auto kind_of_mime = [](const std::string& mime) {
        if (mime.rfind("image/", 0) == 0) return PreviewKind::Picture;
        if (mime.rfind("text/", 0) == 0) return PreviewKind::Text;
        if (mime == "application/pdf") return PreviewKind::Pdf;
        if (mime == "application/x-7z-compressed" || mime == "application/x-rar" || mime == "application/vnd.rar" ||
            mime == "application/zip") {
            return PreviewKind::Archive;
        }
        if (mime == "application/x-dosexec" || mime == "application/x-mach-binary") return PreviewKind::Program;
        return PreviewKind::Other;
    };
    TempDir dir;
    for (const Sample& sample : samples) {
        const auto path = dir / sample.name;
        write_file(path, sample.data);
        // With -b the file name is left out, so only the type and a line break come back.
        std::string mime = peer_output("file -b --mime-type " + shell_quote(path.string()));
        while (!mime.empty() && mime.back() == '\n') mime.pop_back();
        // Both verdicts are held against the expected kind rather than against each other, so a
        // failure shows which side differs.
        EXPECT_EQ(preview_kind_of_head(sample.data), sample.kind) << sample.name;
        EXPECT_EQ(kind_of_mime(mime), sample.kind) << sample.name << ": file says " << mime;
    }
}

// --- decoding ----------------------------------------------------------------------------

TEST(PreviewDecode, EncodingsAgreeWithIconvAndPython) {
    // Holds characters of one to four bytes in UTF-8, and the emoji needs a surrogate pair in
    // UTF-16. Windows-1252 has no Japanese, no emoji and no Ω, hence the second text for it.
    const std::string unicode_text = "Grüße aus Köln – naïve café\r\nZeile 2: 日本語, 😀 und Ω\n\tEnde";
    const std::string western_text = "Grüße, naïve café – „Anführung“ € ™ œ Ÿ\r\nzweite Zeile\n";
    struct Encoding {
        const char* python;            // codec that writes the file
        const char* python_decode;     // codec that reads it back
        const char* iconv;             // iconv's name, or empty where iconv keeps the mark
        const std::string* text;
    };
    const std::vector<Encoding> encodings = {
        {"utf-8", "utf-8", "UTF-8", &unicode_text},
        {"utf-8-sig", "utf-8-sig", "", &unicode_text},
        {"utf-16", "utf-16", "UTF-16", &unicode_text},  // Python writes a little-endian mark
        {"utf-16-le", "utf-16-le", "UTF-16LE", &unicode_text},
        {"utf-16-be", "utf-16-be", "UTF-16BE", &unicode_text},
        {"cp1252", "cp1252", "CP1252", &western_text},
    };
    TempDir dir;
    const auto source = dir / "source.txt";
    for (const Encoding& encoding : encodings) {
        write_file(source, *encoding.text);
        const auto encoded = dir / (std::string(encoding.python) + ".bin");
        // newline="" keeps Python from turning CR LF into LF while reading. Without it the encoded
        // file would no longer match the text it is compared with.
        peer_output("python3 -c 'import sys; open(sys.argv[2], \"wb\").write(open(sys.argv[1], encoding=\"utf-8\", "
                    "newline=\"\").read().encode(sys.argv[3]))' " +
                    shell_quote(source.string()) + " " + shell_quote(encoded.string()) + " " + encoding.python);
        const std::string raw = test::read_file(encoded);
        const auto ours = decode_preview_text(raw, false);
        ASSERT_TRUE(ours) << encoding.python;
        EXPECT_EQ(*ours, *encoding.text) << encoding.python;
        const std::string python = peer_output(
            "python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], \"rb\").read().decode(sys.argv[2])"
            ".encode())' " +
            shell_quote(encoded.string()) + " " + encoding.python_decode);
        EXPECT_EQ(*ours, python) << encoding.python;
        // Tests for a non-empty name: the entry with the UTF-8 mark has none and skips this
        // comparison.
        if (*encoding.iconv) {
            const std::string iconv =
                peer_output(std::string("iconv -f ") + encoding.iconv + " -t UTF-8 " + shell_quote(encoded.string()));
            EXPECT_EQ(*ours, iconv) << encoding.iconv;
        }
    }
}

// Damaged UTF-8 becomes U+FFFD exactly where Python's "replace" puts it (one per maximal
// ill-formed subpart); the same inputs cut by a read lose only an incomplete end.
TEST(PreviewDecode, LossyUtf8AgreesWithPython) {
    // A fixed seed gives the same 400 inputs on each run, so a failure can be repeated.
    std::mt19937 random(38);
    // Bytes at the borders of well-formed UTF-8, so random strings often hit the hard cases: 0xC0
    // and 0xF5 cannot start a character, 0xED 0xA0 would begin a surrogate, and 0xF4 0x90 would
    // lie beyond U+10FFFF. The plain letter and the space show where decoding picks up again.
    const std::vector<int> alphabet = {'a', ' ', 0x80, 0xBF, 0xC0, 0xC2, 0xC3, 0xA4, 0xE0, 0xE2, 0x82, 0xAC,
                                       0xED, 0xA0, 0xF0, 0x9F, 0x98, 0xF4, 0x90, 0xF5, 0xFF};
    std::vector<std::string> inputs = {"", bytes({0xE2, 0x82}), bytes({'x', 0xF0, 0x9F, 0x98}), bytes({0xED, 0xA0, 0x80})};
    for (int i = 0; i < 400; ++i) {
        std::string s;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) s.push_back(static_cast<char>(alphabet[random() % alphabet.size()]));
        inputs.push_back(s);
    }
    TempDir dir;
    std::string listing;
    // One line of hex per input, since the raw bytes would not survive being read as text. An
    // empty input becomes an empty line and comes back as one, which keeps the answers in step
    // with the inputs.
    for (const std::string& input : inputs) listing += hex(input) + "\n";
    write_file(dir / "inputs", listing);
    const std::string answers = peer_output(
        "python3 -c 'import sys\nfor line in open(sys.argv[1]):\n"
        "    print(bytes.fromhex(line.strip()).decode(\"utf-8\", \"replace\").encode().hex())' " +
        shell_quote((dir / "inputs").string()));
    const std::vector<std::string> expected = test::split_lines(answers);
    // Has to stop the test on a mismatch, because the loop indexes both lists with the same
    // number.
    ASSERT_EQ(expected.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(hex(decode_utf8_lossy(inputs[i], false)), expected[i]) << hex(inputs[i]);
        // For 'x' F0 9F 98 the cut version gives "x", and the whole one gives "x" plus a single
        // U+FFFD for the three bytes.
        const std::string cut = decode_utf8_lossy(inputs[i], true);
        const std::string whole = decode_utf8_lossy(inputs[i], false);
        // Cutting changes at most the one replacement at the very end.
        EXPECT_TRUE(cut == whole || cut + "\uFFFD" == whole) << hex(inputs[i]);
    }
}

TEST(PreviewDecode, EdgeCases) {
    struct Case {
        const char* what;
        std::string head;
        bool cut;
        std::optional<std::string> expected;
    };
    // Bytes that hold no complete multi-byte character are read as Windows-1252, so FC DF gives
    // "üß". An 0xE9 at the very end is taken as the start of a UTF-8 character instead: dropped if
    // the file was cut there, U+FFFD if it really ends there. A lone high surrogate at the end of
    // UTF-16 is treated the same way, while an odd last byte is dropped even in a whole file.
    // Zeros that fit no UTF-16 give no text at all.
    const std::vector<Case> cases = {
        {"utf-16le without mark", bytes({'A', 0, 'B', 0}), false, "AB"},
        {"utf-16be without mark", bytes({0, 'A', 0, 'B'}), false, "AB"},
        {"lone zero byte", bytes({0}), false, std::nullopt},
        {"zeros that are no utf-16", bytes({'A', 0, 0, 0, 1, 0}), false, std::nullopt},
        {"windows-1252 without multi-byte", bytes({'G', 'r', 0xFC, 0xDF, 'e'}), false, "Grüße"},
        {"windows-1252 unassigned bytes", bytes({0x81, 0x8D, 0x80}), false, "\u0081\u008D€"},
        {"utf-8 outweighs one stray byte", "äöü" + bytes({0xE9, ' '}) + "x", false, "äöü\uFFFD x"},
        {"final lead byte, short file", bytes({'c', 'a', 'f', 0xE9}), false, "caf\uFFFD"},
        {"final lead byte, cut file", bytes({'c', 'a', 'f', 0xE9}), true, "caf"},
        {"cut inside a 3-byte character", "ab" + bytes({0xE2, 0x82}), true, "ab"},
        {"same end, whole file", "ab" + bytes({0xE2, 0x82}), false, "ab\uFFFD"},
        {"utf-8 mark", bytes({0xEF, 0xBB, 0xBF}) + "x", false, "x"},
        {"utf-16 mark, cut pair", bytes({0xFF, 0xFE, 'a', 0, 0x3D, 0xD8}), true, "a"},
        {"utf-16 mark, unpaired", bytes({0xFF, 0xFE, 'a', 0, 0x3D, 0xD8}), false, "a\uFFFD"},
        {"utf-16 odd byte", bytes({0xFE, 0xFF, 0, 'a', 0}), false, "a"},
        {"utf-16 mark alone", bytes({0xFF, 0xFE, 'a'}), false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_preview_text(c.head, c.cut), c.expected) << c.what;
    }
    // A caller that hands over more than the read limit gets the limit.
    const std::string big(preview_read_limit + 10, 'x');
    EXPECT_EQ(decode_preview_text(big, false)->size(), preview_read_limit);
}

TEST(PreviewDecode, Utf16Guess) {
    // One zero in sixteen pairs is enough; fewer is not.
    std::string sparse;
    // The other fifteen pairs are E4 65, which is the single unit U+65E4 in little-endian order
    // and has no zero byte, so the first pair alone carries the evidence.
    for (int i = 0; i < 16; ++i) sparse += i == 0 ? bytes({'a', 0}) : std::string("\xE4\x65", 2);
    EXPECT_EQ(text_encoding_guess(sparse), Utf16ByteOrder::LittleEndian);
    // A seventeenth pair brings the share down to one zero in seventeen, below the threshold.
    EXPECT_EQ(text_encoding_guess(sparse + "\xE4\x65"), std::nullopt);
    // The last four bytes are the units D83D DE00, a proper surrogate pair, and do not speak
    // against UTF-16.
    EXPECT_EQ(text_encoding_guess(bytes({'a', 0, 'b', 0, 0x3D, 0xD8, 0x00, 0xDE})), Utf16ByteOrder::LittleEndian);
    EXPECT_EQ(text_encoding_guess(bytes({'a', 0, 0x00, 0xDE})), std::nullopt);  // lone trail
    // A lead surrogate at the very end is accepted, unlike the lone trail above, since its partner
    // may lie beyond the bytes that were read.
    EXPECT_EQ(text_encoding_guess(bytes({'a', 0, 0x3D, 0xD8})), Utf16ByteOrder::LittleEndian);
    EXPECT_EQ(text_encoding_guess(bytes({'a', 0, 0x85, 0})), std::nullopt);  // C1 control
    EXPECT_EQ(text_encoding_guess(bytes({0, 0, 0, 0})), std::nullopt);
}

TEST(PreviewDecode, HeadReadStopsAtTheLimit) {
    TempDir dir;
    write_file(dir / "big", std::string(5000, 'x'));
    write_file(dir / "exact", std::string(4096, 'x'));
    auto big = read_preview_head(dir / "big", 4096);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->bytes.size(), 4096u);
    EXPECT_TRUE(big->cut);
    auto exact = read_preview_head(dir / "exact", 4096);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->bytes.size(), 4096u);
    // Both files return 4096 bytes, so cut is the only sign that more follows. A reader that
    // merely compared the size with the limit would get this file wrong.
    EXPECT_FALSE(exact->cut);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(read_preview_head(dir / "fifo"));  // would block
    EXPECT_FALSE(read_preview_head(dir.path()));
    EXPECT_FALSE(read_preview_head(dir / "missing"));
}

// --- lines, tables, JSON -----------------------------------------------------------------

TEST(PreviewLines, BreaksTabsControlsAndCuts) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        std::size_t columns;
        Lines expected;
    };
    // A final break closes the last line and opens no new one, and CR LF counts once. Tabs run to
    // the next multiple of four: six letters and a tab give two spaces. The limit counts
    // characters after tabs are expanded, so "abc", tab, "def" at 5 keeps "abc d". The ellipsis
    // comes on top of the limit and shows up only if something was dropped, so eight letters at 8
    // stay as they are. Other control characters vanish without breaking the line.
    const std::vector<Case> cases = {
        {"", 10, {}},
        {"a\n", 10, {"a"}},
        {"a\n\n", 10, {"a", ""}},
        {"a\r\nb\rc\u0085d\u2028e\u2029f", 10, {"a", "b", "c", "d", "e", "f"}},
        {"abcdef\tx", 10, {"abcdef  x"}},
        {"\tx", 10, {"    x"}},
        {"a\x01\x7f\u0090\fb", 10, {"ab"}},
        {"äöüäöü", 4, {"äöüä…"}},
        {"abc\tdef\nxy", 5, {"abc d…", "xy"}},
        {"abcd\tx", 5, {"abcd …"}},
        {"abcdefgh", 8, {"abcdefgh"}},
        {"abcdefghi\nz", 8, {"abcdefgh…", "z"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(preview_text_lines(c.text, c.columns), c.expected) << c.text;
    }
    const std::string long_line(10001, 'x');
    // One character over the limit, so exactly one is replaced by the ellipsis.
    const Lines cut = preview_text_lines(long_line, preview_plain_columns);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0], std::string(10000, 'x') + "…");
}

// What a line takes in a monospace font: wide and fullwidth characters two columns, the rest
// one (combining marks and ill-formed bytes included).
TEST(PreviewLines, ColumnsCountWideCharactersTwice) {
    // The emoji and the x make 2 + 1 = 3, and e with a combining accent makes 2 although it shows
    // as one letter.
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 0},
        {"abc", 3},
        {"äöü…", 4},
        {"日本語", 6},
        {"한글 abc", 8},
        {"ＡＢ", 4},
        {"\U0001F600x", 3},
        {"e\u0301", 2},
        {"\xff\xfe", 2},
        {"\U00020000", 2},
    };
    for (const auto& [line, columns] : cases) EXPECT_EQ(preview_line_columns(line), columns) << line;
}

TEST(PreviewTableRead, SeparatorAndQuotes) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // The more frequent separator wins: "a;b,c;d" has two semicolons against one comma. At one
    // each, comma and tab both beat the semicolon, and separators inside quotes do not count.
    // Quotes work only at the start of a cell, so x"y" keeps its own. Inside them a doubled quote
    // stands for one and a line break turns into a space. Cells are padded to their column's
    // width, except the last one of a row, and short rows are not filled up.
    const std::vector<Case> cases = {
        {"a;b,c;d\n", {"a │ b,c │ d"}},
        {"a,b;c\n", {"a │ b;c"}},
        {"a;b\tc\n", {"a;b │ c"}},
        {"plain\n", {"plain"}},
        {"\"x\"\"y\",2\n", {"x\"y │ 2"}},
        {"x\"y\",2\n", {"x\"y\" │ 2"}},
        {"\"a,b\nc\"\r\n1\n", {"a,b c", "1"}},
        {"\"q\"z,1", {"qz │ 1"}},
        {"a,b\n\nc", {"a │ b", "", "c"}},
        {"long name,1\nx,22\n", {"long name │ 1", "x         │ 22"}},
        {"a,b,c\nd\n", {"a │ b │ c", "d"}},
        {"\"sep;in;quotes\",x\n", {"sep;in;quotes │ x"}},
    };
    for (const Case& c : cases) {
        const PreviewTable table = preview_table(c.text);
        EXPECT_EQ(table.lines, c.expected) << c.text;
        EXPECT_FALSE(table.truncated) << c.text;
    }
}

TEST(PreviewTableRead, RowAndColumnLimits) {
    std::string rows;
    for (int i = 0; i < 1000; ++i) rows += "r" + std::to_string(i) + ",v\n";
    EXPECT_FALSE(preview_table(rows).truncated);
    EXPECT_EQ(preview_table(rows).lines.size(), 1000u);
    // A single character after the thousandth row is already a further row. The line break that
    // ends row 1000 is not, as the check above shows.
    const PreviewTable more = preview_table(rows + "x");
    EXPECT_TRUE(more.truncated);
    EXPECT_EQ(more.lines.size(), 1000u);
    std::string crlf;
    for (int i = 0; i < 1000; ++i) crlf += "r,v\r\n";
    // The LF of the last CR LF must not pass for the start of another row.
    EXPECT_FALSE(preview_table(crlf).truncated);

    // 100 cells of 30 columns: 60 fit in 2,000 columns, the row ends in the ellipsis.
    std::string wide;
    // The letters repeat every 26 cells. The sixtieth cell has index 59, and 59 % 26 = 7 makes it
    // an h. Sixty cells take 1800 + 59 * 3 = 1977 columns, and one more would need 33 and pass
    // 2,000.
    for (int i = 0; i < 100; ++i) wide += (i ? "," : "") + std::string(30, 'a' + i % 26);
    const PreviewTable table = preview_table(wide);
    ASSERT_EQ(table.lines.size(), 1u);
    EXPECT_TRUE(table.lines[0].ends_with(std::string(30, 'h') + " │ …")) << table.lines[0];  // 60 of 30 + 177 gap columns
    // Of the sixty cells kept, those at 0, 26 and 52 consist of a, which makes 90. The cell at 78
    // would add 30 more.
    EXPECT_LE(std::count(table.lines[0].begin(), table.lines[0].end(), 'a'), 90);
    // A record of a million separators keeps the same line as its first cells would.
    const std::string commas(1000000, ',');
    const PreviewTable sparse = preview_table("x" + commas);
    ASSERT_EQ(sparse.lines.size(), 1u);
    std::string expected = "x";
    // The x and 666 gaps of three columns take 1 + 1998 = 1999, and another gap would go past
    // 2,000.
    for (int i = 0; i < 666; ++i) expected += " │ ";  // empty cells of width 0: 666 gaps fit
    EXPECT_EQ(sparse.lines[0], expected + " │ …");
}

TEST(PreviewTableRead, LayoutCellsAndWidths) {
    // The tab widens the first cell to "a   b", so the x two rows below is padded to five columns.
    // The 70 letters are cut to 60 plus the ellipsis, the space after "end" is trimmed, and the
    // line separator inside a cell is removed without a substitute.
    const TableRows rows = {{"a\tb", std::string(70, 'z'), "end "}, {"ä"}, {"x", "line\u2028break"}};
    const std::vector<std::string> lines = layout_table_rows(rows, preview_cell_columns);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "a   b │ " + std::string(60, 'z') + "… │ end");
    EXPECT_EQ(lines[1], "ä");
    EXPECT_EQ(lines[2], "x     │ linebreak");
    EXPECT_TRUE(layout_table_rows({}, 60).empty());
}

TEST(PreviewJson, ReindentsLongLinesOnly) {
    // No value means there is nothing to reindent. That holds for short JSON as well as for long
    // text that is not JSON.
    EXPECT_EQ(json_pretty("{\"a\": 1}"), std::nullopt);
    EXPECT_EQ(json_pretty("not json " + std::string(200, 'x')), std::nullopt);
    const std::string padding(170, 'p');
    // The padding makes the line long enough to be reindented. The string value holds a comma,
    // braces, a colon and escaped quotes, which must not be taken for structure, and the two empty
    // containers have to stay on one line.
    const std::string text = "  {\"k\":[1, 2,{}],\"e\":[ ],\"s\":\"x, {y}: \\\"z\\\"\",\"p\":\"" + padding + "\"}";
    const auto pretty = json_pretty(text);
    ASSERT_TRUE(pretty);
    EXPECT_EQ(*pretty, "{\n  \"k\": [\n    1,\n    2,\n    {}\n  ],\n  \"e\": [],\n  \"s\": \"x, {y}: \\\"z\\\"\",\n"
                       "  \"p\": \"" + padding + "\"\n}");
    // Python reads the result back as the same value.
    TempDir dir;
    write_file(dir / "pretty.json", *pretty);
    EXPECT_EQ(peer_output("python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[\"s\"])' " +
                          shell_quote((dir / "pretty.json").string())),
              "x, {y}: \"z\"\n");
}

TEST(PreviewJson, NestingAndOutputLimits) {
    std::string deep(40, '[');
    deep += std::string(40, ']') + std::string(150, ' ');
    // The outer bracket makes 41 levels, far more than the indentation follows, and the long
    // string gets the text past the length test.
    deep = "[" + deep + ",\"" + std::string(170, 'x') + "\"]";
    const auto pretty = json_pretty(deep);
    ASSERT_TRUE(pretty);
    for (const std::string& line : test::split_lines(*pretty)) {
        // A line of nothing but spaces gives npos and fails here as well.
        EXPECT_LE(line.find_first_not_of(' '), 32u) << line;  // 16 levels of two spaces
    }
    // Output stops after 4 MiB, between characters.
    std::string wide = "[";
    // Each element takes 5 bytes here and 8 in the output, with its line break and two spaces.
    // That makes about 4.8 million bytes, enough to pass 4 MiB.
    for (int i = 0; i < 600000; ++i) wide += "\"ä\",";
    wide += "0]";
    const auto capped = json_pretty(wide);
    ASSERT_TRUE(capped);
    EXPECT_GT(capped->size(), json_max_output_bytes);
    // The output may run a little over the limit, by less than 8 bytes, because it stops only
    // after passing it.
    EXPECT_LT(capped->size(), json_max_output_bytes + 8);
    // Lossy decoding leaves well-formed UTF-8 as it is, so half an ä at the end would show up as a
    // difference.
    EXPECT_EQ(decode_utf8_lossy(*capped, false), *capped);  // no character split
    // The text ending right after an opening bracket.
    EXPECT_EQ(json_pretty("[\"" + std::string(170, 'y') + "\",{"),
              "[\n  \"" + std::string(170, 'y') + "\",\n  {\n    ");
}

}  // namespace
}  // namespace kvn
