/*
 * Chooses the Qt platform, builds the menu window from its QML and answers what the key code asks
 * of that window. Building creates the root with the model passed in as a property, checks that
 * the root is a window and queues the loading of the level view's types for the event loop.
 * Between begin and end of incubation the engine works through this object's own controller, in
 * portions the caller hands out; ending detaches it again. Methods that use the window test its
 * guarded pointer first, so they give an empty answer or do nothing once it is gone.
 */
#include "menu_window/menu_window.h"

#include <QGuiApplication>
#include <QIcon>
#include <QInputMethod>
#include <QPixmap>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <cstdlib>

#include "config/menu_settings.h"
#include "globals/window_globals.h"
#include "level_ui/input_method_keys.h"
#include "log/log.h"
#include "x11/qt_x11_link.h"
#include "texts/ui_context.h"
#include "window/program_picture.h"

namespace kvn {

namespace {

// A variable set to the empty string counts as not set, so `DISPLAY=` alone does not pass for a
// display.
bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

Result<DisplayChoice> choose_display_backend(bool picture_mode) {
    // Qt reads these variables while the application object is made, so they have to be in place
    // before that. The last argument of 1 overwrites what the user's environment brought along.
    if (picture_mode) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Pictures are drawn at twice the logical size, the same on every machine.
        ::setenv("QT_SCALE_FACTOR", "2", 1);
        ::unsetenv("QT_SCREEN_SCALE_FACTORS");
        ::unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
        return DisplayChoice{true};
    }
    // Qt would end the process outright when it finds no display to connect to.
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) {
        return fail("Keine Anzeige: weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt");
    }
    return DisplayChoice{false};
}

QQuickWindow* MenuWindow::window() const {
    return window_;
}

void MenuWindow::focus_menu_keys() {
    if (window_) model_.focus_menu_keys();
}

QString MenuWindow::paste_clipboard_text() {
    // A clipboard that was put in answers even without a window; otherwise the text comes from the
    // window through the model's round trip.
    if (clipboard_) return clipboard_->text();
    return window_ ? model_.paste_clipboard_text() : QString();
}

void MenuWindow::request_context_menu(std::int32_t level) {
    if (window_) model_.request_context_menu(level);
}

bool MenuWindow::own_context_menu() const {
    const auto& held = globals();
    return held && held->menu_interaction && held->menu_interaction->own_context_menu();
}

