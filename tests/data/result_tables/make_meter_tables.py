#!/usr/bin/env python3
"""Writes the meter result tables of this folder: GRID.LFR (load flow),
PHASES.LFR (load flow, phase-wise), GRID.SCR (IEC short circuit) and
GRID.SCA (ANSI short circuit).

Every data line is laid out by the columns the meter boxes read:
13-character columns from characters 3, 16, 29, 42, 55, 68 and 81; names in
characters 3-10 (node) and 42-49 (load-flow branch) or 16-23 (short-circuit
branch); phase letters in characters 13 and 52; numbers in the first ten
characters of their column.  Run it from anywhere; it writes next to itself.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
SEPARATOR = "-" * 90


def place(fields):
    """A line from (first character, text) pairs, characters numbered from 1."""
    line = [" "] * 100
    for first, text in fields:
        for i, c in enumerate(text):
            line[first - 1 + i] = c
    return "".join(line).rstrip()


def num(v):
    """A value in its ten characters, right-aligned."""
    s = v if isinstance(v, str) else repr(v)
    assert len(s) <= 10, s
    return s.rjust(10)


def flow(node, u=None, angle=None, branch=None, p=None, q=None, phase=" ", branch_phase=None, s=None):
    f = [(3, node), (13, phase)]
    if u is not None:
        f.append((16, num(u)))
    if angle is not None:
        f.append((29, num(angle)))
    if branch is not None:
        f.append((42, branch))
    f.append((52, phase if branch_phase is None else branch_phase))
    if p is not None:
        f.append((55, num(p)))
    if q is not None:
        f.append((68, num(q)))
    if s is not None:
        f.append((81, num(s)))
    return place(f)


def fault(node, branch=None, c29=None, c42=None, c55=None, c68=None, c81=None):
    f = [(3, node)]
    if branch is not None:
        f.append((16, branch))
    for first, v in ((29, c29), (42, c42), (55, c55), (68, c68), (81, c81)):
        if v is not None:
            f.append((first, num(v)))
    return place(f)


def write(name, lines):
    with open(os.path.join(HERE, name), "w", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")


write("GRID.LFR", [
    " Load-flow results of the meter test drawing GRID: a node line, then one",
    " line per branch at the node; LINE12 is a sectioned line (six characters).",
    "",
    " Node          U [pu]      < [deg]      Branch        P [MW]     Q [Mvar]",
    SEPARATOR,
    flow("K110", u="1.0230", angle="-2.500"),
    SEPARATOR,
    flow("K110", branch="LINE1", p="12.345", q="-3.210"),
    flow("K110", branch="TR1", p="-12.3", q="3.1"),
    flow("K110", branch="LINE12", p="4.000", q="1.000"),
    flow("K110", branch="LINE12AB", p="7.000", q="2.000"),
    SEPARATOR,
    flow("K20", u="0.98765", angle="12.0"),
    flow("K20", branch="G1", p="abc", q=""),
    flow("K20", branch="G2", p="123456789", q="1.5E-1"),
    flow("K30", u="0.5", angle="1.E+2"),
    SEPARATOR,
    "Tap-Position",
    "Transformer  Tap",
    "TR1           -3",
])

write("PHASES.LFR", [
    " Load-flow results, phase-wise: voltages and branch Currents per phase",
    " Node      Ph  U [pu]   < [deg]      Branch   Ph   Current re  Current im  s",
    flow("K1", u="1.023", angle="0.0", phase="R", p="0.1", q="0.0", s="1.7320508"),
    flow("K1", u="1.019", angle="-120.0", phase="S", p="-0.05", q="-0.0866025", s="1.7320508"),
    flow("K1", u="1.021", angle="120.0", phase="T", p="-0.05", q="0.0866025", s="1.7320508"),
    SEPARATOR,
    flow("K1", u="1.0", angle="30.0", phase="R", branch="LINE1", p="1.0", q="0.0", s="1.7320508"),
    flow("K1", u="1.0", angle="0.0", phase="S", branch="LINE1", p="0.5", q="-0.2", s="1.7320508"),
    flow("K1", u="1.0", angle="0.0", phase="T", branch="LINE1", p="x", q="0.0", s="1.7320508"),
    SEPARATOR,
    flow("K2", u="0.950", angle="0.0", phase="S"),
    flow("K2", u="0.960", angle="0.0", phase="R"),
    flow("K2", u="0.970", angle="0.0", phase="T"),
])

write("GRID.SCR", [
    " IEC short-circuit results of the meter test drawing GRID: a node line",
    " (branch column blank), then one line per branch feeding the fault.",
    "",
    " Node         Branch       Ik\" [kA]    ip [kA]      Ib [kA]      Ik [kA]      Ith [kA]",
    SEPARATOR,
    fault("K110", c29="12.345", c42="30.1", c55="11.0", c68="9.87"),
    fault("K110", branch="LINE1", c29="4.5", c81="5.25"),
    fault("K110", branch="TR1", c29="7.8", c81="8.126"),
    SEPARATOR,
    fault("K20", c29="1.5", c42="3.0", c55="1.4", c68="1.3"),
])

write("GRID.SCA", [
    " ANSI short-circuit results of the meter test drawing GRID: a node line",
    " (branch column blank), then one line per branch feeding the fault.",
    "",
    " Node         Branch       Sk\" [MVA]   Isym [kA]    Iint [kA]    Ipeek [kA]",
    SEPARATOR,
    fault("K110", c29="2345.6", c42="12.3", c55="13.4", c68="31.5"),
    fault("K110", branch="LINE1", c42="4.1", c55="4.4"),
    SEPARATOR,
])
