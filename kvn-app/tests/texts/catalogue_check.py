#!/usr/bin/env python3
"""Checks the compiled catalogue against peers: gettext's own tools read the PO files and
python's zlib and gettext Plural-Forms evaluation check what the program holds."""
import gettext
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PROBE = sys.argv.pop(1)
TEXTS = Path(sys.argv.pop(1))
LANGUAGES = ["de", "ar", "cs", "da", "el", "en", "es", "fa", "fi", "fr", "he", "hu", "id", "it",
             "ja", "ko", "nb", "nl", "pl", "pt", "ro", "ru", "sv", "th", "tr", "uk", "vi", "zh"]
# The languages' gettext Plural-Forms formulas.
PLURAL_FORMS = {
    "one_other": "n != 1",
    "fr": "n > 1",
    "cs": "(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2",
    "pl": "(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)",
    "ro": "(n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2)",
    "ru": "(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)",
    "ar": "(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5)",
    "none": "0",
}
RULE_OF = {"ar": "ar", "cs": "cs", "pl": "pl", "ro": "ro", "ru": "ru", "uk": "ru", "fa": "fr", "fr": "fr",
           "pt": "fr", "id": "none", "ja": "none", "ko": "none", "th": "none", "vi": "none", "zh": "none"}


def gettext_catalogue(po):
    """The PO file as gettext itself compiles it; German copies its source into msgstr first."""
    with tempfile.TemporaryDirectory() as folder:
        mo = Path(folder) / "texts.mo"
        source = po
        if po.name == "de.po":
            source = Path(folder) / "de.po"
            subprocess.run(["msgen", "-o", str(source), str(po)], check=True)
        subprocess.run(["msgfmt", "-o", str(mo), str(source)], check=True)
        with mo.open("rb") as f:
            catalogue = gettext.GNUTranslations(f)._catalog
    # Keyed "context EOT msgid": the text number gives (msgid, msgstr); a plural text's forms
    # are keyed (context EOT msgid, form) and gathered under its name.
    texts = {}
    for key, value in catalogue.items():
        if isinstance(key, str) and "\x04" in key:
            context, source = key.split("\x04", 1)
            texts[context] = (source, value)
        elif isinstance(key, tuple) and "\x04" in key[0]:
            context, source = key[0].split("\x04", 1)
            texts.setdefault(context, (source, []))[1].append(value)
    return texts


class Catalogue(unittest.TestCase):
    def test_inflated_languages_hold_exactly_the_po_texts(self):
        german = gettext_catalogue(TEXTS / "de.po")
        missing = [n for n in range(819) if str(n) not in german]
        self.assertEqual(missing, [], "German lacks texts")
        german_texts = [german[str(n)][1] for n in range(819)]
        for number, code in enumerate(LANGUAGES):
            held = subprocess.run([PROBE, "texts", str(number)], check=True, capture_output=True).stdout
            held_texts = held.decode("utf-8").split("\0")
            self.assertEqual(len(held_texts), 819, code)
            if code == "de":
                self.assertEqual(held_texts, german_texts)
                continue
            po = TEXTS / f"{code}.po"
            translated = gettext_catalogue(po) if po.exists() else None
            for n, text in enumerate(held_texts):
                wanted = translated.get(str(n), ("", german_texts[n]))[1] if translated else german_texts[n]
                if 253 <= n <= 258:
                    self.assertEqual(text, "", f"{code} {n}")
                elif text:
                    self.assertEqual(text, wanted, f"{code} {n}")
                else:
                    self.assertEqual(wanted, german_texts[n], f"{code} {n}")

    def test_every_language_is_complete(self):
        """Every text in every language, but the six that German holds in English for all."""
        german = gettext_catalogue(TEXTS / "de.po")
        for code in LANGUAGES[1:]:
            po = TEXTS / f"{code}.po"
            self.assertTrue(po.exists(), f"{code}.po is missing")
            translated = gettext_catalogue(po)
            empty = [n for n in range(819) if not 253 <= n <= 258 and not translated.get(str(n), ("", ""))[1]]
            self.assertEqual(empty, [], f"{code}: texts without a translation")
            plurals = [key for key in german if not key.isdigit()]
            self.assertEqual(len(plurals), 15)
            for key in plurals:
                forms = translated.get(key, ("", []))[1]
                self.assertTrue(forms and all(forms), f"{code}: plural text {key} without its forms")


    def test_german_holds_no_english_left_over(self):
        """A German text that reads as its English one is a word both languages share, not an
        English source text nobody translated (text 181 once read "custom order" in German)."""
        shared = {"Album", "Alt", "Copyright", "Desktop", "Feedback", "Filter", "Korvelin", "Name", "OK",
                  "Orange", "Pause", "Position", "Retro", "System", "Version", "Version {}", "Video",
                  "Website", "Win"}
        german = gettext_catalogue(TEXTS / "de.po")
        english = gettext_catalogue(TEXTS / "en.po")
        alike = {german[str(n)][1] for n in range(819)
                 if not 253 <= n <= 258 and german[str(n)][1] == english.get(str(n), ("", ""))[1]}
        self.assertEqual(sorted(alike - shared), [])


