#!/usr/bin/env python3
"""Writes the drawing-file fixtures of this folder (see README).

Every line is built field by field with the widths of its record, so the
fixtures of the older versions carry exactly the layouts those versions had.
Run it from anywhere; it writes next to itself.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
CRLF = b"\r\n"


def text(s, w):
    """A stored text of width w: left-aligned, blank-padded."""
    b = s if isinstance(s, bytes) else s.encode("cp1252")
    assert len(b) <= w, (s, w)
    return b + b" " * (w - len(b))


def integer(v, w):
    s = str(v).rjust(w).encode()
    assert len(s) == w, (v, w)
    return s


def line(*fields):
    return b"".join(fields) + CRLF


def header(version):
    return line(b"KALVIRO V" + version.encode() + b" - OBJEKTLISTE")


def ints(*values):
    return line(*(integer(v, 8) for v in values))


def control(names=("", "", ""), code="", params=("",) * 9, flag=""):
    params = list(params) + [""] * (9 - len(params))
    return line(*(text(n, 8) for n in names), text(code, 2),
                *(text(p, 6) for p in params[:6]), *(text(p, 5) for p in params[6:]),
                b" " + text(flag, 1))


def curve(layout, first="", second="", code="", maximum="", label="", kind=1,
          options=(0, 1, 0, 1), refs=("", "", "", "")):
    fields = [text(first, 8), text(second, 8),
              text(code, 1 if layout == "code1" else 2), text(maximum, 6), text(label, 16)]
    if layout in ("code1", "plain"):
        return line(*fields)
    count = {"two": 2, "three": 3, "current": 4}[layout]
    if layout == "current":
        fields.append(integer(kind, 2))
    fields += [integer(o, 2) for o in options[:count]]
    fields += [text(refs[0], 8), text(refs[1], 8), text(refs[2], 12), text(refs[3], 12)]
    return line(*fields)


def locus(layout, kind=0, first="", second="", code="", maximum="", label="", range_=1, per_unit=0):
    fields = []
    if layout in ("kind", "current"):
        fields.append(integer(kind, 8))
    fields.append(text(first, 8))
    if layout != "one":
        fields.append(text(second, 8))
    fields += [text(code, 2), text(maximum, 6), text(label, 16)]
    if layout == "current":
        fields += [integer(range_, 8), integer(per_unit, 8)]
    return line(*fields)


def row(attrs=(0,) * 8, names=("", "", ""), mid="", params=("",) * 9, code=""):
    attrs = list(attrs) + [0] * (8 - len(attrs))
    params = list(params) + [""] * (9 - len(params))
    names = list(names) + [""] * (3 - len(names))
    return line(*(integer(a, 8) for a in attrs), *(text(n, 8) for n in names), text(mid, 2),
                *(text(p, 6) for p in params[:6]), *(text(p, 5) for p in params[6:]), text(code, 2))


def p(**values):
    """Nine parameters from p1=..., p9=... keywords."""
    out = [""] * 9
    for k, v in values.items():
        out[int(k[1:]) - 1] = v
    return out


def element(serial, kind, rows, x=30, y=30):
    """rows: list of dicts with names/mid/params/code/attrs for each row."""
    out = []
    for i, r in enumerate(rows):
        if i == 0:
            attrs = [serial, kind, 0, x, y, x + 30, y, r.get("calc", 0)]
        else:
            attrs = r.get("attrs", [0] * 8)
        out.append(row(attrs, r.get("names", ("", "", "")), r.get("mid", ""),
                       r.get("params", [""] * 9), r.get("code", "")))
    return out


def blank_rows(n):
    return [{} for _ in range(n)]


def write(name, lines):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"".join(lines))


DEFAULT_CONTROL = [
    control(code="0", params=("50.", "1.", "1.", "1.0", "", "", "1")),
    control(params=("50.", "1.E-4", "95.", "105.", "1.05", "1.0", "0.2", "1.1", "150")),
    control(params=("50.",)),
    control(names=("3", "1", ""), params=("50.", "", "", "1.05", "0.95", "", "1.1", "1.0")),
    control(names=("3", "", ""), params=("50.", "", "1.")),
]

def current_curves():
    out = [curve("current", "K1", "", "R", "1.2", "U K1", 2, (1, 2, 0, 1), ("1.0", "", "Limit", ""))]
    out += [curve("current") for _ in range(35)]
    return out


# --- The current version: every kind, read and written back unchanged ------

def current():
    rows = []
    rows += element(1, 1, [{"names": ("K1", "", "G1")},
                           {"params": p(p3="20.")},
                           {"params": p(p1=b"A\x00B")}] + blank_rows(5))
    rows += element(2, 2, [{"names": ("K1", "K2", "T1"), "params": p(p2="20.")},
                           {"names": ("K2", "", ""), "params": p(p2="110.")},
                           {"names": ("", "", "T1A")}] + blank_rows(4))
    rows += element(3, 3, [{"names": ("K2", "", ""), "params": p(p1="110.")}, {}])
    rows += element(4, 4, [{"names": ("K2", "K3", "LINE1"), "params": p(p6="110."), "code": "T"},
                           {"names": ("F1", "", "L1F"), "params": p(p2="0.3")},
                           {"names": ("F2", "", "L1G"), "params": p(p2="0.6")}] + blank_rows(4))
    rows += element(5, 5, [{"names": ("K3", "", "LD1"), "params": p(p8="110.")}] + blank_rows(2))
    rows += element(6, 6, [{"names": ("K1", "", "NET1"), "params": p(p2="20.")}] + blank_rows(2))
    rows += element(7, 8, [{"names": ("K2", "K3", "S1"), "params": p(p4="0.5", p6="110.")}])
    rows += element(8, 8, [{"names": ("K2", "K4", "S2"), "params": p(p4="0.8", p6="110.")}])
    rows += element(9, 9, [{"names": ("K4", "", "M1"), "params": p(p4="0.4")}] + blank_rows(5))
    rows += element(10, 10, [{"names": ("K4", "K5", "MB1"), "params": p(p1="MAC1")},
                             {"params": p(p2="KX")}] + blank_rows(3))
    rows += element(11, 11, [{"names": (b"\x00Hello", "", "")}] + blank_rows(4))
    rows += element(12, 12, [{"names": ("K3", "K2", "W1"), "params": p(p1="110.", p9="WB1")},
                             {"names": ("", "K6", "W1B")}] + blank_rows(2))
    rows += element(13, 13, [{"names": ("S1", "S2", "LINE1")}, {},
                             {"params": p(p1="K3", p2="W1")}] + blank_rows(5))
    rows += element(14, 14, [{"names": ("K7", "", "T3"), "params": p(p2="380.")}, {},
                             {"names": ("K8", "", ""), "params": p(p2="110.")}, {},
                             {"names": ("K9", "", ""), "params": p(p2="10.")}] + blank_rows(3))
    rows += element(15, 15, [{"names": ("K8", "K9", "Z1"), "params": p(p6="110.")},
                             {"params": p(p6="110.")}] + blank_rows(2))
    rows += element(16, 16, [{"names": ("K1", "", "")}] + blank_rows(2))
    assert len(rows) == 75
    lines = [header("7.09"), ints(5), *DEFAULT_CONTROL, ints(0), ints(36),
             line(text("Test network", 70)), line(text("", 70)), line(text("Line 3", 70)),
             *current_curves(),
             locus("current", 2, "K1", "", "R", "2.", b"Locus\x00X", 1, 0),
             locus("current", 3, "", "ZW1", "S", "", "", 2, 1),
             ints(2, 0), ints(1), ints(0), ints(1), ints(1), ints(1), ints(1),
             ints(1, 1), ints(0, 0, 1), ints(1), ints(2), ints(0), ints(len(rows)), *rows]
    write("current.kvr", lines)


def newer():
    lines = [header("7.10"), ints(5), *DEFAULT_CONTROL, ints(0), ints(36),
             line(text("", 70)), line(text("", 70)), line(text("", 70)), *current_curves(),
             locus("current"), locus("current"), ints(1, 0), *[ints(1)] * 6, ints(1, 1),
             ints(1, 0, 0), ints(1), ints(3), ints(1), ints(0)]
    write("v7_10.kvr", lines)


# --- Older versions --------------------------------------------------------

def v1_00():
    """Curves with a one-column quantity code; three control records."""
    rows = element(1, 5, [{"names": ("K1", "", "L1"), "params": p(p8="20.")}])
    lines = [header("1.00"), ints(3),
             control(flag="4"),
             control(params=p(p4="0.5", p5="2.", p8="50.")),
             control(names=("", "", "1.5"), params=p(p3="0.1")),
             ints(0), ints(6),
             line(text("Network 1", 70)), line(text(b"\x1aEOF", 70)), line(text("", 70)),
             curve("code1", "K1", "", "R", "1.5", "U K1"),
             *[curve("code1") for _ in range(5)],
             ints(len(rows)), *rows]
    write("v1_00.kvr", lines)


def v2_00():
    """A one-row network feeder, a one-row load, busbars of one row."""
    rows = []
    rows += element(1, 6, [{"names": ("K1", "", "F1"),
                            "params": ["1.1", "20.", "3.3", "4.4", "1.1000", "6.6", "7.7", "8.8", "9.9"]}])
    rows += element(2, 5, [{"names": ("K1", "", "L1"), "params": p(p8="20.")}])
    rows += element(3, 3, [{"names": ("K1", "", ""), "params": p(p1="20.")}])
    rows += element(4, 8, [{"names": ("K1", "K2", "S1"), "params": p(p4="0.5", p6="20.")}])
    rows += element(5, 3, [{"names": ("K2", "", ""), "params": p(p1="20.")}])
    lines = [header("2.00"), ints(3),
             control(flag="4"),
             control(params=p(p4="0.5", p5="2.", p8="50.")),
             control(names=("", "", "1.5"), params=p(p3="0.1")),
             ints(0), ints(36),
             line(text("Old network", 70)), line(text("", 70)), line(text("", 70)),
             curve("plain", "K1", "", "R", "1.5", "U K1"),
             *[curve("plain") for _ in range(35)],
             ints(len(rows)), *rows]
    write("v2_00.kvr", lines)


def v3_20():
    """Five control records (the last two become records 2 and 3); an old generator."""
    rows = element(1, 1, [{"names": ("G1", "", "GEN1")}, {"params": p(p3="10.")}, {}, {},
                          {"params": p(p1="R5")}])
    lines = [header("3.20"), ints(5),
             control(flag="0"),
             control(params=p(p4="0.5", p5="2.", p8="60.")),
             control(names=("", "", "2.5"), params=p(p3="0.2")),
             control(names=("LF", "", ""), params=p(p1="60.", p2="1.E-4")),
             control(names=("SC", "", ""), params=p(p1="60.")),
             ints(0), ints(36), line(text("", 70)), line(text("", 70)), line(text("", 70)),
             *[curve("plain") for _ in range(36)],
             ints(len(rows)), *rows]
    write("v3_20.kvr", lines)


def v3_50():
    """Locus axes with one name; a faulted busbar; a line of four rows."""
    rows = []
    rows += element(1, 3, [{"names": ("K1", "", ""), "params": p(p1="110.")},
                           {"names": ("FLT", "", "")}])
    rows += element(2, 4, [{"names": ("K1", "K2", "LINE1"), "params": p(p6="110."), "code": "T"},
                           {"names": ("F1", "", "L1F"), "params": p(p2="0.3", p8="0.3", p9="0.7")},
                           {"names": ("A", "B", ""), "params": p(p1="1", p2="2", p3="3", p4="4", p5="5")},
                           {"params": p(p1="R4")}])
    lines = [header("3.50"), ints(5), *DEFAULT_CONTROL, ints(0), ints(36),
             line(text("", 70)), line(text("", 70)), line(text("", 70)),
             *[curve("plain") for _ in range(36)],
             locus("one", first="K1", code="R", maximum="2.", label="X axis"),
             locus("one", first="ZW1", code="S", label="Y axis"),
             ints(len(rows)), *rows]
    write("v3_50.kvr", lines)


def v4_10():
    """Curves with three options; a macro of two rows; an instrument transformer of two."""
    rows = []
    rows += element(1, 10, [{"names": ("M1", "M2", "MB"), "params": p(p1="mymac")},
                            {"names": ("M3", "", ""), "params": p(p2="MX")}])
    rows += element(2, 12, [{"names": ("K1", "K2", "W1"), "params": p(p1="110.", p9="WB")},
                            {"names": ("", "K3", "W2")}])
    curves = [curve("three", "K1", "", "R", "1.5", "U K1", options=(1, 3, 1), refs=("1.", "", "Ref", ""))]
    curves += [curve("three", options=(0, 2, 0)) for _ in range(35)]
    lines = [header("4.10"), ints(5), *DEFAULT_CONTROL, ints(0), ints(36),
             line(text("", 70)), line(text("", 70)), line(text("", 70)), *curves,
             locus("two", first="K1", second="K2", code="R", maximum="2."),
             locus("two"),
             ints(len(rows)), *rows]
    write("v4_10.kvr", lines)


def v4_50():
    """A two-winding transformer of three rows, a three-winding one of six, a line of four."""
    rows = []
    rows += element(1, 2, [{"names": ("K1", "K2", "T1"), "params": p(p2="110.", p8="5", p9="-5")},
                           {"names": ("K2", "", "T1W"), "params": p(p2="20.", p4="1.1000", p5="16.001")},
                           {"params": p(p1="R3")}])
    rows += element(2, 14, [{"names": ("K1", "", "T3"), "params": p(p2="110.")}, {},
                            {"names": ("K3", "", ""), "params": p(p2="20.")}, {},
                            {"names": ("K4", "", ""), "params": p(p2="10.")},
                            {"params": p(p1="R6")}])
    rows += element(3, 4, [{"names": ("K3", "K4", "LINE2"), "params": p(p6="20.")},
                           {"params": p(p8="0.1", p9="0.2")},
                           {"names": ("C", "D", ""), "params": p(p1="1", p2="2", p3="3", p4="4")},
                           {"params": p(p1="R4")}])
    lines = [header("4.50"), ints(5), *DEFAULT_CONTROL, ints(0), ints(36),
             line(text("", 70)), line(text("", 70)), line(text("", 70)),
             *[curve("current") for _ in range(36)],
             locus("two"), locus("two"),
             ints(0, 1), ints(0, 1),
             ints(len(rows)), *rows]
    write("v4_50.kvr", lines)


def v5_00():
    """Tap changers on the second row; a feeder, a motor and a serial impedance of old."""
    rows = []
    rows += element(1, 5, [{"names": ("K1", "", "L1"), "params": p(p8="20.")}])
    rows += element(2, 2, [{"names": ("K1", "K2", "T1"), "params": p(p2="110.")},
                           {"names": ("K2", "", "T1W"),
                            "params": p(p2="20.", p4="10.125", p5="0.9875", p8="3", p9="-3")},
                           {"params": p(p1="R3", p6="1.6667")}, {}, {}, {}])
    rows += element(3, 2, [{"names": ("K5", "K6", "T2"), "params": p(p8="4", p9="-4")},
                           {"names": ("K6", "", "T2W")}, {}, {}, {}, {}])
    rows += element(4, 6, [{"names": ("K1", "", "NET1"),
                            "params": ["1.1", "110.", "3.3", "4.4", "5.5", "6.6", "7.7", "8.8", "9.9"]},
                           {"names": ("X", "", ""), "params": p(p1="A", p8="P8", p9="P9"), "code": "C2"}])
    rows += element(5, 9, [{"names": ("K2", "", "M1"), "params": p(p4="20.")}, {},
                           {"params": p(p1="R3")}, {"params": p(p1="R4")}, {"params": p(p1="R5")}])
    rows += element(6, 15, [{"names": ("K2", "K7", "Z1"), "params": p(p6="20.")},
                            {"params": p(p1="R2", p6="20.")}])
    lines = [header("5.00"), ints(5), *DEFAULT_CONTROL, ints(0), ints(36),
             line(text("", 70)), line(text("", 70)), line(text("", 70)),
             *[curve("current") for _ in range(36)],
             locus("current"), locus("current"), ints(1, 0), *[ints(1)] * 6, ints(1, 1), ints(1, 0),
             ints(len(rows)), *rows]
    write("v5_00.kvr", lines)
    # The same file with its second element line damaged.
    bad = list(lines)
    first_row = len(lines) - len(rows)
    bad[first_row + 1] = b"       0     abc" + CRLF
    write("v5_00_bad_line.kvr", bad)


def v6_52():
    """The last conversion: three-winding transformers get an eighth row;
    the two-winding transformers' fourth row has its current layout."""
    rows = []
    rows += element(1, 2, [{"names": ("K1", "K2", "T1"), "params": p(p2="110.")},
                           {"names": ("K2", "", ""), "params": p(p2="20.")}, {},
                           {"params": ["1", "2", "3", "4", "5", "6", "7", "8", "9"]}, {}, {}, {}])
    rows += element(2, 14, [{"names": ("K1", "", "T3"), "params": p(p2="110.")}, {},
                            {"names": ("K3", "", ""), "params": p(p2="20.")}, {},
                            {"names": ("K4", "", ""), "params": p(p2="10.")}, {},
                            {"params": p(p1="R7")}])
    rows += element(3, 6, [{"names": ("K1", "", "NET1"), "params": p(p2="110.")}, {}, {}])
    lines = [header("6.52"), ints(5), *DEFAULT_CONTROL, ints(0), ints(36),
             line(text("", 70)), line(text("", 70)), line(text("", 70)),
             *[curve("current") for _ in range(36)],
             locus("current"), locus("current"), ints(1, 0), *[ints(1)] * 6, ints(1, 1), ints(0, 1, 0),
             ints(1), ints(4), ints(1),
             ints(len(rows)), *rows]
    write("v6_52.kvr", lines)


