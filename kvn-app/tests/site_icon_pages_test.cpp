/*
 * Follows an icon from page text to stored bytes without any network: pages are literals and
 * answers come from lambdas. site_icon_addresses turns a page into an ordered list of addresses,
 * find_site_icon asks a fetch callback for them one by one, and icon_data_to_ico wraps or refuses
 * what came back. The last test covers which menu folder keeps the icon of a given link. The tests
 * share only the two service prefixes and the PNG helper, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "app/app_state.h"
#include "icons/site_icons.h"
#include "test_support.h"

namespace kvn {
namespace {

using Addresses = std::vector<std::string>;

// Held as std::string so the tests can append with +: the first service takes the host and ".ico",
// the second a "?domain=" query.
const std::string ddg(site_icon_service_one);
const std::string google(site_icon_service_two);

TEST(SiteIconPages, CandidatesAreTriedBestFirstThenFaviconThenServices) {
    const std::string page = R"(<HTML><head>
        <link rel="icon" href="/a.png" sizes="32x32 64x64">
        <LINK REL="apple-touch-icon" HREF="/t.png">
        <link rel="icon" href="/logo.SVG">
        <link rel="shortcut icon" href="s.ico?a=1&amp;b=2">
        <link rel="icon" href="data:image/png;base64,AAAA">
        <link rel="apple-touch-icon-precomposed" href="/p.png" sizes="any 152x152">
        <link rel="stylesheet" href="/x.css">
        </head>)";
    EXPECT_EQ(site_icon_addresses("https://www.example.org/dir/page", page),
              (Addresses{"https://www.example.org/t.png", "https://www.example.org/p.png",
                         "https://www.example.org/a.png", "https://www.example.org/dir/s.ico?a=1&b=2",
                         "https://www.example.org/logo.SVG", "https://www.example.org/favicon.ico",
                         ddg + "example.org.ico", google + "?domain=example.org&sz=128"}));
}

// Links are relative to where the page landed after redirects and to its <base href>; the
// services still ask for the link's own site.
TEST(SiteIconPages, LinksAreReadWhereThePageLandedAgainstItsBase) {
    const std::string relative = R"(<link rel="icon" href="icon.png">)";
    const struct {
        std::string landed;
        std::string page;
        // A base moves the icon link but not the favicon: with the cdn.example.net base,
        // favicon.ico is still asked of example.org. In that case the first <base> has no href and
        // is skipped, and the third comes too late to count.
        Addresses expected;
    } cases[] = {
        {"https://new.example.net/blog/", relative,
         {"https://new.example.net/blog/icon.png", "https://new.example.net/favicon.ico"}},
        {"", R"(<BASE target="_top"><Base HREF="//cdn.example.net/s/"><base href="/other/">)" + relative,
         {"https://cdn.example.net/s/icon.png", "https://example.org/favicon.ico"}},
        {"https://new.example.net/blog/", R"(<base href="../static/">)" + relative,
         {"https://new.example.net/static/icon.png", "https://new.example.net/favicon.ico"}},
        // A base that is no web address, and a tag that only begins like one, leave the page's.
        {"", R"x(<base href="javascript:alert(1)"><baseline href="/x/">)x" + relative,
         {"https://example.org/blog/icon.png", "https://example.org/favicon.ico"}},
    };
    for (const auto& c : cases) {
        Addresses expected = c.expected;
        expected.push_back(ddg + "example.org.ico");
        expected.push_back(google + "?domain=example.org&sz=128");
        EXPECT_EQ(site_icon_addresses("https://example.org/blog/x", c.page, {}, c.landed), expected) << c.page;
    }
}

// Hundreds of icon links, or one named over and over, cost as much as a few.
TEST(SiteIconPages, ManyIconLinksAreCutToTheBestFew) {
    std::string page = R"(<link rel="icon" href="/favicon.ico"><link rel="apple-touch-icon" href="/t.png">)";
    for (int i = 0; i < 300; ++i) page += "<link rel=icon href=/t.png><link rel=icon href=/i" + std::to_string(i) + ".png>";
    // Eight addresses from the page remain: /t.png, /favicon.ico and /i0 to /i5. The 300 repeats
    // of /t.png take no further places, and /favicon.ico, already named by the page, is not added
    // a second time before the services.
    Addresses expected{"https://example.org/t.png", "https://example.org/favicon.ico"};
    for (int i = 0; i < 6; ++i) expected.push_back("https://example.org/i" + std::to_string(i) + ".png");
    expected.insert(expected.end(), {ddg + "example.org.ico", google + "?domain=example.org&sz=128"});
    EXPECT_EQ(site_icon_addresses("https://example.org/", page), expected);
}

TEST(SiteIconPages, NoServicesForAddressesOrSingleLabelHosts) {
    // With an empty page the favicon at the host's root is the one candidate left, whatever the
    // link's path; an IPv6 host keeps its brackets.
    const std::pair<const char*, Addresses> cases[] = {
        {"http://192.0.2.7/x", {"http://192.0.2.7/favicon.ico"}},
        {"http://intranet/x", {"http://intranet/favicon.ico"}},
        {"http://[2001:db8::1]/x", {"http://[2001:db8::1]/favicon.ico"}},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(site_icon_addresses(url, ""), expected) << url;
}

std::string png_of(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(SiteIconPages, TheFirstConvertibleAnswerWinsAndServiceAnswersAreMarked) {
    // Width and height differ so that swapped size bytes in the ICO entry would show.
    const std::string png = png_of(32, 16);
    std::vector<std::string> asked;
    // Three requests are expected: favicon.ico answers with HTML that cannot be converted, the
    // first service has nothing, and the second gives the PNG. An answer that is no icon must not
    // end the search.
    const auto found = find_site_icon("https://example.org/", "", [&](const std::string& url) -> std::optional<std::string> {
        asked.push_back(url);
        if (url.starts_with(google)) return png;
        return url.ends_with("favicon.ico") ? std::optional<std::string>("<html>not an icon") : std::nullopt;
    });
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->from_service);
    EXPECT_EQ(asked.size(), 3u);
    // The PNG is wrapped in a one-image ICO: header, 32 × 16 entry, then the data at byte 22.
    EXPECT_EQ(found->ico.substr(0, 6), std::string("\0\0\1\0\1\0", 6));
    EXPECT_EQ(found->ico[6], 32);
    EXPECT_EQ(found->ico[7], 16);
    EXPECT_EQ(found->ico.substr(22), png);

    const std::string log = test::logged([&] {
        // A single-label host has only its favicon.ico to try, so one empty answer ends the search
        // and the log line follows.
        EXPECT_FALSE(find_site_icon("http://intranet/", "", [](const std::string&) { return std::nullopt; }));
    });
    EXPECT_NE(log.find("Kein Seitensymbol gefunden für http://intranet/"), std::string::npos) << log;
}

// Damaged in transfer, a picture stored would stand for the site's icon for 30 days.
TEST(SiteIconPages, APictureThatDoesNotDecodeIsPassedOver) {
    const std::string png = png_of(16, 16);
    // A PNG chunk is a four-byte big-endian length, a four-byte type, the data and a CRC. From the
    // first data byte, the length's two low bytes therefore lie at data - 6 and data - 5, enough
    // for a picture this small, and data + length is the first CRC byte.
    const std::size_t data = png.find("IDAT") + 4;
    const std::size_t length = static_cast<unsigned char>(png[data - 5]) | static_cast<unsigned char>(png[data - 6]) << 8;
    for (const std::size_t at : {data + 2, data + length}) {  // a byte of the data; of its CRC
        std::string damaged = png;
        // XOR with a non-zero value changes the byte whatever it held, so the damage is certain.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x55);
        // Conversion still accepts the damaged PNG, so the damage has to be noticed by decoding.
        // The favicon answer carries the same damage inside an ICO, which covers both forms.
        const auto damaged_ico = *icon_data_to_ico(damaged);
        std::optional<SiteIcon> found;
        const std::string log = test::logged([&] {
            found = find_site_icon("https://example.org/", R"(<link rel="icon" href="/a.png">)",
                                   [&](const std::string& url) -> std::optional<std::string> {
                                       if (url.ends_with("/a.png")) return damaged;
                                       if (url.ends_with("/favicon.ico")) return damaged_ico;
                                       if (url.starts_with(google)) return png;
                                       return std::nullopt;
                                   });
        });
        ASSERT_TRUE(found) << at;
        EXPECT_EQ(found->ico.substr(22), png) << at;
        for (const char* address : {"https://example.org/a.png", "https://example.org/favicon.ico"})
            EXPECT_NE(log.find(std::string("Seitensymbol beschädigt, übergangen: ") + address), std::string::npos) << log;
    }
}

TEST(SiteIconPages, IcoDataIsKeptAndOtherDataRefused) {
    // The explicit length keeps the zero bytes, at which a plain literal would end. Six header
    // bytes with an image count of 1 plus 17 more make 23 bytes, one past the 22 of header and
    // entry; the refused header below has a count of 0.
    const std::string ico = std::string("\0\0\1\0\1\0", 6) + std::string(17, 'x');
    EXPECT_EQ(icon_data_to_ico(ico), ico);
    EXPECT_EQ(icon_data_to_ico("GIF89a......................"), std::nullopt);
    EXPECT_EQ(icon_data_to_ico(std::string("\0\0\1\0\0\0", 6)), std::nullopt);
}

TEST(SiteIconPages, TheDeepestMenuHoldingTheLinkKeepsItsIcon) {
    // The flag tells whether that menu keeps link icons. /m/sub/x lies in two menus and the deeper
    // one wins, while /m/subway only shares letters with /m/sub and belongs to /m. A link inside
    // /n gets no folder at all rather than falling back to the first menu.
    const std::vector<LinkIconRoot> roots{{"/m", true}, {"/m/sub", true}, {"/n", false}};
    EXPECT_EQ(link_icon_menu_folder(roots, "/m/sub/x"), std::filesystem::path("/m/sub"));
    EXPECT_EQ(link_icon_menu_folder(roots, "/m/subway"), std::filesystem::path("/m"));
    EXPECT_EQ(link_icon_menu_folder(roots, "/n/a"), std::nullopt) << "that menu keeps no link icons";
    EXPECT_EQ(link_icon_menu_folder(roots, "/elsewhere"), std::filesystem::path("/m")) << "the first menu";
    EXPECT_EQ(link_icon_menu_folder({}, "/m"), std::nullopt);
}

}  // namespace
}  // namespace kvn
