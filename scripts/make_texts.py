#!/usr/bin/env python3
"""Turns ui/texts/<code>.po into the compiled text resource and the header of named text ids.

Writes one C++ file with the offsets table, the blob of zlib chunks (one per language, in
catalogue order) and the plural tables, and a header with one kvn::txt id per German text,
named by its "#. id:" line. Fails when German lacks a text or a text's name, a name is taken
twice or is no C++ identifier, or a translation's placeholders differ from German's, so a
broken catalogue never reaches a build.
"""
import re
import sys
import zlib
from pathlib import Path

LANGUAGES = ["de", "ar", "cs", "da", "el", "en", "es", "fa", "fi", "fr", "he", "hu", "id", "it",
             "ja", "ko", "nb", "nl", "pl", "pt", "ro", "ru", "sv", "th", "tr", "uk", "vi", "zh"]
TEXT_COUNT = 819
# The text-field context menu: German holds the English wording, every other language none.
SHARED_TEXTS = range(253, 259)
PLURAL_FORMS = {"ar": 6, "cs": 3, "pl": 3, "ro": 3, "ru": 3, "uk": 3,
                "id": 1, "ja": 1, "ko": 1, "th": 1, "vi": 1, "zh": 1}
PLACEHOLDER = re.compile(r"\{\{|\}\}|\{\s*(\d*|n)\s*\}")
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
NAME_LINE = re.compile(r"^#\.\s*id:\s*(.*?)\s*$")
NAME = re.compile(r"^[a-z][a-z0-9]*(_[a-z0-9]+)*$")
# Words a name cannot take: C++ keywords and alternative tokens, and the macros the build
# defines in lower case.
RESERVED = set("""
    alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
    char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
    co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
    extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
    nullptr operator or or_eq private protected public register reinterpret_cast requires return
    short signed sizeof static static_assert static_cast struct switch template this thread_local
    throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
    xor xor_eq emit signals slots foreach forever linux unix assert errno stdin stdout stderr
""".split())


class CatalogueError(Exception):
    pass


def unquote(text, where):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise CatalogueError(f"{where}: expected a quoted string")
    out, i, body = [], 0, text[1:-1]
    while i < len(body):
        ch = body[i]
        if ch == "\\":
            if i + 1 >= len(body) or body[i + 1] not in ESCAPES:
                raise CatalogueError(f"{where}: unknown escape")
            out.append(ESCAPES[body[i + 1]])
            i += 2
        else:
            out.append(ch)
            i += 1
    return "".join(out)


def parse_po(path):
    """Entries as dicts with ctxt, id, id_plural, str (list of forms) and name (from a "#. id:"
    line above the entry); the header is skipped."""
    entries, entry, field = [], {}, None

    def flush():
        nonlocal entry
        if entry:
            entries.append(entry)
        entry = {}

    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        where = f"{path.name}:{number}"
        named = NAME_LINE.match(line)
        if named:
            if "id" in entry:
                flush()
            if "name" in entry:
                raise CatalogueError(f"{where}: a second name for one text")
            entry["name"] = named.group(1)
            continue
        if not line or line.startswith("#"):
            if not line:
                flush()
                field = None
            continue
        m = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[(\d+)\])?)\s+(".*")$', line)
        if m:
            key, index, value = m.group(1), m.group(2), unquote(m.group(3), where)
            if key == "msgctxt" and ("ctxt" in entry or "id" in entry):
                flush()
            if key.startswith("msgstr"):
                forms = entry.setdefault("str", [])
                slot = int(index) if index is not None else 0
                while len(forms) <= slot:
                    forms.append("")
                forms[slot] = value
                field = ("str", slot)
            else:
                name = {"msgctxt": "ctxt", "msgid": "id", "msgid_plural": "id_plural"}[key]
                entry[name] = value
                field = (name, None)
        elif line.startswith('"') and field:
            value = unquote(line, where)
            if field[0] == "str":
                entry["str"][field[1]] += value
            else:
                entry[field[0]] += value
        else:
            raise CatalogueError(f"{where}: cannot read this line")
    flush()
    return [e for e in entries if e.get("id") or e.get("ctxt")]


def placeholders(text):
    return sorted(m.group(1) for m in PLACEHOLDER.finditer(text) if m.group(1) is not None)


def check_same_placeholders(german, translated, where, allow_without_count=False):
    want, got = placeholders(german), placeholders(translated)
    if allow_without_count:
        want = [p for p in want if p != "n"]
        got = [p for p in got if p != "n"]
    if want != got:
        raise CatalogueError(f"{where}: placeholders {got} differ from German {want}")


def check_name(name, where, taken):
    if not NAME.match(name) or name in RESERVED:
        raise CatalogueError(f"{where}: name '{name}' is no snake_case C++ identifier")
    if name in taken:
        raise CatalogueError(f"{where}: name '{name}' is taken by {taken[name]}")
    taken[name] = where


