// Web addresses saved as links from the menu, on real folders with a web server on 127.0.0.1:
// the direct save with its title fetch, and the link save dialog with its lookups and answers.

#include <gtest/gtest.h>

#include <QQuickWindow>

#include <algorithm>
#include <filesystem>
#include <string>

#include "config/save_queue.h"
#include "icons/icon_loader.h"
#include "icons/site_fetch.h"
#include "link_save/link_saving.h"
#include "local_site.h"
#include "menus_probe.h"
#include "notices/level_notices.h"
#include "menu_level_fixture.h"
#include "state/places_file.h"
#include "texts/ui_language.h"
#include "ui_loop_support.h"
#include "weblink/link_file.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

class LinkSavingTest : public test::LevelTest {
protected:
    void SetUp() override {
        test::ui_test_application();
        LevelTest::SetUp();
        ASSERT_GT(site_.port(), 0) << "the local web server did not start";
        set_ui_language("de");
        test::write_file(site_.www() / "docs/user_guide.html",
                         "<html><head><title>Benutzerhandbuch</title></head><body></body></html>");
        test::write_file(site_.www() / "page", "<html><head><title>Tagesnews</title></head></html>");
    }

    void start(bool ask) {
        Config config;
        config.ask_on_link_drop = ask;
        config.extra_paths = {ExtraPath{extra_}};
        fs::create_directories(extra_);
        app_ = make_app(std::move(config));
        SiteFetchOptions& fetch = app().menu.levels().icons()->site_fetch();
        fetch.resolve = [](const std::string& host) {
            return host.ends_with(".example") ? std::vector<std::string>{"127.0.0.1"} : std::vector<std::string>{};
        };
        fetch.address_allowed = [](std::string_view address) { return address == "127.0.0.1"; };
        open_root();
        ASSERT_TRUE(spin_until([&] { return !level(0).loading; }));
    }

    std::string url(const std::string& rest) const { return site_.url("docs.example", rest); }
    LinkSaving& links() { return menus_links(app().menu); }
    Notices& notices() { return app().menu.notices(); }
    Showing& showing() { return app().menu.showing(); }
    LinkDialogModel& body() { return links().dialog->body(); }
    bool dialog_shown() { return links().dialog_visible(); }
    std::string link_in(const fs::path& path) { return read_web_link(path).value_or("<none>"); }
    // A save's temporary file is hidden until its rename: counted, it would stand for the link.
    std::size_t files_in(const fs::path& folder) {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            count += entry.is_regular_file() && !entry.path().filename().native().starts_with('.') ? 1 : 0;
        }
        return count;
    }
    // Opens the dialog for `address` and waits for its lookups.
    void open_dialog(const std::string& address) {
        open_link_dialog(app().menu.levels(), notices(), showing(), links(), root_, address, std::nullopt);
        ASSERT_TRUE(spin_until([&] { return dialog_shown() && links().pending && !body().icon_loading(); }));
    }

    test::ScopedEnv cache_env_{"XDG_CACHE_HOME", (dir_ / "cache").native()};
    test::LocalSite site_{dir_.path()};
    fs::path extra_ = dir_ / "extra";
};

