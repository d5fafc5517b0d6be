#pragma once
// A top-level window's root component with its own UI globals record: the record is made and
// initialised once, before the component, and every component of the window (and each popup
// it opens) reads the globals through the root's context.
#include <QPointer>
#include <QQmlContext>
#include <QUrl>

#include <memory>

#include "lib/result.h"

class QQmlEngine;

namespace kvn {

struct UiGlobals;
class UiContext;

// The names under which the window's components find the record's globals.
void expose_ui_globals(QQmlContext& qml, const UiGlobals& globals);

class WindowRoot {
public:
    WindowRoot() = default;
    ~WindowRoot();
    WindowRoot(WindowRoot&&) noexcept;
    WindowRoot& operator=(WindowRoot&&) noexcept;

    QObject* root() const { return root_; }
    const std::shared_ptr<UiGlobals>& globals() const { return globals_; }

private:
    friend Result<WindowRoot> create_window_root(QQmlEngine& engine, const QUrl& url, UiContext& context);
    std::shared_ptr<UiGlobals> globals_;
    QPointer<QQmlContext> qml_;
    QPointer<QObject> root_;
};

// Builds the component at `url` in a context of its own that carries a fresh record.
Result<WindowRoot> create_window_root(QQmlEngine& engine, const QUrl& url, UiContext& context);

}  // namespace kvn
