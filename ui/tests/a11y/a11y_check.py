#!/usr/bin/python3
"""Reads a window of the markup through AT-SPI, as a screen reader would.

Starts the accessibility bus on the session bus it is given, then the window, walks the
window's tree and checks roles, names, states and actions; actions are carried out and their
effect is read from the window's log. Exit status 77 (skipped) without a display.
"""

import os
import subprocess
import sys
import tempfile
import time

DEADLINE = 60.0


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_until(condition, what, detail=None):
    """`detail`, when given, says on a time-out what there was instead."""
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    fail("timed out waiting for " + what + ("; " + detail() if detail else ""))


def text_waiter(application, walk):
    """A wait for a text element of the program by its name: text(name) gives the element."""
    import pyatspi
    text_roles = (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)

    def text(name):
        def find():
            return next((n for n in walk(application, []) if n.getRole() in text_roles and n.name == name), None)
        return wait_until(find, "text '%s'" % name)
    return text


def blocks_window_checks(application, walk, element, actions, do, logged, log_lines):
    import pyatspi

    # Push buttons: a button named by its caption, not checkable; pressing one clicks it,
    # pressing a disabled one does nothing.
    save = element(pyatspi.ROLE_PUSH_BUTTON, "Speichern")
    states = save.getState()
    if not states.contains(pyatspi.STATE_ENABLED) or states.contains(pyatspi.STATE_CHECKABLE):
        fail("Speichern: enabled and not checkable expected")
    replace = element(pyatspi.ROLE_PUSH_BUTTON, "Ersetzen")
    if replace.getState().contains(pyatspi.STATE_ENABLED):
        fail("Ersetzen: disabled expected, states %s" % [pyatspi.stateToString(s) for s in replace.getState().getStates()])
    do(replace, "press")
    do(save, "press")
    logged("pressed Speichern")
    if "pressed Ersetzen" in log_lines():
        fail("a disabled button acted")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Entfernen"), "press")
    logged("pressed Entfernen")

    # The switch row: a check box that toggles.
    switch = element(pyatspi.ROLE_CHECK_BOX, "Abgerundete Ecken")
    if switch.getState().contains(pyatspi.STATE_CHECKED):
        fail("switch: off expected")
    names = actions(switch)
    do(switch, "toggle" if "toggle" in names else "press")
    logged("toggled true")
    wait_until(lambda: switch.getState().contains(pyatspi.STATE_CHECKED), "the switch to be checked")

    # The slider row: title and value texts, a slider that steps and takes a value.
    slider = element(pyatspi.ROLE_SLIDER, "Transparenz")
    for step in ("increase", "decrease"):
        if step not in actions(slider):
            fail("slider lacks %s: %s" % (step, sorted(actions(slider))))
    value = slider.queryValue()
    if round(value.currentValue) != 70:
        fail("slider value %s, 70 expected" % value.currentValue)
    do(slider, "increase")
    logged("moved 75")
    do(slider, "decrease")
    logged("moved 70")
    value.currentValue = 40
    wait_until(lambda: round(slider.queryValue().currentValue) == 40, "the slider to take 40")
    text_roles = (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)

    def text(name):
        def find():
            for node in walk(application, []):
                if node.getRole() in text_roles and node.name == name:
                    return node
            return None
        return wait_until(find, "text '%s'" % name)

    text("Transparenz")
    text("40 %")
    text("Ordner antwortet nicht")

    # A choice row's drop-down and a list item with a default action.
    element(pyatspi.ROLE_COMBO_BOX, "Stil")
    item = element(pyatspi.ROLE_LIST_ITEM, "Dokumente")
    do(item, "press")
    logged("activated Dokumente")


def level_window_checks(application, walk, element, actions, do, logged, log_lines):
    """Every row of a level is a list item with its name, kind and state; its action clicks it."""
    import pyatspi

    def states(node):
        return node.getState()

    plain = element(pyatspi.ROLE_LIST_ITEM, "Eintrag 0")
    if plain.description != "Datei":
        fail("Eintrag 0: description %r" % plain.description)
    if not states(plain).contains(pyatspi.STATE_SELECTABLE) or states(plain).contains(pyatspi.STATE_EXPANDABLE):
        fail("Eintrag 0: selectable and not expandable expected")
    selected = element(pyatspi.ROLE_LIST_ITEM, "Eintrag 1")
    wait_until(lambda: states(selected).contains(pyatspi.STATE_SELECTED), "the selected row to say so")
    open_folder = element(pyatspi.ROLE_LIST_ITEM, "Eintrag 2")
    if open_folder.description != "Ordner":
        fail("Eintrag 2: description %r" % open_folder.description)
    for state in (pyatspi.STATE_EXPANDABLE, pyatspi.STATE_EXPANDED):
        if not states(open_folder).contains(state):
            fail("Eintrag 2: %s expected" % pyatspi.stateToString(state))
    link = element(pyatspi.ROLE_LIST_ITEM, "Eintrag 3")
    if link.description != "Ordner, Verknüpfung":
        fail("Eintrag 3: description %r" % link.description)
    if states(link).contains(pyatspi.STATE_EXPANDED):
        fail("Eintrag 3: a closed folder says it is expanded")
    separator = element(pyatspi.ROLE_LIST_ITEM, "Trennlinie")
    if separator.description != "" or states(separator).contains(pyatspi.STATE_SELECTABLE):
        fail("untitled separator: no description and not selectable expected")
    section = element(pyatspi.ROLE_LIST_ITEM, "Werkzeuge")
    if section.description != "Trennlinie" or not states(section).contains(pyatspi.STATE_EXPANDABLE) \
            or states(section).contains(pyatspi.STATE_EXPANDED):
        fail("folded section: a collapsed, expandable separator expected")
    items = [node for node in walk(application, []) if node.getRole() == pyatspi.ROLE_LIST_ITEM]
    if len(items) != 8:
        fail("%d list items for 8 entries" % len(items))
    do(link, "press")
    logged("row_clicked 0 3")


def search_window_checks(application, walk, element, actions, do, logged, log_lines):
    """The search field and its clear button, the footer's note link and the match announcement."""
    import pyatspi

    element(pyatspi.ROLE_LABEL, "Suche: bild")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Suche leeren"), "press")
    logged("search_cleared 0")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Rückgängig"), "press")
    logged("notice_action 0")
    element(pyatspi.ROLE_LABEL, "3 Treffer")


