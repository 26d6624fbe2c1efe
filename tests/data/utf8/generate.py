#!/usr/bin/env python3
# Writes roundtrip.txt: random valid texts as UTF-16 units and the UTF-8 bytes that
# Python's encoder gives for them. The tests read the table; regenerate it with
#   python3 tests/data/utf8/generate.py > tests/data/utf8/roundtrip.txt
import random

rng = random.Random(20240601)
ranges = [(0x01, 0x7f), (0x80, 0x7ff), (0x800, 0xd7ff), (0xe000, 0xffff), (0x10000, 0x10ffff)]
edges = [0x7f, 0x80, 0x7ff, 0x800, 0xd7ff, 0xe000, 0xfffd, 0xfffe, 0xffff, 0xfeff,
         0x10000, 0x10ffff, 0xfdd0]

def code_point():
    if rng.random() < 0.15:
        return rng.choice(edges)
    low, high = rng.choice(ranges)
    return rng.randint(low, high)

print("# utf-16 units | utf-8 bytes (hex); a leading U+FEFF is avoided: decoding drops that mark")
for _ in range(400):
    points = [code_point() for _ in range(rng.randint(1, 12))]
    if points[0] == 0xfeff:
        points[0] = 0x41
    text = "".join(map(chr, points))
    units = text.encode("utf-16-le")
    unit_hex = " ".join("%04x" % int.from_bytes(units[i:i + 2], "little") for i in range(0, len(units), 2))
    print("%s|%s" % (unit_hex, text.encode("utf-8").hex()))
