#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <QBuffer>
#include <QImage>

#include <map>
#include <thread>

#include "app/app_state.h"
#include "http/curl.h"
#include "icons/icon_loader.h"
#include "icons/site_icon_cache.h"
#include "icons/site_icons.h"
#include "local_site.h"
#include "test_support.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string site_links_png(QColor colour) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

timespec site_links_time(std::chrono::system_clock::time_point when) {
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
}

std::chrono::seconds site_links_age(const fs::path& path) {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::now() - fs::last_write_time(path));
}

// A menu folder with web links to sites served on 127.0.0.1; names resolve through the test's
// table only, the server's address counts as public and the icon services are served locally.
class SiteIconLinks : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(site_.port(), 0) << "the local web server did not start";
        fs::create_directories(menu_);
        set_link_icon_roots({{menu_, true}});
        options_.resolve = [](const std::string& host) {
            return host.ends_with(".example") ? std::vector<std::string>{"127.0.0.1"} : std::vector<std::string>{};
        };
        options_.address_allowed = [](std::string_view address) {
            return address == "127.0.0.1" || site_address_is_public(address);
        };
        options_.services = {site_.url("services.example", "/ip3/"), site_.url("services.example", "/s2/favicons")};
        test::write_file(site_.www() / "index.html",
                         "<html><head><link rel=\"icon\" href=\"/fav.png\"></head></html>");
        test::write_file(site_.www() / "fav.png", site_png_);
    }
    void TearDown() override { set_link_icon_roots({}); }

    std::string url(const std::string& host, const std::string& rest = "/index.html") const {
        return site_.url(host, rest);
    }
    // One file per host and port: the test server's port is never the scheme's default.
    std::string icon_name(const std::string& host) const { return site_icon_file_name(url(host)).value_or(""); }
    IconRequest request_for(const fs::path& link) const {
        return IconRequest{.key = "path:" + link.native(), .load_path = link, .target_path = link, .edge = 16};
    }

    test::TempDir dir_{"kvn-site-links"};
    test::ScopedEnv cache_env_{"XDG_CACHE_HOME", (dir_ / "cache").native()};
    test::LocalSite site_{dir_.path()};
    fs::path menu_ = dir_ / "menu";
    fs::path cache_ = dir_ / "cache" / "Korvelin" / "Linksymbole";
    SiteFetchOptions options_;
    std::string site_png_ = site_links_png(Qt::red);
};

TEST_F(SiteIconLinks, WebLinksInAMenuGetTheirSitesIconInTheCacheAndTheMenuCopy) {
    const fs::path url_link = menu_ / "Shop.url";
    const fs::path webloc_link = menu_ / "sub" / "News.webloc";
    test::write_file(url_link, "[InternetShortcut]\r\nURL=" + url("shop.example") + "\r\n");
    test::write_file(webloc_link, "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n<key>URL</key>\n<string>" +
                                      url("news.example") + "</string>\n</dict></plist>\n");

    test::UiLoop loop;
    IconLoader loader;
    loader.site_fetch() = options_;
    std::map<std::string, QImage> shown;
    QObject::connect(&loader, &IconLoader::icon_arrived,
                     [&](const std::string& key, const QImage& image) { shown[key] = image; });
    const IconRequest requests[] = {request_for(url_link), request_for(webloc_link)};
    const auto ask = [&] {
        for (const auto& request : requests) loader.request(request);
    };
    QObject::connect(&loader, &IconLoader::retry_due, ask);
    ask();

    // The rows get the site's red icon once it is fetched (the stand-in before it, if any).
    const auto red_icon_shown = [&](const IconRequest& request) {
        const auto it = shown.find(request.key);
        return it != shown.end() && !it->second.isNull() && it->second.pixelColor(4, 4) == QColor(Qt::red);
    };
    ASSERT_TRUE(loop.run_until([&] { return red_icon_shown(requests[0]) && red_icon_shown(requests[1]); }));

    const std::string ico = *icon_data_to_ico(site_png_);
    for (const char* host : {"shop.example", "news.example"}) {
        const std::string name = icon_name(host);
        EXPECT_TRUE(name.ends_with("_" + std::to_string(site_.port()) + ".ico")) << name;
        EXPECT_EQ(test::read_file(cache_ / name), ico) << host;
        EXPECT_EQ(test::read_file(menu_ / ".kvn-linksymbole" / name), ico) << host;
        EXPECT_LT(site_links_age(cache_ / name).count(), 600) << "an icon of the site itself is fresh";
    }
}

