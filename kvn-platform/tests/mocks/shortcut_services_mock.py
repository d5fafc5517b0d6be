#!/usr/bin/env python3
"""Stand-ins for the desktop's global-shortcut services on the session bus.

Roles:
  kglobalaccel  KDE's org.kde.kglobalaccel with the component "korvelin"
  portal        org.freedesktop.portal.Desktop with GlobalShortcuts and the host registry
  foreign       no service: sends one press signal as another program would, then ends

It reads its state (JSON) again for every call and appends every call as one JSON line to
the record file.

State keys:
  names              kglobalaccel: the action names shortcutNames answers
  fail_set_shortcut  kglobalaccel: the setShortcut call (counted from 1) that fails
  register_error     portal: Register fails with this text
  no_shortcuts       portal: the GlobalShortcuts "version" cannot be read
  known              portal: the ids ListShortcuts answers; an entry that is no text is sent
                     as a structure holding a number
  codes              portal: {"<method>": response code} (0 by default)
  silent             portal: the methods whose request never answers
  own_request_path   portal: true: the requests live under a path of the portal's choosing
  session_handle     portal: the session handle CreateSession returns
"""

import argparse
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

from mock_values import plain, read_state

KGA_NAME = "org.kde.kglobalaccel"
KGA_IFACE = "org.kde.KGlobalAccel"
COMPONENT_IFACE = "org.kde.kglobalaccel.Component"
COMPONENT_PATH = "/component/korvelin"
PORTAL_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REGISTRY = "org.freedesktop.host.portal.Registry"
REQUEST = "org.freedesktop.portal.Request"
CONTROL = "org.korvelin.Test.Shortcuts"

args = None


def state():
    return read_state(args.state)


def record(call, *values):
    with open(args.record, "a", encoding="utf-8") as f:
        f.write(json.dumps({"call": call, "args": [plain(v) for v in values]}) + "\n")


class Component(dbus.service.Object):
    @dbus.service.method(COMPONENT_IFACE, in_signature="", out_signature="as")
    def shortcutNames(self):
        record("shortcutNames")
        return dbus.Array(state().get("names", []), signature="s")

    @dbus.service.method(COMPONENT_IFACE, in_signature="", out_signature="b")
    def cleanUp(self):
        record("cleanUp")
        return True

    @dbus.service.signal(COMPONENT_IFACE, signature="ssx")
    def globalShortcutPressed(self, component, action, timestamp):
        pass


class KGlobalAccel(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/kglobalaccel")
        self.component = Component(bus, COMPONENT_PATH)
        self.set_calls = 0

    @dbus.service.method(KGA_IFACE, in_signature="as", out_signature="")
    def doRegister(self, action_id):
        record("doRegister", action_id)

    @dbus.service.method(KGA_IFACE, in_signature="asaiu", out_signature="ai")
    def setShortcut(self, action_id, keys, flags):
        record("setShortcut", action_id, keys, flags)
        self.set_calls += 1
        if state().get("fail_set_shortcut") == self.set_calls:
            raise dbus.exceptions.DBusException("kaputt", name="org.kde.kglobalaccel.NoSuchAction")
        return dbus.Array(keys, signature="i")

    @dbus.service.method(KGA_IFACE, in_signature="s", out_signature="o")
    def getComponent(self, name):
        record("getComponent", name)
        return dbus.ObjectPath(COMPONENT_PATH)

    @dbus.service.method(KGA_IFACE, in_signature="ss", out_signature="b")
    def unregister(self, component, name):
        record("unregister", component, name)
        return True

    @dbus.service.method(CONTROL, in_signature="ss", out_signature="")
    def Press(self, component, action):
        self.component.globalShortcutPressed(component, action, dbus.Int64(1))


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, code, results):
        pass


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PORTAL_PATH)
        self.bus = bus
        self.requests = 0

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        record("Get", interface, name)
        if interface == SHORTCUTS and name == "version" and not state().get("no_shortcuts"):
            return dbus.UInt32(1, variant_level=1)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(REGISTRY, in_signature="sa{sv}", out_signature="")
    def Register(self, app_id, options):
        record("Register", app_id, options)
        if "register_error" in state():
            raise dbus.exceptions.DBusException(state()["register_error"], name="org.freedesktop.DBus.Error.Failed")

    def request(self, method, sender, options, results):
        current = state()
        token = str(options.get("handle_token", "t"))
        self.requests += 1
        if current.get("own_request_path"):
            token = "portal_" + str(self.requests)
        path = PORTAL_PATH + "/request/" + str(sender).lstrip(":").replace(".", "_") + "/" + token
        if method not in current.get("silent", []):
            code = current.get("codes", {}).get(method, 0)

            def answer():
                Request(self.bus, path).Response(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))
                return False

            GLib.idle_add(answer)
        return dbus.ObjectPath(path)

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        record("CreateSession", options)
        handle = state().get("session_handle",
                             PORTAL_PATH + "/session/" + str(sender).lstrip(":").replace(".", "_") + "/kvn")
        return self.request("CreateSession", sender, options, {"session_handle": dbus.String(handle)})

    @dbus.service.method(SHORTCUTS, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def ListShortcuts(self, session, options, sender=None):
        record("ListShortcuts", session, options)
        shortcuts = []
        for known in state().get("known", []):
            if isinstance(known, str):
                shortcuts.append(dbus.Struct((known, dbus.Dictionary({}, signature="sv")), signature="sa{sv}"))
            else:
                shortcuts.append(dbus.Struct((dbus.Int32(known),), signature="i"))
        results = {}
        if "known" in state():
            mixed = any(not isinstance(known, str) for known in state()["known"])
            results["shortcuts"] = dbus.Array(shortcuts, signature="v" if mixed else "(sa{sv})")
        return self.request("ListShortcuts", sender, options, results)

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        record("BindShortcuts", session, shortcuts, parent, options)
        return self.request("BindShortcuts", sender, options, {})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(CONTROL, in_signature="os", out_signature="")
    def Activate(self, session, shortcut_id):
        self.Activated(session, shortcut_id, dbus.UInt64(1), dbus.Dictionary({}, signature="sv"))


class Foreign(dbus.service.Object):
    @dbus.service.signal(COMPONENT_IFACE, signature="ssx")
    def globalShortcutPressed(self, component, action, timestamp):
        pass

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("role", choices=["kglobalaccel", "portal", "foreign"])
    parser.add_argument("--state", default="/dev/null")
    parser.add_argument("--record", default="/dev/null")
    parser.add_argument("--signal", nargs="*", default=[])
    args = parser.parse_args()
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if args.role == "foreign":
        kind, first, second = args.signal
        if kind == "kglobalaccel":
            Foreign(bus, COMPONENT_PATH).globalShortcutPressed(first, second, dbus.Int64(1))
        else:
            Foreign(bus, PORTAL_PATH).Activated(dbus.ObjectPath(first), second, dbus.UInt64(1),
                                                dbus.Dictionary({}, signature="sv"))
        bus.flush()
        print("sent", flush=True)
        return 0
    service = KGlobalAccel(bus) if args.role == "kglobalaccel" else Portal(bus)
    name = dbus.service.BusName(KGA_NAME if args.role == "kglobalaccel" else PORTAL_NAME, bus, do_not_queue=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del name, service
    return 0


if __name__ == "__main__":
    sys.exit(main())
