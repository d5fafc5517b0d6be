#include "window/frame_ahead.h"

#include <QBackingStore>
#include <QQuickWindow>
#include <QtQuick/private/qquickwindow_p.h>
#include <QtQuick/private/qsgsoftwarerenderer_p.h>
#include <QtQuick/private/qsgsoftwarerenderloop_p.h>

namespace kvn {

// Qt exports no type information for its render loop, which the sanitizer's type check needs.
__attribute__((no_sanitize("vptr"))) QHash<QQuickWindow*, QBackingStore*>* software_backing_stores(
    const QQuickWindowPrivate* d) {
    if (!d->windowManager || qstrcmp(d->windowManager->metaObject()->className(), "QSGSoftwareRenderLoop") != 0)
        return nullptr;
    return &static_cast<QSGSoftwareRenderLoop*>(d->windowManager)->m_backingStores;
}

namespace {

// The render context is the loop's, shared by its windows: initialised by the first one drawn.
QQuickWindowPrivate* drawable_ahead(QQuickWindow& window) {
    if (window.isExposed() || !window.isSceneGraphInitialized()) return nullptr;
    QQuickWindowPrivate* d = QQuickWindowPrivate::get(&window);
    return software_backing_stores(d) ? d : nullptr;
}

}  // namespace

bool lay_out_frame_ahead(QQuickWindow& window) {
    QQuickWindowPrivate* d = drawable_ahead(window);
    if (!d) return false;
    d->polishItems();
    return true;
}

bool sync_frame_ahead(QQuickWindow& window) {
    QQuickWindowPrivate* d = drawable_ahead(window);
    if (!d) return false;
    d->polishItems();
    Q_EMIT window.afterAnimating();
    Q_EMIT window.beforeFrameBegin();
    d->syncSceneGraph();
    d->context->endSync();
    return true;
}

namespace {

QBackingStore* frame_store(QQuickWindow& window, QQuickWindowPrivate* d) {
    if (!window.handle()) window.create();
    // The loop keeps a store it finds for the window when the window shows, as it does for a grab.
    QBackingStore*& store = (*software_backing_stores(d))[&window];
    if (!store) store = new QBackingStore(&window);
    if (store->size() != window.size()) store->resize(window.size());
    return store;
}

}  // namespace

bool make_frame_store_ahead(QQuickWindow& window) {
    QQuickWindowPrivate* d = drawable_ahead(window);
    return d && frame_store(window, d);
}

bool draw_frame_ahead(QQuickWindow& window) {
    QQuickWindowPrivate* d = drawable_ahead(window);
    if (!d) return false;
    QBackingStore* store = frame_store(window, d);
    d->polishItems();
    Q_EMIT window.afterAnimating();
    Q_EMIT window.beforeFrameBegin();
    d->syncSceneGraph();
    d->context->endSync();
    if (!d->renderer) return false;
    static_cast<QSGSoftwareRenderer*>(d->renderer)->setBackingStore(store);
    d->renderSceneGraph(window.size());
    Q_EMIT window.afterFrameEnd();
    return true;
}

}  // namespace kvn
