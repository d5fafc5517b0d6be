#pragma once
// What screen readers learn about the window markup beyond the toolkit's own answers: a
// disabled element says so (the toolkit reports every element as enabled), and an element with
// the properties `accessible_expandable` and `accessible_expanded` says whether it opens and is
// open; a hidden element whose property `accessible_hidden` is true takes its whole sub-tree out
// of what they read (the toolkit lists hidden elements too, marked only as not showing).

namespace kvn {

// Installs the answers once per process; later calls do nothing.
void install_accessible_states();

}  // namespace kvn
