#!/usr/bin/python3
"""Owns CLIPBOARD as a file manager does, with one window for every copy and cut: offers
x-special/gnome-copied-files with the bytes of FILE, read again at every request, so that
writing FILE stands for the user's next copy or cut in that file manager. A list longer than
256 KB goes in INCR pieces of 64 KB, as the toolkits of file managers send it. Prints
"ready" once it owns CLIPBOARD and "given up" when another program takes it or gives it up.

    file_manager_clipboard.py FILE
"""
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

listed = sys.argv[1]
d = display.Display()
atom = d.intern_atom
window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
clipboard, targets, copied = atom("CLIPBOARD"), atom("TARGETS"), atom("x-special/gnome-copied-files")
incr, longest, piece = atom("INCR"), 262144, 65536
pieces = {}  # (requestor, property) -> (requestor, what is still to send)
window.set_selection_owner(clipboard, X.CurrentTime)
d.flush()
print("ready" if d.get_selection_owner(clipboard) == window else "not owned", flush=True)
while True:
    e = d.next_event()
    if e.type == X.SelectionClear:
        print("given up", flush=True)
        sys.exit(0)
    if e.type == X.PropertyNotify and e.state == X.PropertyDelete and (e.window.id, e.atom) in pieces:
        requestor, rest = pieces.pop((e.window.id, e.atom))
        requestor.change_property(e.atom, copied, 8, rest[:piece])
        if rest:
            pieces[(e.window.id, e.atom)] = (requestor, rest[piece:])
        d.flush()
        continue
    if e.type != X.SelectionRequest:
        continue
    prop = e.property if e.property != X.NONE else e.target
    if e.target == targets:
        e.requestor.change_property(prop, Xatom.ATOM, 32, [targets, copied])
    elif e.target == copied:
        with open(listed, "rb") as f:
            data = f.read()
        if len(data) > longest:
            # The requestor takes the announcement, then each piece, by deleting the property.
            e.requestor.change_attributes(event_mask=X.PropertyChangeMask)
            e.requestor.change_property(prop, incr, 32, [len(data)])
            pieces[(e.requestor.id, prop)] = (e.requestor, data)
        else:
            e.requestor.change_property(prop, copied, 8, data)
    else:
        prop = X.NONE
    e.requestor.send_event(event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                                 target=e.target, property=prop))
    d.flush()
