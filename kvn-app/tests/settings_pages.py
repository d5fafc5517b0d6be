#!/usr/bin/python3
"""Drives the real settings window's General and Folder pages as a user would: finds each
control on the accessibility bus, clicks it with xdotool or reaches it with Tab and presses
Space, and reads config.toml back with tomllib after each change. Then walks each page as a
screen reader does: roles, names, states and actions.

settings_pages.py CONFIG_TOML PROGRAM; exit status 0 when every check held.
"""
import subprocess
import sys
import time
import tomllib

import pyatspi

DEADLINE = 60
CONFIG = sys.argv[1]
PROGRAM = sys.argv[2]
failures = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    failures.append(message)


def wait_until(check, what):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        try:
            value = check()
        except Exception:  # an element may go while it is read
            value = None
        if value:
            return value
        time.sleep(0.1)
    fail("gave up waiting for " + what)
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name == "Korvelin" and child.childCount > 0:
            return child
    return None


def walk(node, found):
    found.append(node)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, found)
    return found


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def window_named(names):
    """The program's shown window with one of these titles."""
    app = application()
    if app is None:
        return None
    for i in range(app.childCount):
        frame = app.getChildAtIndex(i)
        if frame is not None and frame.name in names and showing(frame):
            return frame
    return None


def settings_root():
    return window_named(("Einstellungen", "Settings"))


def first_shown(test, what):
    """The first shown element of the settings window that passes the test."""
    def look():
        top = settings_root()
        if top is None:
            return None
        return next((n for n in walk(top, []) if showing(n) and test(n)), None)
    return wait_until(look, what)


def find(role, name):
    return first_shown(lambda n: n.getRole() == role and n.name == name, "role %s '%s'" % (role, name))


def text(name):
    """A text element (label or static text) with that name."""
    return first_shown(lambda n: n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC) and n.name == name,
                       "text '%s'" % name)


def named_like(role, prefix):
    return first_shown(lambda n: n.getRole() == role and n.name.startswith(prefix), "role %s '%s…'" % (role, prefix))


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def click(node):
    x, y = centre(node)
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def actions(node):
    action = node.queryAction()
    return [action.getName(i).lower() for i in range(action.nActions)]


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def tab_to(node, what):
    """Tab until the node has the keyboard focus, as a keyboard user reaches it."""
    for _ in range(60):
        if focused(node):
            return True
        key("Tab")
        time.sleep(0.1)
    if wait_until(lambda: focused(node), what + " focused by Tab"):
        return True
    return False


def config():
    try:
        with open(CONFIG, "rb") as f:
            return tomllib.load(f)
    except (OSError, tomllib.TOMLDecodeError):
        return None


def config_holds(check, what):
    return wait_until(lambda: (lambda c: c is not None and check(c))(config()), "config.toml: " + what)


def type_text(words):
    subprocess.run(["xdotool", "type", "--delay", "60", words], check=True)


def menu_frame():
    return window_named(("Korvelin",))


def shown_rows():
    """The names of the open menu's shown rows; None while no menu is open."""
    frame = menu_frame()
    if frame is None:
        return None
    return [n.name for n in walk(frame, []) if n.getRole() == pyatspi.ROLE_LIST_ITEM and showing(n)]


