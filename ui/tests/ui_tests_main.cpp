#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// The module is static: import it so that the tests can say "import Korvelin".
Q_IMPORT_QML_PLUGIN(KorvelinPlugin)

QUICK_TEST_MAIN(korvelin_ui)
