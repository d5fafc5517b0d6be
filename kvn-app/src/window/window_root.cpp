#include "window/window_root.h"

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThread>
#include <QtQuick/private/qquickpixmapcache_p.h>
#include <QtQuick/private/qquickwindow_p.h>
#include <QtQuick/private/qsgcontext_p.h>

#include <unordered_map>
#include <utility>

#include "window/accessible_states.h"
#include "globals/window_globals.h"
#include "level_ui/row_pictures.h"
#include "texts/texts_global.h"
#include "texts/ui_context.h"

namespace kvn {

namespace {

constexpr const char* watched_property = "_kvn_record_watched";

// Only the UI thread builds windows; an entry goes with its engine.
std::unordered_map<const QQmlEngine*, std::shared_ptr<UiGlobals>>& engine_records() {
    static auto* records = new std::unordered_map<const QQmlEngine*, std::shared_ptr<UiGlobals>>;
    return *records;
}

}  // namespace

// Taken from the global object, where the engine puts it as it is made: its type's id is known
// only once some engine imported the toolkit's module, and a clearing of the singletons before
// that deleted it.
void keep_engine_qt_object(QQmlEngine& engine) {
    QObject* qt = engine.globalObject().property(QStringLiteral("Qt")).toQObject();
    if (!qt) return;
    QQmlEngine::setObjectOwnership(qt, QQmlEngine::CppOwnership);
    // Freed with the engine, as the engine would have freed it.
    if (!qt->parent()) qt->setParent(&engine);
}

std::shared_ptr<UiGlobals> engine_globals(QQmlEngine& engine, UiContext& context) {
    auto& records = engine_records();
    if (auto found = records.find(&engine); found != records.end()) return found->second;
    auto globals = new_ui_globals(nullptr, context);
    init_ui_globals(globals);
    // A kept engine gets a record per root but is watched once.
    const bool watched = engine.property(watched_property).toBool();
    records.emplace(&engine, globals);
    if (!watched) {
        engine.setProperty(watched_property, true);
        const QQmlEngine* key = &engine;
        QObject::connect(&engine, &QObject::destroyed, [key] { engine_records().erase(key); });
    }
    return globals;
}

QPointer<QObject> software_frames(QQuickWindow& window) {
    const QSGRendererInterface* drawing = window.rendererInterface();
    if (!drawing || drawing->graphicsApi() != QSGRendererInterface::Software) return nullptr;
    return QQuickWindowPrivate::get(&window)->context;
}

void drop_unshown_pictures(QObject* frames) {
    QQuickPixmap::purgeCache();
    // A dropped picture's texture waits for the next frame of some window otherwise.
    if (auto* context = static_cast<QSGRenderContext*>(frames); context && context->thread() == QThread::currentThread())
        context->endSync();
}

WindowRoot::WindowRoot() = default;

WindowRoot::~WindowRoot() { release(); }

void WindowRoot::release() {
    while (release_step()) {
    }
}

// The root's bindings read the globals: the root goes first, then the engine that made it.
bool WindowRoot::release_step() {
    switch (next_release_) {
        case Release::root: {
            auto* window = qobject_cast<QQuickWindow*>(root_.data());
            // The software renderer's one scene graph for all windows, drawn on this thread.
            if (window) frames_ = software_frames(*window);
            delete root_.data();
            if (engine_ && engine_kept_) {
                // The next root of the kept engine starts from a fresh record, as in a fresh engine.
                keep_engine_qt_object(*engine_);
                engine_->clearSingletons();
                engine_records().erase(engine_.get());
                globals_.reset();
                next_release_ = Release::garbage;
                return true;
            }
            next_release_ = Release::engine;
            if (engine_ || frames_) return true;
            break;
        }
        case Release::garbage:
            if (engine_) engine_->collectGarbage();
            next_release_ = Release::engine;
            return true;
        case Release::engine: break;
    }
    engine_kept_ = false;
    engine_.reset();
    // It frees a gone window's textures (its pictures) only at the next frame of another
    // window, and a program in the tray may draw none for hours.
    if (auto* frames = static_cast<QSGRenderContext*>(frames_.data()); frames && frames->thread() == QThread::currentThread())
        frames->endSync();
    frames_.clear();
    next_release_ = Release::root;
    return false;
}

WindowRoot::WindowRoot(WindowRoot&& other) noexcept
    : globals_(std::move(other.globals_)), engine_(std::move(other.engine_)),
      engine_kept_(std::exchange(other.engine_kept_, false)), root_(std::exchange(other.root_, nullptr)),
      next_release_(std::exchange(other.next_release_, Release::root)), frames_(std::exchange(other.frames_, nullptr)) {}

WindowRoot& WindowRoot::operator=(WindowRoot&& other) noexcept {
    if (this != &other) {
        release();
        globals_ = std::move(other.globals_);
        engine_ = std::move(other.engine_);
        engine_kept_ = std::exchange(other.engine_kept_, false);
        root_ = std::exchange(other.root_, nullptr);
        next_release_ = std::exchange(other.next_release_, Release::root);
        frames_ = std::exchange(other.frames_, nullptr);
    }
    return *this;
}

void WindowRoot::adopt(QObject* root) {
    QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
    root_ = root;
    *globals_->root = root;
    globals_->texts->set_window(root);
}

Result<WindowRoot> WindowRoot::adopt_created(WindowRoot& window, QQmlComponent& component,
                                             const QVariantMap& initial_properties) {
    QObject* root = component.isError() ? nullptr : component.createWithInitialProperties(initial_properties);
    if (!root) return fail("Oberfläche nicht geladen: " + component.errorString().trimmed().toStdString());
    window.adopt(root);
    return std::move(window);
}

Result<WindowRoot> create_window_root(const QUrl& url, UiContext& context, const QVariantMap& initial_properties,
                                      const std::function<void(QQmlEngine&)>& prepare) {
    install_accessible_states();
    WindowRoot window;
    window.engine_ = std::make_unique<QQmlEngine>();
    install_row_pictures(*window.engine_);
    if (prepare) prepare(*window.engine_);
    window.globals_ = engine_globals(*window.engine_, context);
    QQmlComponent component(window.engine_.get(), url);
    return WindowRoot::adopt_created(window, component, initial_properties);
}

WindowRootLoad::WindowRootLoad(const QUrl& url) : url_(url), engine_(std::make_unique<QQmlEngine>()) {
    install_row_pictures(*engine_);
    loading_ = std::make_unique<QQmlComponent>(engine_.get(), url_, QQmlComponent::Asynchronous);
}

WindowRootLoad::~WindowRootLoad() {
    loading_.reset();  // before its engine
}

WindowRootLoad::WindowRootLoad(WindowRootLoad&&) noexcept = default;
WindowRootLoad& WindowRootLoad::operator=(WindowRootLoad&&) noexcept = default;

Result<WindowRoot> create_window_root(WindowRootLoad load, UiContext& context, const QVariantMap& initial_properties) {
    install_accessible_states();
    WindowRoot window;
    window.engine_ = std::move(load.engine_);
    window.globals_ = engine_globals(*window.engine_, context);
    // A load still under way is completed here, as a first load of the same address would be.
    QQmlComponent component(window.engine_.get(), load.url_);
    load.loading_.reset();
    return WindowRoot::adopt_created(window, component, initial_properties);
}

QUrl module_markup(const char* file) {
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Korvelin/") + QLatin1String(file));
}

Result<QQuickWindow*> create_dialog_root(WindowRoot& root, const char* file, const char* property, QObject* model,
                                         const QQuickWindow* owner) {
    auto made =
        create_window_root(module_markup(file), ui_context(), {{QLatin1String(property), QVariant::fromValue(model)}});
    if (!made) return fail(made.error());
    root = std::move(*made);
    auto* window = qobject_cast<QQuickWindow*>(root.root());
    if (!window) return fail("kein Fenster");
    if (owner) window->setIcon(owner->icon());
    return window;
}

}  // namespace kvn
