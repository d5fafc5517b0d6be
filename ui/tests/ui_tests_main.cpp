#include <QColor>
#include <QGuiApplication>
#include <QObject>
#include <QStyleHints>
#include <QQmlEngine>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

#include "globals/window_globals.h"
#include "level_ui/row_pictures.h"
#include "base/qt_main_thread.h"
#include "preview_window/preview_picture_source.h"
#include "preview_window/preview_window.h"
#include "texts/ui_context.h"
#include "window/window_root.h"

// The modules are static: import them so that the tests can say "import Korvelin".
Q_IMPORT_QML_PLUGIN(KorvelinPlugin)
Q_IMPORT_QML_PLUGIN(Korvelin_AppPlugin)
Q_IMPORT_QML_PLUGIN(Korvelin_TestingPlugin)

// Each test engine gets the globals of one window, as a window root's engine has them.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) {
        globals_ = kvn::engine_globals(*engine, kvn::ui_context());
        // The settings window's colour codes, as its window installs them.
        globals_->colour_text->set_codes(&codes_);
        kvn::install_row_pictures(*engine);
        // Work that models hand to threads comes back through the test's event loop.
        kvn::install_qt_main_thread_poster(QGuiApplication::instance());
        // As the preview window's own engine has them.
        kvn::install_preview_pictures(*engine);
        kvn::switch_off_network(*engine);
        // A steady text cursor, so a grab does not depend on the blink phase.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }

private:
    struct HexCodes final : kvn::ColourCodes {
        QString code_of(const QColor& colour) const override { return colour.name(QColor::HexRgb); }
        QColor colour_of(const QString& text) const override {
            const QString code = text.trimmed();
            const QString digits = code.startsWith(u'#') ? code.mid(1) : code;
            bool ok = digits.size() == 6;
            const uint rgb = ok ? digits.toUInt(&ok, 16) : 0;
            return ok ? QColor::fromRgb(0xff000000u | rgb) : QColor(0, 0, 0, 0);
        }
    };
    // Declared before the globals: they outlive the engine's use of them.
    HexCodes codes_;
    std::shared_ptr<kvn::UiGlobals> globals_;
};

QUICK_TEST_MAIN_WITH_SETUP(korvelin_ui, Setup)

#include "ui_tests_main.moc"