TEST_F(LinkSavingTest, PastedAddressIsSavedAtOnceWithThePagesTitle) {
    test::write_file(root_ / "z.txt", "");
    start(false);
    EXPECT_FALSE(open_link_dialog_for(app().menu.levels(), notices(), showing(), links(), 0, "just words"));
    EXPECT_FALSE(open_link_dialog_for(app().menu.levels(), notices(), showing(), links(), 5, url("/page")));
    EXPECT_FALSE(open_link_dialog_for(app().menu.levels(), notices(), showing(), links(), 0, "javascript:alert(1)"));

    // Tracking parameters go, the fragment stays; the name is the page's title.
    ASSERT_TRUE(
        open_link_dialog_for(app().menu.levels(), notices(), showing(), links(), 0, url("/page?utm_source=mail#teil") + "\r\nmore"));
    ASSERT_TRUE(spin_until([&] { return fs::exists(root_ / "Tagesnews.url"); }));
    EXPECT_EQ(link_in(root_ / "Tagesnews.url"), url("/page#teil"));
    ASSERT_TRUE(spin_until([&] { return selected_name(0) == "Tagesnews.url"; })) << selected_name(0);

    // The same address again: nothing written, the saved link is selected.
    const auto names = entry_names(0);
    level(0).selected_row = static_cast<std::int32_t>(std::find(names.begin(), names.end(), "z.txt") - names.begin());
    ASSERT_EQ(selected_name(0), "z.txt");
    const std::string log = test::logged([&] {
        ASSERT_TRUE(open_link_dialog_for(app().menu.levels(), notices(), showing(), links(), 0, url("/page#teil")));
        ASSERT_TRUE(spin_until([&] { return selected_name(0) == "Tagesnews.url"; }));
    });
    EXPECT_NE(log.find("Link schon vorhanden: " + (root_ / "Tagesnews.url").string()), std::string::npos) << log;
    EXPECT_EQ(files_in(root_), 2u);

    // A dropped address with a query and a title needs no fetch; a name taken by another
    // address gets a number.
    test::write_file(root_ / "Results.url", "[InternetShortcut]\r\nURL=https://other.example/\r\n");
    open_link_dialog(app().menu.levels(), notices(), showing(), links(), root_, url("/search?q=kvn"), std::string("Results"));
    ASSERT_TRUE(spin_until([&] { return fs::exists(root_ / "Results 2.url"); }));
    EXPECT_EQ(link_in(root_ / "Results 2.url"), url("/search?q=kvn"));
}

// An address from another program on a private host: neither its page nor its icons are
// fetched (a page there may not reach private addresses either), so the link is named after
// the address.
TEST_F(LinkSavingTest, AnAddressOnAPrivateHostIsNotFetched) {
    start(false);
    SiteFetchOptions& fetch = app().menu.levels().icons()->site_fetch();
    fetch.resolve = [](const std::string&) { return std::vector<std::string>{"127.0.0.1"}; };
    fetch.address_allowed = site_address_is_public;
    for (const char* host : {"127.0.0.1", "intranet.local"}) {
        const std::size_t before = files_in(root_);
        bool saved = false;
        bool quiet = false;
        const std::string log = test::logged([&] {
            open_link_dialog(app().menu.levels(), notices(), showing(), links(), root_, site_.url(host, "/page"), std::nullopt);
            saved = spin_until([&] { return files_in(root_) == before + 1; });
            // The lookups that log their refusal may still be on their way out.
            quiet = spin_until([] {
                return test::threads_named("link-title") == 0 && test::threads_named("site-icon") == 0;
            });
        });
        ASSERT_TRUE(saved && quiet) << host << " saved " << saved << " quiet " << quiet << "\n" << log;
        EXPECT_FALSE(fs::exists(root_ / "Tagesnews.url")) << host;
        EXPECT_NE(log.find("Abruf verweigert"), std::string::npos) << log;
    }
}

// Without any file chooser the open dialog says what is missing, for the folder and the icon
// alike; a chooser's answer for an address the dialog no longer shows changes nothing.
TEST_F(LinkSavingTest, ChoosersThatAreMissingOrLate) {
    start(true);
    // A desktop without a file chooser.
    struct WithoutChooser final : FileChooser {
        void pick(PickDialog, std::function<void(const fs::path&)>, std::function<void()> no_chooser) override {
            no_chooser();
        }
    } none;
    links().chooser = &none;
    const QString missing = "Dateiauswahl fehlt: bitte das Paket „zenity“ installieren.";
    for (const bool folder : {true, false}) {
        open_dialog(url("/page"));
        EXPECT_TRUE(body().message().isEmpty());
        if (folder) on_link_target_chosen(app().menu.levels(), notices(), links(), static_cast<int>(body().targets().size()) - 1);
        else on_link_pick_icon(app().menu.levels(), notices(), links());
        EXPECT_EQ(body().message(), missing) << folder;
        if (folder) Q_EMIT body().cancel();
    }
    const QStringList targets = body().targets();
    fs::create_directories(root_ / "Später");
    link_folder_picked(app().menu.levels(), notices(), links(), url("/other"), root_ / "Später");
    EXPECT_EQ(body().targets(), targets);
    Q_EMIT body().cancel();
}

