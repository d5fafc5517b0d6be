#!/usr/bin/env python3
"""Builds a corpus of ZIP archives with Info-ZIP's `zip` and Python's zipfile, and writes down
what the independent tools say about them, for the reader's tests to compare with.

Usage: make_zip_corpus.py OUTPUT_FOLDER

Writes the archives into OUTPUT_FOLDER and OUTPUT_FOLDER/expected.tsv, one fact a line,
tab-separated, names as hexadecimal bytes:
  R archive index name size time dir    one central-directory record as `zipinfo -l -T` lists it
                                        (time yyyymmdd.hhmmss in UTC, dir 1 for a name ending in /),
                                        but with the name's bytes as the directory holds them:
                                        zipinfo prints a name in the charset of the locale
                                        ("#U00dc" for "Ü" under LC_ALL=C on some machines)
  L archive folder name folder size time  one row of the listing of a folder inside the archive
                                        (time "-" when the row has none)
  U archive member payload              the member's bytes as `unzip -p` gives them, in the file
                                        payload (relative to OUTPUT_FOLDER)
  E archive member                      an encrypted member (unzip needs the password)
"""
import fnmatch
import io
import os
import re
import shutil
import subprocess
import sys
import zipfile

OUT = sys.argv[1]
ENV = dict(os.environ, TZ="UTC", LC_ALL="C")
# Names the reader must never list: they would climb out of a folder, start at the root,
# hold an empty or dot part, or hide their real order behind a bidirectional override.
UNSAFE = {
    "../evil.txt", "/abs.txt", "a//b.txt", "a/./b.txt", "long/" + "n" * 256, "bidi/a\u202eb.txt",
}
lines = []
payload_count = 0


def run(args, **kw):
    return subprocess.run(args, env=ENV, check=True, **kw)


def set_time(path, stamp):
    os.utime(path, (stamp, stamp), follow_symlinks=False)


def make_tree(root):
    """A small tree with text, binary, empty, hidden, spaced and non-ASCII names and a link."""
    os.makedirs(os.path.join(root, "src/docs"))
    os.makedirs(os.path.join(root, "src/data"))
    os.makedirs(os.path.join(root, "src/emptydir"))
    files = {
        "src/docs/readme.txt": b"Korvelin test corpus\n" * 200,
        "src/docs/empty.txt": b"",
        "src/docs/\u00dcbersicht.md": "# \u00dcbersicht\n\nGr\u00fc\u00dfe\n".encode(),
        "src/data/random.bin": os.urandom(70000),
        "src/data/zeros.bin": bytes(1 << 20),
        "src/.hidden": b"hidden\n",
        "src/name with  spaces.txt": b"spaces\n",
    }
    for name, data in files.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(data)
    os.symlink("docs/readme.txt", os.path.join(root, "src/link"))
    stamp = 1_600_000_001  # an odd second: the extended timestamp keeps it, MS-DOS cannot
    for folder, subfolders, names in os.walk(os.path.join(root, "src"), topdown=False):
        for name in names + subfolders:
            set_time(os.path.join(folder, name), stamp)
            stamp += 86_399
        set_time(folder, stamp)


def tool_archives(tree):
    made = []

    def zip_in_tree(name, *args):
        path = os.path.join(OUT, name)
        run(["zip", "-q", "-r", "-y", *args, path, "src"], cwd=tree)
        made.append(name)
        return path

    plain = os.path.join(OUT, "tool_plain.zip")
    run(["zip", "-q", "-r", "-y", "-z", plain, "src"], cwd=tree, input=b"an archive comment\n")
    made.append("tool_plain.zip")
    zip_in_tree("tool_stored.zip", "-0")
    zip_in_tree("tool_zip64.zip", "-fz")
    run(["zip", "-q", "-r", "-P", "secret", os.path.join(OUT, "tool_encrypted.zip"), "src/docs"], cwd=tree)
    made.append("tool_encrypted.zip")

    # Written to a pipe, zip cannot seek back: sizes and CRCs follow the data in descriptors.
    # (It cannot store a link that way, so the link is followed.)
    with open(os.path.join(OUT, "tool_stream.zip"), "wb") as out:
        zipper = subprocess.Popen(["zip", "-q", "-r", "-", "src"], cwd=tree, env=ENV, stdout=subprocess.PIPE)
        shutil.copyfileobj(zipper.stdout, out)
        if zipper.wait() != 0:
            sys.exit("zip to a pipe failed")
    made.append("tool_stream.zip")

    # A self-extractor: a program in front of the archive, offsets as they were and adjusted.
    prefix = b"\x7fELF" + os.urandom(4092)
    with open(plain, "rb") as f:
        archive = f.read()
    for name in ("tool_sfx_raw.zip", "tool_sfx_adjusted.zip"):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(prefix + archive)
        made.append(name)
    run(["zip", "-q", "-A", os.path.join(OUT, "tool_sfx_adjusted.zip")])
    return made


