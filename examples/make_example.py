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


def at(x1, y1, x2, y2):
    """Head-row attributes with the element's two points (grid units of 15)."""
    return lambda serial, kind: [serial, kind, 0, x1 * 15, y1 * 15, x2 * 15, y2 * 15, 0]


def el(serial, kind, geometry, rows):
    out = element(serial, kind, rows)
    first = rows[0]
    out[0] = row(geometry(serial, kind), first.get("names", ("", "", "")), first.get("mid", ""),
                 first.get("params", [""] * 9), first.get("code", ""))
    return out


rows = []
rows += el(1, 6, at(10, 4, 10, 6), [{"names": ("K110", "", "NET1"), "params": p(p1="5000.", p2="110.")}]
           + blank_rows(2))
rows += el(2, 3, at(6, 6, 16, 6), [{"names": ("K110", "", ""), "params": p(p1="110.")}, {}])
rows += el(3, 2, at(10, 6, 10, 10), [{"names": ("K110", "K20", "T1"), "params": p(p1="40.", p2="110.")},
                                     {"names": ("K20", "", ""), "params": p(p2="20.")}] + blank_rows(5))
rows += el(4, 3, at(6, 10, 20, 10), [{"names": ("K20", "", ""), "params": p(p1="20.")}, {}])
rows += el(5, 8, at(16, 10, 16, 12), [{"names": ("K20", "K20A", "Q1"), "params": p(p6="20.")}])
rows += el(6, 4, at(16, 12, 16, 18), [{"names": ("K20A", "K20B", "CABLE1"), "params": p(p1="3.5", p6="20.")}]
           + blank_rows(6))
rows += el(7, 5, at(16, 18, 16, 20), [{"names": ("K20B", "", "LOAD1"), "params": p(p1="8.", p8="20.")}]
           + blank_rows(2))

lines = [header("7.09"), ints(5), *DEFAULT_CONTROL, ints(0), ints(36),
         line(text("Example: 110/20 kV substation with a cable feeder", 70)),
         line(text("", 70)), line(text("", 70)),
         *[curve("current") for _ in range(36)],
         locus("current"), locus("current"),
         ints(1, 0), *[ints(1)] * 6, ints(1, 1), ints(1, 0, 0), ints(1), ints(3), ints(1), ints(len(rows)), *rows]

with open(os.path.join(HERE, "example.kvr"), "wb") as f:
    f.write(b"".join(lines))
