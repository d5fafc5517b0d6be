#!/usr/bin/env python3
"""Holds a key's press back from its window, as a busy program's event queue would: the key's
state changes at once, its press reaches the focused window only later.

    key_holdback.py KEYSYM GO WINDOW

Grabs KEYSYM on WINDOW, the window with the focus, with the keyboard frozen on its press; prints
"ready" once the server has the grab and "held" once a press is held. When the file GO exists,
the held press goes on to the window with the focus, as if there had been no grab: "sent", and
the program ends. The grab is on the focused window itself since it then moves no focus: one on
the root would take the focus from the window while the press is held, which its toolkit reports
as a focus loss once that lasts a moment.
"""
import os
import sys
import time

from Xlib import X, XK, display, error

keysym, go = sys.argv[1], sys.argv[2]
d = display.Display()
window = d.create_resource_object("window", int(sys.argv[3], 0))
code = d.keysym_to_keycode(XK.string_to_keysym(keysym))
# No modifier, with and without Caps and Num Lock: a grab of any modifier would clash with the
# window manager's own grabs of the key.
locks = [0, X.LockMask, X.Mod2Mask, X.LockMask | X.Mod2Mask]
refused = error.CatchError(error.BadAccess)
for mask in locks:
    window.grab_key(code, mask, False, X.GrabModeAsync, X.GrabModeSync, onerror=refused)
d.sync()
if refused.get_error():
    sys.exit("the key is grabbed by another program")
print("ready", flush=True)
deadline = time.monotonic() + 120
while time.monotonic() < deadline:
    e = d.next_event()
    if e.type == X.KeyPress and e.detail == code:
        print("held", flush=True)
        while not os.path.exists(go) and time.monotonic() < deadline:
            time.sleep(0.02)
        d.allow_events(X.ReplayKeyboard, e.time)
        for mask in locks:
            window.ungrab_key(code, mask)
        d.sync()
        print("sent", flush=True)
        break
