#!/usr/bin/env python3
"""Checks that a TOML file parses (with Python's own reader) into the values of a JSON file.

Usage: toml_matches_json.py FILE.toml FILE.json [FILE.toml FILE.json ...]
Prints one line per pair: "ok", the first difference, or why the TOML is invalid; exits
with 1 when any pair does not match.
"""
import json
import math
import struct
import sys
import tomllib


def first_difference(expected, found, where="$"):
    if isinstance(expected, dict) and isinstance(found, dict):
        for key in sorted(set(expected) | set(found)):
            if key not in found:
                return f"{where}.{key}: missing"
            if key not in expected:
                return f"{where}.{key}: not expected ({found[key]!r})"
            diff = first_difference(expected[key], found[key], f"{where}.{key}")
            if diff:
                return diff
        return None
    if isinstance(expected, list) and isinstance(found, list):
        if len(expected) != len(found):
            return f"{where}: {len(found)} items, expected {len(expected)}"
        for i, (e, f) in enumerate(zip(expected, found)):
            diff = first_difference(e, f, f"{where}[{i}]")
            if diff:
                return diff
        return None
    # Floats bit for bit (0.0 is not -0.0); any NaN matches any NaN.
    if isinstance(expected, float) and isinstance(found, float):
        if math.isnan(expected) and math.isnan(found):
            return None
        if struct.pack("<d", expected) != struct.pack("<d", found):
            return f"{where}: {found!r}, expected {expected!r}"
        return None
    # bool is an int in Python: compare types as well as values.
    if type(expected) is not type(found) or expected != found:
        return f"{where}: {found!r}, expected {expected!r}"
    return None


def check(toml_path, json_path):
    with open(toml_path, "rb") as toml_file:
        try:
            found = tomllib.load(toml_file)
        except tomllib.TOMLDecodeError as error:
            return f"invalid TOML: {error}"
    with open(json_path, encoding="utf-8") as json_file:
        expected = json.load(json_file)
    return first_difference(expected, found) or "ok"


def main():
    args = sys.argv[1:]
    verdicts = [check(args[i], args[i + 1]) for i in range(0, len(args) - 1, 2)]
    for verdict in verdicts:
        print(verdict)
    return 0 if all(v == "ok" for v in verdicts) else 1


if __name__ == "__main__":
    sys.exit(main())
