#!/usr/bin/python3
"""Drives the Folder rules page of the real program as a user does, through AT-SPI and
xdotool, and reads config.toml back with tomllib after each change.

settings_rules.py CONFIG_TOML PROGRAM editor|menus MENU_FOLDER; exit status 0 when every
check held. "editor": the settings window is open; a folder is added, made a separate menu
with a name and a shortcut. "menus": the program was started again; the separate menu opens
by its shortcut, and the folder renamed in the main menu keeps its separate menu.
"""
import os
import subprocess
import sys
import time

import pyatspi

import settings_pages as ui
from settings_pages import click, config_holds, fail, find, key, menu_frame, named_like, shown_rows, text, type_text, wait_until

PHASE = sys.argv[3]
MENU = sys.argv[4]
FOLDER = os.path.join(MENU, "Rechnungen")
RENAMED = os.path.join(MENU, "Archiv")


def separate_menu(c):
    menus = c.get("other_roots") or []
    return menus[0] if len(menus) == 1 else {}


def editor():
    if not wait_until(ui.settings_root, "the settings window on the accessibility bus"):
        return
    ui.page("Ordner-Regeln")
    find(pyatspi.ROLE_LIST, "Ordner-Regeln")
    text("Kein Ordner mit eigenen Regeln")
    # The list's add button asks the file chooser; the folder it answers is listed and chosen.
    click(find(pyatspi.ROLE_PUSH_BUTTON, "Hinzufügen …"))
    row = find(pyatspi.ROLE_LIST_ITEM, "Rechnungen")
    if row is not None and not row.getState().contains(pyatspi.STATE_SELECTED):
        fail("the added folder is not the chosen row")
    text("Regeln für „Rechnungen“")
    switch = find(pyatspi.ROLE_CHECK_BOX, "Als eigenes Menü")
    click(switch)
    config_holds(lambda c: separate_menu(c).get("path") == FOLDER, "the folder made a separate menu")
    # The menu's tab: its name by typing and Return, its shortcut by pressing it.
    name = find(pyatspi.ROLE_TEXT, "Name")
    click(name)
    type_text("Belege")
    key("Return")
    config_holds(lambda c: separate_menu(c).get("name") == "Belege", "the separate menu's name")
    click(find(pyatspi.ROLE_PUSH_BUTTON, "Tastenkürzel: Keins"))
    find(pyatspi.ROLE_PUSH_BUTTON, "Tastenkürzel: Kürzel drücken …")
    key("ctrl+alt+b")
    config_holds(lambda c: separate_menu(c).get("hotkey") == "control+alt+KeyB", "the separate menu's shortcut")
    named_like(pyatspi.ROLE_PUSH_BUTTON, "Tastenkürzel: Strg+Alt+B")
    # The list names the folder's rules.
    wait_until(lambda: "eigenes Menü" in (find(pyatspi.ROLE_LIST_ITEM, "Rechnungen").description or ""),
               "the row's rules naming the separate menu")


def rows_hold(wanted):
    def check():
        names = shown_rows() or []
        return all(any(name.startswith(w) for name in names) for w in wanted) and names
    return wait_until(check, "menu rows %s (shown: %s)" % (wanted, shown_rows()))


def menu_window_id():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Korvelin$"], capture_output=True, text=True)
    lines = found.stdout.split()
    return lines[0] if lines else None


def menus():
    # The separate menu by its own shortcut: the folder's entries, not the main menu's.
    key("ctrl+alt+b")
    names = rows_hold(["Beleg", "Quittung"]) or []
    if any(name.startswith("Haupt") for name in names):
        fail("the shortcut opened the main menu: %s" % names)
    key("Escape")
    wait_until(lambda: menu_frame() is None, "the separate menu to close")

    # Renamed in the main menu, the folder keeps its separate menu.
    subprocess.run([ui.PROGRAM, "--open"], check=False, timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rows_hold(["Rechnungen", "Haupt"])
    window = wait_until(menu_window_id, "the menu window")
    if window:
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
    # Folders come first: Down chooses Rechnungen, F2 renames it in place.
    key("Down")
    key("F2")
    time.sleep(0.3)
    key("ctrl+a")
    type_text("Archiv")
    key("Return")
    config_holds(lambda c: separate_menu(c).get("path") == RENAMED and separate_menu(c).get("name") == "Belege"
                 and separate_menu(c).get("hotkey") == "control+alt+KeyB", "the separate menu following the rename")
    key("Escape")


def main():
    editor() if PHASE == "editor" else menus()
    return 1 if ui.failures else 0


if __name__ == "__main__":
    sys.exit(main())
