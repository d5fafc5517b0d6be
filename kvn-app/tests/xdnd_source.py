#!/usr/bin/env python3
"""Drags files onto a window as another program's XDND drag source would.

    xdnd_source.py WINDOW X Y PATH... [--action=move] [--type=MIME]

WINDOW is the target's X11 id, X and Y a point in it. Offers the paths as "text/uri-list"
through XdndSelection, sends Enter, Position and, once the target accepts, Drop, and serves
the selection until the target says Finished. With --type the arguments after the point are
the lines of data of that type instead, as a browser offers a dragged address (UTF-16 for
"text/x-moz-url"). Prints "accepted", "finished" or what failed; exits 0 only when the drop
was finished.
"""
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display
from Xlib.protocol import event

args = [a for a in sys.argv[1:] if not a.startswith("--")]
action = "move" if "--action=move" in sys.argv else "copy"
given = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--type=")]
offered = given[0] if given else "text/uri-list"
target_id, x, y, paths = int(args[0], 0), int(args[1]), int(args[2]), args[3:]
if not given:
    data = "".join("file://" + urllib.parse.quote(p) + "\r\n" for p in paths).encode()
elif offered == "text/x-moz-url":
    data = "\n".join(paths).encode("utf-16-le")
else:
    data = "\r\n".join(paths).encode()

d = display.Display()
root = d.screen().root
atom = d.intern_atom
source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
source.set_selection_owner(atom("XdndSelection"), X.CurrentTime)
target = d.create_resource_object("window", target_id)
where = target.translate_coords(root, 0, 0)
root_x, root_y = x - where.x, y - where.y
action_atom = atom("XdndActionMove" if action == "move" else "XdndActionCopy")


def send(kind, data):
    message = event.ClientMessage(window=target, client_type=atom(kind), data=(32, data))
    target.send_event(message, event_mask=0, propagate=False)
    d.flush()


def serve(request):
    prop = request.property or request.target
    if request.target == atom("TARGETS"):
        request.requestor.change_property(prop, Xatom.ATOM, 32, [atom("TARGETS"), atom(offered)])
    elif request.target == atom(offered):
        request.requestor.change_property(prop, request.target, 8, data)
    else:
        prop = X.NONE
    notify = event.SelectionNotify(time=request.time, requestor=request.requestor, selection=request.selection,
                                   target=request.target, property=prop)
    request.requestor.send_event(notify)
    d.flush()


def wait_for(kind, seconds):
    """Serves selection requests until a client message of `kind` arrives; its data or None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while d.pending_events():
            e = d.next_event()
            if e.type == X.SelectionRequest:
                serve(e)
            elif e.type == X.ClientMessage and e.client_type == atom(kind):
                return e.data[1]
        time.sleep(0.01)
    return None


send("XdndEnter", [source.id, 5 << 24, atom(offered), 0, 0])
status = None
for attempt in range(40):
    send("XdndPosition", [source.id, 0, (root_x << 16) | root_y, X.CurrentTime, action_atom])
    status = wait_for("XdndStatus", 2)
    if status and status[1] & 1:
        break
if not status or not status[1] & 1:
    send("XdndLeave", [source.id, 0, 0, 0, 0])
    print("not accepted")
    sys.exit(1)
print("accepted", flush=True)
send("XdndDrop", [source.id, 0, X.CurrentTime, 0, 0])
finished = wait_for("XdndFinished", 20)
if finished is None:
    print("no finish")
    sys.exit(1)
print("finished")
