#!/usr/bin/env python3
"""Plays a panel along the top of the screen on $DISPLAY: a dock window HEIGHT pixels tall
whose strut the window manager keeps out of the work area. Writes "ready" once it is mapped
and runs until it is ended.

    panel_stand_in.py HEIGHT
"""
import signal
import sys

from Xlib import X, Xatom, Xutil, display


def main():
    height = int(sys.argv[1])
    d = display.Display()
    screen = d.screen()
    width = screen.width_in_pixels
    panel = screen.root.create_window(0, 0, width, height, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
                                      background_pixel=screen.white_pixel)
    atom = lambda name: d.intern_atom(name)
    panel.change_property(atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32, [atom("_NET_WM_WINDOW_TYPE_DOCK")])
    # left, right, top, bottom, then the start and end of each edge's stretch
    panel.change_property(atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                          [0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0])
    panel.change_property(atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, height, 0])
    # A place of its own asking, or the window manager places it where it likes.
    panel.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize | Xutil.PPosition | Xutil.PSize, x=0, y=0,
                              width=width, height=height)
    panel.map()
    d.sync()
    print("ready", flush=True)
    signal.sigwait({signal.SIGTERM, signal.SIGINT})


if __name__ == "__main__":
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
    main()
