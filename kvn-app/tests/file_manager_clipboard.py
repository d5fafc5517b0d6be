#!/usr/bin/python3
"""Owns CLIPBOARD as a file manager does, with one window for every copy and cut: offers
x-special/gnome-copied-files (or LIST_TARGET, as MATE's names it) with the bytes of FILE, and
text/uri-list with its addresses, read again at every request, so that
writing FILE stands for the user's next copy or cut in that file manager. A list longer than
256 KB goes in INCR pieces of 64 KB, as the toolkits of file managers send it. Prints
"ready" once it owns CLIPBOARD and "given up" when another program takes it or gives it up.

    file_manager_clipboard.py FILE [LIST_TARGET]
"""
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

listed = sys.argv[1]
d = display.Display()
atom = d.intern_atom
window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
clipboard, targets = atom("CLIPBOARD"), atom("TARGETS")
copied = atom(sys.argv[2] if len(sys.argv) > 2 else "x-special/gnome-copied-files")
uri_list = atom("text/uri-list")
incr, longest, piece = atom("INCR"), 262144, 65536
pieces = {}  # (requestor, property) -> (requestor, target, what is still to send)
window.set_selection_owner(clipboard, X.CurrentTime)
d.flush()
print("ready" if d.get_selection_owner(clipboard) == window else "not owned", flush=True)
while True:
    e = d.next_event()
    if e.type == X.SelectionClear:
        print("given up", flush=True)
        sys.exit(0)
    if e.type == X.PropertyNotify and e.state == X.PropertyDelete and (e.window.id, e.atom) in pieces:
        requestor, target, rest = pieces.pop((e.window.id, e.atom))
        requestor.change_property(e.atom, target, 8, rest[:piece])
        if rest:
            pieces[(e.window.id, e.atom)] = (requestor, target, rest[piece:])
        d.flush()
        continue
    if e.type != X.SelectionRequest:
        continue
    prop = e.property if e.property != X.NONE else e.target
    if e.target == targets:
        e.requestor.change_property(prop, Xatom.ATOM, 32, [targets, copied, uri_list])
    elif e.target in (copied, uri_list):
        with open(listed, "rb") as f:
            data = f.read()
        if e.target == uri_list:
            data = b"".join(line + b"\r\n" for line in data.split(b"\n")[1:])
        if len(data) > longest:
            # The requestor takes the announcement, then each piece, by deleting the property.
            e.requestor.change_attributes(event_mask=X.PropertyChangeMask)
            e.requestor.change_property(prop, incr, 32, [len(data)])
            pieces[(e.requestor.id, prop)] = (e.requestor, e.target, data)
        else:
            e.requestor.change_property(prop, e.target, 8, data)
    else:
        prop = X.NONE
    e.requestor.send_event(event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                                 target=e.target, property=prop))
    d.flush()
