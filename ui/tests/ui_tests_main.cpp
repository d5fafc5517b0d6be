#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include "globals/look.h"
#include "text/texts_global.h"
#include "text/ui_context.h"

// The module is static: import it so that the tests can say "import Korvelin".
Q_IMPORT_QML_PLUGIN(KorvelinPlugin)

// Each test engine gets the UI context and a window's texts, as a window's globals hold them.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) {
        auto* texts = new kvn::Texts(kvn::ui_context(), nullptr, engine);
        kvn::texts_global_init(*texts);
        engine->rootContext()->setContextProperty(QStringLiteral("uiContext"), &kvn::ui_context());
        engine->rootContext()->setContextProperty(QStringLiteral("texts"), texts);
        engine->rootContext()->setContextProperty(QStringLiteral("look"), new kvn::Look(kvn::ui_context(), engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(korvelin_ui, Setup)

#include "ui_tests_main.moc"
