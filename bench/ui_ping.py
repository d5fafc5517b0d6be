#!/usr/bin/python3
"""The UI thread's responsiveness seen from outside: _NET_WM_PING round trips to a window.

    ui_ping.py WINDOW [INTERVAL-MS]

A toolkit answers a window manager's ping on its UI thread, between the steps it runs there,
so a round trip is as long as the step or frame the thread was in when the ping came (plus
the X server's and this script's share, well under a millisecond when the machine has room).
Pings one at a time, the next INTERVAL-MS (default 2) after each answer, until SIGTERM or
SIGINT, then prints one line: "pings N median-ms p99-ms longest-ms over16 K" (K: round trips
of 16 ms or more). With UI_PING_TRACE=FILE every round trip is written there as "sent-s
rtt-ms", sent on the monotonic clock (`perf record -k CLOCK_MONOTONIC` shares it). The answer goes to the root window for the clients that watch its structure
changes, as this script does. Needs python3-xlib (the system Python's).
"""
import os
import select
import signal
import sys
import time

from Xlib import X, display, protocol

stop = False


def end(*_):
    global stop
    stop = True


def main():
    window_id = int(sys.argv[1], 0)
    interval = float(sys.argv[2]) / 1000 if len(sys.argv) > 2 else 0.002
    signal.signal(signal.SIGTERM, end)
    signal.signal(signal.SIGINT, end)
    d = display.Display()
    root = d.screen().root
    root.change_attributes(event_mask=X.StructureNotifyMask)
    window = d.create_resource_object("window", window_id)
    protocols = d.intern_atom("WM_PROTOCOLS")
    ping = d.intern_atom("_NET_WM_PING")
    trips = []
    trace = open(os.environ["UI_PING_TRACE"], "w") if os.environ.get("UI_PING_TRACE") else None
    serial = 1
    while not stop:
        serial += 1
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [ping, serial, window_id, 0, 0]))
        sent = time.monotonic()
        window.send_event(event, event_mask=0)
        d.flush()
        answered = False
        while not stop and not answered:
            if not d.pending_events():
                select.select([d], [], [], 0.5)
            while d.pending_events():
                got = d.next_event()
                if (got.type == X.ClientMessage and got.client_type == protocols and got.data[1][0] == ping
                        and got.data[1][1] == serial):
                    trips.append(time.monotonic() - sent)
                    if trace:
                        trace.write(f"{sent:.6f} {trips[-1] * 1000:.3f}\n")
                    answered = True
            if not answered and time.monotonic() - sent > 10:
                sys.exit("the window does not answer pings")
        time.sleep(interval)
    if not trips:
        print("pings 0")
        return
    trips.sort()
    ms = [t * 1000 for t in trips]
    p99 = ms[min(len(ms) - 1, int(len(ms) * 0.99))]
    print(f"pings {len(ms)} median {ms[len(ms) // 2]:.1f} p99 {p99:.1f} longest {ms[-1]:.1f} "
          f"over16 {sum(1 for t in ms if t >= 16)}")


main()