// A passing notice of the menu shows in the open dialog instead of on the level it was meant
// for; with the dialog closed it is the level's again.
TEST_F(LinkSavingTest, ANoticeWhileTheDialogIsOpenIsItsNote) {
    start(true);
    open_dialog(url("/page"));
    app().menu.notices().show_level_notice_timed(0, "Kopiert", 0);
    EXPECT_EQ(body().message(), "Kopiert");
    EXPECT_TRUE(level(0).notice_text.empty());
    Q_EMIT body().cancel();
    app().menu.notices().show_level_notice_timed(0, "Kopiert", 0);
    EXPECT_EQ(level(0).notice_text, "Kopiert");
}

TEST_F(LinkSavingTest, DialogFindsTitleAndTwinAndSaves) {
    test::write_file(extra_ / "Docs.url", "[InternetShortcut]\r\nURL=" + url("/docs/user_guide.html") + "\r\n");
    start(true);
    ASSERT_TRUE(app().menu.levels().folder_cache()->cached_or_read_listing(extra_));

    open_dialog(url("/docs/user_guide.html"));
    EXPECT_EQ(body().link_name(), "Benutzerhandbuch");
    EXPECT_EQ(body().address_text(), QString::fromStdString(url("/docs/user_guide.html")));
    EXPECT_EQ(body().targets().back(), "Anderer Ordner …");
    EXPECT_EQ(body().twin_kind(), 0);
    ASSERT_TRUE(spin_until([&] { return !body().elsewhere_folder().isEmpty(); }));
    EXPECT_EQ(body().elsewhere_folder(), "extra");
    EXPECT_EQ(body().elsewhere_name(), "Docs");

    Q_EMIT body().save();
    EXPECT_FALSE(dialog_shown()) << "the dialog closes before the write";
    ASSERT_TRUE(spin_until([&] { return fs::exists(root_ / "Benutzerhandbuch.url"); }));
    EXPECT_EQ(link_in(root_ / "Benutzerhandbuch.url"), url("/docs/user_guide.html"));

    // Cancel writes nothing, nor the remembered folders.
    const auto places = app().menu.levels().run().places_path;
    open_dialog(url("/page"));
    Q_EMIT body().cancel();
    EXPECT_FALSE(dialog_shown());
    wait_for_all_saves();
    EXPECT_EQ(files_in(root_), 1u);
    EXPECT_FALSE(fs::exists(places));
}

// The window is made over later turns: meanwhile the request keeps the menu open and a newer
// one takes its place in the same window.
TEST_F(LinkSavingTest, ARequestWhoseWindowIsStillBeingMadeCountsAsOpen) {
    start(true);
    open_link_dialog(app().menu.levels(), notices(), showing(), links(), root_, url("/page"), std::nullopt);
    ASSERT_TRUE(spin_until([&] { return links().pending.has_value(); }));
    LinkDialogWindow* dialog = links().dialog.get();
    ASSERT_TRUE(dialog && dialog->building());
    EXPECT_TRUE(app().menu.dialog_open());
    open_link_dialog(app().menu.levels(), notices(), showing(), links(), root_, url("/docs/user_guide.html"), std::nullopt);
    ASSERT_TRUE(spin_until([&] { return dialog_shown(); }));
    EXPECT_EQ(links().dialog.get(), dialog) << "one window under way";
    EXPECT_EQ(body().full_address(), QString::fromStdString(url("/docs/user_guide.html")));
    ASSERT_TRUE(spin_until([&] { return body().link_name() == "Benutzerhandbuch"; }));
    Q_EMIT body().cancel();
    EXPECT_FALSE(app().menu.dialog_open());
}

