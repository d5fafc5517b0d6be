#!/usr/bin/env python3
"""A translator's view of the text catalogue, one text per line.

  texts_table.py show CODE [FIRST LAST]   key, German and CODE's text (English for a new language)
  texts_table.py write CODE TABLE         ui/texts/CODE.po from TABLE, in German's order

A table line is "key<TAB>text": the key is a text number or "plural_name[form]"; a line break
inside a text is written as \\n. Blank lines and lines starting with "#" are skipped. Writing
refuses a table that lacks a text, holds an empty one, or names a key German does not have; the
six shared texts of the text-field menu are never written (German holds them in English).
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_texts import PLURAL_FORMS, SHARED_TEXTS, CatalogueError, load, parse_po  # noqa: E402

TEXTS = Path(__file__).resolve().parent.parent / "ui" / "texts"
PLURAL_RULES = {
    "ar": "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5);",
    "cs": "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;",
    "pl": "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
    "ro": "nplurals=3; plural=(n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2);",
    "ru": "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
    "uk": "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
    "fa": "nplurals=2; plural=(n > 1);",
    "fr": "nplurals=2; plural=(n > 1);",
    "pt": "nplurals=2; plural=(n > 1);",
}
ONE_FORM = "nplurals=1; plural=0;"
TWO_FORMS = "nplurals=2; plural=(n != 1);"


def plural_header(code):
    if code in PLURAL_RULES:
        return PLURAL_RULES[code]
    return ONE_FORM if PLURAL_FORMS.get(code, 2) == 1 else TWO_FORMS


def german_entries():
    return parse_po(TEXTS / "de.po")


def keys_of(entry, code):
    if "id_plural" in entry:
        return [f"{entry['ctxt']}[{k}]" for k in range(PLURAL_FORMS.get(code, 2))]
    return [entry["ctxt"]]


def one_line(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def from_line(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in "nt\\":
            out.append({"n": "\n", "t": "\t", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def po_quote(text):
    body = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    parts = body.split("\n")
    if len(parts) == 1:
        return f'"{body}"'
    pieces = [p + "\\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
    return '""\n' + "\n".join(f'"{p}"' for p in pieces)


def show(code, first=None, last=None):
    own = TEXTS / f"{code}.po"
    beside = {e["ctxt"]: e.get("str", [""]) for e in parse_po(own if own.exists() else TEXTS / "en.po")}
    for entry in german_entries():
        ctxt = entry["ctxt"]
        if ctxt.isdigit() and (int(ctxt) in SHARED_TEXTS or (first is not None and not first <= int(ctxt) <= last)):
            continue
        german = [entry["id"], entry["id_plural"]] if "id_plural" in entry else [entry["id"]]
        forms = beside.get(ctxt, [""])
        for k, key in enumerate(keys_of(entry, code)):
            print(f"{key}\t{one_line(german[min(k, len(german) - 1)])}\t{one_line(forms[k] if k < len(forms) else '')}")


def write(code, table):
    given = {}
    for number, raw in enumerate(Path(table).read_text(encoding="utf-8").splitlines(), 1):
        if not raw.strip() or raw.startswith("#"):
            continue
        key, sep, text = raw.partition("\t")
        if not sep:
            raise CatalogueError(f"{table}:{number}: no tab after the key")
        if key in given:
            raise CatalogueError(f"{table}:{number}: {key} given twice")
        given[key] = from_line(text.strip())
    lines = [f"# Korvelin texts, language {code}. Texts 253 to 258 are left out: German holds them in English.",
             'msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"',
             f'"Language: {code}\\n"', f'"Plural-Forms: {plural_header(code)}\\n"', ""]
    wanted, problems = set(), []
    for entry in german_entries():
        ctxt = entry["ctxt"]
        if ctxt.isdigit() and int(ctxt) in SHARED_TEXTS:
            continue
        keys = keys_of(entry, code)
        wanted.update(keys)
        problems += [f"{key}: missing or empty" for key in keys if not given.get(key)]
        lines += [f'msgctxt "{ctxt}"', f"msgid {po_quote(entry['id'])}"]
        if "id_plural" in entry:
            lines.append(f"msgid_plural {po_quote(entry['id_plural'])}")
            lines += [f"msgstr[{k}] {po_quote(given.get(key, ''))}" for k, key in enumerate(keys)]
        else:
            lines.append(f"msgstr {po_quote(given.get(ctxt, ''))}")
        lines.append("")
    problems += [f"{key}: German has no such text" for key in given if key not in wanted]
    if problems:
        raise CatalogueError("; ".join(problems[:30]) + (f" … ({len(problems)} in all)" if len(problems) > 30 else ""))
    target = TEXTS / f"{code}.po"
    target.write_text("\n".join(lines), encoding="utf-8")
    load(TEXTS)  # the build's own checks: placeholders, forms, msgids
    print(f"wrote {target} ({len(given)} texts)")


def main():
    try:
        if len(sys.argv) in (3, 5) and sys.argv[1] == "show":
            bounds = (int(sys.argv[3]), int(sys.argv[4])) if len(sys.argv) == 5 else (None, None)
            show(sys.argv[2], *bounds)
        elif len(sys.argv) == 4 and sys.argv[1] == "write":
            write(sys.argv[2], sys.argv[3])
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except CatalogueError as error:
        print(f"texts_table: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
