#!/usr/bin/env python3
"""Holds X11 grabs for a test, as another program would: a key combination and/or a mouse
button on the root window. Prints "grabbed" once the server has the grabs, then waits until
it is killed.

Usage: x11_grabber.py [--key KEYSYM MODMASK] [--button N MODMASK]
"""

import ctypes
import signal
import sys

xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XStringToKeysym.restype = ctypes.c_ulong
xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_int]
xlib.XGrabButton.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint,
                             ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("no display")
root = xlib.XDefaultRootWindow(display)
args = sys.argv[1:]
while args:
    kind, what, mask = args[0], args[1], int(args[2], 0)
    args = args[3:]
    if kind == "--key":
        keycode = xlib.XKeysymToKeycode(display, xlib.XStringToKeysym(what.encode()))
        xlib.XGrabKey(display, keycode, mask, root, 1, 1, 1)
    else:
        xlib.XGrabButton(display, int(what), mask, root, 0, 0x0C, 1, 1, 0, 0)
xlib.XSync(display, 0)
print("grabbed", flush=True)
signal.sigwait({signal.SIGTERM, signal.SIGINT})
