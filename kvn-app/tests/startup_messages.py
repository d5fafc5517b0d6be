#!/usr/bin/env python3
"""Records the start-up notification messages on the root window, as a launcher sees them:
the 20-byte pieces of _NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO joined per sending window,
one message per line once its terminating zero arrives. Prints "ready" first.

Usage: startup_messages.py OUTPUT
"""

import ctypes
import sys

xlib = ctypes.cdll.LoadLibrary("libX11.so.6")


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data_alignment", ctypes.c_int), ("data", ctypes.c_char * 20)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("pad", ctypes.c_long * 24)]


xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]

CLIENT_MESSAGE = 33
PROPERTY_CHANGE_MASK = 1 << 22

display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("no display")
root = xlib.XDefaultRootWindow(display)
begin = xlib.XInternAtom(display, b"_NET_STARTUP_INFO_BEGIN", 0)
more = xlib.XInternAtom(display, b"_NET_STARTUP_INFO", 0)
xlib.XSelectInput(display, root, PROPERTY_CHANGE_MASK)
xlib.XSync(display, 0)
print("ready", flush=True)

partial = {}
with open(sys.argv[1], "a", encoding="utf-8") as out:
    event = Event()
    while True:
        xlib.XNextEvent(display, ctypes.byref(event))
        if event.type != CLIENT_MESSAGE or event.client.format != 8:
            continue
        kind = event.client.message_type
        if kind not in (begin, more):
            continue
        window = event.client.window
        piece = ctypes.string_at(ctypes.addressof(event.client) + ClientMessage.data.offset, 20)
        text = (b"" if kind == begin else partial.get(window, b"")) + piece
        if b"\0" in text:
            partial.pop(window, None)
            out.write(text.split(b"\0", 1)[0].decode("utf-8", "replace") + "\n")
            out.flush()
        else:
            partial[window] = text
