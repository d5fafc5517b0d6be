#!/usr/bin/python3
"""Drives the rules editor's sections of the real program as a user does, through AT-SPI and
xdotool, and reads config.toml back with tomllib after each change; the live menu is read
from its window after each.

settings_rule_sections.py CONFIG_TOML PROGRAM MENU_FOLDER; exit status 0 when every check held.
"""
import os
import subprocess
import sys
import time

import pyatspi

import settings_pages as ui
from settings_pages import click, config_holds, fail, find, key, menu_frame, shown_rows, text, type_text, wait_until

MENU = sys.argv[3]
FOLDER = os.path.join(MENU, "Rechnungen")
FILES = ("Beleg", "Quittung", "Zettel")


def row(prefix):
    frame = menu_frame()
    if frame is None:
        return None
    return next((n for n in ui.walk(frame, []) if n.getRole() == pyatspi.ROLE_LIST_ITEM and ui.showing(n)
                 and n.name.startswith(prefix)), None)


def open_main_menu():
    subprocess.run([ui.PROGRAM, "--open"], check=False, timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until(lambda: row("Haupt"), "the main menu's rows (shown: %s)" % shown_rows())
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Korvelin$"], capture_output=True, text=True)
    if found.stdout.split():
        subprocess.run(["xdotool", "windowactivate", "--sync", found.stdout.split()[0]], check=False)


def close_menu():
    key("Escape")
    key("Escape")
    wait_until(lambda: menu_frame() is None, "the menu to close")


def folder_entries():
    """The entries of Rechnungen in the order the live menu shows them: the main menu opened,
    the folder (first, as folders come first) opened as its submenu."""
    open_main_menu()
    key("Down")
    key("Right")
    entries = wait_until(lambda: [n for n in (shown_rows() or []) if n.startswith(FILES) or n.startswith("Rechnungsbeleg")]
                         or None, "the folder's entries in its submenu") or []
    time.sleep(0.3)
    entries = [n for n in (shown_rows() or []) if n.startswith(FILES) or n.startswith("Rechnungsbeleg")]
    close_menu()
    return entries


def entries_become(wanted, what, entries_now=None):
    end = time.monotonic() + ui.DEADLINE
    while True:
        entries = (entries_now or folder_entries)()
        if len(entries) == len(wanted) and all(e.startswith(w) for e, w in zip(entries, wanted)):
            return True
        if time.monotonic() > end:
            fail("the live menu %s: %s instead of %s" % (what, entries, wanted))
            return False
        time.sleep(0.5)


def rules_from_menu():
    """The folder's context menu in the open main menu asked for its rules ("Als eigenes Menü …");
    whether the settings window came."""
    open_main_menu()
    folder_row = wait_until(lambda: row("Rechnungen"), "the folder's row")
    if folder_row is not None:
        x, y = ui.centre(folder_row)
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "3"], check=True)
    item = wait_until(lambda: next((n for n in ui.walk(ui.application(), []) if ui.showing(n)
                                    and n.name == "Als eigenes Menü …"), None), "the context menu's separate-menu item")
    if item is not None:
        click(item)
    return wait_until(ui.settings_root, "the settings window") is not None


def rules_tab(name):
    """A tab of the rules editor (the page list has tabs of the same names)."""
    def look():
        top = ui.settings_root()
        if top is None:
            return None
        for node in ui.walk(top, []):
            if node.getRole() == pyatspi.ROLE_PANEL and node.name.startswith("Regeln für"):
                return next((n for n in ui.walk(node, []) if n.getRole() == pyatspi.ROLE_RADIO_BUTTON and n.name == name), None)
        return None
    return wait_until(look, "the rules tab %s" % name)


def rules_of(c):
    rules = [r for r in (c.get("folder_filter") or []) if r.get("path") == FOLDER]
    return rules[0] if len(rules) == 1 else {}


def main():
    # The custom order shows in the menu; the folder's context menu opens its rules.
    entries_become(["Zettel", "Quittung", "Beleg"], "in the custom order")
    if not rules_from_menu():
        return 1
    find(pyatspi.ROLE_PANEL, "Ordner-Regeln")
    text("Regeln für „Rechnungen“")
    close_menu_if_open()
    # The folder's row in the page's list tells its custom order, in German as the page.
    def folder_rows():
        return [(n.name, n.description or "") for n in ui.walk(ui.settings_root(), [])
                if n.getRole() == pyatspi.ROLE_LIST_ITEM and ui.showing(n)]
    if not wait_until(lambda: any(name.endswith("Rechnungen") and "eigene Reihenfolge" in detail
                                  for name, detail in folder_rows()), "the folder's row to tell its custom order"):
        fail("the page's rows read: %s" % folder_rows())

    # Content: own file types, typed and handed over by Return.
    click(rules_tab("Inhalt"))
    types = find(pyatspi.ROLE_TEXT, "Dateitypen")
    click(types)
    type_text("*.pdf")
    key("Return")
    config_holds(lambda c: rules_of(c).get("show") == "*.pdf", "the folder shows only *.pdf")
    entries_become(["Quittung", "Beleg"], "filtered to the PDF files")

    # Appearance: the custom order's card resets it; the menu sorts the folder again.
    click(rules_tab("Darstellung"))
    text("Eigene Reihenfolge")
    click(find(pyatspi.ROLE_PUSH_BUTTON, "Zurücksetzen"))
    wait_until(lambda: "Rechnungen" not in open(os.path.join(MENU, ".kvn-reihenfolge.toml"), encoding="utf-8").read(),
               "the order file without the folder's order")
    wait_until(lambda: not any(n.name == "Eigene Reihenfolge" and ui.showing(n) for n in ui.walk(ui.settings_root(), [])),
               "the custom order card to go")
    entries_become(["Beleg", "Quittung"], "sorted by name again")

    # Names: an item chosen through the file chooser gets its own name.
    click(rules_tab("Namen"))
    # The names list's add button, below the page list's own.
    find(pyatspi.ROLE_LIST, "Eigene Namen und Symbole")
    adds = [n for n in ui.walk(ui.settings_root(), []) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
            and n.name == "Hinzufügen …" and ui.showing(n)]
    if len(adds) != 2:
        fail("two add buttons expected, the page list's and the names list's: %d" % len(adds))
    click(adds[-1])
    text("Anzeige von „Beleg.pdf“")
    config_holds(lambda c: any(o.get("path") == os.path.join(FOLDER, "Beleg.pdf") for o in c.get("entry_override") or []),
                 "the chosen item among the overrides")
    name = find(pyatspi.ROLE_TEXT, "Name")
    click(name)
    type_text("Rechnungsbeleg")
    key("Return")
    config_holds(lambda c: any(o.get("name") == "Rechnungsbeleg" for o in c.get("entry_override") or []),
                 "the item's own name")
    # Sorted by its file name still, shown by its own name.
    entries_become(["Rechnungsbeleg", "Quittung"], "with the item's own name")
    return 1 if ui.failures else 0


def close_menu_if_open():
    if menu_frame() is not None:
        key("Escape")
        key("Escape")


if __name__ == "__main__":
    sys.exit(main())
