#pragma once

// The toolkit's text fields read the clipboard on the UI thread each time it changes owner,
// to know whether pasting is possible; an owner that never answers holds that read for
// seconds. The program reads the clipboard off the UI thread itself, so the change of the
// clipboard's owner is kept from the toolkit.

namespace kvn {

// Installs the filter on the application's X11 events; does nothing off X11. Once, after the
// application object exists.
void keep_clipboard_changes_from_toolkit();

}  // namespace kvn
