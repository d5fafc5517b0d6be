/*
 * Covers the guarded fetch, the judgement of addresses, the file names made from hosts, and the
 * storing of icons. The fetch tests talk to a web server on loopback, with name lookup and address
 * check replaced through SiteFetchOptions. The storage tests work in temporary folders:
 * write_link_icon_copy fills a menu's hidden folder, and store_site_icon writes the cache file
 * and, when given a menu, the copy there. Icons the cache refuses stay in memory that outlives the
 * single call, so the steps of the last test build on each other.
 */
#include <gtest/gtest.h>



#include <map>

#include <QUrl>

#include "icons/site_fetch.h"
#include "local_site.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

class SiteFetch : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test builds addresses with port
    // 0.
    void SetUp() override { ASSERT_GT(site_.port(), 0) << "the local web server did not start"; }

    // Names resolve through this table only; the test server's address counts as public,
    // which stands for a real site; every other address is judged as usual.
    SiteFetchOptions options() const {
        SiteFetchOptions o;
        // The lambda reads names_ through this, so the options must not be used after the fixture
        // is gone. An unknown name gives an empty list, never a real lookup.
        o.resolve = [this](const std::string& host) {
            const auto it = names_.find(host);
            return it == names_.end() ? std::vector<std::string>{} : it->second;
        };
        o.address_allowed = [](std::string_view address) {
            return address == "127.0.0.1" || site_address_is_public(address);
        };
        return o;
    }

    // Must stay declared before site_, which is built from its path; members are destroyed in
    // reverse, so the server goes before its folder.
    test::TempDir dir_{"kvn-site"};
    test::LocalSite site_{dir_.path()};
    std::map<std::string, std::vector<std::string>> names_{{"site.example", {"127.0.0.1"}},
                                                           {"inner.example", {"10.1.2.3"}},
                                                           {"mixed.example", {"127.0.0.1", "192.168.0.9"}}};
};

TEST_F(SiteFetch, LoopbackAndPrivateAddressesAreRefusedBeforeAnyRequest) {
    // With the real check nothing on this machine or in the private ranges is fetched.
    SiteFetchOptions strict;
    // Only the lookup is replaced; address_allowed keeps its default, which refuses the test
    // server's own address.
    strict.resolve = options().resolve;
    // The loopback address appears as a literal, behind a name and in IPv6 form, and a private
    // address behind a name, so judging the text of the URL alone would not be enough.
    const std::string refused[] = {site_.url("127.0.0.1", "/ok"), site_.url("site.example", "/ok"),
                                   site_.url("inner.example", "/ok"), "http://[::1]:" + std::to_string(site_.port()) + "/ok"};
    for (const auto& url : refused) {
        std::string log = test::logged([&] { EXPECT_EQ(fetch_guarded_url(url, strict), std::nullopt) << url; });
        EXPECT_NE(log.find("keine öffentliche Adresse"), std::string::npos) << url << log;
    }
    // A name with one inside address among public-looking ones is refused as a whole.
    test::logged([&] { EXPECT_EQ(fetch_guarded_url(site_.url("mixed.example", "/ok"), options()), std::nullopt); });
}

TEST_F(SiteFetch, TheCheckedAddressIsPinnedAndEveryRedirectIsCheckedAgain) {
    // "site.example" exists only in the test's table: the fetch reaches it through the pin.
    EXPECT_EQ(fetch_guarded_url(site_.url("site.example", "/ok"), options()), "ICON");
    EXPECT_EQ(fetch_guarded_url(site_.url("site.example", "/redir?to=/ok"), options()), "ICON");

    const std::string bad_targets[] = {"http://127.0.0.2:" + std::to_string(site_.port()) + "/ok",
                                       site_.url("inner.example", "/ok"), "file:///etc/passwd",
                                       "ftp://site.example/x", "http://169.254.169.254/latest"};
    for (const auto& target : bad_targets) {
        // The target travels as a query value, so its own reserved characters are percent-encoded
        // to keep them apart from the outer address.
        const std::string url = site_.url("site.example", "/redir?to=" + QUrl::toPercentEncoding(QString::fromStdString(target)).toStdString());
        test::logged([&] { EXPECT_EQ(fetch_guarded_url(url, options()), std::nullopt) << target; });
    }
}

