// The peer of bench/hotkey_frame.sh: a plain Qt Quick window with a list, shown on a global
// hot key the way the menu is, so that the menu's time from the key to its first pixels can be
// set beside what Qt Quick itself takes. The window and its list are made at start and kept;
// the key grabbed on the root window (Control+Super and the key code given) shows it, Escape
// hides it. Software renderer, as the program draws. With "tray" it also shows a tray icon
// (a StatusNotifierItem where a watcher runs), whose activation toggles the window the same
// way: the peer of the tray variant.
//
//     plain_list_window ENTRIES KEYCODE X Y WIDTH HEIGHT [tray]
#include <QAbstractListModel>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

const char* const window_qml = R"(
import QtQuick
Window {
    id: win
    required property QtObject names
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: "#f6f6f6"
    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: 4
        model: win.names
        focus: true
        clip: true
        currentIndex: 0
        highlightMoveDuration: 0
        highlight: Rectangle { color: "#cce0ff"; radius: 6 }
        delegate: Item {
            required property int index
            required property string display
            width: ListView.view.width
            height: 24
            Rectangle { x: 10; y: 4; width: 16; height: 16; radius: 3; color: index % 20 ? "#d0d0d8" : "#4fb4f5" }
            Text { x: 34; anchors.verticalCenter: parent.verticalCenter; text: parent.display; font.pixelSize: 13 }
        }
        Keys.onEscapePressed: win.hide()
    }
}
)";

// The entries' names, made once: what the menu's benchmark folders hold.
class NamesModel : public QAbstractListModel {
public:
    explicit NamesModel(int count) {
        names_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            names_.push_back(i % 20 ? QStringLiteral("eintrag-%1.txt").arg(i, 6, 10, QLatin1Char('0'))
                                    : QStringLiteral("ordner-%1").arg(i, 6, 10, QLatin1Char('0')));
    }
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return names_[static_cast<std::size_t>(index.row())];
    }

private:
    std::vector<QString> names_;
};

void toggle(QQuickWindow* window) {
    if (window->isVisible()) {
        window->hide();
    } else {
        window->show();
        window->requestActivate();
    }
}

class HotKey : public QAbstractNativeEventFilter {
public:
    HotKey(xcb_keycode_t keycode, QQuickWindow* window) : keycode_(keycode), window_(window) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (key->detail != keycode_) return false;
        toggle(window_);
        return true;
    }

private:
    xcb_keycode_t keycode_;
    QQuickWindow* window_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool tray = argc == 8 && std::string_view(argv[7]) == "tray";
    if (argc != 7 && !tray) {
        std::fprintf(stderr, "usage: plain_list_window ENTRIES KEYCODE X Y WIDTH HEIGHT [tray]\n");
        return 2;
    }
    qputenv("QT_QUICK_BACKEND", "software");
    // The tray icon needs the widgets' application; the hot-key peer stays as it was.
    std::unique_ptr<QGuiApplication> application(tray ? new QApplication(argc, argv) : new QGuiApplication(argc, argv));
    QGuiApplication& app = *application;
    NamesModel names(std::atoi(argv[1]));
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("names"), QVariant::fromValue<QObject*>(&names)}});
    engine.loadData(window_qml);
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    window->setGeometry(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        std::fprintf(stderr, "no X11 connection\n");
        return 1;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto keycode = static_cast<xcb_keycode_t>(std::atoi(argv[2]));
    // Control+Super, with and without Num Lock and Caps Lock.
    for (unsigned locks : {0u, 0u + XCB_MOD_MASK_2, 0u + XCB_MOD_MASK_LOCK, 0u + (XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK)})
        xcb_grab_key(connection, 1, root, static_cast<std::uint16_t>(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4 | locks),
                     keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_flush(connection);
    HotKey hot_key(keycode, window);
    app.installNativeEventFilter(&hot_key);
    QSystemTrayIcon icon;
    if (tray) {
        QImage picture(22, 22, QImage::Format_ARGB32);
        picture.fill(QColor("#4fb4f5"));
        icon.setIcon(QPixmap::fromImage(picture));
        QObject::connect(&icon, &QSystemTrayIcon::activated, window, [window](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) toggle(window);
        });
        icon.show();
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