TEST_F(SiteIconLinks, AStaleIconIsShownAndFetchedAgainAFreshOneIsNot) {
    const std::string old_ico = *icon_data_to_ico(site_links_png(Qt::blue));
    const fs::path stale_link = menu_ / "Stale.url";
    const fs::path fresh_link = menu_ / "Fresh.url";
    test::write_file(stale_link, "[InternetShortcut]\nURL=" + url("stale.example") + "\n");
    test::write_file(fresh_link, "[InternetShortcut]\nURL=" + url("fresh.example") + "\n");
    ASSERT_TRUE(write_site_icon_file(cache_ / icon_name("stale.example"), old_ico, site_links_time(std::chrono::system_clock::now() - 40 * 24h)));
    ASSERT_TRUE(write_site_icon_file(cache_ / icon_name("fresh.example"), old_ico, site_links_time(std::chrono::system_clock::now() - 20 * 24h)));
    EXPECT_TRUE(icon_is_stale(cache_ / icon_name("stale.example")));
    EXPECT_FALSE(icon_is_stale(cache_ / icon_name("fresh.example")));

    test::UiLoop loop;
    IconLoader loader;
    loader.site_fetch() = options_;
    std::string why;
    IconDecodeGate gate;

    const IconAnswer fresh = loader.load(request_for(fresh_link), why, gate);
    EXPECT_FALSE(fresh.waits_for_site_icon);
    EXPECT_EQ(fresh.image.pixelColor(4, 4), QColor(Qt::blue));
    EXPECT_TRUE(claim_site_icon_fetch(cache_ / icon_name("fresh.example"))) << "no fetch was started for a fresh icon";
    // The fresh icon was copied into the menu on the way.
    EXPECT_EQ(test::read_file(menu_ / ".kvn-linksymbole" / icon_name("fresh.example")), old_ico);

    const IconAnswer stale = loader.load(request_for(stale_link), why, gate);
    EXPECT_TRUE(stale.waits_for_site_icon);
    EXPECT_EQ(stale.image.pixelColor(4, 4), QColor(Qt::blue)) << "the old icon is shown meanwhile";
    ASSERT_TRUE(loop.run_until([&] { return test::read_file(cache_ / icon_name("stale.example")) == *icon_data_to_ico(site_png_); }));
    EXPECT_FALSE(icon_is_stale(cache_ / icon_name("stale.example")));
    // Another link to the same site starts no second fetch in this run.
    EXPECT_FALSE(claim_site_icon_fetch(cache_ / icon_name("stale.example")));
}

TEST_F(SiteIconLinks, AServiceAnswerIsStoredBackdatedAndRefreshesRenewTheTime) {
    // The site has no icon of its own: the first service answers.
    const std::string service_ico = *icon_data_to_ico(site_links_png(Qt::green));
    test::write_file(site_.www() / "ip3" / "plain.example.ico", service_ico);
    const std::string page = url("plain.example", "/nothing-here");
    const fs::path cache_file = cache_ / icon_name("plain.example");

    test::logged([&] { EXPECT_EQ(site_icon_lookup(page, menu_, options_), service_ico); });
    EXPECT_NEAR(site_links_age(cache_file).count(), site_icon_service_backdate.count(), 600);
    EXPECT_EQ(test::read_file(menu_ / ".kvn-linksymbole" / icon_name("plain.example")), service_ico);
    EXPECT_FALSE(icon_is_stale(cache_file));

    // The same service answer again: nothing new, the time backdated once more.
    backdate_icon_file(cache_file, false);
    EXPECT_EQ(refresh_site_icon(page, "", menu_, options_), std::nullopt);
    EXPECT_NEAR(site_links_age(cache_file).count(), site_icon_service_backdate.count(), 600);

    // The site now offers its own icon: it replaces the service's, fresh.
    const std::string own_page = "<link rel=\"shortcut icon\" href=\"/fav.png\">";
    EXPECT_EQ(refresh_site_icon(page, own_page, menu_, options_), icon_data_to_ico(site_png_));
    EXPECT_LT(site_links_age(cache_file).count(), 600);

    // Nowhere an icon: nothing given, the old icon kept and not looked for again for 30 days.
    fs::remove(site_.www() / "ip3" / "plain.example.ico");
    fs::last_write_time(cache_file, fs::file_time_type::clock::now() - 40 * 24h);
    const std::string log = test::logged([&] { EXPECT_EQ(refresh_site_icon(page, "", menu_, options_), std::nullopt); });
    EXPECT_NE(log.find("Kein Seitensymbol gefunden für " + page), std::string::npos) << log;
    EXPECT_EQ(test::read_file(cache_file), icon_data_to_ico(site_png_));
    EXPECT_FALSE(icon_is_stale(cache_file));
}