class Cp437Info(zipfile.ZipInfo):
    """A member whose name is stored in code page 437, without the UTF-8 flag."""
    __slots__ = ()

    def _encodeFilenameFlags(self):
        return self.filename.encode("cp437"), self.flag_bits & ~0x800


class Unseekable(io.RawIOBase):
    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def info(name, date_time=(2021, 6, 7, 8, 9, 10), cls=zipfile.ZipInfo, method=zipfile.ZIP_DEFLATED):
    i = cls(name, date_time)
    i.compress_type = method
    return i


def python_archives():
    made = []
    path = os.path.join(OUT, "py_mixed.zip")
    with zipfile.ZipFile(path, "w") as z:
        z.comment = "an archive comment \u2013 in UTF-8".encode()
        z.writestr(info("folder/", (1980, 1, 1, 0, 0, 0), method=zipfile.ZIP_STORED), b"")
        z.writestr(info("folder/stored.txt", method=zipfile.ZIP_STORED), b"stored text\n" * 10)
        z.writestr(info("folder/deflated.txt", (2107, 12, 31, 23, 59, 58)), b"deflated text\n" * 100)
        z.writestr(info("deep/a/b/c.txt"), b"deep\n")
        z.writestr(info("late/x.txt"), b"x\n")
        z.writestr(info("late/", (1999, 12, 31, 23, 59, 58), method=zipfile.ZIP_STORED), b"")
        commented = info("commented.txt")
        commented.comment = b"a member comment"
        z.writestr(commented, b"with a comment\n")
        z.writestr(info("gr\u00fc\u00dfe/\u65e5\u672c.txt"), "utf-8 name\n".encode())
        z.writestr(info("cp437/\u00fcber \u2591.txt", cls=Cp437Info), b"cp437 name\n")
        for byte in range(0x80, 0x100):
            name = "cp437/byte_%02x_%s.txt" % (byte, bytes([byte]).decode("cp437"))
            z.writestr(info(name, cls=Cp437Info, method=zipfile.ZIP_STORED), bytes([byte]) * 3)
        z.writestr(info("ok/" + "n" * 255), b"255 bytes are fine\n")
        for name in sorted(UNSAFE):
            z.writestr(info(name), b"unsafe\n")
        z.writestr(info(".dotfile"), b"dot\n")
        z.writestr(info("empty_deflated.txt"), b"")
    made.append("py_mixed.zip")


    with open(os.path.join(OUT, "py_stream.zip"), "wb") as raw:
        with zipfile.ZipFile(Unseekable(raw), "w", compression=zipfile.ZIP_DEFLATED) as z:
            for n in range(5):
                with z.open(info("stream/part%d.txt" % n), "w") as member:
                    member.write(b"streamed data %d\n" % n * 500)
            with z.open(info("stream/forced64.bin"), "w", force_zip64=True) as member:
                member.write(os.urandom(5000))
    made.append("py_stream.zip")

    # ZIP64 everywhere: with its limits lowered, zipfile writes 0xFFFFFFFF into the 32-bit
    # fields of members over 100 bytes (sizes and offsets in the ZIP64 extra block) and the
    # ZIP64 end record and locator for more than 10 members.
    limits = zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT
    zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = 100, 10
    try:
        with zipfile.ZipFile(os.path.join(OUT, "py_zip64.zip"), "w") as z:
            for n in range(25):
                method = zipfile.ZIP_STORED if n % 2 else zipfile.ZIP_DEFLATED
                z.writestr(info("zip64/%02d.txt" % n, method=method), b"%d " % n * (n * 20))
    finally:
        zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = limits
    made.append("py_zip64.zip")

    # Appended to a file that is not an archive: Python keeps offsets from the file's start.
    path = os.path.join(OUT, "py_prefixed.zip")
    with open(path, "wb") as f:
        f.write(b"#!/bin/sh\necho not really a program\nexit 0\n" + bytes(1000))
    with zipfile.ZipFile(path, "a") as z:
        z.writestr(info("inside/p.txt"), b"after a prefix\n" * 50)
    made.append("py_prefixed.zip")
    return made


ROW = re.compile(rb"^(\S+)\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\d+\s+\S+\s+(\d{8}\.\d{6}) (.*)$")


