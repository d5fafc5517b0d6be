#!/usr/bin/env python3
"""A window that takes drops as another program's XDND drop target would.

    xdnd_target.py OUT [--hostile] [--steal]

Maps a 300x300 window named "Ablageziel" at (600, 100), marks it XdndAware (version 5),
accepts every position, and on a drop asks XdndSelection for "text/uri-list" and writes what
arrives to OUT. With --hostile it never sends XdndFinished. With --steal a second connection
(another program) asks the selection for the same data while the drop runs, and "stolen: "
with its answer is written to OUT.stolen. A drag that enters it makes OUT.entered, one that
leaves it OUT.left. Prints "ready" once mapped; ends after one drop.
"""
import os
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

out = sys.argv[1]
hostile = "--hostile" in sys.argv
steal = "--steal" in sys.argv
d = display.Display()
atom = d.intern_atom
root = d.screen().root
win = root.create_window(600, 100, 300, 300, 0, X.CopyFromParent, background_pixel=d.screen().white_pixel,
                         event_mask=X.PropertyChangeMask)
win.set_wm_name("Ablageziel")
win.change_property(atom("XdndAware"), Xatom.ATOM, 32, [5])
win.map()
d.flush()
print("ready", flush=True)


def reply(kind, source, data):
    message = event.ClientMessage(window=source, client_type=atom(kind), data=(32, [win.id] + data))
    source.send_event(message, event_mask=0, propagate=False)
    d.flush()


def try_to_steal():
    other = display.Display()
    thief = other.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    thief.convert_selection(other.intern_atom("XdndSelection"), other.intern_atom("text/uri-list"),
                            other.intern_atom("LOOT"), X.CurrentTime)
    other.flush()
    end = time.monotonic() + 5
    answer = "nothing"
    while time.monotonic() < end:
        while other.pending_events():
            e = other.next_event()
            if e.type == X.SelectionNotify:
                if e.property == X.NONE:
                    answer = "refused"
                else:
                    got = thief.get_full_property(other.intern_atom("LOOT"), X.AnyPropertyType)
                    answer = got.value.decode() if got else "empty"
                end = 0
        time.sleep(0.01)
    with open(out + ".stolen", "w") as f:
        f.write("stolen: " + answer)


source = None
deadline = time.monotonic() + 120
while time.monotonic() < deadline:
    e = d.next_event()
    if e.type == X.ClientMessage:
        source = d.create_resource_object("window", e.data[1][0])
        if e.client_type == atom("XdndEnter"):
            open(out + ".entered", "w").close()
        elif e.client_type == atom("XdndPosition"):
            reply("XdndStatus", source, [1, 0, 0, atom("XdndActionCopy")])
        elif e.client_type == atom("XdndLeave"):
            open(out + ".left", "w").close()
        elif e.client_type == atom("XdndDrop"):
            if steal:
                try_to_steal()
            win.convert_selection(atom("XdndSelection"), atom("text/uri-list"), atom("DROPPED"), e.data[1][2])
            d.flush()
    elif e.type == X.SelectionNotify:
        got = win.get_full_property(atom("DROPPED"), X.AnyPropertyType) if e.property != X.NONE else None
        # Finished is taken by the server (a round trip) before OUT appears: the test may end
        # this program once it sees OUT, and the server drops what it has not read by then.
        if not hostile:
            reply("XdndFinished", source, [1, atom("XdndActionCopy"), 0, 0])
            d.sync()
        with open(out + ".part", "wb") as f:
            f.write(got.value if got else b"")
        os.rename(out + ".part", out)
        time.sleep(0.5 if not hostile else 70)
        break