def copy_move_checks(application, walk, element, actions, do, logged, log_lines):
    """The question, its notes and the conflict choice are read out; the three buttons press."""
    import pyatspi
    text_roles = (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)

    def text(name):
        def find():
            return next((n for n in walk(application, []) if n.getRole() in text_roles and n.name == name), None)
        return wait_until(find, "text '%s'" % name)

    text("„Brief.txt“ nach „Ablage“ kopieren oder verschieben?")
    text("Aus „Downloads“")
    text("„Brief.txt“ gibt es dort schon.")
    element(pyatspi.ROLE_COMBO_BOX, "Gleicher Name:")
    for name, line in (("Kopieren", "copy"), ("Verschieben", "move"), ("Abbrechen", "cancel")):
        button = element(pyatspi.ROLE_PUSH_BUTTON, name)
        if not button.getState().contains(pyatspi.STATE_ENABLED):
            fail(name + ": enabled expected")
        do(button, "press")
        logged(line)


def link_save_checks(application, walk, element, actions, do, logged, log_lines):
    """The link dialog's fields, notes and buttons are read out; the reload button is off while
    the site icon is fetched; the answers press."""
    import pyatspi
    text_roles = (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)

    def text(name):
        def find():
            return next((n for n in walk(application, []) if n.getRole() in text_roles and n.name == name), None)
        return wait_until(find, "text '%s'" % name)

    def enabled(node):
        return node.getState().contains(pyatspi.STATE_ENABLED)

    text("Speichern in:")
    text("„Artikel“ gibt es hier schon mit einer anderen Adresse.")
    text("Gibt es schon in „Arbeit“ als „Doku“.")
    element(pyatspi.ROLE_COMBO_BOX, "Speichern in:")
    address = element(pyatspi.ROLE_TEXT, "Adresse")
    if not address.getState().contains(pyatspi.STATE_READ_ONLY) or address.getState().contains(pyatspi.STATE_EDITABLE):
        fail("Adresse: read-only and not editable expected")
    if address.queryText().getText(0, -1) != "https://links.example/artikel":
        fail("Adresse reads %r" % address.queryText().getText(0, -1))
    name = element(pyatspi.ROLE_TEXT, "Name")
    if name.queryText().getText(0, -1) != "Artikel":
        fail("Name reads %r" % name.queryText().getText(0, -1))

    # The reload button is off while the fetch runs; choosing an icon ends it here.
    reload = element(pyatspi.ROLE_PUSH_BUTTON, "Symbol neu laden")
    if enabled(reload):
        fail("Symbol neu laden: disabled expected while the icon is fetched")
    do(reload, "press")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Eigenes Symbol wählen"), "press")
    logged("choose_icon")
    if "reload_icon" in log_lines():
        fail("the reload button acted while the icon was fetched")
    wait_until(lambda: enabled(reload), "the reload button to be on")
    do(reload, "press")
    logged("reload_icon")

    # A name taken elsewhere: no Save, the other answers press.
    if any(n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Speichern" and n.getState().contains(pyatspi.STATE_SHOWING)
           for n in walk(application, [])):
        fail("Speichern shown for a name that is taken")
    for caption, line in (("Symbol wählen …", "choose_icon"), ("Ersetzen", "replace"),
                          ("Beide behalten", "keep_both"), ("Abbrechen", "cancel")):
        button = element(pyatspi.ROLE_PUSH_BUTTON, caption)
        if not enabled(button):
            fail(caption + ": enabled expected")
        before = log_lines().count(line)
        do(button, "press")
        wait_until(lambda: log_lines().count(line) > before, "the answer " + line)


def feedback_checks(application, walk, element, actions, do, logged, log_lines):
    """The feedback window's fields, options, links, picture parts, notice and buttons are read
    out and act; the details popup shows what is sent along and goes with OK."""
    import pyatspi
    text_roles = (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)

    def text(name):
        def find():
            return next((n for n in walk(application, []) if n.getRole() in text_roles and n.name == name
                         and n.getState().contains(pyatspi.STATE_SHOWING)), None)
        return wait_until(find, "text '%s'" % name)

    def has(node, state):
        return node.getState().contains(state)

    def content(node):
        return node.queryText().getText(0, -1)

    prompt = "Was fällt dir auf, was wünschst du dir?"
    text(prompt)
    text("Gibst du deine Mail-Adresse an, bekommst du eine Antwort.")
    text("Oder per Mail:")
    text("Du hast Version 3.2.8, aktuell ist 3.9.1. Bitte prüfe zuerst, ob es damit noch auftritt.")
    message = element(pyatspi.ROLE_TEXT, prompt)
    if content(message) != "Bitte mehr Farben" or has(message, pyatspi.STATE_READ_ONLY) \
            or not has(message, pyatspi.STATE_EDITABLE):
        fail("the message field reads %r" % content(message))
    address = element(pyatspi.ROLE_TEXT, "Mail-Adresse (optional)")
    if not has(address, pyatspi.STATE_EDITABLE):
        fail("the address field is not editable")

    remember = element(pyatspi.ROLE_CHECK_BOX, "Adresse für weitere Rückmeldungen merken")
    element(pyatspi.ROLE_CHECK_BOX, "Protokoll anhängen (mit Ordner- und Dateinamen)")
    if has(remember, pyatspi.STATE_CHECKED):
        fail("remember: unchecked expected")
    names = actions(remember)
    do(remember, "toggle" if "toggle" in names else "press")
    logged("remember true")
    wait_until(lambda: has(remember, pyatspi.STATE_CHECKED), "the option to be checked")

    element(pyatspi.ROLE_IMAGE, "Bild")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Bild wählen …"), "press")
    logged("choose")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Entfernen"), "press")
    logged("images 0")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "support@korvelin.example"), "press")
    logged("mail")

    # This build cannot update itself: the notice says so.
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Aktualisieren"), "press")
    text("Diese Fassung kann sich nicht selbst aktualisieren")

    # What is sent along: the facts and the log as it would go, closed with OK.
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Was mitgesendet wird"), "press")
    for name in ("Version", "KVN 3.2.8", "Sprache", "de", "Protokoll", "wird nicht angehängt",
                 "Benutzername, Rechnername und Mail-Adressen sind ersetzt."):
        text(name)
    log_view = wait_until(lambda: next((n for n in walk(application, []) if n.getRole() == pyatspi.ROLE_TEXT
                                        and n.name == "Protokoll" and "~/Schreibtisch" in content(n)), None),
                          "the log as it would be sent")
    if not has(log_view, pyatspi.STATE_READ_ONLY) or has(log_view, pyatspi.STATE_EDITABLE):
        fail("the log view: read-only and not editable expected, states %s"
             % [pyatspi.stateToString(s) for s in log_view.getState().getStates()])
    do(element(pyatspi.ROLE_PUSH_BUTTON, "OK"), "press")
    wait_until(lambda: not any(n.name == "KVN 3.2.8" and has(n, pyatspi.STATE_SHOWING)
                               for n in walk(application, [])), "the popup to close")

    send = element(pyatspi.ROLE_PUSH_BUTTON, "Senden")
    if not has(send, pyatspi.STATE_ENABLED) or has(send, pyatspi.STATE_CHECKABLE):
        fail("Senden: enabled and not checkable expected")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Abbrechen"), "press")
    logged("close")


