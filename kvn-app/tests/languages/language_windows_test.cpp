// The menu window and the app menu drawn in a few languages of different scripts and
// directions, compared with their reference pictures (KVN_UPDATE_PICTURES=1 writes them).
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <sys/stat.h>

#include <cstdio>
#include <set>

#include "../ui_loop_support.h"
#include "app_menu/app_menu.h"
#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "menu_window/menu_window.h"
#include "start/folder_probe.h"
#include "globals/appearance.h"
#include "icons/icon_loader.h"
#include "launcher/launcher.h"
#include "desktop/desktop_hooks.h"
#include "desktop/launch_desktop.h"
#include "level_ui/level_models.h"
#include "menu_show/menu_show.h"
#include "picture_check.h"
#include "test_support.h"
#include "texts/text_catalogue.h"
#include "texts/ui_language.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> picture_names = {"Fotos/a.jpg", "Projekte/plan.txt", "Notizen.txt", "Rechnung.pdf"};

// The real menu window on the off-screen platform, speaking `language`.
struct LanguageMenu {
    test::TempDir dir{"kvn-language-menu"};
    test::UiLoop loop;
    std::shared_ptr<App> app;

    explicit LanguageMenu(const std::string& language, const std::vector<std::string>& names = picture_names,
                          std::uint32_t size_percent = 100) {
        for (const std::string& name : names) test::write_file(dir / "menu" / name, "");
        Config config = default_config();
        config.root = dir / "menu";
        config.language = language;
        config.size_percent = size_percent;
        config.log_timing = false;
        auto shared = std::make_shared<const Config>(std::move(config));
        auto window = build_menu_window();
        EXPECT_TRUE(window) << (window ? "" : window.error());
        apply_appearance(*(*window)->globals(), *shared, std::nullopt, false);
        set_ui_language(shared->language);
        AppSetup setup;
        setup.config = shared;
        setup.config_path = dir / "config.toml";
        setup.keys_mode = true;
        setup.menu_window = *window;
        setup.folder_cache = build_folder_cache(shared, make_desktop_hooks());
        EXPECT_TRUE(setup.folder_cache->cached_or_read_listing(dir / "menu"));
        app = build_app_state(std::move(setup));
        app->menu.notices().set_rating(std::nullopt);
        app->menu.notices().set_search_hint(std::nullopt);
        // The opening finds its configuration in force and applies none: the window keeps its
        // globals' own look, with the counts in the footer, as the reference pictures show it.
        app->run.effective_config = app->run.raw_config;
        if (size_percent != 100) app->menu.placement().apply_look_settings(*shared);
    }
    ~LanguageMenu() {
        if (app->menu.levels().menu_window() && app->menu.levels().menu_window()->window()) app->menu.levels().menu_window()->window()->hide();
        app.reset();
        drop_app_state();
        set_ui_language("de");
    }
};

// Text items that cut their text short, or that are narrower than their one line: what the
// user would see clipped. Entry names are the user's, not ours.
void collect_cut_texts(QQuickItem* item, const std::set<QString>& skipped, QStringList& out) {
    if (!item || !item->isVisible()) return;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        const bool one_line = item->property("wrapMode").toInt() == 0;
        const bool cut = item->property("truncated").toBool() ||
                         (one_line && item->width() > 0 && item->implicitWidth() > item->width() + 0.5);
        if (cut && !text.isEmpty() && !skipped.contains(text))
            out << QStringLiteral("%1 (%2 of %3 px)").arg(text).arg(item->implicitWidth()).arg(item->width());
    }
    for (QQuickItem* child : item->childItems()) collect_cut_texts(child, skipped, out);
}

QStringList cut_texts(QQuickWindow* window, const std::set<QString>& skipped = {}) {
    QStringList out;
    if (window) collect_cut_texts(window->contentItem(), skipped, out);
    return out;
}

QString compare_grab(const PictureCheck& pictures, QQuickWindow* window, const QString& name) {
    if (!window) return QStringLiteral("no window for ") + name;
    if (!window->grabWindow().save(pictures.grab_path(name))) return QStringLiteral("grab not saved: ") + name;
    return pictures.compare(name);
}

TEST(LanguagePictures, MenuAndAppMenuInScriptsAndDirections) {
    test::ui_test_application();
    const PictureCheck pictures(QStringLiteral(KVN_PICTURE_DIR));
    for (const char* language : {"de", "en", "ar", "ja", "ru"}) {
        SCOPED_TRACE(language);
        LanguageMenu m(language);
        m.app->menu.showing().open_main_menu();
        QQuickWindow* menu = m.app->menu.levels().menu_window()->window();
        ASSERT_TRUE(m.loop.run_until([&] { return menu->isVisible() && m.app->menu.levels().levels_model()->size() == 1; }));
        m.loop.settle();
        // The rows' icons come from workers: on a loaded machine they may still be on their way.
        ASSERT_TRUE(m.loop.run_until([&] { return !m.app->menu.levels().icons()->busy(); }));
        m.loop.settle();
        EXPECT_EQ(compare_grab(pictures, menu, QStringLiteral("language_menu_%1").arg(language)), QString());
        // The fit check below sees a cut text: this long name is one.
        EXPECT_TRUE(cut_texts(menu).join(' ').contains(QStringLiteral("Rechnung.pdf")));

        m.app->app_menu.open_from_button(200, 10, 26, 26);
        QQuickWindow* app_menu = m.app->app_menu.window();
        ASSERT_TRUE(m.loop.run_until([&] { return app_menu && app_menu->isVisible() && !m.app->menu.levels().icons()->busy(); }));
        m.loop.settle();
        EXPECT_EQ(compare_grab(pictures, app_menu, QStringLiteral("language_app_menu_%1").arg(language)), QString());
        m.app->app_menu.choose_row(-1);
    }
}