void MenuWindow::enable_input_method() const {
    InputMethodKeys* item = model_.menu_input();
    // The flag doubles as the memory that this was done: later calls return here and do not
    // trouble the input method again.
    if (!item || item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod)) return;
    item->setFlag(QQuickItem::ItemAcceptsInputMethod, true);
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void MenuWindow::set_input_area(QRectF area) const {
    InputMethodKeys* item = model_.menu_input();
    if (!item) return;
    // Qt expects the area in the item's own coordinates. Only the corner is mapped and the size is
    // kept: with the item at (10, 20) in the scene, unscaled, an area at (50, 60) becomes (40,
    // 40).
    item->set_input_area(QRectF(item->mapFromScene(area.topLeft()), area.size()));
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

QPointF MenuWindow::position() const {
    return window_ ? QPointF(window_->position()) : QPointF();
}

std::pair<float, float> MenuWindow::size() const {
    return window_ ? std::pair(static_cast<float>(window_->width()), static_cast<float>(window_->height()))
                   : std::pair(0.0f, 0.0f);
}

bool MenuWindow::clipboard_usable() const {
    return clipboard_ ? clipboard_->usable() : qt_uses_x11();
}

bool MenuWindow::begin_level_incubation() {
    QQmlEngine* engine = root_.engine();
    // Our own controller already being attached is fine, so a second begin changes nothing; a
    // foreign one is left in place and refused.
    if (!engine || (engine->incubationController() && engine->incubationController() != &incubation_)) return false;
    engine->setIncubationController(&incubation_);
    model_.set_levels_incubated(true);
    return true;
}

void MenuWindow::end_level_incubation() {
    // Cleared before the pending work is finished, so that the bindings stop asking for views in
    // steps first.
    model_.set_levels_incubated(false);
    QQmlEngine* engine = root_.engine();
    if (!engine || engine->incubationController() != &incubation_) return;
    // Whatever else was made over turns meanwhile is finished too.
    std::atomic<bool> go_on{true};
    // Nothing ever clears the flag and no time limit is given, so this returns when no object is
    // left to incubate. It has to come before the detaching, after which this controller no longer
    // drives the engine's objects.
    incubation_.incubateWhile(&go_on);
    engine->setIncubationController(nullptr);
}

bool MenuWindow::level_types_loading() {
    QQmlEngine* engine = root_.engine();
    // The component is made once and then kept, also after an error: later calls report only
    // whether it is still loading.
    if (!level_types_ && engine) {
        level_types_ = std::make_unique<QQmlComponent>(engine, module_markup("LevelSlotView.qml"),
                                                       QQmlComponent::Asynchronous);
        const auto told = [types = level_types_.get()] {
            if (types->isError())
                log_line("Menüebenen nicht geladen: {}", types->errorString().trimmed().toStdString());
        };
        // A load that is already over sends no further status change, so its error is looked at
        // directly. The captured pointer is also the sender, so the connection ends with the
        // object it points to.
        if (level_types_->isLoading()) QObject::connect(level_types_.get(), &QQmlComponent::statusChanged, told);
        else told();
    }
    return level_types_ && level_types_->isLoading();
}

bool MenuWindow::wait_for_level_types(QObject* context, std::function<void()> loaded) {
    if (!level_types_loading()) return false;
    // The status is Loading at this point, so the next change is the end of the load, good or bad.
    // `loaded` therefore has to cope with a failure as well.
    QObject::connect(level_types_.get(), &QQmlComponent::statusChanged, context, std::move(loaded),
                     Qt::SingleShotConnection);
    return true;
}

void MenuWindow::collect_script_garbage() {
    if (QQmlEngine* engine = root_.engine()) engine->collectGarbage();
}

bool MenuWindow::incubate_for(std::chrono::milliseconds budget) {
    // Not through the controller's engine(), which a detached controller cannot answer.
    QQmlEngine* engine = root_.engine();
    // Without a begin before it this answers false, which a caller repeating until nothing is
    // pending takes as the end.
    if (!engine || engine->incubationController() != &incubation_) return false;
    incubation_.incubateFor(static_cast<int>(budget.count()));
    return incubation_.incubatingObjectCount() > 0;
}

namespace {

QUrl menu_window_url() {
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Korvelin/MenuWindow.qml"));
}

}  // namespace

WindowRootLoad begin_menu_window_load() {
    return WindowRootLoad(menu_window_url());
}

Result<std::shared_ptr<MenuWindow>> build_menu_window(std::optional<WindowRootLoad> load) {
    auto menu = std::shared_ptr<MenuWindow>(new MenuWindow);
    // Passed at creation, so that the bindings find the model when they are first evaluated. The
    // engine gets a bare pointer; the model stays a member of the MenuWindow.
    const QVariantMap properties = {{QStringLiteral("window_model"), QVariant::fromValue(&menu->model_)}};
    auto root = load ? create_window_root(std::move(*load), ui_context(), properties)
                     : create_window_root(menu_window_url(), ui_context(), properties);
    if (!root) return fail("Menüfenster nicht gebaut: " + root.error());
    menu->root_ = std::move(*root);
    menu->window_ = qobject_cast<QQuickWindow*>(menu->root_.root());
    if (!menu->window_) return fail("Menüfenster nicht gebaut: kein Fenster");
    // Not before the loop: the rest of the start does not share the cores with it.
    QTimer::singleShot(0, menu->window_, [kept = std::weak_ptr<MenuWindow>(menu)] {
        if (auto window = kept.lock()) (void)window->level_types_loading();
    });
    menu->root_.globals()->menu_interaction->set_own_context_menu(true);
    // Task switchers and window lists show the program's own picture for the menu.
    menu->window_->setIcon(QIcon(QPixmap::fromImage(builtin_tray_picture())));
    return menu;
}

void set_menu_window_flags(MenuWindow& window, const Config& config, const Policy& policy) {
    window.drag_drop_allowed = config.drag_drop_items;
    window.settings_changes_allowed = !config.settings_locked;
    // The lock rules out every change of settings; the policy only takes away single groups.
    // Unlocked, with a policy that sets size keys but no header or footer keys, settings and
    // header changes stay allowed while size changes do not.
    window.size_changes_allowed = !config.settings_locked && !sets_menu_size_keys(policy);
    window.header_footer_changes_allowed = !config.settings_locked && !sets_header_footer_keys(policy);
    // The window's own flags above are set in either case; the copies the QML reads need the
    // globals.
    if (const auto& globals = window.globals()) {
        MenuInteraction& interaction = *globals->menu_interaction;
        interaction.set_drag_drop_allowed(window.drag_drop_allowed);
        interaction.set_settings_changes_allowed(window.settings_changes_allowed);
        interaction.set_header_footer_changes_allowed(window.header_footer_changes_allowed);
        interaction.set_size_changes_allowed(window.size_changes_allowed);
        interaction.set_search_switch(false);
    }
}

}  // namespace kvn
