#!/usr/bin/python3
"""A tray watcher and panel stand-in on the test bus.

    tray_watcher.py serve ITEMS_FILE [--no-host]   own org.kde.StatusNotifierWatcher; each
        registered item is appended to ITEMS_FILE as "bus-name object-path"
    tray_watcher.py activate NAME [PATH]           what a panel sends on a primary click
    tray_watcher.py menu NAME [PATH]               the item's menu: one line per entry,
        "label" for shown entries, "-" for a shown separator (hidden ones are left out)
    tray_watcher.py click NAME LABEL [PATH]        chooses the menu entry with that label
    tray_watcher.py hover NAME LABEL [PATH]        puts the pointer on that entry
    tray_watcher.py title NAME [PATH]              the item's Title and tool-tip title
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPS = "org.freedesktop.DBus.Properties"

INTROSPECTION = """<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
 </interface>
 <interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
 </interface>
 <interface name="org.freedesktop.DBus.Introspectable">
  <method name="Introspect"><arg type="s" direction="out"/></method>
 </interface>
</node>"""


class Watcher(dbus.service.Object):
    def __init__(self, bus, items_file, host):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.items = []
        self.items_file = items_file
        self.host = host

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        name, path = (sender, str(service)) if service.startswith("/") else (str(service), "/StatusNotifierItem")
        self.items.append(name)
        with open(self.items_file, "a", encoding="utf-8") as out:
            out.write(f"{name} {path}\n")
        self.StatusNotifierItemRegistered(name)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    def properties(self):
        return {"RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
                "IsStatusNotifierHostRegistered": dbus.Boolean(self.host),
                "ProtocolVersion": dbus.Int32(0)}

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[str(name)]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties()

    @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
    def Introspect(self):
        return INTROSPECTION


def serve(items_file, host):
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    watcher = Watcher(bus, items_file, host)
    loop = GLib.MainLoop()
    bus.call_on_disconnection(lambda connection: loop.quit())
    print("ready", flush=True)
    loop.run()
    del name, watcher


def item_menu(bus, name, path):
    item = bus.get_object(name, path)
    menu_path = item.Get(ITEM, "Menu", dbus_interface=PROPS)
    return bus.get_object(name, menu_path)


def entries(bus, name, path):
    menu = item_menu(bus, name, path)
    menu.AboutToShow(0, dbus_interface=MENU)
    _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
    for child in layout[2]:
        number, props = int(child[0]), child[1]
        if not props.get("visible", True):
            continue
        yield number, ("-" if props.get("type") == "separator" else str(props.get("label", "")))


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "serve":
        serve(args[0], "--no-host" not in args)
        return
    bus = dbus.SessionBus()
    name = args[0]
    if command == "activate":
        path = args[1] if len(args) > 1 else "/StatusNotifierItem"
        bus.get_object(name, path).Activate(0, 0, dbus_interface=ITEM)
    elif command == "menu":
        path = args[1] if len(args) > 1 else "/StatusNotifierItem"
        for _, label in entries(bus, name, path):
            print(label)
    elif command in ("click", "hover"):
        path = args[2] if len(args) > 2 else "/StatusNotifierItem"
        event = "clicked" if command == "click" else "hovered"
        for number, label in entries(bus, name, path):
            if label == args[1]:
                item_menu(bus, name, path).Event(number, event, dbus.Int32(0, variant_level=1),
                                                 dbus.UInt32(0), dbus_interface=MENU)
                return
        sys.exit(f"no entry {args[1]!r}")
    elif command == "title":
        path = args[1] if len(args) > 1 else "/StatusNotifierItem"
        item = bus.get_object(name, path)
        print(item.Get(ITEM, "Title", dbus_interface=PROPS))
        print(item.Get(ITEM, "ToolTip", dbus_interface=PROPS)[2])
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
