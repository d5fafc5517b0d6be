/*
 * Reads version-1 settings out of XML text and compares the outcome with fixed tables and with
 * Python's own XML and HTML readers. `peer_lines` writes the texts to files and runs a script over
 * them in one process, and `our_line` puts our result into the same one-line form. The layers are
 * tested separately: tokens, the collector of one section, entity decoding, and the search for the
 * section in a whole file. Damaged input is expected to give the settings that were complete plus
 * a sign of damage, whereas the peer refuses such a file as a whole.
 */
#include "v1import/v1_xml.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"
#include "v1import/v1_section.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Hex keeps blanks, line breaks and colons inside names and values from breaking the line format.
// The cast gives two digits per byte whether or not `char` is signed, so 0xC3 prints as c3.
std::string hexed(std::string_view text) {
    std::string out;
    for (const char c : text) out += fmt::format("{:02x}", static_cast<unsigned char>(c));
    return out;
}

// What the peer (xml.etree, html.unescape) makes of each text: one line per text.
std::vector<std::string> peer_lines(const std::vector<std::string>& texts, bool unescape) {
    // The directory has to outlive the script, which opens the files while this function reads its
    // output.
    test::TempDir dir;
    std::string command = fmt::format("python3 '{}/kvn-core/tests/data/v1import/xml_peer.py'{}", KVN_SOURCE_DIR,
                                      unescape ? " --unescape" : "");
    // The texts travel as files because a command-line argument cannot hold a NUL byte, and some
    // of the texts contain one. The order of the arguments ties output line i to text i.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const fs::path file = dir / fmt::format("text{}.xml", i);
        test::write_file(file, texts[i]);
        command += " '" + file.string() + "'";
    }
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // The empty list makes the callers' size check fail, which stops them before they index into
    // the result.
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    // The output is drained to its end before `pclose`, which waits for the script; closing early
    // could cut the script off in the middle of writing.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << out;
    return test::split_lines(out);
}

// Our reading of a whole file's section in the peer's form, or "error" when it is not clean.
std::string our_line(std::string_view text) {
    // A single note turns the whole line into "error", even if settings were recovered, because
    // the peer has no partial result. A clean setting A with the value x gives "ok 41:78", and an
    // empty section gives "ok".
    std::vector<V1Note> notes;
    const auto settings = read_v1_xml_section(text, notes);
    if (!notes.empty()) return "error";
    std::string out = "ok";
    for (const V1Setting& s : settings) out += " " + hexed(s.name) + ":" + hexed(s.value);
    return out;
}

// The body is passed as an argument, not as part of the format string, so braces in it stay
// literal; its length is carried along, so NUL bytes survive too.
std::string section(std::string_view body) {
    return fmt::format("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><userSettings>"
                       "<Korvelin.Properties.Settings>{}</Korvelin.Properties.Settings></userSettings></configuration>",
                       body);
}

