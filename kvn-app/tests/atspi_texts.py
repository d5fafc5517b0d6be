#!/usr/bin/python3
"""Prints what a screen reader can read of a program on the session's accessibility bus:
atspi_texts.py APPLICATION [escaped]. One line per element of its windows,
"role<TAB>name<TAB>text" (the text an editable field holds, else empty), a line break or a tab
in them as a space, or with "escaped" each control character as \\xNN (a line or paragraph
separator as \\uNNNN); exit status 1 while the program is not (yet) on the bus.
"""
import sys

import pyatspi


def content(node):
    if node.getRole() not in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT):
        return ""
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def walk(node, out):
    try:
        out.append((node.getRoleName(), node.name or "", content(node)))
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, out)
    except Exception:  # an element may go while it is read
        pass
    return out


def shown(part):
    if len(sys.argv) > 2 and sys.argv[2] == "escaped":
        return "".join("\\x%02x" % ord(c) if ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F
                       else "\\u%04x" % ord(c) if ord(c) in (0x2028, 0x2029) else c for c in part)
    return part.replace("\n", " ").replace("\t", " ")


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is not None and application.name == sys.argv[1] and application.childCount > 0:
            for role, name, text in walk(application, [])[1:]:
                print("\t".join(shown(part) for part in (role, name, text)))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
