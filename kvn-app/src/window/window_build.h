#pragma once
// A window root built without one long step on the UI thread: the engine's loader thread reads
// and compiles the markup, and the objects are made in slices of a few milliseconds, one slice
// a turn of the event loop, so that the menu, the hot keys and the other windows go on
// answering meanwhile. Only the engine itself (a few milliseconds) is made in the caller's step.
#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

#include "lib/result.h"
#include "window/window_root.h"

class QQmlEngine;
class QQuickWindow;

namespace kvn {

class UiContext;

// Makes an engine's objects under way for at most one slice a turn while any wait to be made.
// Set on an engine, it takes itself off again when it goes.
class SliceController : public QQmlIncubationController {
public:
    SliceController(QObject* owner, std::chrono::milliseconds slice);
    // Ends what is still being made in the engine: what was made of it so far goes, nothing of it
    // is finished.
    void drop_under_way();

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    int slice_;
    QTimer timer_;
};

class WindowRootBuild : public QObject {
public:
    // Gets the finished root, or the error, on the UI thread in a turn of its own.
    using Done = std::function<void(Result<WindowRoot>)>;

    ~WindowRootBuild() override;

    // The objects are still being made.
    bool building() const;

private:
    friend std::unique_ptr<WindowRootBuild> build_window_root(const QUrl& url, UiContext& context,
                                                              const QVariantMap& initial_properties, Done done,
                                                              std::chrono::milliseconds slice,
                                                              const std::function<void(QQmlEngine&)>& prepare);
    friend std::unique_ptr<WindowRootBuild> build_window_root_in(const std::shared_ptr<QQmlEngine>& engine,
                                                                 const QUrl& url, UiContext& context,
                                                                 const QVariantMap& initial_properties, Done done,
                                                                 std::chrono::milliseconds slice);
    struct Parts;
    WindowRootBuild();
    // `kept`: the caller's engine, else a fresh one.
    void start(const std::shared_ptr<QQmlEngine>& kept, const QUrl& url, UiContext& context,
               const QVariantMap& initial_properties, std::chrono::milliseconds slice,
               const std::function<void(QQmlEngine&)>& prepare);
    void loaded();
    void made();
    void finish(Result<WindowRoot> result);

    std::unique_ptr<Parts> parts_;
    Done done_;
};

// Starts building the component at `url` as create_window_root does, in a fresh engine with a
// fresh record; `prepare` sets the engine up before the component loads, as there. `done` is
// called once, never from within this call; dropping the build before then stops it, drops what
// was made so far and calls nothing.
std::unique_ptr<WindowRootBuild> build_window_root(const QUrl& url, UiContext& context,
                                                   const QVariantMap& initial_properties, WindowRootBuild::Done done,
                                                   std::chrono::milliseconds slice = std::chrono::milliseconds(4),
                                                   const std::function<void(QQmlEngine&)>& prepare = {});

// The same in `engine`, which the caller keeps for the next root: its loaded types stay, while
// the record and the singletons are fresh ones for this root and go with it. The engine's own
// incubation controller makes the objects when it has one, and stays.
std::unique_ptr<WindowRootBuild> build_window_root_in(const std::shared_ptr<QQmlEngine>& engine, const QUrl& url,
                                                      UiContext& context, const QVariantMap& initial_properties,
                                                      WindowRootBuild::Done done,
                                                      std::chrono::milliseconds slice = std::chrono::milliseconds(4));

// A dialog of the module built so: the window in `file` with its view-model as the root's
// required property `property`, wearing the picture of `owner` when there is one; `done` gets
// the root holding a window, or the error.
std::unique_ptr<WindowRootBuild> build_dialog_root(const char* file, const char* property, QObject* model,
                                                   const QQuickWindow* owner, WindowRootBuild::Done done);

// Lets go of a build from within its own `done`: it is deleted in a later turn.
void retire_build(std::unique_ptr<WindowRootBuild>& build);

}  // namespace kvn
