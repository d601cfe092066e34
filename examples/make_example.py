#!/usr/bin/env python3
"""Writes example.kvr: a small radial 110/20 kV network (feeder, two
busbars, transformer, breaker, cable and load) that the run command opens.
Uses the field builders of the drawing-file test fixtures."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "data", "drawings"))
from make_fixtures import (DEFAULT_CONTROL, blank_rows, curve, element, ints, line, locus, p,  # noqa: E402
                           row, text, header)


def at(x1, y1, x2, y2, orient=0):
    """Head-row attributes: orientation (or routing shape) and the two
    points in model units (15 per grid step)."""
    return lambda serial, kind: [serial, kind, orient, x1, y1, x2, y2, 0]


def el(serial, kind, geometry, rows):
    out = element(serial, kind, rows)
    first = rows[0]
    out[0] = row(geometry(serial, kind), first.get("names", ("", "", "")), first.get("mid", ""),
                 first.get("params", [""] * 9), first.get("code", ""))
    return out


def busbar(serial, node, kv, x, ys, orient=0):
    """A row of busbar segments two grid steps apart, one element each."""
    out = []
    for i, y in enumerate(ys):
        out += el(serial + i, 3, at(x, y, x, y, orient), [{"names": (node, "", ""), "params": p(p1=kv)}, {}])
    return out


# Left to right: the 110 kV feeder on its busbar, the transformer to the
# 20 kV busbar, the outgoing breaker, the cable and the load on its busbar.
rows = []
rows += el(1, 6, at(150, 210, 195, 210),
           [{"names": ("K110", "", "NET1"), "params": p(p1="1.", p2="0.")},
            {"params": p(p1="110.", p2="110.", p3="5000.", p4="0.1", p7="1.1")}] + blank_rows(1))
rows += busbar(2, "K110", "110.", 195, (180, 210, 240))
rows += el(5, 2, at(270, 210, 195, 210, 2),
           [{"names": ("K110", "", "T1"), "mid": "Yd",
             "params": p(p1="110.", p2="110.", p3="40.", p4="0.5", p5="12.", p6="25.", p7="0.1")},
            {"names": ("K20", "", ""), "mid": "05", "params": p(p1="20.", p2="20.")}] + blank_rows(5))
rows += busbar(6, "K20", "20.", 270, (180, 210, 240, 270))
rows += el(10, 8, at(315, 240, 270, 240), [{"names": ("K20", "K20A", "Q1"), "params": p(p1="1", p2="0", p6="20.")}])
rows += el(11, 4, at(315, 240, 450, 240, 1),
           [{"names": ("K20A", "K20B", "CABLE1"), "mid": "1", "code": "P",
             "params": p(p1="3.5", p2="0.125", p3="0.112", p4="300.", p5="300.", p6="20.", p7="4.", p8="3.",
                         p9="0.42")}] + blank_rows(6))
rows += busbar(12, "K20B", "20.", 450, (240,), orient=1)
# A consumer: negative powers, held constant by the load flow ("V").
rows += el(13, 5, at(450, 285, 450, 240), [{"names": ("K20B", "", "LOAD1"), "mid": "1",
                                           "params": p(p1="-8.", p2="-3.", p8="20.", p9="V")}] + blank_rows(2))

lines = [header("7.09"), ints(5), *DEFAULT_CONTROL, ints(0), ints(36),
         line(text("Example: 110/20 kV substation with a cable feeder", 70)),
         line(text("", 70)), line(text("", 70)),
         *[curve("current") for _ in range(36)],
         locus("current"), locus("current"),
         ints(1, 0), *[ints(1)] * 6, ints(1, 1), ints(1, 0, 0), ints(1), ints(3), ints(1), ints(len(rows)), *rows]

with open(os.path.join(HERE, "example.kvr"), "wb") as f:
    f.write(b"".join(lines))