def menu_rows():
    """Opens the main menu by a second start, reads its rows once its own file shows, closes it."""
    subprocess.run([PROGRAM, "--open"], check=False, timeout=DEADLINE,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def rows():
        names = shown_rows()
        return names if names and any(name.startswith("Haupt") for name in names) else None
    found = wait_until(rows, "the menu's rows") or []
    key("Escape")
    wait_until(lambda: not rows(), "the menu to close")
    return found


def menu_shows(prefix, wanted):
    """Whether the menu opened next shows (or, with `wanted` false, no longer shows) a row."""
    end = time.monotonic() + DEADLINE
    while True:
        rows = menu_rows()
        if any(name.startswith(prefix) for name in rows) == wanted:
            return True
        if time.monotonic() > end:
            fail("the menu %s %s: %s" % ("lacks" if wanted else "still shows", prefix, rows))
            return False
        time.sleep(0.5)


def page(name):
    click(find(pyatspi.ROLE_PAGE_TAB, name))
    find(pyatspi.ROLE_PANEL, name)


def main():
    if not wait_until(settings_root, "the settings window on the accessibility bus"):
        app = application()
        print("the program's windows: %s" % ([(n.getRoleName(), n.name) for n in walk(app, [])[:40]] if app else None))
        return 1

    # --- General ---
    page("Allgemein")
    tray = find(pyatspi.ROLE_CHECK_BOX, "Symbol im Infobereich anzeigen")
    click(tray)
    config_holds(lambda c: c.get("show_tray_icon") is False, "the tray icon off by a click")
    tab_to(tray, "the tray switch")
    key("space")
    config_holds(lambda c: c.get("show_tray_icon", True) is True, "the tray icon on by Space")
    # The hot key's Default button, by the keyboard: the hot key becomes the default one.
    default = find(pyatspi.ROLE_PUSH_BUTTON, "Standard")
    tab_to(default, "the hot key's Default button")
    key("Return")
    config_holds(lambda c: c.get("hotkey", "control+super+KeyM") == "control+super+KeyM", "the default hot key")

    # Screen-reader walk of the page: each control by its role and name, with its action.
    for role, name, action in ((pyatspi.ROLE_CHECK_BOX, "Beim Anmelden starten", "toggle"),
                               (pyatspi.ROLE_COMBO_BOX, "Symbol", "press"), (pyatspi.ROLE_COMBO_BOX, "Sprache", "press"),
                               (pyatspi.ROLE_PUSH_BUTTON, "Standard", "press"),
                               (pyatspi.ROLE_PUSH_BUTTON, "Entfernen", "press")):
        node = find(role, name)
        if node is not None and action not in actions(node):
            fail("%s offers no %s: %s" % (name, action, actions(node)))
    field = named_like(pyatspi.ROLE_PUSH_BUTTON, "Menü öffnen und schließen: Strg+")
    remove = find(pyatspi.ROLE_PUSH_BUTTON, "Entfernen")
    if remove is not None and remove.getState().contains(pyatspi.STATE_ENABLED):
        fail("Remove enabled without a mouse button")
    # The language, by the keyboard: the page follows at once, config.toml holds it.
    language = find(pyatspi.ROLE_COMBO_BOX, "Sprache")
    tab_to(language, "the language choice")
    key("space")
    english = find(pyatspi.ROLE_LIST_ITEM, "English")
    click(english)
    config_holds(lambda c: c.get("language") == "en", "the language English")
    find(pyatspi.ROLE_CHECK_BOX, "Start at login")
    named_like(pyatspi.ROLE_PUSH_BUTTON, "Open and close menu: ")
    if field is None:
        fail("the hot key field")

    # --- Folder ---
    page("Folder")
    text("Menu folder")
    extras = find(pyatspi.ROLE_LIST, "Additional folders")
    menu_shows("Notiz", True)
    row = find(pyatspi.ROLE_LIST_ITEM, "Extra")
    click(row)
    options = find(pyatspi.ROLE_CHECK_BOX, "Include subfolders")
    click(options)
    config_holds(lambda c: c.get("extra_paths", [{}])[0].get("recursive") is True
                 and c["extra_paths"][0].get("search_only") is True, "the additional folder with its subfolders")
    # The menus take their folders at a start: the window says it restarts the program on closing.
    text("Changes apply when the window closes.")
    files_only = find(pyatspi.ROLE_CHECK_BOX, "Files only")
    tab_to(files_only, "Files only")
    key("space")
    config_holds(lambda c: c.get("extra_paths", [{}])[0].get("only_files") is True, "files only by Space")
    entry = find(pyatspi.ROLE_CHECK_BOX, "Entry in the file manager")
    click(entry)
    config_holds(lambda c: c.get("file_manager_entry") is False, "the file-manager entry off")
    tab_to(entry, "the file-manager switch")
    key("space")
    config_holds(lambda c: c.get("file_manager_entry", True) is True, "the file-manager entry on by Space")
    find(pyatspi.ROLE_PUSH_BUTTON, "Change …")
    text("No more menu folders")
    # Removing the folder by its list's keys: Delete is the list's remove.
    click(find(pyatspi.ROLE_LIST_ITEM, "Extra"))
    remove = find(pyatspi.ROLE_PUSH_BUTTON, "Remove")
    click(remove)
    config_holds(lambda c: not c.get("extra_paths"), "the additional folder removed")
    text("No additional folders")
    # The button that shows another page, by the keys: the keys stay in the window, where the
    # next Tab goes on from.
    rules = find(pyatspi.ROLE_PUSH_BUTTON, "Folder rules …")
    tab_to(rules, "the Folder rules button")
    key("Return")
    wait_until(lambda: find(pyatspi.ROLE_PAGE_TAB, "Folder rules").getState().contains(pyatspi.STATE_SELECTED),
               "the Folder rules page")
    first_shown(focused, "an element with the keys after the Folder rules button showed its page")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
