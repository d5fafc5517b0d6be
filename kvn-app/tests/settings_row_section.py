#!/usr/bin/python3
"""Reads through AT-SPI which section of the menu folder's rules the settings window shows.

settings_row_section.py CONFIG_TOML PROGRAM TAB [TEXT]: exit status 0 when the rules of the
menu folder are shown with tab number TAB (Menu, Content, Appearance, Names) chosen, and TEXT
among the window's texts.
"""
import sys

import pyatspi

import settings_pages as ui
from settings_pages import fail, text, wait_until

TAB = int(sys.argv[3])
SHOWN = sys.argv[4] if len(sys.argv) > 4 else None


def rules_tabs():
    top = ui.settings_root()
    if top is None:
        return None
    for node in ui.walk(top, []):
        if node.getRole() == pyatspi.ROLE_PANEL and node.name.startswith("Regeln für"):
            tabs = [n for n in ui.walk(node, []) if n.getRole() == pyatspi.ROLE_RADIO_BUTTON]
            return tabs if len(tabs) == 4 else None
    return None


def checked_tab():
    tabs = rules_tabs() or []
    shown = [i for i, t in enumerate(tabs) if t.getState().contains(pyatspi.STATE_CHECKED)]
    return shown[0] if len(shown) == 1 else None


def main():
    if not wait_until(ui.settings_root, "the settings window"):
        return 1
    if text("Regeln für „Menü“") is None:
        fail("the window shows: %s" % [(n.getRoleName(), n.name) for n in ui.walk(ui.settings_root(), [])
                                       if ui.showing(n) and n.name][:60])
        return 1
    if wait_until(lambda: checked_tab() == TAB, "the rules tab %d" % TAB) is None:
        fail("the rules show tab %s instead of %d" % (checked_tab(), TAB))
    if SHOWN:
        text(SHOWN)
    return 1 if ui.failures else 0


if __name__ == "__main__":
    sys.exit(main())