TEST_F(SiteFetch, SizeAndRedirectCountAreLimited) {
    SiteFetchOptions small = options();
    // Past this limit the caller gets nothing, not the first part of the body.
    small.max_bytes = 1024 * 1024;
    EXPECT_EQ(fetch_guarded_url(site_.url("site.example", "/big"), small), std::nullopt);
    SiteFetchOptions no_redirects = options();
    // With zero allowed, the first redirect is already one too many; the same address gives "ICON"
    // under the default limit.
    no_redirects.max_redirects = 0;
    EXPECT_EQ(fetch_guarded_url(site_.url("site.example", "/redir?to=/ok"), no_redirects), std::nullopt);
    EXPECT_EQ(fetch_guarded_url(site_.url("site.example", "/missing"), options()), std::nullopt);
}

TEST(SiteAddresses, OnlyPublicUnicastPasses) {
    const std::pair<const char*, bool> cases[] = {
        {"93.184.216.34", true},  {"2606:2800:220:1::1", true}, {"127.0.0.1", false},  {"10.0.0.1", false},
        {"172.16.5.4", false},    {"172.32.0.1", true},         {"192.168.1.1", false}, {"169.254.169.254", false},
        {"100.64.0.1", false},    {"0.0.0.0", false},           {"224.0.0.1", false},   {"255.255.255.255", false},
        {"::1", false},           {"::", false},                {"fe80::1", false},     {"fd00::1", false},
        {"ff02::1", false},       {"::ffff:127.0.0.1", false},  {"::ffff:10.0.0.1", false},
        {"64:ff9b::a00:1", false}, {"2002:a00:1::", true},     {"not an address", false},
    };
    for (const auto& [address, expected] : cases) EXPECT_EQ(site_address_is_public(address), expected) << address;
}

TEST(SiteIconNames, AddressesBecomeSafeFileNames) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"https://Example.COM/x", "example.com.ico"},
        {"https://www.example.com./", "example.com.ico"},
        {"https://b\xC3\xBC" "cher.de/", "xn--bcher-kva.de.ico"},
        {"https://a_b.de/", "a_b.de.ico"},
        {"https://example.com:8080/", "example.com_8080.ico"},
        {"https://", std::nullopt},
        {"https://a b/", std::nullopt},
        {"https://../etc", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(site_icon_file_name(url), expected) << url;
}

TEST(LinkIconCopy, WritesIntoTheHiddenFolderButNeverThroughAPlantedLink) {
    test::TempDir dir("kvn-linkicons");
    const fs::path menu = dir / "menu";
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(menu);
    fs::create_directories(elsewhere);

    // The result is an error text, and empty means no error.
    EXPECT_EQ(write_link_icon_copy(menu, "a.ico", "one"), "");
    EXPECT_EQ(test::read_file(menu / ".kvn-linksymbole" / "a.ico"), "one");
    EXPECT_EQ(write_link_icon_copy(menu, "a.ico", "two"), "");
    EXPECT_EQ(test::read_file(menu / ".kvn-linksymbole" / "a.ico"), "two");

    // A link in place of an icon file is replaced, not written through.
    fs::create_symlink(elsewhere / "victim", menu / ".kvn-linksymbole" / "b.ico");
    EXPECT_EQ(write_link_icon_copy(menu, "b.ico", "icon"), "");
    // The link's target never existed, so its absence now shows that nothing was written through
    // the link.
    EXPECT_FALSE(fs::exists(elsewhere / "victim"));
    EXPECT_FALSE(fs::is_symlink(menu / ".kvn-linksymbole" / "b.ico"));

    // A link in place of the folder makes the write fail.
    const fs::path other_menu = dir / "other";
    fs::create_directories(other_menu);
    fs::create_directory_symlink(elsewhere, other_menu / ".kvn-linksymbole");
    EXPECT_NE(write_link_icon_copy(other_menu, "a.ico", "icon"), "");
    EXPECT_TRUE(fs::is_empty(elsewhere));

    // These names are empty, stand for a folder or contain a separator, so none of them names a
    // file directly in the hidden folder.
    for (const char* name : {"", ".", "..", "x/y"}) EXPECT_NE(write_link_icon_copy(menu, name, "icon"), "") << name;

    // An icon that is too large is left out without an error, so an empty result does not prove
    // that the file exists.
    EXPECT_EQ(write_link_icon_copy(menu, "big.ico", std::string(70000, 'x')), "");
    EXPECT_FALSE(fs::exists(menu / ".kvn-linksymbole" / "big.ico"));
}

