#!/usr/bin/env python3
"""A stand-in for the desktop portal on the session bus: FileChooser and Settings.

It reads its state (JSON) again for every call, so a test changes its answers while it runs,
and appends every call as one JSON line to the record file.

State keys:
  chooser_version   the FileChooser's "version" (default 3); null: the property cannot be read;
                    a text: the property has the wrong type
  call_error        a text: OpenFile and SaveFile fail with it
  response          "never" (the request stays open until closed), or {"code": n, "uris": [...]} with optional "uris_signature"
                    ("as" by default, "s" sends the first URI as a plain text, "av" as variants)
                    or {"signature": "s"} for an answer of the wrong shape
  settings          {"<namespace> <key>": ["d"|"b"|"i"|"u"|"s"|"(ddd)", value], ...}
  settings_mode     "answer" (default), "error" or "hang"
  read_one          false: the portal is of a version without ReadOne
"""

import argparse
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

from mock_values import plain, read_state

BUS_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
CHOOSER = "org.freedesktop.portal.FileChooser"
SETTINGS = "org.freedesktop.portal.Settings"
REQUEST = "org.freedesktop.portal.Request"
CONTROL = "org.korvelin.Test.PortalMock"

args = None


def state():
    return read_state(args.state)


def record(entry):
    with open(args.record, "a", encoding="utf-8") as f:
        f.write(json.dumps(entry) + "\n")


def signature_of(value):
    """The D-Bus type of a received value."""
    if isinstance(value, dbus.Boolean):
        return "b"
    if isinstance(value, dbus.Byte):
        return "y"
    if isinstance(value, dbus.UInt32):
        return "u"
    if isinstance(value, dbus.Int32):
        return "i"
    if isinstance(value, dbus.Double):
        return "d"
    if isinstance(value, dbus.ObjectPath):
        return "o"
    if isinstance(value, dbus.String):
        return "s"
    if isinstance(value, dbus.Struct):
        return "(" + "".join(signature_of(v) for v in value) + ")"
    if isinstance(value, dbus.Dictionary):
        return "a{" + (value.signature or "sv") + "}"
    if isinstance(value, dbus.Array):
        return "a" + (value.signature or "")
    return "?"


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, code, results):
        pass

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        record({"call": "Close", "path": str(self.__dbus_object_path__)})
        self.remove_from_connection()


class OddRequest(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="s")
    def Response(self, text):
        pass


def answer(bus, path, response):
    if "signature" in response:
        OddRequest(bus, path).Response("odd")
        return False
    results = {}
    if "uris" in response:
        uris = response["uris"]
        kind = response.get("uris_signature", "as")
        if kind == "as":
            results["uris"] = dbus.Array(uris, signature="s")
        elif kind == "s":
            results["uris"] = dbus.String(uris[0])
        elif kind == "av":
            results["uris"] = dbus.Array([dbus.Int32(7)] + uris, signature="v")
    Request(bus, path).Response(dbus.UInt32(response["code"]), dbus.Dictionary(results, signature="sv"))
    return False


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PORTAL_PATH)
        self.bus = bus

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        record({"call": "Get", "interface": interface, "name": name})
        if interface == CHOOSER and name == "version":
            version = state().get("chooser_version", 3)
            if version is None:
                raise dbus.exceptions.DBusException("no version", name="org.freedesktop.DBus.Error.UnknownProperty")
            if isinstance(version, str):
                return dbus.String(version, variant_level=1)
            return dbus.UInt32(version, variant_level=1)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    def choose(self, method, parent, title, options, sender):
        current = state()
        record({
            "call": method, "parent": str(parent), "title": str(title), "sender": str(sender),
            "options": {str(k): plain(v) for k, v in options.items()},
            "types": {str(k): signature_of(v) for k, v in options.items()},
        })
        if "call_error" in current:
            raise dbus.exceptions.DBusException(current["call_error"], name="org.freedesktop.DBus.Error.Failed")
        token = str(options.get("handle_token", "t"))
        path = PORTAL_PATH + "/request/" + str(sender).lstrip(":").replace(".", "_") + "/" + token
        response = current.get("response", {"code": 1})
        if response != "never":
            GLib.idle_add(answer, self.bus, path, response)
        else:
            # The dialog stays open: its request can still be closed.
            Request(self.bus, path)
        return dbus.ObjectPath(path)

    @dbus.service.method(CHOOSER, in_signature="ssa{sv}", out_signature="o", sender_keyword="sender")
    def OpenFile(self, parent, title, options, sender=None):
        return self.choose("OpenFile", parent, title, options, sender)

    @dbus.service.method(CHOOSER, in_signature="ssa{sv}", out_signature="o", sender_keyword="sender")
    def SaveFile(self, parent, title, options, sender=None):
        return self.choose("SaveFile", parent, title, options, sender)

    def setting(self, name_space, key, level=2):
        entry = state().get("settings", {}).get(name_space + " " + key)
        if entry is None:
            return None
        kind, value = entry
        if kind == "(ddd)":
            return dbus.Struct([dbus.Double(v) for v in value], signature="ddd", variant_level=level)
        make = {"d": dbus.Double, "b": dbus.Boolean, "i": dbus.Int32, "u": dbus.UInt32, "s": dbus.String}[kind]
        # Read wraps the value in a variant inside the reply's variant; ReadOne does not.
        return make(value, variant_level=level)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v", async_callbacks=("reply", "error"))
    def Read(self, name_space, key, reply, error):
        record({"call": "Read", "namespace": str(name_space), "key": str(key)})
        mode = state().get("settings_mode", "answer")
        if mode == "hang":
            return
        value = self.setting(name_space, key) if mode == "answer" else None
        if value is None:
            error(dbus.exceptions.DBusException("no such key", name="org.freedesktop.portal.Error.NotFound"))
        else:
            reply(value)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v", async_callbacks=("reply", "error"))
    def ReadOne(self, name_space, key, reply, error):
        record({"call": "ReadOne", "namespace": str(name_space), "key": str(key)})
        current = state()
        if current.get("read_one", True) is False:
            error(dbus.exceptions.DBusException("no ReadOne", name="org.freedesktop.DBus.Error.UnknownMethod"))
            return
        mode = current.get("settings_mode", "answer")
        if mode == "hang":
            return
        value = self.setting(name_space, key, level=1) if mode == "answer" else None
        if value is None:
            error(dbus.exceptions.DBusException("no such key", name="org.freedesktop.portal.Error.NotFound"))
        else:
            reply(value)

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, name_space, key, value):
        pass

    @dbus.service.method(CONTROL, in_signature="ss", out_signature="")
    def EmitSettingChanged(self, name_space, key):
        value = self.setting(name_space, key)
        self.SettingChanged(name_space, key, value if value is not None else dbus.Boolean(False, variant_level=2))


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--state", required=True)
    parser.add_argument("--record", required=True)
    args = parser.parse_args()
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus)
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del name, portal
    return 0


if __name__ == "__main__":
    sys.exit(main())