// Quitting while a due icon is checked breaks the check off: the icon stays due, and nothing
// claims the site has no icon. Forked: the program's end stops every later transfer too.
TEST_F(SiteIconLinks, AQuitDuringARefreshLeavesTheIconDue) {
    const std::string page = url("plain.example", "/seite");
    const fs::path cache_file = cache_ / icon_name("plain.example");
    test::write_file(cache_file, *icon_data_to_ico(site_png_));
    const auto checked = fs::file_time_type::clock::now() - 40 * 24h;
    fs::last_write_time(cache_file, checked);
    const int rc = test::run_in_child([&] {
        // Takes the icon's connection and never answers it.
        const int stall = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (::bind(stall, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(stall, 4) != 0 ||
            ::getsockname(stall, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            return 10;
        const std::string icon = "http://stall.example:" + std::to_string(ntohs(at.sin_port)) + "/icon.png";
        const std::string text = "<link rel=\"icon\" href=\"" + icon + "\">";
        std::optional<std::string> given;
        const std::string log = test::logged([&] {
            std::thread refresh([&] { given = refresh_site_icon(page, text, menu_, options_); });
            pollfd waiting{stall, POLLIN, 0};
            const bool asked = ::poll(&waiting, 1, 60000) == 1;
            end_waited_transfers();
            refresh.join();
            if (!asked) given = "never asked";
        });
        if (given) return 2;
        if (fs::last_write_time(cache_file) != checked || !icon_is_stale(cache_file)) return 3;
        if (log.find("Kein Seitensymbol") != std::string::npos) return 4;
        return 0;
    });
    // 2: an icon came or none was asked for; 3: the check's time was renewed; 4: "none found" logged.
    EXPECT_EQ(rc, 0);
}

// The link dialog, the saved link and its row all ask for a new link's icon: a page without
// one is searched once, however many ask at once; a refresh still searches, and what it finds
// serves the next lookup.
TEST_F(SiteIconLinks, ASiteWithoutAnIconIsSearchedOnceForAllWhoAsk) {
    const std::string page = url("bare.example", "/seite");
    test::write_file(site_.www() / "seite", "<html><head><title>Seite</title></head></html>");
    const std::string log = test::logged([&] {
        std::vector<std::thread> askers;
        for (int i = 0; i < 3; ++i) {
            askers.emplace_back([&] { EXPECT_EQ(site_icon_lookup(page, menu_, options_), std::nullopt); });
        }
        for (auto& asker : askers) asker.join();
    });
    const std::string line = "Kein Seitensymbol gefunden für " + page;
    const auto first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;

    // Another page of a site may name an icon: it is searched.
    EXPECT_EQ(site_icon_lookup(url("other.example", "/seite"), menu_, options_), std::nullopt);
    EXPECT_EQ(site_icon_lookup(url("other.example"), menu_, options_), icon_data_to_ico(site_png_));

    const std::string service_ico = *icon_data_to_ico(site_links_png(Qt::green));
    test::write_file(site_.www() / "ip3" / "bare.example.ico", service_ico);
    EXPECT_EQ(site_icon_lookup(page, menu_, options_), std::nullopt);
    EXPECT_EQ(refresh_site_icon(page, "", menu_, options_), service_ico);
    EXPECT_EQ(site_icon_lookup(page, menu_, options_), service_ico);

    // A page that did not answer (offline) tells nothing: it is searched again once it answers.
    const std::string later = url("later.example", "/spaeter");
    EXPECT_EQ(site_icon_lookup(later, menu_, options_), std::nullopt);
    test::write_file(site_.www() / "spaeter", "<html><head><link rel=\"icon\" href=\"/fav.png\"></head></html>");
    EXPECT_EQ(site_icon_lookup(later, menu_, options_), icon_data_to_ico(site_png_));
}

TEST_F(SiteIconLinks, IconsKeptUnderEarlierNamesAreTakenOverWithoutAFetch) {
    const std::string old_ico = *icon_data_to_ico(site_links_png(Qt::blue));
    const auto day_ago = std::chrono::file_clock::now() - 24h;
    struct Case {
        std::string host;
        fs::path earlier;  // where an earlier version kept the icon
    };
    const Case cases[] = {
        {"www.kept.example", menu_ / ".kvn-linksymbole" / "www.kept.example.ico"},
        {"cached.example", dir_ / "cache" / "korvelin" / "site-icons" / "cached.example.ico"},
    };
    test::UiLoop loop;
    IconLoader loader;
    loader.site_fetch() = options_;
    IconDecodeGate gate;
    for (const auto& c : cases) {
        test::write_file(c.earlier, old_ico);
        fs::last_write_time(c.earlier, day_ago);
        const fs::path link = menu_ / (c.host + ".url");
        test::write_file(link, "[InternetShortcut]\nURL=" + url(c.host) + "\n");
        std::string why;
        IconAnswer answer;
        const std::string log = test::logged([&] { answer = loader.load(request_for(link), why, gate); });
        EXPECT_NE(log.find("Linksymbol übernommen: " + c.earlier.native()), std::string::npos) << log;
        EXPECT_FALSE(answer.waits_for_site_icon) << c.host;
        EXPECT_EQ(answer.image.pixelColor(4, 4), QColor(Qt::blue)) << c.host;
        const fs::path cache_file = cache_ / icon_name(c.host);
        EXPECT_EQ(test::read_file(cache_file), old_ico) << c.host;
        EXPECT_EQ(fs::last_write_time(cache_file), day_ago) << "the check time travels with the icon";
        EXPECT_EQ(test::read_file(menu_ / ".kvn-linksymbole" / icon_name(c.host)), old_ico) << c.host;
    }
    // A link planted under the earlier name pulls nothing in.
    test::write_file(dir_ / "secret", "secret");
    fs::create_symlink(dir_ / "secret", menu_ / ".kvn-linksymbole" / "www.planted.example.ico");
    EXPECT_FALSE(site_icon_at_hand(cache_ / icon_name("www.planted.example"),
                                   menu_ / ".kvn-linksymbole" / icon_name("www.planted.example"), url("www.planted.example")));
    EXPECT_FALSE(fs::exists(cache_ / icon_name("www.planted.example")));
}

TEST_F(SiteIconLinks, CacheFileAndMenuCopyAreBroughtTogether) {
    const fs::path cache_file = cache_ / icon_name("copy.example");
    const fs::path copy = menu_ / ".kvn-linksymbole" / icon_name("copy.example");
    const auto now = std::chrono::system_clock::now();

    EXPECT_FALSE(sync_icon_copy(cache_file, copy));
    ASSERT_EQ(write_link_icon_copy(menu_, icon_name("copy.example"), "from-menu", now - 1h), "");
    EXPECT_TRUE(sync_icon_copy(cache_file, copy));
    EXPECT_EQ(test::read_file(cache_file), "from-menu") << "a missing cache file comes from the menu";

    // Of two different files the newer one wins, whichever side it is on.
    ASSERT_TRUE(write_site_icon_file(cache_file, "newer-cache", site_links_time(now)));
    EXPECT_TRUE(sync_icon_copy(cache_file, copy));
    EXPECT_EQ(test::read_file(copy), "newer-cache");
    ASSERT_EQ(write_link_icon_copy(menu_, icon_name("copy.example"), "newer-copy", now + 1min), "");
    EXPECT_TRUE(sync_icon_copy(cache_file, copy));
    EXPECT_EQ(test::read_file(cache_file), "newer-copy");

    // Without a menu that keeps icons only the cache file counts.
    fs::remove(cache_file);
    EXPECT_FALSE(sync_icon_copy(cache_file, std::nullopt));
    set_link_icon_roots({{menu_, false}});
    EXPECT_EQ(link_icon_copy_path(menu_ / "sub", url("copy.example")), std::nullopt);
    set_link_icon_roots({{menu_, true}});
    EXPECT_EQ(link_icon_copy_path(menu_ / "sub", url("copy.example")), copy);

    // A copy planted as a link is not taken into the cache.
    fs::remove(copy);
    test::write_file(dir_ / "secret", "secret");
    fs::create_symlink(dir_ / "secret", copy);
    EXPECT_FALSE(sync_icon_copy(cache_file, copy));
    EXPECT_FALSE(fs::exists(cache_file));
}

}  // namespace
}  // namespace kvn
