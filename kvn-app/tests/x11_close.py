#!/usr/bin/python3
"""Asks an X11 window of $DISPLAY to close, as its title bar's close button does: a
WM_DELETE_WINDOW message to the window. x11_close.py WINDOW-ID"""
import sys

from Xlib import X, display
from Xlib.protocol import event


def main():
    shown = display.Display()
    window = shown.create_resource_object("window", int(sys.argv[1], 0))
    protocols = shown.intern_atom("WM_PROTOCOLS")
    delete = shown.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    # A round trip, not a flush: the server drops what it has not read yet once a client hangs up.
    shown.sync()
    return 0


if __name__ == "__main__":
    sys.exit(main())
