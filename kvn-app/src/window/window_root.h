#pragma once
// A top-level window built in a QML engine of its own, with the engine's UI globals record: the
// record is made and initialised once, before the component, and every component of the window
// (and each popup it opens) reads it through the singletons of Korvelin.App (window_types.h).
// A window that shows values of its own therefore never shares its engine.
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "lib/result.h"

class QObject;
class QQmlComponent;
class QQmlEngine;
class QQuickWindow;

namespace kvn {

struct UiGlobals;
class UiContext;

// The record that the singletons of `engine` answer with: made and initialised with `context`
// on first use, kept while the engine lives.
std::shared_ptr<UiGlobals> engine_globals(QQmlEngine& engine, UiContext& context);

// A kept engine's own Qt object (the `Qt` of its markup) stays with the engine through every
// clearing of its singletons; once deleted, the engine never makes another.
void keep_engine_qt_object(QQmlEngine& engine);

// The scene graph that draws `window` under the software renderer, shared by every window and
// living on after it; null under any other renderer.
QPointer<QObject> software_frames(QQuickWindow& window);

// The pictures that no item shows any more go, with their textures in `frames` (software_frames):
// Qt Quick keeps them for a later ask, and those of a closed window whose engine went stayed,
// each with its texture, among the heap's freed blocks, more of them after every opening.
void drop_unshown_pictures(QObject* frames);

class WindowRootLoad;

class WindowRoot {
public:
    WindowRoot();
    ~WindowRoot();
    WindowRoot(WindowRoot&&) noexcept;
    WindowRoot& operator=(WindowRoot&&) noexcept;

    QObject* root() const { return root_; }
    QQmlEngine* engine() const { return engine_.get(); }
    const std::shared_ptr<UiGlobals>& globals() const { return globals_; }

    // Lets the window go a part at a time, one a turn of the event loop: the root with the
    // record, the script heap's garbage, the engine's hold and the gone window's textures. True
    // while a part is left; the destructor lets go of what is.
    bool release_step();

private:
    friend class WindowRootBuild;
    friend Result<WindowRoot> create_window_root(const QUrl& url, UiContext& context,
                                                 const QVariantMap& initial_properties,
                                                 const std::function<void(QQmlEngine&)>& prepare);
    friend Result<WindowRoot> create_window_root(WindowRootLoad load, UiContext& context,
                                                 const QVariantMap& initial_properties);
    void release();
    // Takes `root` as the window's root: owned here, named in the record.
    void adopt(QObject* root);
    // The component's root made with its first properties, for `window` to hold; `window`
    // keeps the engine until the caller's component is gone.
    static Result<WindowRoot> adopt_created(WindowRoot& window, QQmlComponent& component,
                                            const QVariantMap& initial_properties);
    std::shared_ptr<UiGlobals> globals_;
    std::shared_ptr<QQmlEngine> engine_;
    // The engine outlives this root: its record and singletons go with the root instead.
    bool engine_kept_ = false;
    QPointer<QObject> root_;
    enum class Release { root, garbage, engine };
    Release next_release_ = Release::root;
    // The software renderer's scene graph that drew the root, until it let the textures go.
    QPointer<QObject> frames_;
};

// Builds the component at `url` in a fresh engine whose record is a fresh one; the root's
// required properties come with `initial_properties`. `prepare` sets the engine up before the
// component loads (its image providers, its network access).
Result<WindowRoot> create_window_root(const QUrl& url, UiContext& context,
                                      const QVariantMap& initial_properties = {},
                                      const std::function<void(QQmlEngine&)>& prepare = {});

// A window's component loading in a fresh engine on the engine's loader thread, begun before
// the start needs it, so that the types load while the start does other things (some of them
// waits); create_window_root with it waits only for what is still loading.
class WindowRootLoad {
public:
    explicit WindowRootLoad(const QUrl& url);
    ~WindowRootLoad();
    WindowRootLoad(WindowRootLoad&&) noexcept;
    WindowRootLoad& operator=(WindowRootLoad&&) noexcept;

private:
    friend Result<WindowRoot> create_window_root(WindowRootLoad load, UiContext& context,
                                                 const QVariantMap& initial_properties);
    QUrl url_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQmlComponent> loading_;
};

// The same as the first create_window_root, in the engine of `load`.
Result<WindowRoot> create_window_root(WindowRootLoad load, UiContext& context, const QVariantMap& initial_properties);

// The markup in `file` of the program's QML module, a path below its folder.
QUrl module_markup(const char* file);

// A dialog of the module: the window in `file`, its view-model given as the root's required
// property `property`, built into `root` with the program's UI context; it wears the picture of
// `owner` when there is one. The window, or the error.
Result<QQuickWindow*> create_dialog_root(WindowRoot& root, const char* file, const char* property, QObject* model,
                                         const QQuickWindow* owner);

}  // namespace kvn
