#!/usr/bin/env python3
"""Writes the files that programs outside C++ take from the parameter table.

Reads the table as JSON (the output of dovrel-parameter-table, committed as
resources/parameters.json) and writes fuzz/dictionaries/parameters.dict, the parameter
IDs that the fuzzers of state blocks, presets and command lines add to their own
dictionaries.

Usage: scripts/generate-parameter-files.py <parameters.json> <parameters.dict>
"""

import argparse
import json
import os


def dictionary_text(table):
    lines = ["# The parameter IDs, generated from the parameter table by scripts/generate-parameter-files.py."]
    lines += ['"%s"' % p["id"] for p in table["parameters"]]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("table", help="the parameter table as JSON (resources/parameters.json)")
    parser.add_argument("dictionary", help="the fuzz dictionary to write (fuzz/dictionaries/parameters.dict)")
    arguments = parser.parse_args()
    if not os.path.isfile(arguments.table):
        parser.error(f"no parameter table at {arguments.table}")
    with open(arguments.table, encoding="utf-8") as f:
        table = json.load(f)
    if not table.get("parameters"):
        parser.error(f"{arguments.table} lists no parameters")
    with open(arguments.dictionary, "w", encoding="utf-8") as f:
        f.write(dictionary_text(table))


if __name__ == "__main__":
    main()