// No expected values are written down here: the peer's output is the expectation. A change to the
// line form therefore has to be made in `our_line` and in the script together.
TEST(V1Xml, WellFormedFilesReadAsXmlEtreeReadsThem) {
    const std::vector<std::string> texts = {
        section(R"(<setting name="A" serializeAs="String"><value>x</value></setting>)"),
        section(R"(<setting serializeAs="String" name="A"><value>x</value></setting>)"),
        section(R"(<setting name="A" />)"),
        section(R"(<setting name="A"><value>  a  </value></setting>)"),
        section(R"(<setting name="A"><value>a<!-- note -->b</value></setting>)"),
        section(R"(<setting name="A"><value>a&amp;lt;b &#65;&#x41; &lt;&gt;&quot;&apos;</value></setting>)"),
        section(R"(<setting name="A"><value>C:\Users\ä\Menü 日本</value></setting>)"),
        section(R"(<setting name="a&gt;b" serializeAs="String"><value>1</value></setting>)"),
        section(R"(<setting name='A'><value>1</value></setting><setting name="A"><value>2</value></setting>)"),
        section("<setting name=\"A\">\n  <value>\tx\n</value>\n</setting>"),
        section(R"(<setting name="A"><value><![CDATA[x]]></value></setting>)"),
        section(R"(<setting name="A"><value>&#x1F600; &#9; &#xD7FF;</value></setting>)"),
        section(R"(<setting name="A"></setting ><setting name="B"><value>2</value></setting>)"),
        "<!DOCTYPE x><x><Korvelin.Properties.Settings><setting name=\"A\"><value>1</value></setting>"
        "</Korvelin.Properties.Settings></x>",
        section(""),
    };
    const auto peer = peer_lines(texts, false);
    ASSERT_EQ(peer.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(our_line(texts[i]), peer[i]) << texts[i];
}

TEST(V1Xml, RulesOfTheTokenizerAndTheCollector) {
    struct Case {
        std::string body;
        std::vector<V1Setting> settings;
        bool clean;
    };
    // Some rules in the table are easy to break. A blank value becomes "", but a blank in CDATA is
    // kept, as is a form feed. Of two settings with the same name the first wins, without counting
    // as damage. A setting that opens before the previous one is closed discards the previous one:
    // A is lost, B is kept, and the result is not clean. Element names are case-sensitive, so
    // `Setting` is passed over silently.
    const std::vector<Case> cases = {
        {R"(<setting name=A><value>1</value></setting>)", {}, false},
        {R"(<setting name="A><value>1</value></setting>)", {}, false},
        {R"(<setting name="a>b"><value>1</value></setting>)", {{"a>b", "1"}}, true},
        {R"(<setting name="a<b"><value>1</value></setting>)", {}, false},
        {R"(<setting name="A"><value> </value></setting>)", {{"A", ""}}, true},
        {R"(<setting name="A"><value><![CDATA[ ]]></value></setting>)", {{"A", " "}}, true},
        {R"(<setting name="A"><value><![CDATA[a&amp;b]]></value></setting>)", {{"A", "a&amp;b"}}, true},
        {"<setting name=\"A\"><value>\f</value></setting>", {{"A", "\f"}}, true},
        {R"(<setting name="A"><value>1</value></ setting ><setting name="B">2</setting>)", {{"A", "1"}, {"B", "2"}}, true},
        {R"(< setting name="A">1</setting>)", {}, false},
        {R"(<setting name="A"><value>1</value><setting name="B"><value>2</value></setting>)", {{"B", "2"}}, false},
        {R"(</setting><setting name="B">2</setting>)", {{"B", "2"}}, false},
        {R"(<setting name="A">1</setting><setting name="A">2</setting>)", {{"A", "1"}}, true},
        {R"(<setting>1</setting><setting name="B">2</setting>)", {{"B", "2"}}, false},
        {R"(<setting name="A">1<!-- open comment</setting>)", {}, false},
        {R"(<setting name="A"><![CDATA[rest)", {}, false},
        {R"(<Setting name="A">1</Setting>)", {}, true},
    };
    for (const Case& c : cases) {
        // The text starts inside the section, after its start tag, and so has only the end tag. In
        // the cases with an open comment or CDATA block that end tag is swallowed, which is why
        // they are not clean.
        const std::string text = c.body + "</Korvelin.Properties.Settings>";
        const XmlSettings read = read_xml_element(text);
        EXPECT_EQ(read.settings, c.settings) << c.body;
        EXPECT_EQ(read.clean, c.clean) << c.body;
    }
    // A section that ends with the text keeps what was finished.
    const XmlSettings cut = read_xml_element(R"(<setting name="A">1</setting><setting name="B">2)");
    EXPECT_EQ(cut.settings, (std::vector<V1Setting>{{"A", "1"}}));
    EXPECT_FALSE(cut.clean);
}

TEST(V1Xml, TokensOfATag) {
    // Each call moves the cursor past the token it returns, so the checks below depend on their
    // order. The `>` inside the quotes of `b` must not end the tag.
    std::string_view cursor = R"(<a b="x>y" c='z'/>t<<b/ ><!x></ q >)";
    XmlToken t = next_xml_token(cursor);
    EXPECT_EQ(t.kind, XmlTokenKind::start_tag);
    EXPECT_EQ(t.text, "a");
    EXPECT_EQ(t.attributes, R"(b="x>y" c='z')");
    EXPECT_TRUE(t.self_closing);
    EXPECT_EQ(next_xml_token(cursor).text, "t");
    EXPECT_EQ(next_xml_token(cursor).kind, XmlTokenKind::malformed);  // "<<": read again after the first
    t = next_xml_token(cursor);
    EXPECT_EQ(t.kind, XmlTokenKind::start_tag);
    // A slash marks a self-closing tag when it stands directly before `>`. Here a blank follows
    // it, so it stays part of the name.
    EXPECT_EQ(t.text, "b/");
    t = next_xml_token(cursor);  // the declaration gives none
    EXPECT_EQ(t.kind, XmlTokenKind::end_tag);
    EXPECT_EQ(t.text, "q");
    EXPECT_EQ(next_xml_token(cursor).kind, XmlTokenKind::end);
    // Asking again at the end gives the same answer, so a caller may read past the end without
    // harm.
    EXPECT_EQ(next_xml_token(cursor).kind, XmlTokenKind::end);
    std::string_view empty_tag = "<>";
    t = next_xml_token(empty_tag);
    EXPECT_EQ(t.kind, XmlTokenKind::start_tag);
    EXPECT_EQ(t.text, "");
}

TEST(V1Xml, ReferencesDecodeOnceAndAsHtmlUnescapeWhereXmlAllowsThem) {
    struct Case {
        std::string text;
        std::string ours;
        bool as_html;  // html.unescape reads it the same way
    };
    // Decoding makes one pass: "&amp;lt;" becomes "&lt;" and not "<". A reference that is not
    // decoded stays as written, which covers unknown names, a missing semicolon, surrogates,
    // characters that XML forbids and numbers above 0x10FFFF. The number of digits is limited as
    // well: six hex digits in "&#x000041;" give A, nine in "&#x000000041;" are left alone.
    const std::vector<Case> cases = {
        {"&amp;lt;", "&lt;", true},
        {"&#65;&#x41;&#X41;", "AAA", true},
        {"&#+65;", "A", false},
        {"&lt;&gt;&quot;&apos;&amp;", "<>\"'&", true},
        {"&#x1F600;&#0065;", "\U0001F600A", true},
        {"&AMP;", "&AMP;", false},
        {"&nbsp;", "&nbsp;", false},
        {"&#xD800;", "&#xD800;", false},
        {"&#;", "&#;", true},
        {"a & b", "a & b", true},
        {"&#x000000041;", "&#x000000041;", false},
        {"&#x000041;", "A", true},
        {"&;", "&;", true},
        {"&#0;", "&#0;", false},
        {"&#x0;&#1;&#x1F;&#xFFFE;&#xFFFF;&#x110000;", "&#x0;&#1;&#x1F;&#xFFFE;&#xFFFF;&#x110000;", false},
        {"&#9;&#10;&#13;", "\t\n\r", true},
        {"&äöüß;x", "&äöüß;x", true},
        {"&#65", "&#65", false},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) texts.push_back(c.text);
    const auto peer = peer_lines(texts, true);
    ASSERT_EQ(peer.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string ours = decode_xml_entities(cases[i].text);
        EXPECT_EQ(ours, cases[i].ours) << cases[i].text;
        // This checks both directions: where `as_html` is false the two readings have to differ,
        // so a case that begins to agree with the peer fails as well.
        EXPECT_EQ(hexed(ours) == peer[i], cases[i].as_html) << cases[i].text;
        EXPECT_EQ(ours.find('\0'), std::string::npos) << cases[i].text;
    }
}

TEST(V1Xml, HostileTextsEndCleanlyWithoutANul) {
    std::string deep;
    // With 200000 open elements, a reader that called itself for each level could exhaust the
    // stack. The inner tags are dropped and their text goes to the setting.
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    deep += "deep";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    std::string lol = "<!DOCTYPE l [<!ENTITY l0 \"lol\">";
    // Each entity refers ten times to the one before, so `l9` would expand to 10^9 copies of
    // "lol". The expected value is the literal "&l9;", which shows that declarations are not
    // applied.
    for (int i = 1; i < 10; ++i) lol += fmt::format("<!ENTITY l{} \"&l{};&l{};&l{};&l{};&l{};&l{};&l{};&l{};&l{};&l{};\">", i, i - 1, i - 1, i - 1, i - 1, i - 1, i - 1, i - 1, i - 1, i - 1, i - 1);
    lol += "]>";
    struct Case {
        std::string name;
        std::string text;
        std::vector<V1Setting> settings;
        bool damaged;
        bool etree_refuses;
    };
    // The `s` suffix on literals with an embedded NUL is needed: without it the conversion to
    // `string_view` would stop at the first zero byte and the case would test a shorter text. A
    // raw NUL costs the setting it stands in and is noted, while setting B after it is kept.
    // Invalid UTF-8 passes through byte for byte and does not count as damage.
    const std::vector<Case> cases = {
        {"deep nesting", section("<setting name=\"A\">" + deep + "</setting>"), {{"A", "deep"}}, false, false},
        {"entity bomb", lol + section("<setting name=\"A\"><value>&l9;</value></setting>"), {{"A", "&l9;"}}, false, true},
        {"external entity", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" +
                                section("<setting name=\"A\"><value>&e;</value></setting>"),
         {{"A", "&e;"}}, false, true},
        {"NUL references", section("<setting name=\"A&#0;\"><value>a&#0;b&#x0;</value></setting>"),
         {{"A&#0;", "a&#0;b&#x0;"}}, false, true},
        {"a NUL in the text", section("<setting name=\"A\"><value>a\0b</value></setting><setting name=\"B\">2</setting>"s),
         {{"B", "2"}}, true, true},
        {"a NUL in a name", section("<setting name=\"A\0\">1</setting>"s), {}, true, true},
        {"a NUL in CDATA", section("<setting name=\"A\"><![CDATA[\0]]></setting>"s), {}, true, true},
        {"invalid UTF-8", section("<setting name=\"\xff\xfe\">\xc3\x28&\xe2\x82;</setting>"), {{"\xff\xfe", "\xc3\x28&\xe2\x82;"}}, false, true},
        {"unterminated comment", section("<setting name=\"A\">1</setting><!-- "), {{"A", "1"}}, true, true},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) texts.push_back(c.text);
    const auto peer = peer_lines(texts, false);
    ASSERT_EQ(peer.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        std::vector<V1Note> notes;
        const auto settings = read_v1_xml_section(c.text, notes);
        EXPECT_EQ(settings, c.settings) << c.name;
        EXPECT_EQ(!notes.empty(), c.damaged) << c.name;
        // NUL must not reach a caller by either route, as a raw byte or as a decoded reference
        // such as "&#0;".
        for (const V1Setting& s : settings) {
            EXPECT_EQ(s.name.find('\0'), std::string::npos) << c.name;
            EXPECT_EQ(s.value.find('\0'), std::string::npos) << c.name;
        }
        // Refusal by the peer is listed apart from our own damage flag because the two differ: an
        // undeclared or external entity makes the peer give up, while we keep the reference as
        // text.
        EXPECT_EQ(peer[i] == "error", c.etree_refuses) << c.name << ": " << peer[i];
    }
}

TEST(V1Section, FindsTheSectionOrReadsWhatIsThere) {
    // The same vector serves all three calls. It has to be still empty after the first two, so the
    // final comparison shows that the last call added exactly one note.
    std::vector<V1Note> notes;
    EXPECT_TRUE(read_v1_xml_section("<Korvelin.Properties.Settings/>", notes).empty());
    EXPECT_TRUE(notes.empty());
    // The bare name without angle brackets is not taken for a section, and finding none is not
    // reported as damage.
    EXPECT_TRUE(read_v1_xml_section("Korvelin.Properties.Settings", notes).empty());
    EXPECT_TRUE(notes.empty());
    // With the start tag gone, settings are still read up to the end tag, and the loss is reported
    // as damage.
    const auto without_start =
        read_v1_xml_section(R"(<setting name="A"><value>1</value></setting></Korvelin.Properties.Settings>)", notes);
    EXPECT_EQ(without_start, (std::vector<V1Setting>{{"A", "1"}}));
    EXPECT_EQ(notes, (std::vector<V1Note>{{V1Note::Kind::damaged, {}, {}}}));
}

}  // namespace
}  // namespace kvn