def decode_name(raw, utf8_flag):
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("utf-8", "replace") if utf8_flag else raw.decode("cp437")


def hexname(text):
    return text.encode("utf-8").hex()


def stored_name(zinfo):
    """The name's bytes as the central directory holds them, whatever the locale."""
    return zinfo.orig_filename.encode("utf-8" if zinfo.flag_bits & 0x800 else "cp437")


def unzip_pattern(raw, names):
    """A pattern for `unzip -p` that picks the member `raw` alone: unzip matches the name as it
    shows it in the locale, so every run of non-ASCII bytes becomes a wildcard."""
    pattern = b""
    for byte in raw:
        char = bytes([byte])
        if byte >= 0x80:
            if not pattern.endswith(b"*") or pattern.endswith(b"[*]"):
                pattern += b"*"
        elif char in (b"[", b"*", b"?"):
            pattern += b"[" + char + b"]"
        else:
            pattern += char
    matches = [name for name in names if fnmatch.fnmatchcase(name, pattern)]
    if matches != [raw]:
        sys.exit("the pattern %r picks %r, not %r alone" % (pattern, matches, raw))
    return pattern


def describe(archive):
    global payload_count
    path = os.path.join(OUT, archive)
    listed = subprocess.run(["zipinfo", "-l", "-T", path], env=ENV, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL).stdout
    rows = [m.groups() for m in map(ROW.match, listed.split(b"\n")) if m]
    infos = zipfile.ZipFile(path).infolist()
    if len(rows) != len(infos):
        sys.exit("%s: zipinfo lists %d rows, zipfile %d" % (archive, len(rows), len(infos)))

    members = []
    for index, ((perms, size, time, _), zinfo) in enumerate(zip(rows, infos)):
        raw = stored_name(zinfo)
        name = decode_name(raw, zinfo.flag_bits & 0x800)
        is_dir = name.endswith("/")
        lines.append("R\t%s\t%d\t%s\t%s\t%s\t%d" % (archive, index, hexname(name), size.decode(), time.decode(), is_dir))
        listable = name not in UNSAFE and not perms.startswith(b"l")
        members.append((name, int(size), time.decode(), is_dir, listable, raw, zinfo.flag_bits & 1))

    # The folders of the archive, each listed as a file manager shows it: the names directly
    # inside, in the order they first appear; a deeper member only shows that its folder exists.
    folders = {""}
    for name, *_ in members:
        parts = name.rstrip("/").split("/")
        folders.update("/".join(parts[:k]) for k in range(1, len(parts)))
    for folder in sorted(folders):
        prefix = folder + "/" if folder else ""
        listing = {}
        for name, size, time, is_dir, listable, _, _ in members:
            if not listable or not name.startswith(prefix) or name == prefix:
                continue
            child, slash, tail = name[len(prefix):].partition("/")
            if slash and tail:
                listing.setdefault(child, (True, 0, "-"))
            else:
                listing[child] = (is_dir, 0 if is_dir else size, time)
        for child, (is_folder, size, time) in listing.items():
            lines.append("L\t%s\t%s\t%s\t%d\t%d\t%s" % (archive, hexname(folder), hexname(child), is_folder, size, time))

    # Unpacked bytes as unzip gives them; a name given twice is left to the reader's own tests.
    counts = {}
    for name, *_ in members:
        counts[name] = counts.get(name, 0) + 1
    raw_names = [member[5] for member in members]
    for name, size, time, is_dir, listable, raw, encrypted in members:
        if is_dir or not listable or counts[name] > 1:
            continue
        if encrypted:
            lines.append("E\t%s\t%s" % (archive, hexname(name)))
            continue
        data = subprocess.run([b"unzip", b"-p", path.encode(), unzip_pattern(raw, raw_names)], env=ENV,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        if len(data) != size:
            sys.exit("%s: unzip -p gave %d bytes of %r, zipinfo says %d" % (archive, len(data), name, size))
        payload = "payload/%d" % payload_count
        payload_count += 1
        with open(os.path.join(OUT, payload), "wb") as f:
            f.write(data)
        lines.append("U\t%s\t%s\t%s" % (archive, hexname(name), payload))


def main():
    os.makedirs(os.path.join(OUT, "payload"), exist_ok=True)
    tree = os.path.join(OUT, "tree")
    make_tree(tree)
    archives = tool_archives(tree) + python_archives()
    shutil.rmtree(tree)
    for archive in archives:
        describe(archive)
    with open(os.path.join(OUT, "expected.tsv"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
