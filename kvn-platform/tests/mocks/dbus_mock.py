#!/usr/bin/python3
"""Stand-ins for desktop services on a test bus: the file previewer, the tray watcher and the
file manager's service for showing items.

Each method call to the service is written to the calls file as one line: the interface's
short name ("v2", "v1", "properties", "FileManager1"), the member and the arguments,
separated by blanks.
In the mode "hang" the service never answers; its control interface answers in every mode
and sends any signal the test asks for.

    dbus_mock.py previewer|watcher|filemanager --mode MODE --calls FILE [--address ADDRESS] [--announce]

Previewer modes: v2 (both interfaces answer), v1 (the second-version interface is unknown),
v1-broken (unknown second version, failing first version), refuse (the second version fails
with ServiceUnknown), hang. Watcher modes: host, nohost, string (a text instead of a
boolean), hang. File-manager modes: answer, refuse (ShowItems fails), hang; an array
argument is written as its items joined by commas.
"""
import argparse
import json
import os
import sys

import dbus
import dbus.bus
import dbus.lowlevel
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

V2 = "org.gnome.NautilusPreviewer2"
V1 = "org.gnome.NautilusPreviewer"
WATCHER = "org.kde.StatusNotifierWatcher"
PROPERTIES = "org.freedesktop.DBus.Properties"
FILE_MANAGER = "org.freedesktop.FileManager1"
CONTROL = "de.korvelin.test.Mock"
SERVICES = {
    "previewer": ("org.gnome.NautilusPreviewer", "/org/gnome/NautilusPreviewer"),
    "watcher": (WATCHER, "/StatusNotifierWatcher"),
    "filemanager": (FILE_MANAGER, "/org/freedesktop/FileManager1"),
}
SHORT = {V2: "v2", V1: "v1", PROPERTIES: "properties", FILE_MANAGER: "FileManager1"}
UNKNOWN_METHOD = "org.freedesktop.DBus.Error.UnknownMethod"


def as_text(value):
    if isinstance(value, dbus.Boolean):
        return "true" if value else "false"
    if isinstance(value, dbus.Array):
        return ",".join(str(v) for v in value)
    return str(value)


def as_dbus(value):
    # JSON arrays stand for D-Bus arrays; an array inside {"struct": [...]} for a structure.
    if isinstance(value, dict) and set(value) == {"struct"}:
        return dbus.Struct([as_dbus(v) for v in value["struct"]])
    if isinstance(value, list):
        return [as_dbus(v) for v in value]
    if isinstance(value, dict):
        return {k: as_dbus(v) for k, v in value.items()}
    return value


class Mock:
    def __init__(self, bus, role, mode, calls, announce):
        self.bus = bus
        self.role = role
        self.mode = mode
        self.calls = calls
        self.announce = announce
        self.path = SERVICES[role][1]
        self.held = []  # calls that will never be answered

    def record(self, message):
        words = [SHORT.get(message.get_interface(), message.get_interface() or ""), message.get_member()]
        words += [as_text(a) for a in message.get_args_list()]
        self.calls.write(" ".join(words) + "\n")
        self.calls.flush()

    def reply(self, message, *values, signature=None):
        answer = dbus.lowlevel.MethodReturnMessage(message)
        if values:
            answer.append(*values, signature=signature)
        self.bus.send_message(answer)

    def fail(self, message, name, text="refused by the test service"):
        self.bus.send_message(dbus.lowlevel.ErrorMessage(message, name, text))

    def emit(self, interface, member, signature, args):
        signal = dbus.lowlevel.SignalMessage(self.path, interface, member)
        if args:
            signal.append(*args, signature=signature)
        self.bus.send_message(signal)

    def visible(self, shown):
        self.emit(PROPERTIES, "PropertiesChanged", "sa{sv}as", [V2, {"Visible": dbus.Boolean(shown)}, []])

    def filter(self, bus, message):
        if message.get_type() != dbus.lowlevel.MESSAGE_TYPE_METHOD_CALL:
            return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED
        if message.get_interface() == CONTROL:
            self.control(message)
        elif message.get_path() != self.path:
            self.fail(message, "org.freedesktop.DBus.Error.UnknownObject")
        else:
            self.record(message)
            if self.mode == "hang":
                self.held.append(message)
            elif self.role == "previewer":
                self.previewer(message)
            elif self.role == "filemanager":
                self.file_manager(message)
            else:
                self.watcher(message)
        return dbus.lowlevel.HANDLER_RESULT_HANDLED

    def control(self, message):
        if message.get_member() != "Emit":
            self.fail(message, UNKNOWN_METHOD)
            return
        interface, member, signature, args = message.get_args_list()
        self.emit(str(interface), str(member), str(signature), as_dbus(json.loads(str(args))))
        self.reply(message)

    def previewer(self, message):
        interface, member = message.get_interface(), message.get_member()
        if interface == V2:
            if self.mode == "v1":
                self.fail(message, UNKNOWN_METHOD)
            elif self.mode == "v1-broken":
                self.fail(message, "org.freedesktop.DBus.Error.UnknownInterface")
            elif self.mode == "refuse":
                self.fail(message, "org.freedesktop.DBus.Error.ServiceUnknown")
            else:
                self.reply(message)
                if self.announce and member in ("ShowFile", "Close"):
                    self.visible(member == "ShowFile")
        elif interface == V1:
            if self.mode == "v1-broken" and member == "ShowFile":
                self.fail(message, "org.freedesktop.DBus.Error.Failed")
            else:
                self.reply(message)
        else:
            self.fail(message, UNKNOWN_METHOD)

    def file_manager(self, message):
        if message.get_interface() != FILE_MANAGER or message.get_member() not in ("ShowItems", "ShowFolders"):
            self.fail(message, UNKNOWN_METHOD)
        elif self.mode == "refuse":
            self.fail(message, "org.freedesktop.DBus.Error.Failed")
        else:
            self.reply(message)

    def watcher(self, message):
        if (message.get_interface(), message.get_member()) != (PROPERTIES, "Get"):
            self.fail(message, UNKNOWN_METHOD)
        elif [str(a) for a in message.get_args_list()] != [WATCHER, "IsStatusNotifierHostRegistered"]:
            self.fail(message, "org.freedesktop.DBus.Error.UnknownProperty")
        elif self.mode == "string":
            self.reply(message, dbus.String("yes", variant_level=1), signature="v")
        else:
            self.reply(message, dbus.Boolean(self.mode == "host", variant_level=1), signature="v")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("role", choices=sorted(SERVICES))
    parser.add_argument("--mode", required=True)
    parser.add_argument("--calls", required=True)
    parser.add_argument("--address")
    parser.add_argument("--announce", action="store_true")
    options = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    # Started by the bus itself, the service finds the bus in the starter's variable.
    address = options.address or os.environ.get("DBUS_STARTER_ADDRESS") or os.environ["DBUS_SESSION_BUS_ADDRESS"]
    bus = dbus.bus.BusConnection(address)
    calls = open(options.calls, "a", encoding="utf-8")
    mock = Mock(bus, options.role, options.mode, calls, options.announce)
    bus.add_message_filter(mock.filter)
    name = SERVICES[options.role][0]
    if bus.request_name(name, dbus.bus.NAME_FLAG_DO_NOT_QUEUE) != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
        sys.exit(f"{name} is taken")
    loop = GLib.MainLoop()
    # The test's bus goes away with the test; so does the service.
    bus.call_on_disconnection(lambda connection: loop.quit())
    print("ready", flush=True)
    loop.run()


if __name__ == "__main__":
    main()