# --- Transformers that end early --------------------------------------------

def short_transformers(name, rows):
    """A current file without curves that holds only the given element lines."""
    lines = [header("7.09"), ints(5), *DEFAULT_CONTROL, ints(0), ints(0),
             line(text("", 70)), line(text("", 70)), line(text("", 70)),
             locus("current"), locus("current"), ints(1, 0), ints(1, 1), ints(1, 0, 0),
             ints(1), ints(3), ints(1), ints(len(rows)), *rows]
    write(name, lines)


def one_row_transformers():
    """Two transformers of one row each before a breaker: no third row."""
    short_transformers("one_row_transformers.kvr",
                       element(1, 2, [{"names": ("K1", "K2", "T1")}])
                       + element(2, 2, [{"names": ("K2", "K3", "T2")}])
                       + element(3, 8, [{"names": ("K3", "K4", "S1")}]))


def transformer_before_deleted():
    """A transformer of two rows before a deleted breaker: its third row."""
    short_transformers("transformer_before_deleted.kvr",
                       element(1, 2, [{"names": ("K1", "K2", "T1")}, {"names": ("K2", "", "")}])
                       + element(-1, 8, [{"names": ("K2", "K3", "S1")}])
                       + element(2, 8, [{"names": ("K2", "K4", "S2")}]))


if __name__ == "__main__":
    current()
    newer()
    v1_00()
    v2_00()
    v3_20()
    v3_50()
    v4_10()
    v4_50()
    v5_00()
    v6_52()
    one_row_transformers()
    transformer_before_deleted()
