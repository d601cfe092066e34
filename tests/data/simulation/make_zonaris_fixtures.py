#!/usr/bin/env python3
"""Writes the parameter files of the distance-protection program that
distance_feed_test.cpp expects (see README): every line laid out here
column by column from the file's layout, independently of the program.
Run it from anywhere; it writes next to itself."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
CRLF = "\r\n"
WIDTH = 60


def fixed(width, decimals, value):
    """A number right-justified in its columns; asterisks when too wide."""
    text = "%*.*f" % (width, decimals, value)
    return "*" * width if len(text) > width else text


def p6(text):
    """A parameter as typed: six characters, blank-padded."""
    return text.ljust(6)


def parameter_file(r0r1, x0x1, r, x, x_typed, ratio_i, ratio_u, folder):
    lines = [
        "Parameterdatei f\u00fcr ZONARIS.EXE",
        "=" * 30,
        "R0/R1=   " + p6(r0r1),
        "X0/X1=   " + p6(x0x1),
        "R/X= " + fixed(10, 3, r / x),
        "X/KM=    " + p6(x_typed) + " Impedanz pro Kilometer in Ohm",
        "UE-STR=" + fixed(8, 2, ratio_i) + " \u00dcbersetzungsverh\u00e4ltnis Stromwandler",
        "UE-SPG=" + fixed(8, 2, ratio_u) + " \u00dcbersetzungsverh\u00e4ltnis Spannungswandler",
        "PER=          3 Zahl der berechneten Perioden",
        "MAXIMP=  10.000 Begrenzung f\u00fcr Impedanzberechnung",
        None,
        ("PATH=  " + folder + "*.RES")[:WIDTH],
    ]
    out = []
    for i, line in enumerate(lines):
        if line is None:
            out.append("")
        elif i < 2:
            assert len(line) == 30
            out.append(line)
        else:
            assert len(line) <= WIDTH, line
            out.append(line.ljust(WIDTH))
    return CRLF.join(out) + CRLF


def write(name, text):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(text.encode("cp1252"))


def main():
    # R' 0.03 and X' 0.3 Ohm/km; current transformer 1200 A / 1 A; voltage
    # transformer 110 kV / 0.1 kV.
    write("ZONARIS.CFG", parameter_file("3.2", "2.8", 0.03, 0.3, "0.3", 1200.0, 1100.0, "/opt/zonaris/"))
    # A ratio that has no room (150000 A / 1 A), R/X of a cable, a folder
    # that pushes "*.RES" past column 60.
    write("ZONARIS_WIDE.CFG",
          parameter_file("", "1.", 0.05, 0.25, ".25", 150000.0, 4000.0,
                         "/opt/distance-protection/programs/zonaris-current/"))


if __name__ == "__main__":
    main()