// A request answered before its window is there never shows; the next one does at once. The
// end while a window is made drops what was made so far.
TEST_F(LinkSavingTest, ARequestAnsweredOrEndedWhileItsWindowIsMade) {
    start(true);
    open_link_dialog(app().menu.levels(), notices(), showing(), links(), root_, url("/page"), std::nullopt);
    ASSERT_TRUE(spin_until([&] { return links().pending.has_value(); }));
    LinkDialogWindow* dialog = links().dialog.get();
    answer_link_dialog(app().menu.levels(), notices(), showing(), links(), LinkAnswer::cancel);
    EXPECT_FALSE(app().menu.dialog_open());
    ASSERT_TRUE(spin_until([&] { return !dialog->building(); }));
    ASSERT_NE(dialog->window(), nullptr);
    EXPECT_FALSE(dialog_shown());
    EXPECT_FALSE(app().menu.dialog_open());
    open_link_dialog(app().menu.levels(), notices(), showing(), links(), root_, url("/page"), std::nullopt);
    ASSERT_TRUE(spin_until([&] { return links().pending.has_value(); }));
    EXPECT_TRUE(dialog_shown()) << "a made window shows in the request's own turn";
    Q_EMIT body().cancel();

    // A window let go: the next request makes one anew, and the test ends while it is made.
    links().dialog.reset();
    open_link_dialog(app().menu.levels(), notices(), showing(), links(), root_, url("/page"), std::nullopt);
    ASSERT_TRUE(spin_until([&] { return links().pending.has_value(); }));
    // The loop that waited for the request also runs the window's steps: on a loaded machine
    // they may all be done by now, and the end drops a made window instead.
    ASSERT_TRUE(links().dialog);
}

TEST_F(LinkSavingTest, ReplaceKeepBothAndAnotherFolder) {
    start(true);
    const std::string guide = url("/docs/user_guide.html");
    test::write_file(root_ / "Old.url", "[InternetShortcut]\r\nURL=" + guide + "\r\n");

    // The address is here already: Replace under the typed name leaves only the new link.
    open_dialog(guide);
    ASSERT_TRUE(spin_until([&] { return body().twin_kind() == 1; }));
    EXPECT_EQ(body().twin_name(), "Old");
    Q_EMIT body().name_edited("New");
    Q_EMIT body().replace();
    ASSERT_TRUE(spin_until([&] { return !fs::exists(root_ / "Old.url"); }));
    EXPECT_EQ(link_in(root_ / "New.url"), guide);

    // A name taken by another address: the notes follow the typed name, Keep both adds a word.
    test::write_file(root_ / "Guide.url", "[InternetShortcut]\r\nURL=https://elsewhere.example/\r\n");
    test::write_file(root_ / "Artikel.pdf", "%PDF");
    open_dialog(url("/docs/user_guide.html?v=2"));
    body().set_link_name("Artikel");
    Q_EMIT body().name_edited("Artikel");
    ASSERT_TRUE(spin_until([&] { return body().twin_kind() == 2; })) << "a document takes the name too";
    EXPECT_EQ(body().twin_name(), "Artikel");
    body().set_link_name("Guide");
    Q_EMIT body().name_edited("Guide");
    ASSERT_TRUE(spin_until([&] { return body().twin_kind() == 2 && body().twin_name() == "Guide"; }));
    Q_EMIT body().keep_both();
    ASSERT_TRUE(spin_until([&] { return fs::exists(root_ / "Guide (user guide).url"); }));
    EXPECT_EQ(link_in(root_ / "Guide.url"), "https://elsewhere.example/");

    // A folder chosen through the chooser is offered, labelled below the menu, and remembered.
    fs::create_directories(root_ / "Lesen" / "Später");
    open_dialog(url("/page"));
    link_folder_picked(app().menu.levels(), notices(), links(), links().pending->address, root_ / "Lesen" / "Später");
    EXPECT_EQ(body().targets().at(body().target_index()), "Lesen › Später");
    EXPECT_FALSE(body().not_in_menu());
    Q_EMIT body().save();
    ASSERT_TRUE(spin_until([&] { return fs::exists(root_ / "Lesen" / "Später" / "Tagesnews.url"); }));
    ASSERT_TRUE(spin_until([&] {
        wait_for_all_saves();
        const auto places = load_places(app().menu.levels().run().places_path);
        return places && places->link_targets.count(root_) == 1 &&
               places->link_targets.at(root_) == root_ / "Lesen" / "Später";
    }));

    // A folder outside the menu is said so.
    fs::create_directories(dir_ / "outside");
    open_dialog(url("/page"));
    link_folder_picked(app().menu.levels(), notices(), links(), links().pending->address, dir_ / "outside");
    EXPECT_TRUE(body().not_in_menu());
    Q_EMIT body().cancel();
}

}  // namespace
}  // namespace kvn
