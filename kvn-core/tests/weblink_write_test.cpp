/*
 * Checks the path from a web address and a page title to files on disk: the .url link, the name
 * taken from the page, and the site's icon in cache and menu. Writers run on real files in a
 * temporary folder, and their results are read back as raw bytes or through read_web_link, so
 * writer and reader are checked against each other. Text functions are checked with input and
 * expected output side by side. Refusals count as results too: often the German log or error text
 * is compared, so rewording a message breaks a test here. The icon test also changes
 * XDG_CACHE_HOME and HOME for the whole process and sets them back at its end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "test_support.h"
#include "text/utf8.h"
#include "weblink/link_file.h"
#include "weblink/page_title.h"
#include "weblink/site_icon_store.h"
#include "weblink/url_file_write.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// The steps build on one folder: the second link gets " 2" because the first already holds
// "Example.url", and the later replacements need the files made before them. Reordering the calls
// changes the expected names.
TEST(UrlFileWrite, NewLinksGetFreeNamesAndReplaceSwapsWhole) {
    test::TempDir dir("kvn-urlwrite");
    const auto first = create_url_file(dir.path(), "https://example.org/a?utm_source=x", "Example", false);
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(*first, dir / "Example.url");
    // The bytes are compared exactly: the tracking parameter utm_source is gone from the address,
    // and both lines end in CRLF.
    EXPECT_EQ(test::read_file(*first), "[InternetShortcut]\r\nURL=https://example.org/a\r\n");
    const auto second = create_url_file(dir.path(), "https://bücher.example/", "Example", false);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, dir / "Example 2.url");
    // The host is stored in its ASCII form, so bücher.example becomes xn--bcher-kva.example and
    // the link file holds plain ASCII.
    EXPECT_EQ(test::read_file(*second), "[InternetShortcut]\r\nURL=https://xn--bcher-kva.example/\r\n");
    // Differs from the title "other" in case alone, in name and extension. Replacing must find it
    // anyway and leave one file under the new spelling, otherwise a case-sensitive file system
    // would keep two links for one name.
    test::write_file(dir / "Other.URL", "old");
    const auto replaced = create_url_file(dir.path(), "https://example.org/new", "other", true);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(*replaced, dir / "other.url");
    EXPECT_FALSE(fs::exists(dir / "Other.URL"));
    EXPECT_EQ(read_web_link(dir / "other.url"), "https://example.org/new");
    const auto again = create_url_file(dir.path(), "https://example.org/newer", "Example", true);
    ASSERT_TRUE(again);
    EXPECT_EQ(read_web_link(dir / "Example.url"), "https://example.org/newer");
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(dir.path())) EXPECT_EQ(entry.path().extension(), ".url");

    // An address that is not a web link is refused by its scheme, before the title or the folder
    // matters.
    EXPECT_EQ(create_url_file(dir.path(), "ftp://example.org/", "x", false).error().message, "kein Web-Link");
    // The head has 20 characters, so 2063 letters make an address of exactly 2083, the longest
    // accepted one, and 2064 letters make 2084, the first one refused.
    const std::string head = "https://example.org/";
    EXPECT_TRUE(create_url_file(dir.path(), head + std::string(2083 - head.size(), 'a'), "long", false));
    const auto too_long = create_url_file(dir.path(), head + std::string(2084 - head.size(), 'a'), "long", false);
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error().kind, IoErrorKind::invalid_input);
    EXPECT_EQ(too_long.error().message, "Web-Link zu lang für eine .url-Datei (Windows öffnet höchstens 2083 Zeichen)");
    // A title of blanks and dots leaves nothing to name a file with, so "Link" stands in.
    EXPECT_EQ(*create_url_file(dir.path(), head, " . ", false), dir / "Link.url");
    // Windows reserves "con" as a device name whatever extension follows, so "con.url" would not
    // open there. The added word makes it an ordinary name.
    EXPECT_EQ(*create_url_file(dir.path(), head, "con", false), dir / "con Link.url");
}

TEST(UrlFileWrite, AFailedWriteLeavesTheOldLink) {
    test::TempDir dir("kvn-urlwrite-ro");
    test::write_file(dir / "Keep.url", "[InternetShortcut]\r\nURL=https://example.org/keep\r\n");
    // Root may write to a folder whatever its permission bits say, so the failure can be provoked
    // only without those rights. The lambda's return value arrives here as the status: 3 means
    // that the write claimed to succeed.
    const int status = test::run_unprivileged(
        [&] {
            // Read and execute without write: the old link can still be listed and opened, but no
            // file can be created, renamed or removed in the folder.
            fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
            const bool written = create_url_file(dir.path(), "https://example.org/new", "Keep", true).has_value();
            // Given back before returning, so that the folder can be changed again and the
            // temporary directory can be emptied at the end.
            fs::permissions(dir.path(), fs::perms::owner_all);
            return written ? 3 : 0;
        },
        {dir.path(), dir / "Keep.url"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_web_link(dir / "Keep.url"), "https://example.org/keep");
    // One entry means that the old link is alone: the failed attempt left no half-written file
    // next to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(UrlFileWrite, IconLines) {
    // Old icon lines go whatever their case and section, even the one under [Other]. The new pair
    // stands directly below the first [InternetShortcut] header, with the index set back to 0. A
    // second section of that name keeps its header but gets no icon, other lines such as the
    // comment stay in order, and LF becomes CRLF.
    EXPECT_EQ(set_url_icon_line("[Other]\niconfile=a\n[InternetShortcut]\nURL=https://e.org/\n; note\nICONFILE=b\n"
                                "IconIndex=3\n[internetshortcut]\nIconFile=c\n",
                                "/x/.symbole/E.ico"),
              "[Other]\r\n[InternetShortcut]\r\nIconFile=/x/.symbole/E.ico\r\nIconIndex=0\r\nURL=https://e.org/\r\n"
              "; note\r\n[internetshortcut]\r\n");
    // A section whose name merely begins with InternetShortcut is no place for the icon. Without
    // the real section there is nothing to edit, and the result is empty instead of an unchanged
    // text.
    EXPECT_EQ(set_url_icon_line("[InternetShortcut.W]\nURL=x\n", "/i.ico"), std::nullopt);
    // A line break in the path would end the IconFile line early and turn the rest into a line of
    // its own.
    EXPECT_EQ(set_url_icon_line("[InternetShortcut]\nURL=x\n", "/i\n.ico"), std::nullopt);
    // The byte-order mark stays in front and does not hide the header behind it. The last line had
    // no line end and gets one.
    EXPECT_EQ(set_url_icon_line("\xEF\xBB\xBF[InternetShortcut]\r\nURL=x", "/i.ico"),
              "\xEF\xBB\xBF[InternetShortcut]\r\nIconFile=/i.ico\r\nIconIndex=0\r\nURL=x\r\n");
    EXPECT_EQ(link_icon_path_for("/m/News.url"), fs::path("/m/.symbole/News.ico"));
    // A leading dot starts a name, not an extension, so ".hidden" is kept whole and ".ico" is
    // appended, whereas "News.url" loses its ending.
    EXPECT_EQ(link_icon_path_for("/m/.hidden"), fs::path("/m/.symbole/.hidden.ico"));
}

// Hostile link files and icon lines: each is refused with a log line and nothing waits.
TEST(UrlFileWrite, HostileFilesAreRefused) {
    test::TempDir dir("kvn-hostile");
    const fs::path shared = dir / "Shared";
    fs::create_directories(shared / ".symbole");
    test::write_file(shared / ".symbole" / "News.ico", "ICO");
    test::write_file(dir / "outside.ico", "ICO");
    // The link's own name and place look right; its target lies outside the icon folder.
    fs::create_symlink(dir / "outside.ico", shared / ".symbole" / "Out.ico");
    test::write_file(shared / ".symbole" / "notes.txt", "x");
    // Opening a FIFO for reading normally blocks until a writer appears. None ever does here, so a
    // reader that opens it carelessly would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((shared / ".symbole" / "Fifo.ico").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((shared / "fifo.url").c_str(), 0600), 0);
    // This link is not written to disk. Its path tells where the icon folder of the link lies,
    // while the text is handed over directly by the lambda below.
    const fs::path link = shared / "News.url";
    const auto icon = [&](const std::string& value) {
        return url_file_icon_path("[InternetShortcut]\nURL=https://e.org/\nIconFile=" + value + "\n", link, std::nullopt);
    };
    // A path written on another computer is matched by its tail: the link's folder name, .symbole
    // and the file name. Drive and leading folders differ between machines, so
    // C:\Users\a\Shared\.symbole\News.ico leads to the copy in this Shared folder.
    EXPECT_EQ(icon("C:\\Users\\a\\Shared\\.symbole\\News.ico"), shared / ".symbole" / "News.ico");
    EXPECT_EQ(icon("\\\\?\\D:\\x\\Shared\\.symbole\\News.ico"), shared / ".symbole" / "News.ico");
    EXPECT_EQ(icon((shared / ".symbole" / "News.ico").native()), shared / ".symbole" / "News.ico");
    // A network share and a web address yield no icon, so showing a link does not contact another
    // machine.
    EXPECT_EQ(icon("\\\\server\\share\\News.ico"), std::nullopt);
    EXPECT_EQ(icon("https://e.org/favicon.ico"), std::nullopt);
    // Each value fails in its own way: system files and a device outside the folder, a FIFO inside
    // it, a symbolic link leading out of it, a file without the icon ending, and a real icon in
    // the wrong place.
    for (const std::string& hostile : {std::string("/etc/shadow"), std::string("/etc/passwd"), std::string("/dev/zero"),
                                      (shared / ".symbole" / "Fifo.ico").native(), (shared / ".symbole" / "Out.ico").native(),
                                      (shared / ".symbole" / "notes.txt").native(), (dir / "outside.ico").native()}) {
        const std::string log = test::logged([&] { EXPECT_EQ(icon(hostile), std::nullopt) << hostile; });
        EXPECT_NE(log.find("Symbol des Web-Links übergangen"), std::string::npos) << hostile;
    }
    // Link files: a FIFO, a huge file, a very long address, hidden and direction characters.
    {
        const std::string log = test::logged([&] { EXPECT_EQ(read_web_link(shared / "fifo.url"), std::nullopt); });
        EXPECT_NE(log.find("keine reguläre Datei"), std::string::npos);
    }
    {
        const fs::path huge = shared / "huge.url";
        test::write_file(huge, "[InternetShortcut]\nURL=https://e.org/\n");
        // Growing the file leaves a hole, so it takes hardly any disk space. Its beginning is a
        // valid link, which makes the size the one reason to refuse it.
        fs::resize_file(huge, 100 * 1024 * 1024);
        const std::string log = test::logged([&] { EXPECT_EQ(read_web_link(huge), std::nullopt); });
        EXPECT_NE(log.find("größer als"), std::string::npos);
    }
    // The invisible characters would let an address look different from what it opens: U+202E
    // reverses the display of what follows it, so "gpj.exe" reads as "exe.jpg".
    const std::pair<std::string, std::string> texts[] = {
        {"long.url", "https://e.org/" + std::string(100000, 'a')},
        {"zwsp.url", "https://e.org/a\u200Bb"},
        {"rlo.url", "https://e.org/\u202Egpj.exe"},
        {"lrm.url", "https://e\u200E.org/"},
    };
    for (const auto& [name, url] : texts) {
        // UTF-16 files carry any character; byte files would already fail the ASCII rule.
        std::string bytes("\xFF\xFE", 2);
        // The two bytes above are the mark of little-endian UTF-16, so the low byte goes first:
        // U+200B becomes 0B 20. Two bytes per character are enough because these texts stay below
        // U+10000; a character above that would need a surrogate pair, which this loop does not
        // make.
        const std::u32string chars = to_u32("[InternetShortcut]\r\nURL=" + url + "\r\n");
        for (const char32_t c : chars) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>((c >> 8) & 0xFF);
        }
        test::write_file(shared / name, bytes);
        const std::string log = test::logged([&] { EXPECT_EQ(read_web_link(shared / name), std::nullopt) << name; });
        EXPECT_NE(log.find("Web-Link übergangen"), std::string::npos) << name;
    }
}

// Titles and entities against Python's html.unescape where the two must agree.
TEST(PageTitles, NamesFromTitlesAndHeads) {
    // Columns are address, page title and expected name. At the root of a site its own name wins,
    // so "Willkommen bei Example" gives "Example" there but stays whole for /x. Deeper pages lose
    // the part that repeats the site. "Ab - Neu" keeps its first part although the host label is
    // also "ab". A counter such as (3) or (99+) is dropped, unless nothing would remain, as with
    // "(5) ".
    const std::tuple<std::string, std::optional<std::string>, std::string> cases[] = {
        {"https://www.example.org/a/b", std::nullopt, "Example"},
        {"https://example.org/x", "https://example.org/x", "Example"},
        {"https://mail.example.com/inbox", "(3) Posteingang \u2013 Example Mail", "Posteingang"},
        {"https://www.example.co.uk/", "Home | Example", "Example"},
        {"https://example.org/", "Willkommen bei Example", "Example"},
        {"https://example.org/x", "Willkommen bei Example", "Willkommen bei Example"},
        {"https://example.org/x", "Neue Artikel | Example", "Neue Artikel"},
        {"https://example.org/x", "Example: Neue Artikel", "Neue Artikel"},
        {"https://example.org/x", "Startseite - Example Shop", "Example"},
        {"https://ab.org/x", "Ab - Neu", "Ab - Neu"},
        {"https://e.org/x", "(new) Chat", "(new) Chat"},
        {"https://e.org/x", "(5) ", "(5)"},
        {"https://e.org/x", "(99+) Chat", "Chat"},
        // An IP address is the site's whole name, without its port: the label taken from a host
        // name would here be one of its numbers. An IPv6 address keeps its brackets, and its
        // colons become "-", which a file name can hold.
        {"http://192.168.1.1/", std::nullopt, "192.168.1.1"},
        {"http://127.0.0.1:8080/seite", std::nullopt, "127.0.0.1"},
        {"http://[::1]:8080/", std::nullopt, "[--1]"},
        {"http://[fe80::1]/", "Home", "[fe80--1]"},
    };
    for (const auto& [url, title, name] : cases) {
        EXPECT_EQ(clean_page_title(url, title ? std::optional<std::string_view>(*title) : std::nullopt), name)
            << url << " " << title.value_or("-");
    }
    const std::string sixty(60, 'x');
    // Sixty characters are within the limit, so nothing is cut.
    EXPECT_EQ(clean_page_title("https://e.org/x", sixty), sixty.substr(0, 60));
    // 200 + 3 + 98 make 301 characters.
    const std::string t301 = std::string(200, 'a') + " | " + std::string(98, 'b');
    // Rebuilt from head and tail, then cut before its first separator and to 80 characters.
    EXPECT_EQ(clean_page_title("https://e.org/x", t301), std::string(80, 'a'));
    // One character shorter than the title before, 300 in all. Both lengths must lead to the same
    // name.
    const std::string t300 = std::string(200, 'a') + " | " + std::string(97, 'b');
    EXPECT_EQ(clean_page_title("https://e.org/x", t300), std::string(80, 'a'));

    // The decoy title in the body must not win over the one in the head.
    const std::string head = "<html><head><meta property=\"og:site_name\" content=\"Example\">"
                             "<title>Example \u2013 Das Neueste</title></head><body><title>No</title>";
    // One head, two names: the root address gives the site's name, while a page below it gives the
    // title without that name.
    EXPECT_EQ(parse_html_head("https://example.org/", std::nullopt, head), "Example");
    EXPECT_EQ(parse_html_head("https://example.org/a/b", std::nullopt, head), "Das Neueste");
    // The tag name must match as a whole, so titlex is no title and the name falls back to the
    // host. The same fallback covers a title after the body starts and one that is not closed.
    EXPECT_EQ(parse_html_head("https://example.org/a", std::nullopt, "<titlex>No</titlex>"), "Example");
    EXPECT_EQ(parse_html_head("https://example.org/a", std::nullopt, "<title lang=de>Seite</title>"), "Seite");
    // A title handed in by the caller beats the one in the page.
    EXPECT_EQ(parse_html_head("https://example.org/a", "Hint", "<title>Seite</title>"), "Hint");
    EXPECT_EQ(parse_html_head("https://example.org/a", std::nullopt, "<body><title>Seite</title>"), "Example");
    EXPECT_EQ(parse_html_head("https://example.org/a", std::nullopt, "<title>Seite"), "Example");

    // One tag with the awkward spellings together: a capital name, an unquoted value with an
    // entity, blanks around the equals sign, a name without a value, and double quotes inside
    // single ones. Names come back in lower case, values decoded and without their outer quotes.
    const auto attributes = parse_tag_attributes(" rel=icon HREF=/a.png?x=1&amp;y=2 sizes = 32x32 async t='\"q\"'");
    ASSERT_EQ(attributes.size(), 5u);
    EXPECT_EQ(attributes[1].name, "href");
    EXPECT_EQ(attributes[1].value, "/a.png?x=1&y=2");
    EXPECT_EQ(attributes[2].value, "32x32");
    EXPECT_EQ(attributes[3].value, "");
    EXPECT_EQ(attributes[4].value, "\"q\"");
    // Only the first line counts as the address. A hidden character in that line refuses the text
    // as a whole; it is not cut out.
    EXPECT_EQ(web_url_from_text("https://e.org/\r\nmore"), "https://e.org/");
    EXPECT_EQ(web_url_from_text("https://e.org/\u200B\nmore"), std::nullopt);
}

// Pages in the charset their server or head declares are read in it, as a browser reads them.
TEST(PageTitles, PagesAreReadInTheirDeclaredCharset) {
    // The source text is UTF-8, so these bytes contradict the charset named in the head.
    const std::string utf8_title = "<html><head><meta charset=\"windows-1251\"><title>Привет</title></head>";
    // Columns are page bytes, a label for failures and the expected title. The letter e after a
    // byte escape is written \x65 because a plain e would be read as one more hex digit of the
    // escape.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        // Shift-JIS for "日本語のページ".
        {"<meta charset=\"shift_jis\"><title>\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x79\x81\x5B\x83\x57</title>",
         "Shift-JIS", "日本語のページ"},
        // Windows-1251 for "Привет", named in http-equiv, capitals and all.
        {"<META HTTP-EQUIV=Content-Type CONTENT='text/html; charset=Windows-1251'><title>\xCF\xF0\xE8\xE2\xE5\xF2</title>",
         "http-equiv", "Привет"},
        {"<meta charset=iso-8859-1><title>Gr\xFC\xDF\x65 \x80</title>", "Latin-1 as Windows-1252", "Grüße €"},
        // UTF-8 that reads as such stays, whatever the head says.
        {utf8_title, "UTF-8 declared otherwise", "Привет"},
        {"\xEF\xBB\xBF<title>Grüße</title>", "byte-order mark", "Grüße"},
        // Undeclared, unknown or declared after the body: the damaged bytes are marked.
        {"<title>Gr\xFC\x65</title>", "undeclared", "Gr\uFFFDe"},
        {"<meta charset=klingon><title>Gr\xFC\x65</title>", "unknown charset", "Gr\uFFFDe"},
        {"<title>Gr\xFC\x65</title></head><body><meta charset=windows-1251>", "after the body", "Gr\uFFFDe"},
    };
    for (const auto& [page, what, title] : cases) {
        // Decoding comes first, since parse_html_head expects text that is already UTF-8.
        EXPECT_EQ(parse_html_head("https://example.org/a", std::nullopt, decode_page_text(page)), title) << what;
    }
    EXPECT_EQ(decode_page_text(""), "");
    // The server's header comes before the page's own word, as in a browser.
    const std::string cp1251 = "<meta charset=shift_jis><title>\xCF\xF0\xE8\xE2\xE5\xF2</title>";
    // The page names shift_jis, yet its bytes are Windows-1251 and the header says so. The
    // parameter is found despite its capital letter and its quotes.
    EXPECT_EQ(parse_html_head("https://example.org/a", std::nullopt,
                              decode_page_text(cp1251, "text/html; Charset=\"windows-1251\"")),
              "Привет");
    // A header without a charset must count the same as no header, leaving the decision to the
    // page.
    EXPECT_EQ(parse_html_head("https://example.org/a", std::nullopt, decode_page_text(cp1251, "text/html")),
              parse_html_head("https://example.org/a", std::nullopt, decode_page_text(cp1251)));
}

TEST(PageTitles, EntitiesAgreeWithHtmlUnescape) {
    test::TempDir dir("kvn-entities");
    // The samples hold no single quote, backslash, tab or line break, because they are pasted into
    // a Python string and come back as tab-separated lines. "&amp;lt;" checks that decoding runs
    // once: it gives "&lt;" and not "<".
    const std::string samples[] = {"&amp;lt;", "&#x41;&#65;", "&lt;b&gt; &quot;q&quot; &apos;", "a &amp; b",
                                   "&#x1F600;", "&#0065;", "&#X42;", "Tom&amp;Jerry",
                                   "Caf&eacute; M&uuml;ller &ndash; Stra&szlig;e &euro; &hellip;&raquo;",
                                   "&AElig;&aelig;&Omega;&omega;&rsquo;&trade;"};
    std::string script = "import html\nfor s in [";
    for (const auto& s : samples) script += "'" + s + "',";
    script += "]:\n    print(s + '\\t' + html.unescape(s))\n";
    test::write_file(dir / "e.py", script);
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // The inner quotes keep the script path one word for the shell that popen starts.
    FILE* pipe = ::popen((python + " '" + (dir / "e.py").native() + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // A missing interpreter or a script error shows up here as a nonzero status, before any row is
    // compared.
    ASSERT_EQ(::pclose(pipe), 0);
    std::size_t rows = 0;
    for (const auto& line : test::split_lines(out)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        ++rows;
        EXPECT_EQ(decode_html_entities(line.substr(0, tab)), line.substr(tab + 1)) << line;
    }
    // Lines without a tab are skipped above, so this count makes sure that no sample went
    // unchecked.
    EXPECT_EQ(rows, std::size(samples));
    // Where the rules differ on purpose from a browser's.
    EXPECT_EQ(decode_html_entities("&nbsp;"), " ");
    // A surrogate, a number one past the last code point (1114112 is 0x110000) and an unknown name
    // stay as written, where Python would put a replacement character for the two numbers.
    EXPECT_EQ(decode_html_entities("&#xD800;&#1114112;&foo;"), "&#xD800;&#1114112;&foo;");
    EXPECT_EQ(decode_html_entities("&abcdefghijk;"), "&abcdefghijk;");
}

TEST(SiteIconStore, NamesTimesAndCopies) {
    // Leading www and the trailing dot of the host do not count, so these spellings share one icon
    // file. A port does count, as another port may be another site.
    EXPECT_EQ(site_icon_file_name("https://www.example.org./x"), "example.org.ico");
    EXPECT_EQ(site_icon_file_name("https://example.org/"), "example.org.ico");
    EXPECT_EQ(site_icon_file_name("http://example.org:8080/"), "example.org_8080.ico");
    EXPECT_EQ(site_icon_file_name("http://con.example/"), "_con.example.ico");
    // Characters unfit for a file name become "_" one by one: "[", ":" and ":" give three, then
    // comes 1, then "]" gives the last.
    EXPECT_EQ(site_icon_file_name("http://[::1]/"), "___1_.ico");
    EXPECT_EQ(site_icon_file_name("ftp://example.org/"), std::nullopt);

    test::TempDir dir("kvn-iconstore");
    const char* old_cache = std::getenv("XDG_CACHE_HOME");
    // Copied now because setenv may invalidate the pointer from getenv. Afterwards old_cache is
    // merely tested for null, which tells an unset variable from an empty one.
    const std::string saved = old_cache ? old_cache : "";
    const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CACHE_HOME", "relative", 1);
    ::setenv("HOME", dir.path().c_str(), 1);
    // XDG paths must be absolute; a relative one is ignored and the folder below HOME is used.
    EXPECT_EQ(site_icon_path("https://e.org/"), dir / ".cache" / "Korvelin" / "Linksymbole" / "e.org.ico");
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    const fs::path cache = *site_icon_path("https://e.org/");
    EXPECT_EQ(cache, dir / "cache" / "Korvelin" / "Linksymbole" / "e.org.ico");

    timespec now = timespec_now();
    timespec days23 = now;
    days23.tv_sec -= 23 * 86400;
    ASSERT_TRUE(write_site_icon_file(cache, "ICO", days23));
    EXPECT_FALSE(icon_is_stale(cache));
    timespec exact = now;
    // 2592000 seconds are 30 days of 86400. The icon written with one second more counts as stale,
    // the one of 23 days does not.
    exact.tv_sec -= 2592000;
    exact.tv_nsec = now.tv_nsec;
    timespec older = exact;
    older.tv_sec -= 1;
    ASSERT_TRUE(write_site_icon_file(cache, "ICO", older));
    EXPECT_TRUE(icon_is_stale(cache));
    // A time ahead of the clock, as after a clock change, counts as fresh.
    timespec future = now;
    future.tv_sec += 3600;
    ASSERT_TRUE(write_site_icon_file(cache, "ICO", future));
    EXPECT_FALSE(icon_is_stale(cache));
    // Changing the time of a missing icon must not create an empty file in its place.
    backdate_icon_file(dir / "missing.ico", true);
    EXPECT_FALSE(fs::exists(dir / "missing.ico"));

    const fs::path menu = dir / "menu" / std::string(menu_link_icon_folder) / "e.org.ico";
    // Copies toward whichever side lacks the icon, so the same call restores the cache below after
    // its file is removed. The time travels with the content; otherwise a copy would look newly
    // checked and put off the next look at the site.
    EXPECT_TRUE(sync_icon_copy(cache, menu));
    EXPECT_EQ(test::read_file(menu), "ICO");
    EXPECT_EQ(fs::last_write_time(menu), fs::last_write_time(cache));
    fs::remove(cache);
    EXPECT_TRUE(sync_icon_copy(cache, menu));
    EXPECT_EQ(test::read_file(cache), "ICO");
    // With the icon on neither side there is nothing to copy.
    EXPECT_FALSE(sync_icon_copy(dir / "none.ico", dir / "menu" / std::string(menu_link_icon_folder) / "none.ico"));

    const std::string large(70000, 'x');
    const fs::path big_cache = *site_icon_path("https://big.example/");
    const fs::path big_menu = dir / "menu" / std::string(menu_link_icon_folder) / "big.example.ico";
    ASSERT_TRUE(write_site_icon_file(big_cache, large, now));
    // For a menu folder 70000 bytes are too many: the call reports success but writes nothing, so
    // its result does not prove that the file exists.
    ASSERT_TRUE(write_site_icon_file(big_menu, large, now));
    EXPECT_TRUE(fs::exists(big_cache));
    EXPECT_FALSE(fs::exists(big_menu));

    // The cache keeps its bound: the icons checked longest ago go first.
    const fs::path folder = cache.parent_path();
    for (int i = 0; i < 5; ++i) {
        timespec t = now;
        // A smaller i is older: s0 lies 100 seconds back, s4 96.
        t.tv_sec -= 100 - i;
        ASSERT_TRUE(write_site_icon_file(folder / ("s" + std::to_string(i) + ".ico"), "1234567890", t));
    }
    // Seven icons lie here: the five new ones, e.org.ico and big.example.ico. Keeping three
    // removes four, s0 to s3. The byte limit of 1 MiB is not reached, so the count alone decides.
    EXPECT_EQ(prune_site_icon_cache(folder, 3, 1 << 20), 4u);
    EXPECT_FALSE(fs::exists(folder / "s0.ico"));
    EXPECT_TRUE(fs::exists(folder / "s4.ico"));
    ::setenv("HOME", saved_home.c_str(), 1);
    if (old_cache) {
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CACHE_HOME");
    }
}

}  // namespace
}  // namespace kvn