def settings_window_checks(application, walk, element, actions, do, logged, log_lines):
    """Every settings widget: its role, name, description and states; its actions act, and a
    setting the policy pins or the edited menu cannot set refuses them."""
    import pyatspi
    text_roles = (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)

    def has(node, state):
        return node.getState().contains(state)

    def text(name):
        def find():
            return next((n for n in walk(application, []) if n.getRole() in text_roles and n.name == name), None)
        return wait_until(find, "text '%s'" % name)

    # Toggles: a check box that toggles; pinned, all-menus-only and disabled ones refuse.
    tray = element(pyatspi.ROLE_CHECK_BOX, "Symbol in der Leiste")
    if tray.description != "Zeigt das Symbol" or has(tray, pyatspi.STATE_CHECKED) or not has(tray, pyatspi.STATE_ENABLED):
        fail("Symbol in der Leiste: an enabled, unchecked check box with its description expected")
    do(tray, "toggle" if "toggle" in actions(tray) else "press")
    logged("toggled show_tray_icon true")
    wait_until(lambda: has(tray, pyatspi.STATE_CHECKED), "the toggle to be checked")
    for name in ("Von der Firma festgelegt", "Nur im Hauptmenü", "Abgeschaltet"):
        if has(element(pyatspi.ROLE_CHECK_BOX, name), pyatspi.STATE_ENABLED):
            fail(name + ": disabled expected")
    pinned = element(pyatspi.ROLE_CHECK_BOX, "Von der Firma festgelegt")
    names = actions(pinned)
    if names:
        do(pinned, "toggle" if "toggle" in names else "press")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Wie Hauptmenü"), "press")
    logged("main menu value show_tray_icon")
    if "toggled sort" in log_lines() or not has(pinned, pyatspi.STATE_CHECKED):
        fail("a pinned toggle flipped")

    # Buttons.
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Ändern …"), "press")
    logged("pressed Ändern")
    remove = element(pyatspi.ROLE_PUSH_BUTTON, "Löschen")
    if has(remove, pyatspi.STATE_ENABLED):
        fail("Löschen: disabled expected")
    do(remove, "press")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Zurücksetzen"), "press")
    logged("pressed Zurücksetzen")
    if "pressed Löschen" in log_lines():
        fail("a disabled button acted")

    # Choices: a combo box named by its label that opens its list; a pinned one is disabled.
    glass = element(pyatspi.ROLE_COMBO_BOX, "Glas")
    if glass.description != "Normal, klar oder milchig":
        fail("Glas: description %r" % glass.description)
    if has(element(pyatspi.ROLE_COMBO_BOX, "Sortieren"), pyatspi.STATE_ENABLED):
        fail("the pinned choice: disabled expected")
    do(glass, "press")
    clear = element(pyatspi.ROLE_LIST_ITEM, "Klar")
    if not has(element(pyatspi.ROLE_LIST_ITEM, "Milchglas"), pyatspi.STATE_SELECTED):
        fail("the chosen option: selected expected")
    do(clear, "press")
    logged("glass 1")

    # Text fields: named by the label, described by the error or the note, their text read.
    name = element(pyatspi.ROLE_TEXT, "Name")
    if name.description != "Leer = Ordnername":
        fail("Name: description %r" % name.description)
    if element(pyatspi.ROLE_TEXT, "Dateitypen").description != "Ungültiger Ausdruck":
        fail("Dateitypen: the error as its description expected")
    if has(element(pyatspi.ROLE_TEXT, "Argumente"), pyatspi.STATE_ENABLED):
        fail("Argumente: disabled expected")
    patterns = element(pyatspi.ROLE_TEXT, "Dateitypen").queryText()
    if patterns.getText(0, patterns.characterCount) != "re:([":
        fail("Dateitypen: its text expected")

    # Sliders: value, range and step; steps and a set value go through the value rule.
    size = element(pyatspi.ROLE_SLIDER, "Größe")
    value = size.queryValue()
    if (round(value.currentValue), round(value.minimumValue), round(value.maximumValue)) != (100, 50, 250):
        fail("Größe: value 100 in 50..250 expected, got %s in %s..%s" % (value.currentValue, value.minimumValue, value.maximumValue))
    do(size, "increase")
    logged("size 105")
    value.currentValue = 152
    logged("size 150")
    wait_until(lambda: round(size.queryValue().currentValue) == 150, "the slider to say 150")
    text("150 %")
    if has(element(pyatspi.ROLE_SLIDER, "Sortieren"), pyatspi.STATE_ENABLED):
        fail("the pinned slider: disabled expected")

    # The shortcut picker, the section head's reset and the footer.
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Menü öffnen und schließen: Strg+Alt+M"), "press")
    logged("capture hot key")
    element(pyatspi.ROLE_PUSH_BUTTON, "Kürzel für Links: Kürzel drücken …")
    reset = element(pyatspi.ROLE_PUSH_BUTTON, "App-Symbol: Zurücksetzen")
    if reset.description != "Nur diesen Abschnitt zurück auf die Vorgaben":
        fail("reset: the hint as its description expected, got %r" % reset.description)
    do(reset, "press")
    logged("reset App-Symbol")
    text("Das Bild konnte nicht kopiert werden.")

    # The tab bar: radio buttons, the current one checked.
    light = element(pyatspi.ROLE_RADIO_BUTTON, "Hell")
    dark = element(pyatspi.ROLE_RADIO_BUTTON, "Dunkel")
    if not has(light, pyatspi.STATE_CHECKED) or has(dark, pyatspi.STATE_CHECKED):
        fail("tabs: Hell checked, Dunkel not expected")
    do(dark, "press")
    logged("theme 2")

    # The folder list: a list of items with their details; its buttons.
    element(pyatspi.ROLE_LIST, "Zusätzliche Ordner")
    documents = element(pyatspi.ROLE_LIST_ITEM, "Dokumente")
    if documents.description != "~/Dokumente" or not has(documents, pyatspi.STATE_SELECTED):
        fail("Dokumente: a selected row described by its path expected")
    do(element(pyatspi.ROLE_LIST_ITEM, "Musik"), "press")
    logged("folder 2")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Hinzufügen …"), "press")
    logged("add folder")
    text("Kein Ordner mit eigenen Regeln")

    # The swatch grid.
    element(pyatspi.ROLE_LIST, "Hintergrund")
    if not has(element(pyatspi.ROLE_LIST_ITEM, "#3b82f6"), pyatspi.STATE_SELECTED):
        fail("#3b82f6: selected expected")
    element(pyatspi.ROLE_LIST_ITEM, "Standard")
    do(element(pyatspi.ROLE_LIST_ITEM, "#ef4444"), "press")
    logged("swatch #ef4444")


