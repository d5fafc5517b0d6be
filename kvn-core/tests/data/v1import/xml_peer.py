#!/usr/bin/env python3
"""The independent reader of the version-1 XML tests. For each file named on the command
line, writes one line: "error" when xml.etree refuses the document, else "ok" and the settings of its
section, each as " name:value" in hexadecimal UTF-8, each name once (the first counts). Values join the texts
inside the setting element, leaving out texts of spaces, tabs and line breaks only. With
--unescape, each file is one text and the line is html.unescape of it in hexadecimal."""
import html
import sys
import xml.etree.ElementTree as ET

SECTION = "Korvelin.Properties.Settings"
BLANK = set(" \t\n\r")


def hexed(text):
    return text.encode("utf-8", "surrogatepass").hex()


def texts(element):
    # itertext walks without recursion, so deep nesting is no trouble here.
    return (t for t in element.itertext() if not set(t) <= BLANK)


def settings(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError:
        return "error"
    section = next((e for e in root.iter() if e.tag == SECTION), None)
    if section is None:
        return "ok"
    out, seen = ["ok"], set()
    for setting in section.iter("setting"):
        name = setting.get("name")
        if name is None or name in seen:
            continue
        seen.add(name)
        out.append(hexed(name) + ":" + hexed("".join(texts(setting))))
    return " ".join(out)


if sys.argv[1] == "--unescape":
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            print(hexed(html.unescape(f.read())))
else:
    for path in sys.argv[1:]:
        print(settings(path))
