/*
 * Builds a QML window root over several event loop turns and hands it, or an error, to a callback.
 * WindowRootBuild::start() prepares the engine, its record and an asynchronous component; loaded()
 * passes the component to an incubator, and made() detaches the object, lets the root adopt it and
 * ends in finish(). Parts holds what these steps share, and its presence marks a build as running.
 * The steps are joined by zero timers bound to the build, so deleting the build cancels the step
 * that was due.
 */
#include "window/window_build.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQmlIncubator>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/private/qqmlengine_p.h>
#include <QtQml/private/qqmlincubator_p.h>

#include <utility>

#include "level_ui/row_pictures.h"
#include "texts/ui_context.h"
#include "window/accessible_states.h"

namespace kvn {

namespace {

// Reports only Ready and Error to settled_; the Null status after a clear() passes silently.
class RootIncubator : public QQmlIncubator {
public:
    explicit RootIncubator(std::function<void()> settled) : QQmlIncubator(Asynchronous), settled_(std::move(settled)) {}

protected:
    void statusChanged(Status status) override {
        if (status == Ready) QQmlEngine::setObjectOwnership(object(), QQmlEngine::CppOwnership);
        if (status == Ready || status == Error) settled_();
    }

private:
    std::function<void()> settled_;
};

std::string failure(const QString& errors) { return "Oberfläche nicht geladen: " + errors.trimmed().toStdString(); }

QString incubator_errors(const QQmlIncubator& incubator) {
    QStringList texts;
    for (const QQmlError& error : incubator.errors()) texts << error.toString();
    return texts.join(QLatin1Char('\n'));
}

}  // namespace

// The zero timer fires once per pass of the event loop, and each firing works for about slice_
// milliseconds: at 4, objects needing 20 ms take some five turns, with other events handled
// between them.
SliceController::SliceController(QObject* owner, std::chrono::milliseconds slice) : slice_(static_cast<int>(slice.count())) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, owner, [this] { incubateFor(slice_); });
}

// The search starts afresh after each clear, as the list has changed under it. Entries without a
// public incubator (q is null) are skipped, and one that is not Loading ends the loop.
void SliceController::drop_under_way() {
    QQmlEngine* made_in = engine();
    if (!made_in) return;
    // Each clear takes its incubator (and those waiting on it) out of the engine's list.
    for (;;) {
        QQmlIncubator* next = nullptr;
        for (auto* incubator : QQmlEnginePrivate::get(made_in)->incubatorList) {
            if ((next = static_cast<QQmlIncubatorPrivate*>(incubator)->q)) break;
        }
        if (!next || next->status() != QQmlIncubator::Loading) return;
        next->clear();
    }
}

