#!/usr/bin/python3
"""Owns the given names on the session bus and never answers a call made to them: a desktop
service that hangs. Prints "ready" once every name is owned."""
import sys
import time

import dbus

bus = dbus.SessionBus()
for name in sys.argv[1:]:
    bus.request_name(name, dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
print("ready", flush=True)
# No main loop: calls queue up unanswered until the test ends the process.
while True:
    time.sleep(3600)
