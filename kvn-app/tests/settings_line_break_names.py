#!/usr/bin/python3
"""Reads the settings pages that name a folder with a line break in its name as a screen reader
does: settings_line_break_names.py CONFIG_TOML PROGRAM; exit status 0 when every check held."""
import sys

import pyatspi

import settings_pages as ui
from settings_pages import click, fail, find, first_shown, showing, walk


def shown_names():
    top = ui.settings_root()
    return [n.name for n in walk(top, []) if showing(n) and "Neu" in (n.name or "")] if top else []


def page_names(page, wanted):
    """The page names the folder `wanted` times on one line, never across lines."""
    def holds():
        names = shown_names()
        return names if sum(1 for n in names if "Neu Ordner" in n) >= wanted else None
    names = ui.wait_until(holds, "%s naming „Neu Ordner“ %d times (shown: %r)" % (page, wanted, shown_names()))
    if names is None:
        return
    broken = [n for n in names if any(ord(c) < 0x20 for c in n)]
    if broken:
        fail("%s shows the name across lines: %r" % (page, broken))


if not ui.wait_until(ui.settings_root, "the settings window on the accessibility bus"):
    sys.exit(1)
# The additional folder's row and the line naming the additional menus.
ui.page("Ordner")
page_names("the folders page", 2)
ui.page("Ordner-Regeln")
page_names("the folder rules list", 1)
row = first_shown(lambda n: n.getRole() == pyatspi.ROLE_LIST_ITEM and n.name.startswith("Neu"), "the rules row")
if row is not None:
    click(row)
    find(pyatspi.ROLE_LABEL, "Regeln für „Neu Ordner“")
    page_names("the folder rules editor", 2)
sys.exit(1 if ui.failures else 0)