class BuildCheck(unittest.TestCase):
    """The build step refuses a catalogue that would show broken texts."""

    def run_generator(self, german, english=""):
        with tempfile.TemporaryDirectory() as folder:
            (Path(folder) / "de.po").write_text(german, encoding="utf-8")
            (Path(folder) / "en.po").write_text(english, encoding="utf-8")
            header = Path(folder) / "out.h"
            result = subprocess.run([sys.executable, str(TEXTS.parent.parent / "scripts" / "make_texts.py"), folder,
                                     str(Path(folder) / "out.cpp"), str(header)], capture_output=True, text=True)
            result.header = header.read_text(encoding="utf-8") if header.exists() else ""
            return result

    def test_refuses_broken_catalogues(self):
        german = (TEXTS / "de.po").read_text(encoding="utf-8")
        entry = 'msgctxt "214"\nmsgid "„{}“ liegt im Papierkorb"\nmsgstr ""\n'
        self.assertIn(entry, german)
        swapped = entry.replace('msgstr ""', 'msgstr "{0} {1} in the trash"')
        cases = [
            (german, 'msgctxt "214"\nmsgid "„{}“ liegt im Papierkorb"\nmsgstr "in the trash"\n', "placeholders"),
            (german, swapped, "placeholders"),
            (german.replace(entry, ""), "", "German lacks texts [214]"),
            (german, 'msgctxt "214"\nmsgid "alt"\nmsgstr "old"\n', "differs from the German"),
            (german, 'msgctxt "plural_files"\nmsgid "{n} Datei"\nmsgid_plural "{n} Dateien"\n'
                     'msgstr[0] "{n} file"\nmsgstr[1] "{n} files {}"\n', "placeholders"),
        ]
        for german_text, english, message in cases:
            result = self.run_generator(german_text, english)
            self.assertEqual(result.returncode, 1, message)
            self.assertIn(message, result.stderr)
        self.assertEqual(self.run_generator(german, "").returncode, 0)

    def test_header_holds_every_text_under_its_name(self):
        german = (TEXTS / "de.po").read_text(encoding="utf-8")
        result = self.run_generator(german)
        self.assertEqual(result.returncode, 0, result.stderr)
        ids = re.findall(r"^inline constexpr TextId (\w+)\{(\d+)\};  // (.*)$", result.header, re.MULTILINE)
        # Each name with the number of the text below its id line, read here with a plain pattern.
        named = re.findall(r'^#\. id: (\w+)\nmsgctxt "(\d+)"$', german, re.MULTILINE)
        self.assertEqual(len(named), 819)
        self.assertEqual(sorted((name, number) for name, number, _ in ids), sorted(named))
        texts = gettext_catalogue(TEXTS / "de.po")
        # The German text beside each id, on one line and cut when long.
        for name, number, comment in ids:
            text = texts[number][1].replace("\\", "\\\\").replace("\n", "\\n")
            if len(text) <= 100:
                self.assertEqual(comment, text, name)
            else:
                self.assertTrue(comment.endswith(" …") and text.startswith(comment[:-2]), name)

    def test_refuses_unnamed_and_misnamed_texts(self):
        german = (TEXTS / "de.po").read_text(encoding="utf-8")
        name = "#. id: in_trash\nmsgctxt \"214\"\n"
        plural = 'msgctxt "plural_files"\n'
        self.assertIn(name, german)
        self.assertIn(plural, german)
        named = lambda line: german.replace(name, line + 'msgctxt "214"\n')
        cases = [
            (named(""), "214: no name"),
            (named("#. id:\n"), "name '' is no snake_case C++ identifier"),
            (named("#. id: quit\n"), "214: name 'quit' is taken by de.po: 208"),
            (named("#. id: plural_files\n"), "name 'plural_files' is taken"),
            (named("#. id: In_Trash\n"), "is no snake_case C++ identifier"),
            (named("#. id: in-trash\n"), "is no snake_case C++ identifier"),
            (named("#. id: 2nd_trash\n"), "is no snake_case C++ identifier"),
            (named("#. id: in__trash\n"), "is no snake_case C++ identifier"),
            (named("#. id: delete\n"), "name 'delete' is no snake_case C++ identifier"),
            (named("#. id: in_trash\n#. id: trash_note\n"), "a second name for one text"),
            (german.replace(plural, "#. id: files_count\n" + plural), "plural_files: a plural text is named by its msgctxt"),
        ]
        for german_text, message in cases:
            result = self.run_generator(german_text)
            self.assertEqual(result.returncode, 1, message)
            self.assertIn(message, result.stderr)


class PluralRules(unittest.TestCase):
    def test_rules_match_gettext(self):
        counts = list(range(0, 201)) + [1000, 1001, 1002, 1011, 1021, 12345, 99999, 2147483647]
        lines = subprocess.run([PROBE, "plurals", *map(str, counts)], check=True,
                               capture_output=True, text=True).stdout.split("\n")
        for number, code in enumerate(LANGUAGES):
            rule = gettext.c2py(PLURAL_FORMS[RULE_OF.get(code, "one_other")])
            got = [int(x) for x in lines[number].split()]
            self.assertEqual(got, [int(rule(n)) for n in counts], code)


if __name__ == "__main__":
    unittest.main()
