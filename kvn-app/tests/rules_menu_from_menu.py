#!/usr/bin/python3
"""Makes a folder a separate menu from its context menu and names it on the menu tab that the
settings window opens with, through AT-SPI and xdotool; config.toml is read back with tomllib.

rules_menu_from_menu.py CONFIG_TOML PROGRAM MENU_FOLDER; exit status 0 when every check held.
"""
import os
import sys

import pyatspi

import settings_pages as ui
from settings_pages import click, config_holds, find, key, menu_frame, text, type_text, wait_until
from settings_rule_sections import close_menu, open_main_menu, row, rules_from_menu

FOLDER = os.path.join(sys.argv[3], "Rechnungen")


def separate_menu(c):
    menus = c.get("other_roots") or []
    return menus[0] if len(menus) == 1 and menus[0].get("path") == FOLDER else {}


def main():
    if not rules_from_menu():
        return 1
    text("Regeln für „Rechnungen“")
    if menu_frame() is not None:
        close_menu()
    config_holds(lambda c: separate_menu(c), "the folder made a separate menu")
    # The menu tab of the new menu, with its name field and its shortcut.
    name = find(pyatspi.ROLE_TEXT, "Name")
    if name is None:
        return 1
    click(name)
    type_text("Belege")
    key("Return")
    config_holds(lambda c: separate_menu(c).get("name") == "Belege", "the separate menu's name")
    click(find(pyatspi.ROLE_PUSH_BUTTON, "Tastenkürzel: Keins"))
    find(pyatspi.ROLE_PUSH_BUTTON, "Tastenkürzel: Kürzel drücken …")
    key("ctrl+alt+b")
    config_holds(lambda c: separate_menu(c).get("hotkey") == "control+alt+KeyB", "the separate menu's shortcut")
    return 1 if ui.failures else 0


if __name__ == "__main__":
    sys.exit(main())