// At 150 % the rows, their icons and their names grow together.
TEST(LanguagePictures, MenuAtOneAndAHalfTimesTheSize) {
    test::ui_test_application();
    const PictureCheck pictures(QStringLiteral(KVN_PICTURE_DIR));
    LanguageMenu m("de", picture_names, 150);
    m.app->menu.showing().open_main_menu();
    QQuickWindow* menu = m.app->menu.levels().menu_window()->window();
    ASSERT_TRUE(m.loop.run_until([&] { return menu->isVisible() && m.app->menu.levels().levels_model()->size() == 1; }));
    m.loop.settle();
    ASSERT_TRUE(m.loop.run_until([&] { return !m.app->menu.levels().icons()->busy(); }));
    m.loop.settle();
    EXPECT_EQ(compare_grab(pictures, menu, QStringLiteral("language_menu_de_150")), QString());
}

// Every language in the menu (with counts in its footer), the app menu and the launcher question:
// a text that does not fit its place is reported.
TEST(TextFit, EveryLanguageFitsTheMenuTheAppMenuAndTheLauncherQuestion) {
    test::ui_test_application();
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("Ordner " + std::to_string(i) + "/x");
    for (int i = 0; i < 345; ++i) names.push_back("f" + std::to_string(i));
    std::set<QString> entry_names;
    for (const std::string& name : names) entry_names.insert(QString::fromStdString(name.substr(0, name.find('/'))));

    // One window for all: every bound text follows the language, the app menu's rows are made
    // at each opening.
    LanguageMenu m("de", names);
    m.app->menu.showing().open_main_menu();
    QQuickWindow* menu = m.app->menu.levels().menu_window()->window();
    ASSERT_TRUE(m.loop.run_until([&] { return menu->isVisible() && m.app->menu.levels().levels_model()->size() == 1; }));
    // A launcher that is neither executable nor installed: it is asked about.
    const fs::path launcher = m.dir / "Notizen.desktop";
    test::write_file(launcher, "[Desktop Entry]\nType=Application\nName=Notizen\nExec=/bin/true %F\n");
    ::chmod(launcher.c_str(), 0640);
    QStringList report;
    for (const std::string_view code : catalogue_languages) {
        const QString language = QString::fromUtf8(code.data(), qsizetype(code.size()));
        set_ui_language(std::string(code));
        m.loop.settle();
        for (const QString& cut : cut_texts(menu, entry_names)) report << QStringLiteral("%1\tmenu\t%2").arg(language, cut);

        m.app->app_menu.open_from_button(200, 10, 26, 26);
        QQuickWindow* app_menu = m.app->app_menu.window();
        ASSERT_TRUE(m.loop.run_until([&] { return app_menu && app_menu->isVisible() && !m.app->menu.levels().icons()->busy(); }));
        m.loop.settle();
        for (const QString& cut : cut_texts(app_menu)) report << QStringLiteral("%1\tapp menu\t%2").arg(language, cut);
        m.app->app_menu.choose_row(-1);
        m.loop.settle();
    }
    // The launcher question with its three buttons and the note about dropped files; it takes the
    // focus from the menu, so it comes last.
    for (const std::string_view code : catalogue_languages) {
        const QString language = QString::fromUtf8(code.data(), qsizetype(code.size()));
        set_ui_language(std::string(code));
        auto outcome = launch_desktop_entry(launcher, {}, false);
        ASSERT_TRUE(outcome && std::holds_alternative<Untrusted>(*outcome));
        m.app->menu.launcher().ask(std::get<Untrusted>(*outcome).launcher, {m.dir / "menu" / "f1"});
        const LauncherQuestionWindow* dialog = m.app->menu.launcher().dialog();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(m.loop.run_until([&] { return dialog->window() != nullptr; }));
        QQuickWindow* question = dialog->window();
        m.loop.settle();
        for (const QString& cut : cut_texts(question)) report << QStringLiteral("%1\tlauncher question\t%2").arg(language, cut);
        m.app->menu.launcher().close_question();
        m.loop.settle();
    }
    for (const QString& line : report) std::printf("cut: %s\n", qPrintable(line));
    EXPECT_TRUE(report.isEmpty()) << report.size() << " texts do not fit";
}

}  // namespace
}  // namespace kvn
