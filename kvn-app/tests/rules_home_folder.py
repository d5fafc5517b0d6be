#!/usr/bin/python3
"""Opens the rules of a folder that config.toml names with "~" from the menu's context menu and
edits its hidden patterns, through AT-SPI and xdotool; config.toml is read back with tomllib
and the live menu from its window.

rules_home_folder.py CONFIG_TOML PROGRAM MENU_FOLDER; exit status 0 when every check held.
"""
import sys
import time

import pyatspi

import settings_pages as ui
from settings_pages import click, config_holds, fail, find, key, menu_frame, shown_rows, text, type_text, wait_until
from settings_rule_sections import close_menu, entries_become as entries_in, open_main_menu, row, rules_from_menu, rules_tab

STORED = "~/Menü/Rechnungen"


def folder_entries():
    """The entries of Rechnungen as its submenu shows them (the folder is the main menu's first row)."""
    open_main_menu()
    key("Down")
    key("Right")
    wait_until(lambda: any(n.startswith("Quittung") for n in shown_rows() or []), "the folder's submenu")
    time.sleep(0.3)
    entries = [n for n in shown_rows() or [] if n.startswith(("Beleg", "Quittung", "Zettel"))]
    close_menu()
    return entries


def entries_become(wanted, what):
    return entries_in(wanted, what, folder_entries)


def folder_rows():
    return [(n.name, n.description or "") for n in ui.walk(ui.settings_root(), [])
            if n.getRole() == pyatspi.ROLE_LIST_ITEM and ui.showing(n)]


def main():
    entries_become(["Quittung", "Beleg"], "hiding Zettel.txt by the stored rule, in the custom order")
    if not rules_from_menu():
        return 1
    text("Regeln für „Rechnungen“")
    if menu_frame() is not None:
        close_menu()
    # One folder, one row: its separate menu, filter and order together, under the stored name.
    if not wait_until(lambda: len(folder_rows()) == 1 and all(part in folder_rows()[0][1] for part in
                                                             ("eigenes Menü", "ohne Zettel.txt", "eigene Reihenfolge")),
                      "one row with the menu, the filter and the order"):
        fail("the page's rows read: %s" % folder_rows())
    config_holds(lambda c: [m.get("path") for m in c.get("other_roots") or []] == [STORED],
                 "the separate menu under the folder's stored name")

    click(rules_tab("Inhalt"))
    hide = find(pyatspi.ROLE_TEXT, "Zusätzlich ausblenden")
    if hide is None:
        return 1
    shown = hide.queryText().getText(0, -1)
    if shown != "Zettel.txt":
        fail("the editor shows the hidden patterns as %r" % shown)
    click(hide)
    key("End")
    type_text(" | Beleg.pdf")
    key("Return")
    config_holds(lambda c: [(r.get("path"), r.get("hide")) for r in c.get("folder_filter") or []]
                 == [(STORED, ["Zettel.txt", "Beleg.pdf"])], "the one rule hiding both")
    entries_become(["Quittung"], "hiding both")

    click(rules_tab("Darstellung"))
    text("Eigene Reihenfolge")
    click(find(pyatspi.ROLE_PUSH_BUTTON, "Zurücksetzen"))
    wait_until(lambda: not any(n.name == "Eigene Reihenfolge" and ui.showing(n) for n in ui.walk(ui.settings_root(), [])),
               "the custom order card to go")
    return 1 if ui.failures else 0


if __name__ == "__main__":
    sys.exit(main())
