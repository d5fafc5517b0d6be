/*
 * Checks three parts around the search field: the item that passes input method events on to the
 * menu, the item that announces result texts to screen readers, and the texts of the footer and
 * the clear button. The first two run in a real QQuickWindow and record the emitted signals in a
 * list, so both content and order are compared. The text tests set the shared UI language first,
 * because the expected strings are German.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QQuickWindow>

#include "level_ui/input_method_keys.h"
#include "level_ui/live_announcement.h"
#include "level_ui/search_field_texts.h"
#include "texts/ui_context.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

// A window whose focused item is the key scope, as in the menu window.
struct KeysWindow {
    KeysWindow() {
        keys = new InputMethodKeys(window.contentItem());
        keys->setSize(QSizeF(200, 100));
        window.resize(200, 100);
        window.show();
        // Qt Quick passes input method events to the item with active focus, so without this the
        // sent events would not reach the keys.
        keys->forceActiveFocus();
    }
    void send(const QString& preedit, const QString& commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QCoreApplication::sendEvent(&window, &event);
        // Whether the event was taken is readable only from the event itself, which ends with this
        // call.
        accepted = event.isAccepted();
    }
    // Members are built in the order of their declaration: the application has to exist before the
    // window below it.
    QGuiApplication& app = test::ui_test_application();
    QQuickWindow window;
    InputMethodKeys* keys = nullptr;
    bool accepted = false;
};

TEST(InputMethodKeys, CompositionAndCommitReachTheMenuInOrder) {
    KeysWindow w;
    ASSERT_TRUE(w.keys->hasActiveFocus());
    QStringList seen;
    QObject::connect(w.keys, &InputMethodKeys::composition_changed, [&](const QString& t) { seen << "compose:" + t; });
    QObject::connect(w.keys, &InputMethodKeys::committed, [&](const QString& t) { seen << "commit:" + t; });

    w.send(QStringLiteral("に"), {});
    EXPECT_TRUE(w.accepted);
    w.send(QStringLiteral("にほん"), {});
    w.send({}, QStringLiteral("日本"));
    EXPECT_TRUE(w.accepted);
    // A commit that starts the next composition at once.
    w.send(QStringLiteral("ご"), QStringLiteral("語"));
    // Cancelling the composition empties it.
    w.send({}, {});
    EXPECT_TRUE(w.accepted);
    // A commit first empties the composition, then reports the text, and only then starts the next
    // composition. The event with ご and 語 therefore gives three entries.
    EXPECT_EQ(seen, (QStringList{"compose:に", "compose:にほん", "compose:", "commit:日本", "compose:", "commit:語",
                                 "compose:ご", "compose:"}));

    // Nothing composed and nothing committed: not the menu's event.
    seen.clear();
    // The same empty event was accepted above, while there was a composition to cancel; now it is
    // left to others.
    w.send({}, {});
    EXPECT_FALSE(w.accepted);
    EXPECT_TRUE(seen.isEmpty());
}

TEST(InputMethodKeys, TellsTheInputMethodWhereToOpen) {
    KeysWindow w;
    w.keys->set_input_area(QRectF(10, 20, 100, 24));
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle);
    QCoreApplication::sendEvent(&w.window, &query);
    EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
    // The item sits at the window's origin, so its area comes back with unchanged numbers.
    EXPECT_EQ(query.value(Qt::ImCursorRectangle).toRectF(), QRectF(10, 20, 100, 24));
}

TEST(LiveAnnouncement, EachNewTextIsAnnouncedOnceAsStaticText) {
    test::ui_test_application();
    QQuickWindow window;
    auto* announcement = new LiveAnnouncement(window.contentItem());
    QStringList announced;
    QObject::connect(announcement, &LiveAnnouncement::announced, [&](const QString& t) { announced << t; });

    announcement->set_text(QStringLiteral("3 Treffer"));
    announcement->set_text(QStringLiteral("3 Treffer"));
    announcement->set_text(QString());
    announcement->set_text(QStringLiteral("Keine Treffer"));
    // The repeated text and the empty one announce nothing.
    EXPECT_EQ(announced, (QStringList{"3 Treffer", "Keine Treffer"}));

    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(announcement);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::StaticText);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Keine Treffer"));
    EXPECT_FALSE(node->state().focusable);
}

// One footer line. Files are the entries less the folders, so 7 entries with 3 folders show 4
// files. Folders are held to the number of entries, and negative counts to 0. A notice replaces
// the whole line, even with the counts switched off.
struct FooterCase {
    const char* name;
    const char* notice;
    bool counts_shown;
    bool filtered;
    int entries;
    int folders;
    const char* expected;
};

TEST(SearchFieldTexts, FooterLine) {
    ui_context().set_language(0);
    const FooterCase cases[] = {
        {"empty folder", "", true, false, 0, 0, "0 Einträge"},
        {"empty and filtered", "", true, true, 0, 0, "0 Einträge · gefiltert"},
        {"one folder alone", "", true, false, 1, 1, "1 Ordner"},
        {"two files alone", "", true, false, 2, 0, "2 Dateien"},
        {"both singular", "", true, false, 2, 1, "1 Ordner, 1 Datei"},
        {"both plural, filtered", "", true, true, 7, 3, "3 Ordner, 4 Dateien · gefiltert"},
        {"counts off", "", false, true, 7, 3, ""},
        {"a note wins", "Ordner antwortet nicht", true, true, 7, 3, "Ordner antwortet nicht"},
        {"a note with counts off", "Rückgängig", false, false, 0, 0, "Rückgängig"},
        {"more folders than entries", "", true, false, 2, 5, "2 Ordner"},
        {"negative counts", "", true, false, -1, -4, "0 Einträge"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(search_field_texts().footer_text(QString::fromUtf8(c.notice), c.counts_shown, c.filtered, c.entries,
                                             c.folders, 0),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

TEST(SearchFieldTexts, ClearLabel) {
    ui_context().set_language(0);
    EXPECT_EQ(search_field_texts().clear_label(0), QStringLiteral("Suche leeren"));
}

}  // namespace
}  // namespace kvn
