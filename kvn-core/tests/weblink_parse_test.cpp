#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "test_support.h"
#include "weblink/link_file.h"
#include "weblink/link_identity.h"
#include "weblink/web_url.h"
#include "weblink/webloc.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// Runs a Python script (the peer that writes fixtures and says what it makes of them) with
// `dir` as its working folder; its standard output.
std::string run_peer(const fs::path& dir, const std::string& script) {
    test::write_file(dir / "peer.py", script);
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string command = "cd '" + dir.native() + "' && " + python + " peer.py";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << out;
    return out;
}

std::vector<std::pair<std::string, std::string>> tab_rows(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& line : test::split_lines(text)) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return rows;
}

TEST(WebUrl, CanonicalFormsFollowTheRules) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"HTTP://Example.ORG", "http://example.org"},
        {"  https://example.org:443/a  ", "https://example.org/a"},
        {"http://example.org:080/", "http://example.org/"},
        {"http://example.org:8080/", "http://example.org:8080/"},
        {"http://example.org:65536/", std::nullopt},
        {"http://example.org:/x", "http://example.org/x"},
        {"http://user:@example.org/", "http://user@example.org/"},
        {"http://:pw@example.org/", "http://:pw@example.org/"},
        {"http://:@example.org/", "http://example.org/"},
        {"http://bücher.example/", "http://xn--bcher-kva.example/"},
        {"http://a..b/", std::nullopt},
        {"http://" + std::string(64, 'a') + ".org/", std::nullopt},
        {"http://" + std::string(63, 'a') + ".org/", "http://" + std::string(63, 'a') + ".org/"},
        {"http://192.168.1.1/", "http://192.168.1.1/"},
        {"http://192.168.01.1/", std::nullopt},
        {"http://1.2.3/", std::nullopt},
        {"http://1.2.3.4./", std::nullopt},
        {"http://example.123/", std::nullopt},
        {"http://example.0x1f/", std::nullopt},
        {"http://[FE80::1]:8080/", "http://[fe80::1]:8080/"},
        {"http://[example]/", std::nullopt},
        {"http://example.org/a\\b c/ä/%c3", "http://example.org/a/b%20c/%C3%A4/%c3"},
        {"http://example.org/it's?q='`#`'", "http://example.org/it's?q=%27`#%60'"},
        {"ftp://example.org/", std::nullopt},
        {"mailto:a@example.org", std::nullopt},
        {"http://", std::nullopt},
        {"http://exa\u200Bmple.org/", std::nullopt},
        {"http://example.org/\u00AD", std::nullopt},
        {"http://example.org/\u202Egnp.exe", std::nullopt},
        {"http://example.org\\x", std::nullopt},
        {"http://ex%41mple.org/", "http://example.org/"},
        {"http://ex%4mple.org/", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(normalize_web_url(text), expected) << text;

    const std::string head = "http://example.org/";
    const std::string longest = head + std::string(web_url_max_bytes - head.size(), 'a');
    EXPECT_TRUE(normalize_web_url(longest));
    EXPECT_TRUE(accept_web_url(longest));
    EXPECT_FALSE(normalize_web_url(longest + "a"));
    EXPECT_FALSE(accept_web_url(longest + "a"));
    EXPECT_FALSE(accept_web_url(" " + head));
    EXPECT_TRUE(is_web_url(" " + head));
    EXPECT_FALSE(is_web_url(head + "\t"));
    EXPECT_EQ(std::string(255, 'a').size(), 255u);
    EXPECT_FALSE(host_to_ascii(std::string(250, 'a') + ".abcd"));
}

TEST(WebUrl, LoggedAddressesHideTheUserAndPassword) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://nutzer:geheim@example.org/a", "http://***@example.org/a"},
        {"https://token@example.org", "https://***@example.org"},
        {"http://a@b:c@example.org:8080/?q=x@y", "http://***@example.org:8080/?q=x@y"},
        {"http://example.org/mail@home", "http://example.org/mail@home"},
        {"http://example.org#@x", "http://example.org#@x"},
        {"kein Link @ hier", "kein Link @ hier"},
    };
    for (const auto& [address, logged] : cases) EXPECT_EQ(address_for_log(address), logged) << address;
}