TEST(LinkIconCopy, ServiceIconsAreStoredBackdatedSoTheyAreLookedAtAgainSooner) {
    test::TempDir dir("kvn-siteicon-store");
    const fs::path menu = dir / "menu";
    fs::create_directories(menu);
    const fs::path cache = dir / "cache" / "site-icons" / "example.org.ico";
    // last_write_time is measured on file_clock, so "now" has to come from the same clock.
    const auto age = [](const fs::path& path) {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::now() - fs::last_write_time(path));
    };

    // The final true marks a service's answer and causes the backdating. The copy in the menu
    // takes its name from the cache file.
    ASSERT_TRUE(store_site_icon(cache, menu, "ico-bytes", true));
    EXPECT_EQ(test::read_file(cache), "ico-bytes");
    EXPECT_EQ(test::read_file(menu / ".kvn-linksymbole" / "example.org.ico"), "ico-bytes");
    EXPECT_NEAR(age(cache).count(), site_icon_service_backdate.count(), 60);
    // Equal times matter because syncing cache and copy lets the newer of two different files win.
    EXPECT_EQ(fs::last_write_time(cache), fs::last_write_time(menu / ".kvn-linksymbole" / "example.org.ico"));

    // Without a menu only the cache file is written. It replaces the backdated one, and its time
    // is now, since the icon is the site's own.
    ASSERT_TRUE(store_site_icon(cache, std::nullopt, "own", false));
    EXPECT_LT(age(cache).count(), 60);

    // A cache that cannot be written leaves the copy alone.
    const fs::path blocked = dir / "file-not-folder";
    test::write_file(blocked, "x");
    const std::string log = test::logged([&] { EXPECT_FALSE(store_site_icon(blocked / "a.ico", menu, "new", false)); });
    EXPECT_NE(log.find("Linksymbol nicht gespeichert (" + (blocked / "a.ico").native() + "): "), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(menu / ".kvn-linksymbole" / "a.ico"));
}

TEST(LinkIconCopy, AnIconTheCacheRefusesIsHeldForTheRunWithinBounds) {
    test::TempDir dir("kvn-siteicon-held");
    const fs::path blocked = dir / "file-not-folder";
    test::write_file(blocked, "x");
    const fs::path refused = blocked / "a.ico";

    // The call reports failure, yet the bytes stay available under the cache path they were meant
    // for.
    test::logged([&] { EXPECT_FALSE(store_site_icon(refused, std::nullopt, "fetched", false)); });
    EXPECT_EQ(unstored_site_icon(refused), "fetched");
    test::logged([&] { EXPECT_FALSE(store_site_icon(refused, std::nullopt, "newer", false)); });
    EXPECT_EQ(unstored_site_icon(refused), "newer");
    EXPECT_EQ(unstored_site_icon(blocked / "other.ico"), std::nullopt);

    // Too large for the cache to read back: not held either, nor the older one kept.
    test::logged([&] {
        EXPECT_FALSE(store_site_icon(refused, std::nullopt, std::string(site_icon_held_most_bytes + 1, 'x'), false));
    });
    EXPECT_EQ(unstored_site_icon(refused), std::nullopt);

    // The oldest go first past the count.
    test::logged([&] {
        // The loop runs one time more than the limit: with a limit of N it stores 0.ico to N.ico,
        // and the last one pushes out 0.ico. The oversized store above already dropped a.ico, so
        // that takes no place.
        for (std::size_t i = 0; i <= site_icons_held_most; ++i)
            store_site_icon(blocked / (std::to_string(i) + ".ico"), std::nullopt, "i", false);
    });
    EXPECT_EQ(unstored_site_icon(blocked / "0.ico"), std::nullopt);
    EXPECT_EQ(unstored_site_icon(blocked / (std::to_string(site_icons_held_most) + ".ico")), "i");

    // Once the cache takes the icon, memory no longer holds it.
    test::logged([&] { store_site_icon(refused, std::nullopt, "again", false); });
    EXPECT_EQ(unstored_site_icon(refused), "again");
    // Swapping the file for a folder of the same name makes the very same cache path writable, so
    // the next store meets the entry still held under it.
    fs::remove(blocked);
    fs::create_directories(blocked);
    ASSERT_TRUE(store_site_icon(refused, std::nullopt, "again", false));
    EXPECT_EQ(test::read_file(refused), "again");
    EXPECT_EQ(unstored_site_icon(refused), std::nullopt);
}

}  // namespace
}  // namespace kvn