def preview_window_checks(application, walk, element, actions, do, logged, log_lines):
    """The preview windows: their header, buttons, media controls, rows and views."""
    import pyatspi
    text_roles = (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)

    def text(name):
        def find():
            return next((n for n in walk(application, []) if n.getRole() in text_roles and n.name == name), None)
        return wait_until(find, "text '%s'" % name)

    # The audio file: its title, open and close buttons, media controls and information rows.
    text("Aufnahme.mp3")
    for label, value in (("Art", "Audiodatei"), ("Interpret", "Die Band"), ("Ort", "/home/anna")):
        text(label)
        text(value)
    text("0:00 / 0:00")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Öffnen mit Spieler"), "press")
    logged("open")
    play = element(pyatspi.ROLE_PUSH_BUTTON, "Abspielen")
    do(play, "press")
    logged("play true")
    element(pyatspi.ROLE_PUSH_BUTTON, "Pause")
    timeline = element(pyatspi.ROLE_SLIDER, "Zeitleiste")
    if timeline.getState().contains(pyatspi.STATE_ENABLED):
        fail("Zeitleiste: disabled expected without a length")
    volume = element(pyatspi.ROLE_SLIDER, "Lautstärke")
    if round(volume.queryValue().currentValue, 2) != 1:
        fail("Lautstärke: value %s, 1 expected" % volume.queryValue().currentValue)
    image = next((n for n in walk(application, []) if n.getRole() == pyatspi.ROLE_IMAGE and n.name == "Aufnahme.mp3"), None)
    if image is None:
        fail("no picture named after the entry")
    closes = [n for n in walk(application, []) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Vorschau schließen"]
    if len(closes) != 2:
        fail("%d close buttons for 2 windows" % len(closes))
    for close in closes:
        do(close, "press")
    logged("close media")
    logged("close text")

    # The cut text: its rows in a list, numbered, the cut note and the copy button.
    text("notizen.txt")
    text("Erste 1000 Zeilen")
    lists = [n for n in walk(application, []) if n.getRole() == pyatspi.ROLE_LIST]
    if len(lists) < 3:
        fail("%d lists, the three scroll areas of each window expected" % len(lists))
    line = text("erste Zeile")
    if line.getState().contains(pyatspi.STATE_EDITABLE):
        fail("the text's line reads as editable")
    text("2")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Text kopieren"), "press")
    logged("copy")


def settings_shell_checks(application, walk, element, actions, do, logged, log_lines):
    """The settings window: its header, the page list as tabs that a press selects, the page
    area named by its page, the all-menus notice, the stage's help line and the menu chooser."""
    import pyatspi
    text = text_waiter(application, walk)

    def has(node, state):
        return node.getState().contains(state)

    def showing(role, name):
        return any(n.getRole() == role and n.name == name and has(n, pyatspi.STATE_SHOWING) for n in walk(application, []))

    text("Korvelin")
    text("Version 3.2.8")
    tabs = element(pyatspi.ROLE_PAGE_TAB_LIST, "Einstellungen")
    names = ["Allgemein", "Ordner", "Darstellung", "Farben", "Position und Größe", "Inhalt", "Kopf und Fuß",
             "Ordner-Regeln", "Öffnen und Schließen", "Bedienen", "Erweitert", "Info"]
    shown = [n.name for n in walk(tabs, [])[1:] if n.getRole() == pyatspi.ROLE_PAGE_TAB]
    if shown != names:
        fail("page tabs %s" % shown)
    if not has(element(pyatspi.ROLE_PAGE_TAB, "Allgemein"), pyatspi.STATE_SELECTED):
        fail("Allgemein: the selected tab expected")
    element(pyatspi.ROLE_PANEL, "Allgemein")
    text("Start")
    element(pyatspi.ROLE_CHECK_BOX, "Beim Anmelden starten")
    notice = "Diese Seite gilt für alle Menüs: oben „Hauptmenü“ wählen, um sie zu ändern."
    text(notice)
    text("Zeige mit der Maus auf eine Einstellung, dann steht hier, was sie bewirkt.")

    # A press selects the tab's page; the page area follows, the notice goes on a page that
    # the edited menu may set.
    rules = element(pyatspi.ROLE_PAGE_TAB, "Ordner-Regeln")
    do(rules, "press")
    logged("page 7")
    wait_until(lambda: has(rules, pyatspi.STATE_SELECTED), "Ordner-Regeln to be selected")
    if has(element(pyatspi.ROLE_PAGE_TAB, "Allgemein"), pyatspi.STATE_SELECTED):
        fail("Allgemein still selected")
    element(pyatspi.ROLE_PANEL, "Ordner-Regeln")
    element(pyatspi.ROLE_LIST, "Ordner-Regeln")
    do(element(pyatspi.ROLE_PAGE_TAB, "Darstellung"), "press")
    logged("page 2")
    element(pyatspi.ROLE_PANEL, "Darstellung")
    # The Appearance page: the style cards as radio buttons, the first one checked; the rows
    # as check boxes and sliders, the picture's button; a press chooses a style.
    styles = ["Karten", "Glas", "Klassisch", "Retro"]
    checked = [has(element(pyatspi.ROLE_RADIO_BUTTON, name), pyatspi.STATE_CHECKED) for name in styles]
    if checked != [True, False, False, False]:
        fail("style cards checked %s" % checked)
    text("Stil")
    text("Scrollbar")
    for name in ("Runde Ecken", "Ein- und ausblenden", "Pfeile"):
        element(pyatspi.ROLE_CHECK_BOX, name)
    for name in ("Rahmenbreite", "Breite"):
        element(pyatspi.ROLE_SLIDER, name)
    element(pyatspi.ROLE_PUSH_BUTTON, "Bild wählen …")
    retro = element(pyatspi.ROLE_RADIO_BUTTON, "Retro")
    do(retro, "press")
    logged("setting_changed")
    wait_until(lambda: has(retro, pyatspi.STATE_CHECKED), "Retro to be checked")

    # The Colours page: the presets as radio buttons, the current one checked; the accents and
    # the custom colour; each colour part a button with its value, which opens the picker.
    do(element(pyatspi.ROLE_PAGE_TAB, "Farben"), "press")
    logged("page 3")
    element(pyatspi.ROLE_PANEL, "Farben")
    presets = ["Standard", "Retro", "Papier", "Wald", "Ozean", "Graphit", "Lavendel", "Kontrast"]
    checked = [has(element(pyatspi.ROLE_RADIO_BUTTON, name), pyatspi.STATE_CHECKED) for name in presets]
    if checked != [False, False, True, False, False, False, False, False]:
        fail("presets checked %s" % checked)
    for name in ("Automatisch", "Hell", "Dunkel", "Blau", "Graphit"):
        element(pyatspi.ROLE_RADIO_BUTTON, name)
    element(pyatspi.ROLE_PUSH_BUTTON, "Eigene Farbe")
    background = element(pyatspi.ROLE_PUSH_BUTTON, "Hintergrund")
    if background.description != "Standard":
        fail("Hintergrund: the value 'Standard' expected as its description, not '%s'" % background.description)
    element(pyatspi.ROLE_PUSH_BUTTON, "Griff beim Ziehen")
    do(background, "press")
    logged("open_colour_picker_popup 0")
    do(element(pyatspi.ROLE_RADIO_BUTTON, "Ozean"), "press")
    logged("colour_preset 4")
    wait_until(lambda: not showing(pyatspi.ROLE_STATIC, notice) and not showing(pyatspi.ROLE_LABEL, notice),
               "the notice to go on the Appearance page")

    # The chooser: its caption, a combo box that opens the menus' list, a choice that goes out.
    text("Einstellungen für")
    chooser = element(pyatspi.ROLE_COMBO_BOX, "Einstellungen für")
    if chooser.description != "Fotos":
        fail("Einstellungen für: the edited menu 'Fotos' expected as its description, not '%s'" % chooser.description)
    do(chooser, "press")
    if not has(element(pyatspi.ROLE_LIST_ITEM, "Fotos"), pyatspi.STATE_SELECTED):
        fail("Fotos: the edited menu selected expected")
    do(element(pyatspi.ROLE_LIST_ITEM, "Hauptmenü"), "press")
    logged("menu_chosen 0")


def menu_pages_checks(application, walk, element, actions, do, logged, log_lines):
    """The pages about the menu: every row a check box, combo box, text or slider named by its
    label and described by its help; a row's action reaches the window once; a disabled or
    pinned row refuses keys and actions; a typed expression is checked while it is typed."""
    import pyatspi

    def has(node, state):
        return node.getState().contains(state)

    def changes():
        return log_lines().count("setting_changed")

    def absent(role, name):
        return not any(n.getRole() == role and n.name == name for n in walk(application, []))

    def flip(node):
        do(node, "toggle" if "toggle" in actions(node) else "press")

    # Position: the mouse position disables the row it makes pointless.
    at_mouse = element(pyatspi.ROLE_CHECK_BOX, "An der Mausposition öffnen")
    moved = element(pyatspi.ROLE_CHECK_BOX, "Auch wenn das Menü verschoben ist")
    if at_mouse.description != "Aus: in der Ecke an der Taskleiste oder dort, wohin du es gezogen hast":
        fail("An der Mausposition öffnen: description %r" % at_mouse.description)
    if has(at_mouse, pyatspi.STATE_CHECKED) or not has(moved, pyatspi.STATE_ENABLED):
        fail("the mouse position off and the moved row enabled expected")
    flip(at_mouse)
    wait_until(lambda: changes() == 1, "one change after the flip")
    wait_until(lambda: not has(moved, pyatspi.STATE_ENABLED), "the moved row to be disabled")
    if moved.description != "Gilt nicht, solange das Menü an der Mausposition öffnet":
        fail("the moved row's description %r" % moved.description)
    flip(moved)
    direction = element(pyatspi.ROLE_COMBO_BOX, "Untermenüs öffnen")
    if direction.description != "Bestimmt auch die Ecke, in der das Menü aufgeht":
        fail("Untermenüs öffnen: description %r" % direction.description)
    element(pyatspi.ROLE_SLIDER, "Abstand")
    if not absent(pyatspi.ROLE_SLIDER, "Versatz"):
        fail("the offset row without overlapping submenus")
    # No row for the touch row height: nine of Position and size (with the minimum width), two
    # of the timings.
    sliders = [n.name for n in walk(application, []) if n.getRole() == pyatspi.ROLE_SLIDER]
    if sliders != ["Abstand", "Größe", "Symbolgröße", "Zeilenhöhe", "Maximale Höhe", "Mindesthöhe", "Spalten",
                   "Breite", "Mindestbreite", "Untermenü öffnen nach", "Schließen nach"]:
        fail("sliders %s" % sliders)
    size = element(pyatspi.ROLE_SLIDER, "Größe")
    if has(size, pyatspi.STATE_ENABLED):
        fail("Größe is pinned: disabled expected")
    do(size, "increase")
    size.queryValue().currentValue = 150
    columns = element(pyatspi.ROLE_SLIDER, "Spalten")
    value = columns.queryValue()
    if (round(value.minimumValue), round(value.maximumValue), round(value.currentValue)) != (1, 6, 1):
        fail("Spalten: 1 in 1..6 expected")
    do(columns, "increase")
    wait_until(lambda: changes() == 2, "one change from the columns")
    wait_until(lambda: round(columns.queryValue().currentValue) == 2, "two columns")
    if round(size.queryValue().currentValue) != 100:
        fail("the pinned size moved")

    # Content: a pinned switch refuses; the typed expression is checked at once.
    thumbnails = element(pyatspi.ROLE_CHECK_BOX, "Vorschaubilder")
    if has(thumbnails, pyatspi.STATE_ENABLED):
        fail("Vorschaubilder is pinned: disabled expected")
    flip(thumbnails)
    element(pyatspi.ROLE_COMBO_BOX, "Sortierung")
    element(pyatspi.ROLE_COMBO_BOX, "Trennlinien aus Namen mit ---")
    types = element(pyatspi.ROLE_TEXT, "Nur diese Dateitypen")
    if types.description != "Regulärer Ausdruck fehlerhaft: missing ): (a":
        fail("Nur diese Dateitypen: the expression's error as the description expected, got %r" % types.description)
    text = types.queryText()
    if text.getText(0, text.characterCount) != "*.pdf | re:(a":
        fail("Nur diese Dateitypen: its text expected")
    hide = element(pyatspi.ROLE_TEXT, "Ausblenden")
    if hide.description != "Dateien und Ordner, deren Name oder Pfad passt; * und ? als Platzhalter":
        fail("Ausblenden: its help as the description expected, got %r" % hide.description)
    order = element(pyatspi.ROLE_CHECK_BOX, "Eigene Reihenfolge im Menüordner speichern")
    if not has(order, pyatspi.STATE_ENABLED):
        fail("the custom order row: enabled with arranging by dragging expected")

    # Header and footer: the name only for a custom title; its placeholder is no name.
    name = element(pyatspi.ROLE_TEXT, "Name")
    if has(name, pyatspi.STATE_ENABLED):
        fail("Name: disabled with the path title expected")
    element(pyatspi.ROLE_COMBO_BOX, "Titel des Hauptmenüs")
    icons = element(pyatspi.ROLE_CHECK_BOX, "Nur Symbole")
    flip(icons)
    wait_until(lambda: changes() == 3, "one change from Nur Symbole")

    # Opening and closing: three switches, the pinned one refuses; the timings' ranges.
    if not absent(pyatspi.ROLE_CHECK_BOX, "Nach dem Schließen des Programms wieder öffnen"):
        fail("the reopen row is never shown")
    after_open = element(pyatspi.ROLE_CHECK_BOX, "Nach dem Öffnen eines Eintrags schließen")
    if has(after_open, pyatspi.STATE_ENABLED):
        fail("the pinned closing row: disabled expected")
    flip(after_open)
    close = element(pyatspi.ROLE_SLIDER, "Schließen nach").queryValue()
    if (round(close.minimumValue), round(close.maximumValue)) != (100, 5000):
        fail("Schließen nach: 100..5000 expected")
    pin = element(pyatspi.ROLE_CHECK_BOX, "Beim Öffnen anheften")
    flip(pin)
    wait_until(lambda: has(pin, pyatspi.STATE_CHECKED), "the pin row to be checked")
    wait_until(lambda: changes() == 4, "one change from the pin row")
    if has(thumbnails, pyatspi.STATE_CHECKED) or has(after_open, pyatspi.STATE_CHECKED):
        fail("a pinned row flipped")


def folder_rules_checks(application, walk, element, actions, do, logged, log_lines):
    """The Folder rules page: the list with its rows, the editor's head as a group of tabs, the
    separate menu's switch and tab by role, name and help; a screen reader's press reaching the
    model; the remove question and its answers; pinned keys refusing every action."""
    import pyatspi

    def has(node, state):
        return node.getState().contains(state)

    def calls():
        return [line for line in log_lines() if not line.startswith(("qt.", "Warning", "warning"))]

    def shown(role, name):
        return any(n.getRole() == role and n.name == name and has(n, pyatspi.STATE_SHOWING) for n in walk(application, []))

    element(pyatspi.ROLE_LIST, "Ordner-Regeln")
    row = element(pyatspi.ROLE_LIST_ITEM, "Rechnungen")
    if row.description != "~/Rechnungen · eigenes Menü" or not has(row, pyatspi.STATE_SELECTED):
        fail("the chosen row: its rules as description and selected expected, got %r" % row.description)
    element(pyatspi.ROLE_PUSH_BUTTON, "Programme-Menü hinzufügen")
    tabs = element(pyatspi.ROLE_PANEL, "Regeln für „Rechnungen“")
    menu = element(pyatspi.ROLE_RADIO_BUTTON, "Menü")
    if not has(menu, pyatspi.STATE_CHECKED):
        fail("the Menu tab: checked expected")
    switch = element(pyatspi.ROLE_CHECK_BOX, "Als eigenes Menü")
    if not has(switch, pyatspi.STATE_CHECKED) or switch.description != "Eigenes Symbol im Infobereich öffnet diesen Ordner":
        fail("the separate-menu switch: checked with its help expected, got %r" % switch.description)
    name = element(pyatspi.ROLE_TEXT, "Name")
    if name.description != "Leer = Ordnername":
        fail("Name: its help as the description expected, got %r" % name.description)
    element(pyatspi.ROLE_COMBO_BOX, "Symbol")
    tray = element(pyatspi.ROLE_CHECK_BOX, "Eigenes Tray-Symbol")
    hotkey = element(pyatspi.ROLE_PUSH_BUTTON, "Tastenkürzel: Strg+Alt+R")
    settings = element(pyatspi.ROLE_PUSH_BUTTON, "Einstellungen dieses Menüs …")
    do(tray, "toggle")
    logged("menu_tray_icon_toggled")
    do(hotkey, "press")
    logged("menu_hotkey_capture")
    do(settings, "press")
    logged("edit_menu_settings")
    do(switch, "toggle")
    logged("separate_menu_toggled")
    wait_until(lambda: not shown(pyatspi.ROLE_CHECK_BOX, "Eigenes Tray-Symbol"), "the menu's rows gone with the switch")
    do(switch, "toggle")
    wait_until(lambda: shown(pyatspi.ROLE_CHECK_BOX, "Eigenes Tray-Symbol"), "the menu's rows back with the switch")

    # Another tab: the switch and the menu's rows go with the Menu tab.
    do(element(pyatspi.ROLE_RADIO_BUTTON, "Namen"), "press")
    wait_until(lambda: not shown(pyatspi.ROLE_CHECK_BOX, "Als eigenes Menü"), "the switch gone on the Names tab")
    if shown(pyatspi.ROLE_PUSH_BUTTON, "Einstellungen dieses Menüs …"):
        fail("the menu tab stayed on the Names tab")
    do(element(pyatspi.ROLE_RADIO_BUTTON, "Menü"), "press")

    # The list's remove asks first; Cancel answers without a call.
    removes = [n for n in walk(application, []) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Entfernen"
               and has(n, pyatspi.STATE_SHOWING)]
    before = len(calls())
    do(removes[0], "press")
    cancel = element(pyatspi.ROLE_PUSH_BUTTON, "Abbrechen")
    element(pyatspi.ROLE_STATIC, "~/Rechnungen · eigenes Menü") if shown(pyatspi.ROLE_STATIC, "~/Rechnungen · eigenes Menü") \
        else element(pyatspi.ROLE_LABEL, "~/Rechnungen · eigenes Menü")
    if shown(pyatspi.ROLE_RADIO_BUTTON, "Menü"):
        fail("the head stayed beside the remove question")
    do(cancel, "press")
    wait_until(lambda: shown(pyatspi.ROLE_RADIO_BUTTON, "Menü"), "the head back after Cancel")
    if len(calls()) != before:
        fail("the question and Cancel called the window: %s" % calls()[before:])
    do(removes[0], "press")
    answers = [n for n in walk(application, []) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Entfernen"
               and has(n, pyatspi.STATE_SHOWING)]
    do(answers[-1], "press")
    logged("remove_folder_rules 1")

    # Pinned: the list, the switch and the menu's rows refuse a screen reader's actions.
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Sperren"), "press")
    switch = element(pyatspi.ROLE_CHECK_BOX, "Als eigenes Menü")
    wait_until(lambda: not has(switch, pyatspi.STATE_ENABLED), "the pinned switch disabled")
    tray = element(pyatspi.ROLE_CHECK_BOX, "Eigenes Tray-Symbol")
    before = len(calls())
    for node, action in ((switch, "toggle"), (tray, "toggle"),
                         (element(pyatspi.ROLE_PUSH_BUTTON, "Einstellungen dieses Menüs …"), "press"),
                         (element(pyatspi.ROLE_PUSH_BUTTON, "Programme-Menü hinzufügen"), "press"),
                         (element(pyatspi.ROLE_LIST_ITEM, "Projekte"), "press")):
        if has(node, pyatspi.STATE_ENABLED):
            fail("'%s' enabled while pinned" % node.name)
        if action in actions(node):
            do(node, action)
    time.sleep(0.5)
    if len(calls()) != before:
        fail("a pinned control reached the window: %s" % calls()[before:])


def settings_pages_checks(application, walk, element, actions, do, logged, log_lines):
    """The General and Folder pages: every control by its role and name, a screen reader's
    press reaching the model, and the pinned hot key's field and button refusing it."""
    import pyatspi

    text_roles = (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)

    def has(node, state):
        return node.getState().contains(state)

    def text(name):
        def find():
            return next((n for n in walk(application, []) if n.getRole() in text_roles and n.name == name), None)
        return wait_until(find, "text '%s'" % name)

    def calls():
        return [line for line in log_lines() if not line.startswith(("qt.", "Warning", "warning"))]

    # General: the switches, the choices, the hot key's field and button, the mouse row.
    start = element(pyatspi.ROLE_CHECK_BOX, "Beim Anmelden starten")
    if has(start, pyatspi.STATE_CHECKED):
        fail("start at login: not checked expected")
    tray = element(pyatspi.ROLE_CHECK_BOX, "Symbol im Infobereich anzeigen")
    if not has(tray, pyatspi.STATE_CHECKED):
        fail("the tray switch: checked expected")
    element(pyatspi.ROLE_COMBO_BOX, "Symbol")
    element(pyatspi.ROLE_COMBO_BOX, "Sprache")
    for name in ("Start", "App-Symbol", "Tastatur", "Maus"):
        text(name)
    nodes = walk(application, [])
    nameless = [i for i, n in enumerate(nodes)
                if n.getRole() in text_roles and not n.name and has(n, pyatspi.STATE_SHOWING)]
    if nameless:
        fail("a text without a name after %s" % [nodes[i - 1].name for i in nameless])
    do(start, "toggle")
    logged("autostart_toggled")
    do(tray, "toggle")
    logged("setting_changed")
    mouse_field = element(pyatspi.ROLE_PUSH_BUTTON, "Menü öffnen und schließen: Keine")
    do(mouse_field, "press")
    logged("mouse_button_capture")
    remove = element(pyatspi.ROLE_PUSH_BUTTON, "Entfernen")
    if has(remove, pyatspi.STATE_ENABLED):
        fail("Remove: disabled expected without a mouse button")
    # The pinned hot key: its field and its button are there but take no press.
    field = element(pyatspi.ROLE_PUSH_BUTTON, "Menü öffnen und schließen: Strg+Win+M")
    default = element(pyatspi.ROLE_PUSH_BUTTON, "Standard")
    if has(default, pyatspi.STATE_ENABLED):
        fail("the pinned hot key's Default button: disabled expected")
    before = len(calls())
    for node in (field, default):
        if "press" in actions(node):
            do(node, "press")
    do(start, "toggle")
    logged("autostart_toggled")
    if any(line in ("hotkey_capture", "hotkey_default") for line in calls()[before:]):
        fail("the pinned hot key took a press: %s" % calls()[before:])

    # Folder: the folder box, the list and its buttons, the options of the chosen folder.
    text("Menü")
    text("~/Menü")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Ändern …"), "press")
    logged("pick_menu_folder")
    element(pyatspi.ROLE_LIST, "Zusätzliche Ordner")
    row = element(pyatspi.ROLE_LIST_ITEM, "Projekte")
    do(row, "press")
    logged("extra_folder_selected")
    files_only = element(pyatspi.ROLE_CHECK_BOX, "Nur Dateien")
    if not has(files_only, pyatspi.STATE_CHECKED):
        fail("Nur Dateien: checked expected from the chosen row")
    do(element(pyatspi.ROLE_CHECK_BOX, "Unterordner einbeziehen"), "toggle")
    logged("extra_folder_options_changed")
    text("Keine weiteren Menüordner")
    text("Optionen für „Projekte“")
    entry = element(pyatspi.ROLE_CHECK_BOX, "Eintrag im Dateimanager")
    if not has(entry, pyatspi.STATE_CHECKED):
        fail("the file-manager entry: checked expected")
    do(entry, "toggle")
    logged("setting_changed")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Ordner-Regeln …"), "press")


def rules_sections_checks(application, walk, element, actions, do, logged, log_lines):
    """The rules editor's sections: every control by role, name and help; the pinned folder
    rules refuse a screen reader's press in the filter, search and appearance sections while
    the custom order card and the names take theirs; the typed expression is checked."""
    import pyatspi

    def has(node, state):
        return node.getState().contains(state)

    def calls():
        return [line for line in log_lines() if not line.startswith(("qt.", "Warning", "warning"))]

    choices = ["Zeigen", "Ungenau suchen", "Auch in Unterordnern suchen", "Sortierung", "Dateiendungen",
               "Ohne eigenes Symbol"]
    for name in choices:
        choice = element(pyatspi.ROLE_COMBO_BOX, name)
        if has(choice, pyatspi.STATE_ENABLED):
            fail("%s: disabled expected while the folder rules are pinned" % name)
    if element(pyatspi.ROLE_COMBO_BOX, "Sortierung").description != "Reihenfolge der Einträge in diesem Ordner und darunter":
        fail("Sortierung: its help as the description expected")
    types = element(pyatspi.ROLE_TEXT, "Dateitypen")
    if types.description != "Regulärer Ausdruck fehlerhaft: missing ): (a":
        fail("Dateitypen: the expression's error as the description expected, got %r" % types.description)
    if has(types, pyatspi.STATE_ENABLED):
        fail("Dateitypen: disabled expected while pinned")
    element(pyatspi.ROLE_TEXT, "Zusätzlich ausblenden")

    # A pinned choice opens no list for a screen reader.
    sorting = element(pyatspi.ROLE_COMBO_BOX, "Sortierung")
    if "press" in actions(sorting):
        do(sorting, "press")
    time.sleep(0.5)
    if any(n.getRole() == pyatspi.ROLE_LIST_ITEM and n.name == "Nach Häufigkeit" for n in walk(application, [])):
        fail("the pinned sorting choice opened its list")

    # The custom order card edits no key: its Reset is never locked.
    reset = element(pyatspi.ROLE_PUSH_BUTTON, "Zurücksetzen")
    if not has(reset, pyatspi.STATE_ENABLED):
        fail("the custom order's Reset: enabled expected")
    do(reset, "press")
    logged("custom_order_reset")

    # The names: a list of the items, its buttons and the editor of the chosen one.
    names = element(pyatspi.ROLE_LIST, "Eigene Namen und Symbole")
    if not has(names, pyatspi.STATE_SHOWING):
        fail("the names list: showing expected")
    row = element(pyatspi.ROLE_LIST_ITEM, "Rechnung")
    if row.description != "~/Ablage/r.pdf":
        fail("Rechnung: its path as the description expected, got %r" % row.description)
    do(row, "press")
    logged("override_selected")
    wait_until(lambda: has(row, pyatspi.STATE_SELECTED), "the chosen row to be selected")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Hinzufügen …"), "press")
    logged("pick_override_item")
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Entfernen"), "press")
    logged("override_removed")
    name = element(pyatspi.ROLE_TEXT, "Name")
    if name.description != "Leer = Dateiname":
        fail("Name: its help as the description expected, got %r" % name.description)
    do(element(pyatspi.ROLE_PUSH_BUTTON, "Bild wählen …"), "press")
    logged("pick_override_icon")
    if any(line.startswith(("filter_", "rule_")) for line in calls()):
        fail("a pinned section took a press: %s" % calls())


def main():
    if len(sys.argv) != 3:
        print("usage: a11y_check.py WINDOW_PROGRAM WINDOW.qml", file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("no display or session bus: skipped")
        return 77
    import dbus
    import pyatspi

    bus = dbus.SessionBus()
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = None
    folder = tempfile.TemporaryDirectory(prefix="kvn-a11y-")
    log_path = os.path.join(folder.name, "window.log")
    try:
        wait_until(lambda: bus.name_has_owner("org.a11y.Bus"), "the accessibility bus")
        # The window is ended by a signal, which leaves its temporary folders: they go with ours.
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QUICK_BACKEND="software",
                   QT_QPA_PLATFORM="xcb", QT_FORCE_STDERR_LOGGING="1", TMPDIR=folder.name)
        with open(log_path, "a", encoding="utf-8") as log:
            window = subprocess.Popen([sys.argv[1], sys.argv[2]], env=env, stdout=log, stderr=log)

        def log_lines():
            # "qml: " and the line the window logged
            with open(log_path, encoding="utf-8", errors="replace") as log:
                return [line.strip().removeprefix("qml: ") for line in log.read().splitlines()]

        def app():
            if window.poll() is not None:
                fail("the window ended: " + "\n".join(log_lines()))
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is not None and child.name == "kvn-a11y-window" and child.childCount > 0:
                    return child
            return None

        application = wait_until(app, "the window on the accessibility bus")

        def walk(node, found):
            found.append(node)
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is not None:
                    walk(child, found)
            return found

        def element(role, name):
            def find():
                for node in walk(application, []):
                    if node.getRole() == role and node.name == name:
                        return node
                return None
            return wait_until(find, "%s '%s'" % (role, name), lambda: "the tree: %s" % [
                (node.getRoleName(), node.name) for node in walk(application, [])])

        def actions(node):
            action = node.queryAction()
            return {action.getName(i).lower(): i for i in range(action.nActions)}

        def do(node, name):
            index = actions(node).get(name)
            if index is None:
                fail("'%s' offers no action %s: %s" % (node.name, name, sorted(actions(node))))
            node.queryAction().doAction(index)

        def logged(line):
            end = time.monotonic() + DEADLINE
            while line not in log_lines():
                if time.monotonic() > end:
                    fail("no log line '%s'; the log:\n%s" % (line, "\n".join(log_lines())))
                time.sleep(0.05)

        checks = {"LevelWindow.qml": level_window_checks,
                  "SearchWindow.qml": search_window_checks,
                  "CopyMoveWindow.qml": copy_move_checks,
                  "SettingsWindow.qml": settings_window_checks,
                  "LinkSaveWindow.qml": link_save_checks,
                  "FeedbackFormWindow.qml": feedback_checks,
                  "PreviewWindows.qml": preview_window_checks,
                  "SettingsShellWindow.qml": settings_shell_checks,
                  "MenuPagesWindow.qml": menu_pages_checks,
                  "SettingsPagesWindow.qml": settings_pages_checks,
                  "FolderRulesWindow.qml": folder_rules_checks,
                  "RulesSectionsWindow.qml": rules_sections_checks}.get(os.path.basename(sys.argv[2]), blocks_window_checks)
        checks(application, walk, element, actions, do, logged, log_lines)
        print("AT-SPI: roles, names, states and actions as expected")
        return 0
    finally:
        if window is not None:
            window.terminate()
            window.wait(10)
        launcher.terminate()
        launcher.wait(10)
        folder.cleanup()


if __name__ == "__main__":
    sys.exit(main())
