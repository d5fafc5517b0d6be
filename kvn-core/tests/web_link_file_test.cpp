#include <gtest/gtest.h>

#include "desktop/web_link_file.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

TEST(WebLinkFiles, TheAddressIsReadFromUrlAndWeblocFiles) {
    test::TempDir dir("kvn-weblinks");
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"a.url", "https://example.org/"},
        {"b.URL", "https://example.org/b"},
        {"c.url", std::nullopt},
        {"d.webloc", "https://example.org/?a=1&b=2"},
        {"e.webloc", std::nullopt},
        {"f.txt", std::nullopt},
        {"missing.url", std::nullopt},
    };
    test::write_file(dir / "a.url", "[Other]\nURL=https://wrong/\n[InternetShortcut]\r\n URL = https://example.org/ \r\n");
    test::write_file(dir / "b.URL", "[internetshortcut]\nurl=https://example.org/b\n");
    test::write_file(dir / "c.url", "[InternetShortcut]\nURL=\n");
    test::write_file(dir / "d.webloc",
                     "<plist><dict><key>URL</key>\n\t<string>https://example.org/?a=1&amp;b=2</string></dict></plist>");
    test::write_file(dir / "e.webloc", "<plist><dict><key>Name</key><string>x</string></dict></plist>");
    test::write_file(dir / "f.txt", "[InternetShortcut]\nURL=https://example.org/\n");
    for (const auto& [name, expected] : cases) EXPECT_EQ(read_web_link(dir / name), expected) << name;
}

TEST(WebLinkFiles, TheIconFileOfAUrlFileIsFoundBesideIt) {
    test::TempDir dir("kvn-weblink-icons");
    test::write_file(dir / "rel.url", "[InternetShortcut]\nURL=https://a.example/\nIconFile=icons/a.ico\n");
    test::write_file(dir / "abs.url", "[InternetShortcut]\nIconFile=file:///usr/share/x.png\n");
    test::write_file(dir / "web.url", "[InternetShortcut]\nIconFile=https://a.example/favicon.ico\n");
    test::write_file(dir / "none.url", "[InternetShortcut]\nURL=https://a.example/\n");
    EXPECT_EQ(url_file_icon_path(dir / "rel.url"), dir / "icons" / "a.ico");
    EXPECT_EQ(url_file_icon_path(dir / "abs.url"), fs::path("/usr/share/x.png"));
    EXPECT_EQ(url_file_icon_path(dir / "web.url"), std::nullopt);
    EXPECT_EQ(url_file_icon_path(dir / "none.url"), std::nullopt);
}

}  // namespace
}  // namespace kvn
