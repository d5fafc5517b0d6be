#pragma once
// A window's first frame made before the window system shows it, in turns of its own: its
// layout, its scene's nodes, its drawing into the backing store of the software render loop.
// The expose after the map then finds nothing changed and only puts the picture on the screen.
// A step does nothing (false) for a window exposed already, under another render loop, or
// before any window has drawn with the scene graph: the expose draws it as it always does.
#include <QHash>

class QBackingStore;
class QQuickWindow;
class QQuickWindowPrivate;

namespace kvn {

// The backing stores of the software render loop the window draws with, by window; none under
// another loop.
QHash<QQuickWindow*, QBackingStore*>* software_backing_stores(const QQuickWindowPrivate* d);

bool lay_out_frame_ahead(QQuickWindow& window);
bool sync_frame_ahead(QQuickWindow& window);
// The window's native window and backing store at its size: the store's shared memory waits for
// the X server's answer.
bool make_frame_store_ahead(QQuickWindow& window);
// Makes the store too when it is not there yet.
bool draw_frame_ahead(QQuickWindow& window);

}  // namespace kvn
