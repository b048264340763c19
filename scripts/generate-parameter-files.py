#!/usr/bin/env python3
"""Writes the files that programs outside C++ take from the parameter table.

Reads the table as JSON (the output of dovrel-parameter-table, committed as
resources/parameters.json) and writes fuzz/dictionaries/parameters.dict, the parameter
IDs that the fuzzers of state blocks, presets and command lines add to their own
dictionaries.

Usage: scripts/generate-parameter-files.py <parameters.json> <parameters.dict>
"""

import json
import sys


def dictionary_text(table):
    lines = ["# The parameter IDs, generated from the parameter table by scripts/generate-parameter-files.py."]
    lines += ['"%s"' % p["id"] for p in table["parameters"]]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        table = json.load(f)
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(dictionary_text(table))


if __name__ == "__main__":
    main()
