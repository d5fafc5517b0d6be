#!/usr/bin/env python3
"""Drags files onto a window as another program's XDND drag source would.

    xdnd_source.py WINDOW X Y PATH... [--action=move] [--type=MIME | --browser] [--hold=FILE]
                   [--from=X,Y] [--offer=MIME=FILE]...

WINDOW is the target's X11 id, X and Y a point in it. Offers the paths as "text/uri-list"
through XdndSelection, sends Enter, Position and, once the target accepts, Drop, and serves
the selection until the target says Finished. With --type the arguments after the point are
the lines of data of that type instead, as a browser offers a dragged address (UTF-16 for
"text/x-moz-url"). With --browser they are an address and its page title, offered as a
browser offers a dragged link: "text/x-moz-url" with both, "text/uri-list" and "text/plain"
with the address alone. With --hold the drag rests over the point until FILE exists, and only
then drops. With --from the drag comes from that point of the window (or from outside it)
and moves to X Y in small steps, as a hand moves it. Each --offer adds a type whose data is
FILE's bytes, as a browser or file manager offers many at once (more than three go through
XdndTypeList). Prints "accepted", "finished" or what failed; exits 0 only when the drop was
finished. After "finished" a line "told: ACTION" names the action the target said it did
(copy, move, ...): a program that drags with move deletes what it dragged when told move.
"""
import os
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display
from Xlib.protocol import event

args = [a for a in sys.argv[1:] if not a.startswith("--")]
action = "move" if "--action=move" in sys.argv else "copy"
given = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--type=")]
held = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--hold=")]
start = [tuple(map(int, a.split("=", 1)[1].split(","))) for a in sys.argv[1:] if a.startswith("--from=")]
target_id, x, y, paths = int(args[0], 0), int(args[1]), int(args[2]), args[3:]
if "--browser" in sys.argv:
    offers = {"text/x-moz-url": "\n".join(paths).encode("utf-16-le"), "text/uri-list": (paths[0] + "\r\n").encode(),
              "text/plain": paths[0].encode()}
elif not given:
    offers = {"text/uri-list": "".join("file://" + urllib.parse.quote(os.fsencode(p)) + "\r\n" for p in paths).encode()}
elif given[0] == "text/x-moz-url":
    offers = {given[0]: "\n".join(paths).encode("utf-16-le")}
else:
    offers = {given[0]: "\r\n".join(paths).encode()}
if not paths and not given and "--browser" not in sys.argv:
    del offers["text/uri-list"]
for a in sys.argv[1:]:
    if a.startswith("--offer="):
        kind, path = a[len("--offer="):].rsplit("=", 1)
        offers[kind] = open(path, "rb").read()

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
        request.requestor.change_property(prop, Xatom.ATOM, 32, [atom("TARGETS")] + [atom(t) for t in offers])
    elif request.target in [atom(t) for t in offers]:
        data = next(offers[t] for t in offers if atom(t) == request.target)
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


types = [atom(t) for t in offers] + [0, 0, 0]
many = len(offers) > 3
if many:
    source.change_property(atom("XdndTypeList"), Xatom.ATOM, 32, types[:len(offers)])
# A move drag lists copy beside it, as the drags of Qt and GTK programs do.
if action == "move":
    source.change_property(atom("XdndActionList"), Xatom.ATOM, 32, [atom("XdndActionMove"), atom("XdndActionCopy")])
send("XdndEnter", [source.id, 5 << 24 | many, types[0], types[1], types[2]])
if start:
    (x0, y0), steps = start[0], 12
    for step in range(steps):
        px, py = x0 + (x - x0) * step // steps, y0 + (y - y0) * step // steps
        send("XdndPosition", [source.id, 0, ((px - where.x) << 16) | (py - where.y), X.CurrentTime, action_atom])
        wait_for("XdndStatus", 2)
        time.sleep(0.03)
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
if held:
    while not os.path.exists(held[0]):
        wait_for("XdndStatus", 0.05)
send("XdndDrop", [source.id, 0, X.CurrentTime, 0, 0])
finished = wait_for("XdndFinished", 20)
if finished is None:
    print("no finish")
    sys.exit(1)
print("finished")
told = d.get_atom_name(finished[2]) if finished[2] else "none"
print("told: " + told.replace("XdndAction", "").lower())