// The timer runs only while objects wait; a zero timer left on would keep the idle program busy.
void SliceController::incubatingObjectCountChanged(int count) {
    if (count > 0) {
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

// Destroyed in reverse: the objects under way first, then the component, the controller and
// the engine that made them.
struct WindowRootBuild::Parts {
    // Holds the engine from start() on, but its object only once made() adopts it.
    WindowRoot root;
    // Kept because loaded() needs them after start() has returned.
    QVariantMap initial_properties;
    std::unique_ptr<SliceController> slices;  // only where the engine had no controller
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QQmlIncubator> incubator;  // a RootIncubator

    ~Parts() {
        if (incubator) incubator->clear();
        incubator.reset();
        component.reset();
        // Only a controller made here is taken off; one that a kept engine brought along stays.
        // After made() has moved the root out, engine_ is null and nothing is left to do.
        if (root.engine_ && slices) root.engine_->setIncubationController(nullptr);
    }
};

WindowRootBuild::WindowRootBuild() : parts_(std::make_unique<Parts>()) {}

// Defined here because unique_ptr needs the complete Parts to delete it.
WindowRootBuild::~WindowRootBuild() = default;

// Already false while `done` runs, since finish() drops the parts first.
bool WindowRootBuild::building() const { return parts_ != nullptr; }

std::unique_ptr<WindowRootBuild> build_window_root(const QUrl& url, UiContext& context,
                                                   const QVariantMap& initial_properties, WindowRootBuild::Done done,
                                                   std::chrono::milliseconds slice,
                                                   const std::function<void(QQmlEngine&)>& prepare) {
    auto build = std::unique_ptr<WindowRootBuild>(new WindowRootBuild);
    build->done_ = std::move(done);
    build->start(nullptr, url, context, initial_properties, slice, prepare);
    return build;
}

std::unique_ptr<WindowRootBuild> build_window_root_in(const std::shared_ptr<QQmlEngine>& engine, const QUrl& url,
                                                      UiContext& context, const QVariantMap& initial_properties,
                                                      WindowRootBuild::Done done, std::chrono::milliseconds slice) {
    auto build = std::unique_ptr<WindowRootBuild>(new WindowRootBuild);
    build->done_ = std::move(done);
    build->start(engine, url, context, initial_properties, slice, {});
    return build;
}

void WindowRootBuild::start(const std::shared_ptr<QQmlEngine>& kept, const QUrl& url, UiContext& context,
                            const QVariantMap& initial_properties, std::chrono::milliseconds slice,
                            const std::function<void(QQmlEngine&)>& prepare) {
    install_accessible_states();
    Parts& parts = *parts_;
    parts.initial_properties = initial_properties;
    parts.root.engine_ = kept ? kept : std::make_shared<QQmlEngine>();
    // Tells the root's release to clear the singletons and the record, as the engine lives on.
    parts.root.engine_kept_ = kept != nullptr;
    // Before any root of the engine can clear its singletons, whichever goes first.
    if (kept) keep_engine_qt_object(*kept);
    install_row_pictures(*parts.root.engine_);
    if (prepare) prepare(*parts.root.engine_);
    parts.root.globals_ = engine_globals(*parts.root.engine_, context);
    if (!parts.root.engine_->incubationController()) {
        parts.slices = std::make_unique<SliceController>(this, slice);
        parts.root.engine_->setIncubationController(parts.slices.get());
    }
    parts.component = std::make_unique<QQmlComponent>(parts.root.engine_.get(), url, QQmlComponent::Asynchronous);
    // Taken up in a turn of its own: the component is not dropped inside its own signal.
    if (parts.component->isLoading()) {
        QObject::connect(parts.component.get(), &QQmlComponent::statusChanged, this, [this](QQmlComponent::Status status) {
            if (status != QQmlComponent::Loading) QTimer::singleShot(0, this, [this] { loaded(); });
        });
    } else {
        QTimer::singleShot(0, this, [this] { loaded(); });
    }
}

void WindowRootBuild::loaded() {
    if (!parts_) return;
    QQmlComponent& component = *parts_->component;
    if (!component.isReady()) {
        finish(fail(failure(component.errorString())));
        return;
    }
    parts_->incubator = std::make_unique<RootIncubator>([this] {
        // Called inside a slice: the root is handed on in a turn of its own.
        QTimer::singleShot(0, this, [this] { made(); });
    });
    // Set before create(), so that required properties have their values when the root is made.
    parts_->incubator->setInitialProperties(parts_->initial_properties);
    component.create(*parts_->incubator);
}

void WindowRootBuild::made() {
    if (!parts_ || !parts_->incubator) return;
    QQmlIncubator& incubator = *parts_->incubator;
    if (!incubator.isReady() || !incubator.object()) {
        finish(fail(failure(incubator_errors(incubator))));
        return;
    }
    QObject* object = incubator.object();
    // The object stays: a ready incubator lets go of it without deleting it.
    incubator.clear();
    parts_->incubator.reset();
    parts_->component.reset();
    // Moved out so that the parts dropped in finish() no longer hold the engine.
    WindowRoot root = std::move(parts_->root);
    // Anything the window makes later (a delegate, a face) is made at once, as in other windows.
    if (parts_->slices) root.engine_->setIncubationController(nullptr);
    parts_->slices.reset();
    root.adopt(object);
    finish(std::move(root));
}

// The parts go before `done` runs, which may drop this build.
void WindowRootBuild::finish(Result<WindowRoot> result) {
    parts_.reset();
    // Moved to a local, because the callback may delete this build and done_ with it; no member is
    // touched after the call.
    Done done = std::move(done_);
    if (done) done(std::move(result));
}

// The build takes several turns, so the owner is held by a QPointer and may be gone by the end;
// the window then keeps its own icon. `model` travels as a plain pointer and has to outlive the
// build.
std::unique_ptr<WindowRootBuild> build_dialog_root(const char* file, const char* property, QObject* model,
                                                   const QQuickWindow* owner, WindowRootBuild::Done done) {
    return build_window_root(module_markup(file), ui_context(), {{QLatin1String(property), QVariant::fromValue(model)}},
                             [owner = QPointer<const QQuickWindow>(owner), done = std::move(done)](Result<WindowRoot> made) {
                                 auto* window = made ? qobject_cast<QQuickWindow*>(made->root()) : nullptr;
                                 // A failed build skips this and passes on its own error; a root
                                 // that is no window is released with `made`.
                                 if (made && !window) {
                                     done(fail(std::string("kein Fenster")));
                                     return;
                                 }
                                 if (window && owner) window->setIcon(owner->icon());
                                 done(std::move(made));
                             });
}

// finish() is still on the stack when `done` calls this, so deletion waits for the event loop,
// while the caller's pointer is empty at once and can take a new build.
void retire_build(std::unique_ptr<WindowRootBuild>& build) {
    if (build) build.release()->deleteLater();
}

}  // namespace kvn
