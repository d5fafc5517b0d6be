#include <QGuiApplication>
#include <QObject>
#include <QStyleHints>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

#include "globals/window_globals.h"
#include "level_fixture.h"
#include "picture_check.h"
#include "level_ui/row_pictures.h"
#include "texts/ui_context.h"
#include "window/window_root.h"

// The module is static: import it so that the tests can say "import Korvelin".
Q_IMPORT_QML_PLUGIN(KorvelinPlugin)

// Each test engine gets the globals of one window, under the names a window root gives them.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) {
        globals_ = kvn::new_ui_globals(nullptr, kvn::ui_context());
        kvn::init_ui_globals(globals_);
        kvn::expose_ui_globals(*engine->rootContext(), *globals_);
        engine->rootContext()->setContextProperty(QStringLiteral("levelFixture"), kvn::new_level_fixture(engine));
        kvn::install_row_pictures(*engine);
        // A steady text cursor, so a grab does not depend on the blink phase.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        engine->rootContext()->setContextProperty(QStringLiteral("pictureCheck"), &pictures_);
    }

private:
    std::shared_ptr<kvn::UiGlobals> globals_;
    PictureCheck pictures_{QStringLiteral(QUICK_TEST_SOURCE_DIR "/pictures")};
};

QUICK_TEST_MAIN_WITH_SETUP(korvelin_ui, Setup)

#include "ui_tests_main.moc"
