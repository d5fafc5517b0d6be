// Shows a QML window with a window root's globals until it is ended; for the screen-reader check.
#include <QGuiApplication>
#include <QUrl>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include "base/qt_main_thread.h"
#include "texts/ui_context.h"
#include "window/window_root.h"

Q_IMPORT_QML_PLUGIN(KorvelinPlugin)
Q_IMPORT_QML_PLUGIN(Korvelin_AppPlugin)
// Test levels for a window that shows one (LevelWindow.qml).
Q_IMPORT_QML_PLUGIN(Korvelin_TestingPlugin)

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW.qml\n", argv[0]);
        return 2;
    }
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("kvn-a11y-window"));
    // Work that models hand to threads comes back through the event loop.
    kvn::install_qt_main_thread_poster(&application);
    auto window = kvn::create_window_root(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])), kvn::ui_context());
    if (!window) {
        std::fprintf(stderr, "%s\n", window.error().c_str());
        return 1;
    }
    return QGuiApplication::exec();
}
