#!/usr/bin/env python3
"""Prints a parameter's value from the plug-in's own state as Ardour saved it for the
LV2: the JUCE state string in a state.ttl, in JUCE's own base64 form ("<size>.<chars>",
six bits a character, least significant first), around JUCE's binary XML (a magic
number and a size before the XML text).

Usage: lv2-state-value.py <state.ttl> <parameter ID>
"""

import re
import struct
import sys
import xml.etree.ElementTree as ET

ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64(text):
    size_text, chars = text.split(".", 1)
    size = int(size_text)
    data = bytearray(size)
    bit = 0
    for c in chars:
        digit = ALPHABET.index(c)
        for i in range(6):
            if bit >= size * 8:
                break
            if digit & (1 << i):
                data[bit // 8] |= 1 << (bit % 8)
            bit += 1
    return bytes(data)


def main():
    ttl, parameter = sys.argv[1], sys.argv[2]
    with open(ttl, encoding="utf-8") as f:
        match = re.search(r':StateString>\s*"([^"]*)"', f.read())
    if not match:
        sys.exit("no JUCE state string in " + ttl)
    blob = juce_base64(match.group(1))
    magic, size = struct.unpack_from("<II", blob)
    if magic != 0x21324356:
        sys.exit("the state is not JUCE's binary XML")
    root = ET.fromstring(blob[8:8 + size].rstrip(b"\0").decode("utf-8"))
    for element in root.iter("PARAM"):
        if element.get("id") == parameter:
            print(element.get("value"))
            return
    sys.exit("no parameter " + parameter + " in the state")


if __name__ == "__main__":
    main()