def load(folder):
    """Texts and plural forms per language and the German texts' names; German defines what
    exists and names it."""
    texts = {code: [""] * TEXT_COUNT for code in LANGUAGES}
    names = [""] * TEXT_COUNT
    taken = {}  # name -> where it is given
    plurals = {}  # name -> {code: [forms]}
    german_plurals = {}
    for code in LANGUAGES:
        path = folder / f"{code}.po"
        if not path.exists():
            continue
        seen = set()
        for entry in parse_po(path):
            ctxt = entry.get("ctxt", "")
            where = f"{path.name}: {ctxt}"
            if ctxt in seen:
                raise CatalogueError(f"{where}: listed twice")
            seen.add(ctxt)
            forms = entry.get("str", [""])
            if "id_plural" in entry:
                if code == "de":
                    if "name" in entry:
                        raise CatalogueError(f"{where}: a plural text is named by its msgctxt, not an id line")
                    check_name(ctxt, where, taken)
                    german_plurals[ctxt] = [entry["id"], entry["id_plural"]]
                    plurals.setdefault(ctxt, {})["de"] = [entry["id"], entry["id_plural"]]
                    continue
                if ctxt not in german_plurals:
                    raise CatalogueError(f"{where}: no such plural text in German")
                if not any(forms):
                    continue
                want = PLURAL_FORMS.get(code, 2)
                if len(forms) != want or not all(forms):
                    raise CatalogueError(f"{where}: needs {want} plural forms")
                for form in forms:
                    check_same_placeholders(german_plurals[ctxt][1], form, where, True)
                plurals[ctxt][code] = forms
                continue
            if not ctxt.isdigit() or int(ctxt) >= TEXT_COUNT:
                raise CatalogueError(f"{where}: text number out of range")
            number = int(ctxt)
            if code == "de":
                if "\0" in entry["id"]:
                    raise CatalogueError(f"{where}: a text never holds a NUL")
                if "name" not in entry:
                    raise CatalogueError(f"{where}: no name (a \"#. id: name\" line above the text)")
                check_name(entry["name"], where, taken)
                texts["de"][number] = entry["id"]
                names[number] = entry["name"]
                continue
            if entry["id"] != texts["de"][number]:
                raise CatalogueError(f"{where}: msgid differs from the German text")
            if number in SHARED_TEXTS or not forms[0]:
                continue
            if "\0" in forms[0]:
                raise CatalogueError(f"{where}: a text never holds a NUL")
            check_same_placeholders(texts["de"][number], forms[0], where)
            texts[code][number] = forms[0]
        if code == "de":
            missing = [n for n, t in enumerate(texts["de"]) if not t]
            if missing:
                raise CatalogueError(f"de.po: German lacks texts {missing[:20]}")
    return texts, plurals, names


def c_string(text):
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch in '"\\?':
            out.append("\\" + ch)
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


def render(texts, plurals):
    chunks = [zlib.compress("\0".join(texts[code]).encode("utf-8"), 9) for code in LANGUAGES]
    offsets = [0]
    for chunk in chunks:
        offsets.append(offsets[-1] + len(chunk))
    blob = b"".join(chunks)
    lines = ["// Generated from ui/texts/*.po by scripts/make_texts.py; do not edit.",
             "#include \"texts/text_resource.h\"", "", "namespace kvn {", "",
             "const std::array<std::uint64_t, 29> text_offsets = {"
             + ", ".join(f"{o}u" for o in offsets) + "};", "",
             f"static const unsigned char blob_bytes[{max(len(blob), 1)}] = {{"]
    for start in range(0, len(blob), 24):
        lines.append("    " + ",".join(str(b) for b in blob[start:start + 24]) + ",")
    lines += ["};", f"const std::span<const unsigned char> text_blob(blob_bytes, {len(blob)});", ""]
    for name in sorted(plurals):
        columns = []
        for index, code in enumerate(LANGUAGES):
            forms = plurals[name].get(code)
            if forms is None:
                columns.append("{}")
                continue
            array = f"{name}_{code}"
            lines.append(f"static const char* const {array}[] = {{"
                         + ", ".join(c_string(f) for f in forms) + "};")
            columns.append(f"{{{array}, {len(forms)}}}")
        lines.append(f"const PluralText {name} = " + "{{{" + ", ".join(columns) + "}}};")
        lines.append("")
    lines += ["}  // namespace kvn", ""]
    return "\n".join(lines)


def comment(text, limit=100):
    """The German text as a one-line comment: a line break shows as \\n, a long text is cut."""
    line = text.replace("\\", "\\\\").replace("\n", "\\n")
    if len(line) > limit:
        line = line[:limit].rstrip("\\ ") + " …"
    return line


def render_ids(texts, names):
    lines = ["// Generated from ui/texts/de.po by scripts/make_texts.py; do not edit.",
             "// One id per text, named by its \"#. id:\" line, the German text beside it.",
             "#pragma once", "", "#include \"texts/text_id.h\"", "", "namespace kvn::txt {", ""]
    for number, name in enumerate(names):
        lines.append(f"inline constexpr TextId {name}{{{number}}};  // {comment(texts['de'][number])}")
    lines += ["", "}  // namespace kvn::txt", ""]
    return "\n".join(lines)


def write_if_changed(path, content):
    if not path.exists() or path.read_text(encoding="utf-8") != content:
        path.write_text(content, encoding="utf-8")


def main():
    if len(sys.argv) != 4:
        print("usage: make_texts.py TEXTS_FOLDER OUTPUT.cpp OUTPUT.h", file=sys.stderr)
        return 2
    try:
        texts, plurals, names = load(Path(sys.argv[1]))
    except CatalogueError as error:
        print(f"texts: {error}", file=sys.stderr)
        return 1
    write_if_changed(Path(sys.argv[2]), render(texts, plurals))
    write_if_changed(Path(sys.argv[3]), render_ids(texts, names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
