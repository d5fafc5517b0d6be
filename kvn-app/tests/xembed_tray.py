#!/usr/bin/env python3
"""Plays an X11 system tray (the XEmbed kind of light panels) on $DISPLAY: owns
_NET_SYSTEM_TRAY_S<screen> with a small visible strip in the lower right corner, announces
itself, and docks every window that asks: it takes it into the strip, shows it and writes
"dock <window id>" to the file given as the first argument. Writes "ready" on standard output
once it owns the selection; runs until it is ended."""
import ctypes
import ctypes.util
import sys

SYSTEM_TRAY_REQUEST_DOCK = 0
XEMBED_EMBEDDED_NOTIFY = 0
CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
CW_OVERRIDE_REDIRECT = 1 << 9
ICON_EDGE = 24
STRIP_WIDTH = 240


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("pad", ctypes.c_long * 24)]


class SetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("cursor", ctypes.c_ulong)]


def load_x11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    d, w, a = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong
    signatures = {
        "XOpenDisplay": (d, [ctypes.c_char_p]),
        "XDefaultScreen": (ctypes.c_int, [d]),
        "XRootWindow": (w, [d, ctypes.c_int]),
        "XDisplayWidth": (ctypes.c_int, [d, ctypes.c_int]),
        "XDisplayHeight": (ctypes.c_int, [d, ctypes.c_int]),
        "XCreateSimpleWindow": (w, [d, w, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint,
                                    ctypes.c_ulong, ctypes.c_ulong]),
        "XChangeWindowAttributes": (ctypes.c_int, [d, w, ctypes.c_ulong, ctypes.POINTER(SetWindowAttributes)]),
        "XMapRaised": (ctypes.c_int, [d, w]),
        "XInternAtom": (a, [d, ctypes.c_char_p, ctypes.c_int]),
        "XSetSelectionOwner": (ctypes.c_int, [d, a, w, ctypes.c_ulong]),
        "XGetSelectionOwner": (w, [d, a]),
        "XSendEvent": (ctypes.c_int, [d, w, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]),
        "XNextEvent": (ctypes.c_int, [d, ctypes.POINTER(Event)]),
        "XReparentWindow": (ctypes.c_int, [d, w, w, ctypes.c_int, ctypes.c_int]),
        "XResizeWindow": (ctypes.c_int, [d, w, ctypes.c_uint, ctypes.c_uint]),
        "XMapWindow": (ctypes.c_int, [d, w]),
        "XSync": (ctypes.c_int, [d, ctypes.c_int]),
        "XFlush": (ctypes.c_int, [d]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(x11, name)
        function.restype = result
        function.argtypes = arguments
    return x11


def client_message(window, message_type, values):
    event = Event()
    event.client.type = CLIENT_MESSAGE
    event.client.window = window
    event.client.message_type = message_type
    event.client.format = 32
    for i, value in enumerate(values):
        event.client.l[i] = value
    return event


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: xembed_tray.py DOCK-RECORD")
    record = sys.argv[1]
    x11 = load_x11()
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no display")
    screen = x11.XDefaultScreen(display)
    root = x11.XRootWindow(display, screen)
    width, height = x11.XDisplayWidth(display, screen), x11.XDisplayHeight(display, screen)
    strip = x11.XCreateSimpleWindow(display, root, width - STRIP_WIDTH, height - ICON_EDGE, STRIP_WIDTH, ICON_EDGE,
                                    0, 0, 0x404040)
    attributes = SetWindowAttributes(override_redirect=1)
    x11.XChangeWindowAttributes(display, strip, CW_OVERRIDE_REDIRECT, ctypes.byref(attributes))
    x11.XMapRaised(display, strip)
    selection = x11.XInternAtom(display, f"_NET_SYSTEM_TRAY_S{screen}".encode(), 0)
    opcode = x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_OPCODE", 0)
    xembed = x11.XInternAtom(display, b"_XEMBED", 0)
    manager = x11.XInternAtom(display, b"MANAGER", 0)
    x11.XSetSelectionOwner(display, selection, strip, 0)
    x11.XSync(display, 0)
    if x11.XGetSelectionOwner(display, selection) != strip:
        sys.exit("the tray selection is taken")
    announce = client_message(root, manager, [0, selection, strip, 0, 0])
    x11.XSendEvent(display, root, 0, STRUCTURE_NOTIFY_MASK, ctypes.byref(announce))
    x11.XSync(display, 0)
    print("ready", flush=True)
    docked = 0
    event = Event()
    while True:
        x11.XNextEvent(display, ctypes.byref(event))
        if event.type != CLIENT_MESSAGE or event.client.message_type != opcode:
            continue
        if event.client.l[1] != SYSTEM_TRAY_REQUEST_DOCK:
            continue
        icon = event.client.l[2] & 0xFFFFFFFF
        x11.XReparentWindow(display, icon, strip, docked * ICON_EDGE, 0)
        x11.XResizeWindow(display, icon, ICON_EDGE, ICON_EDGE)
        x11.XMapWindow(display, icon)
        notify = client_message(icon, xembed, [0, XEMBED_EMBEDDED_NOTIFY, 0, strip, 0])
        x11.XSendEvent(display, icon, 0, 0, ctypes.byref(notify))
        x11.XSync(display, 0)
        docked += 1
        with open(record, "a", encoding="utf-8") as out:
            out.write(f"dock {icon:#x}\n")


if __name__ == "__main__":
    main()