TEST(WebUrl, PunycodeLabelsMatchPythonsCodecAndIdn2) {
    test::TempDir dir("kvn-punycode");
    const std::string out = run_peer(dir.path(), R"PY(
labels = ["bücher", "münchen", "日本語", "пример", "ñandú", "α", "straße", "ab-ü-cd", "😀smile", "ü" * 20,
          "ǅ", "İstanbul"]
for label in labels:
    lower = label.lower()
    print(label + "\t" + "xn--" + lower.encode("punycode").decode("ascii"))
)PY");
    const auto rows = tab_rows(out);
    ASSERT_GE(rows.size(), 11u);
    for (const auto& [label, expected] : rows) {
        if (label == "İstanbul" || label == "ǅ") continue;  // Python's lower() is not the full mapping for these
        EXPECT_EQ(host_to_ascii(label), expected) << label;
    }
    // idn2 agrees on the whole host for plain cases.
    FILE* pipe = ::popen("idn2 --no-tr46 'bücher.example' 2>/dev/null || idn2 'bücher.example'", "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    ::pclose(pipe);
    EXPECT_EQ(test::split_lines(std::string(buffer, n)).at(0), *host_to_ascii("bücher.example"));
    EXPECT_FALSE(host_to_ascii("xn--bcher-kva-ü.example"));
    EXPECT_EQ(host_to_ascii("xn--bcher-kva.example"), "xn--bcher-kva.example");
    EXPECT_FALSE(host_to_ascii("a b.example"));
    EXPECT_FALSE(host_to_ascii("a\u00A0b.example"));
}

TEST(LinkIdentity, SameLinksNamesAndStartPages) {
    EXPECT_EQ(strip_tracking_parameters("https://e.org/p?a=1&&fbclid=x&b=2#f"), "https://e.org/p?a=1&b=2#f");
    EXPECT_EQ(strip_tracking_parameters("https://e.org/p?utm_source=x&UTM_Campaign=y#"), "https://e.org/p#");
    EXPECT_EQ(strip_tracking_parameters("https://e.org/p?=x&si=1"), "https://e.org/p?=x");
    EXPECT_TRUE(same_link("http://www.Example.org/a/", "https://example.org/a?utm_x=1"));
    EXPECT_TRUE(same_link("https://e.org/%c3%a4", "https://e.org/%C3%A4"));
    EXPECT_FALSE(same_link("https://e.org/A", "https://e.org/a"));
    EXPECT_FALSE(same_link("ftp://e.org/", "ftp://e.org/"));

    const std::pair<std::string, std::string> names[] = {
        {std::string(100, 'x'), std::string(80, 'x')},
        {"a: b? c", "a- b- c"},
        {"..hidden. . ", "hidden"},
        {" . . ", "Link"},
        {"", "Link"},
        {"con", "con Link"},
        {"LPT1.txt", "LPT1.txt Link"},
        {"COM10", "COM10"},
        {"com\u00B9", "com\u00B9 Link"},
        {"tab\there", "tab here"},
        // Bidirectional controls go, without counting towards the length; the rest stays.
        {"Rechnung\u202Efdp", "Rechnungfdp"},
        {"\u2067\u0641\u0627\u062A\u0648\u0631\u0629\u2069 \u200Fx\u200E\u202A\u202D\u2066\u2068\u061C",
         "\u0641\u0627\u062A\u0648\u0631\u0629 x"},
        {"\u202E" + std::string(80, 'y') + "z", std::string(80, 'y')},
        {"\u202E\u202C", "Link"},
    };
    for (const auto& [text, name] : names) EXPECT_EQ(file_name_from_text(text), name) << text;
    // Letters of four bytes: 61 of them and a numbered ".url" fit in a file name of 255 bytes.
    std::string bold;
    for (int i = 0; i < 80; ++i) bold += "\U0001D400";
    const std::string bold61 = bold.substr(0, 61 * 4);
    EXPECT_EQ(file_name_from_text(bold), bold61);
    EXPECT_EQ(file_name_from_text(bold61 + "\u00E4\u00E4"), bold61 + "\u00E4") << "a letter that does not fit is left out";
    EXPECT_EQ(file_name_from_text(bold61 + " \U0001D400"), bold61) << "the cut name loses its trailing space";

    for (const char* home : {"https://e.org", "https://e.org/", "https://e.org/index.html", "https://e.org/de/",
                             "https://e.org/en-us", "https://e.org/de_DE/index.php", "https://e.org/fr.html"}) {
        EXPECT_TRUE(is_home_page_url(home)) << home;
    }
    for (const char* page : {"https://e.org/en", "https://e.org/about", "https://e.org/a/index.html", "https://e.org/?q=1",
                             "https://e.org/#!/x"}) {
        EXPECT_FALSE(is_home_page_url(page)) << page;
    }
    EXPECT_EQ(resolve_page_link("https://e.org/a/b.html", "c.png"), "https://e.org/a/c.png");
    EXPECT_EQ(resolve_page_link("https://e.org/a/b.html", "/c.png"), "https://e.org/c.png");
    EXPECT_EQ(resolve_page_link("https://e.org/a/b.html", "//cdn.e.org/c.png"), "https://cdn.e.org/c.png");
    EXPECT_EQ(resolve_page_link("https://e.org", "c.png"), "https://e.org/c.png");
    EXPECT_EQ(site_of_url("https://e.org/"), (UrlSite{"e.org", 443}));
    EXPECT_EQ(site_of_url("https://e.org:8443/"), (UrlSite{"e.org", 8443}));
    EXPECT_EQ(site_root_url(" HTTP://E.org:80/x?y"), "http://e.org/");
}

// Writes a .url fixture per case with Python and has configparser say what the URL is.
TEST(LinkFiles, UrlFilesReadLikeConfigparser) {
    test::TempDir dir("kvn-urlfiles");
    const std::string out = run_peer(dir.path(), R"PY(
import configparser
cases = {
    "latin.url": ("latin-1", "[internetshortcut]\r\nurl = https://example.org/a \r\nIconFile=x.ico\r\n"),
    "quoted.url": ("latin-1", "[InternetShortcut]\nURL=\"https://example.org/q\"\n"),
    "single.url": ("latin-1", "[InternetShortcut]\nURL='https://example.org/s'\n"),
    "utf16.url": ("utf-16", "[InternetShortcut]\r\nURL=https://bücher.example/ä\r\n"),
    "first.url": ("latin-1", "[InternetShortcut]\nURL=\nURL=https://example.org/first\n"),
    "comment.url": ("latin-1", "[InternetShortcut]\n; URL=https://wrong.example/\nURL=https://example.org/c\n"),
}
for name, (encoding, text) in cases.items():
    data = text.encode(encoding)
    if encoding == "utf-16" and not data.startswith(b"\xff\xfe"):
        data = b"\xff\xfe" + text.encode("utf-16-le")
    open(name, "wb").write(data)
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.read_string(data.decode("utf-16" if encoding == "utf-16" else "latin-1"))
    section = next(s for s in parser.sections() if s.lower() == "internetshortcut")
    value = parser[section]["url"].strip()
    if len(value) >= 2 and value[0] == value[-1] and value[0] in "\"'":
        value = value[1:-1]
    print(name + "\t" + value)
# A byte file with a non-ASCII URL: only the UTF-7 form of the .W section counts.
wide = "https://bücher.example/straße?q=ä+b"
ansi = "https://b?cher.example/stra?e?q=?+b"
open("wide.url", "wb").write(("[InternetShortcut]\r\nURL=" + ansi + "\r\n[InternetShortcut.A]\r\nURL=" + ansi +
    "\r\n[InternetShortcut.W]\r\nURL=").encode("latin-1") + wide.encode("utf-7") + b"\r\n")
print("wide.url\t" + wide)
)PY");
    const auto rows = tab_rows(out);
    ASSERT_EQ(rows.size(), 7u) << out;
    for (const auto& [name, expected] : rows) EXPECT_EQ(read_web_link(dir / name), expected) << name;
    // Where the link reader is more lenient than configparser: text before the first section.
    test::write_file(dir / "before.url", "no equals here\n[InternetShortcut]\nURL=https://example.org/b\n");
    EXPECT_EQ(read_web_link(dir / "before.url"), "https://example.org/b");
}

TEST(LinkFiles, BrokenUrlFilesAreNoLinks) {
    test::TempDir dir("kvn-urlbroken");
    const std::pair<std::string, std::string> cases[] = {
        {"noeq.url", "[InternetShortcut]\nURL=https://example.org/\nwhat\n"},
        {"noclose.url", "[InternetShortcut\nURL=https://example.org/\n"},
        {"onequote.url", "[InternetShortcut]\nURL=\"https://example.org/\n"},
        {"latin.url", "[InternetShortcut]\nURL=https://b\xfc" "cher.example/\n"},
        {"bom8.url", "\xEF\xBB\xBF[InternetShortcut]\nURL=https://b\xC3\xBC" "cher.example/\n"},
        // Letters at the end are part of the address, never trimmed into a shorter one.
        {"cafe.url", "[InternetShortcut]\r\nURL=https://a.de/caf\xC3\xA9\r\n"},
        {"ae.url", "[InternetShortcut]\nURL=https://a.de/\xE4\n"},
        {"nbsp.url", "[InternetShortcut]\nURL=https://a.de/x\xA0\n"},
        {"big16.url", std::string("\xFE\xFF\0[", 4)},
        {"zero.url", std::string("[InternetShortcut]\nURL=https://example.org/") + '\0'},
        {"ftp.url", "[InternetShortcut]\nURL=ftp://example.org/\n"},
        {"long.url", "[InternetShortcut]\nURL=https://example.org/" + std::string(2084 - 20, 'a') + "\n"},
    };
    for (const auto& [name, text] : cases) {
        test::write_file(dir / name, text);
        EXPECT_EQ(read_web_link(dir / name), std::nullopt) << name;
    }
    test::write_file(dir / "bom.url", "\xEF\xBB\xBF[InternetShortcut]\nURL=https://example.org/\n");
    EXPECT_EQ(read_web_link(dir / "bom.url"), "https://example.org/");
    // Spaces and controls go at both ends, a C1 control of byte text too; letters stay.
    test::write_file(dir / "controls.url", "[InternetShortcut]\n\tURL = \x85https://example.org/c\x7F \r\n");
    EXPECT_EQ(read_web_link(dir / "controls.url"), "https://example.org/c");
    const std::pair<std::string_view, std::string_view> trims[] = {
        {" \t https://a.de/caf\u00E9 \r", "https://a.de/caf\u00E9"},
        {"\u00E4bc\u00E4", "\u00E4bc\u00E4"},
        {"\u0085x\u009F", "x"},
        {"\u00A0x\u00A0", "\u00A0x\u00A0"},
    };
    for (const auto& [text, trimmed] : trims) EXPECT_EQ(trim_ini_text(text, false), trimmed) << text;
    EXPECT_EQ(trim_ini_text("\u0085x ", true), "\u0085x");
    test::write_file(dir / "fits.url", "[InternetShortcut]\nURL=https://example.org/" + std::string(2083 - 20, 'a') + "\n");
    EXPECT_TRUE(read_web_link(dir / "fits.url"));
    const std::string head = "[InternetShortcut]\nURL=https://example.org/\n;";
    test::write_file(dir / "exact.url", head + std::string(link_file_max_bytes - head.size(), 'x'));
    EXPECT_EQ(read_web_link(dir / "exact.url"), "https://example.org/");
    test::write_file(dir / "over.url", head + std::string(link_file_max_bytes + 1 - head.size(), 'x'));
    EXPECT_EQ(read_web_link(dir / "over.url"), std::nullopt);
    EXPECT_EQ(decode_utf7("a+-b"), "a+b");
    EXPECT_EQ(decode_utf7("+AOQ-x"), "\u00E4x");
    EXPECT_EQ(decode_utf7("+AOQx"), std::nullopt);  // set bits left over
    EXPECT_EQ(decode_utf7("a+"), std::nullopt);
    EXPECT_EQ(decode_utf7("+2D0-"), std::nullopt);
}

TEST(LinkFiles, WeblocPlistsReadLikePlistlibAndPlistutil) {
    test::TempDir dir("kvn-webloc");
    const std::string out = run_peer(dir.path(), R"PY(
import plistlib, subprocess
cases = {
    "xml.webloc": ({"URL": "https://example.org/?a=1&b=2"}, plistlib.FMT_XML),
    "bin.webloc": ({"URL": "https://example.org/b"}, plistlib.FMT_BINARY),
    "utf16.webloc": ({"URL": "https://bücher.example/ä"}, plistlib.FMT_BINARY),
    "others.webloc": ({"A": [1, {"x": True}], "B": 3, "URL": "https://example.org/o", "Z": b"\0"}, plistlib.FMT_BINARY),
    "othersxml.webloc": ({"A": [1, {"x": True}], "B": 3.5, "URL": "https://example.org/<&>", "Z": b"\0"}, plistlib.FMT_XML),
    "nourl.webloc": ({"Name": "x"}, plistlib.FMT_BINARY),
    "data.webloc": ({"URL": b"https://example.org/"}, plistlib.FMT_XML),
    "numkey.webloc": ({"URL": 5}, plistlib.FMT_BINARY),
}
for name, (value, fmt) in cases.items():
    data = plistlib.dumps(value, fmt=fmt)
    open(name, "wb").write(data)
    url = plistlib.loads(data).get("URL")
    print(name + "\t" + (url if isinstance(url, str) else "-"))
plistlib.dump({"URL": "https://example.org/pu"}, open("src.plist", "wb"), fmt=plistlib.FMT_XML)
subprocess.run(["plistutil", "-i", "src.plist", "-o", "plistutil.webloc", "-f", "bin"], check=True)
subprocess.run(["plistutil", "-i", "plistutil.webloc", "-o", "plistutilxml.webloc", "-f", "xml"], check=True)
print("plistutil.webloc\t" + plistlib.load(open("plistutil.webloc", "rb"))["URL"])
print("plistutilxml.webloc\t" + plistlib.load(open("plistutilxml.webloc", "rb"))["URL"])
)PY");
    const auto rows = tab_rows(out);
    ASSERT_EQ(rows.size(), 10u) << out;
    for (const auto& [name, expected] : rows) {
        const auto got = read_web_link(dir / name);
        EXPECT_EQ(got, expected == "-" ? std::nullopt : std::optional<std::string>(expected)) << name;
    }
}

TEST(LinkFiles, XmlWeblocRules) {
    const std::string dict = "<dict><key>URL</key><string>https://example.org/&#x41;&amp;</string></dict>";
    const std::pair<std::string, bool> cases[] = {
        {dict, true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- c --><plist version=\"1.0\">" + dict + "</plist><!-- e -->", true},
        {"<?xml encoding = \"UTF-8\"?>" + dict, false},
        {"<?xml encoding=\"latin1\"?>" + dict, false},
        {"<plist>" + dict + "</plist>text", false},
        {"<dict a=\"1\"><key>URL</key><string>https://example.org/</string></dict>", false},
        {"<!DOCTYPE plist [<!ENTITY x 'y'>]>" + dict, false},
        {"<dict><key>URL</key><string>https://example.org/&#X41;</string></dict>", false},
        {"<dict><key>URL</key><string>https://example.org/&#x10000;</string></dict>", false},
        {"<dict><key>URL</key><string>https://e.org/</string><key>URL</key><string>https://e.org/</string></dict>",
         false},
        {"<dict><key>a</key><array><integer>1</integer><dict/><true/></array><key>URL</key>"
         "<string><![CDATA[https://e.org/]]></string></dict>",
         true},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(read_webloc_url(text).has_value(), ok) << text;
    EXPECT_EQ(read_webloc_url(dict), "https://example.org/A&");
}

TEST(LinkFiles, FindLinkInFolder) {
    test::TempDir dir("kvn-linkfolder");
    test::write_file(dir / "News.URL", "[InternetShortcut]\nURL=https://www.example.org/news?utm_source=x\n");
    test::write_file(dir / "Other.webloc", "<dict><key>URL</key><string>https://other.example/</string></dict>");
    test::write_file(dir / "note.txt", "[InternetShortcut]\nURL=https://example.org/news\n");
    auto match = find_link_in_folder(dir.path(), "http://example.org/news/", "whatever");
    ASSERT_TRUE(std::holds_alternative<FolderLinkSameUrl>(match));
    EXPECT_EQ(std::get<FolderLinkSameUrl>(match).path, dir / "News.URL");
    match = find_link_in_folder(dir.path(), "https://third.example/", "OTHER");
    ASSERT_TRUE(std::holds_alternative<FolderLinkSameName>(match));
    EXPECT_EQ(std::get<FolderLinkSameName>(match).path, dir / "Other.webloc");
    EXPECT_TRUE(std::holds_alternative<FolderLinkNone>(find_link_in_folder(dir / "missing", "https://e.org/", "x")));
    EXPECT_EQ(find_link_twins({dir / "News.URL", dir / "Other.webloc", dir / "gone.url"}, "https://example.org/news"),
              std::vector<fs::path>{dir / "News.URL"});
}

}  // namespace
}  // namespace kvn
