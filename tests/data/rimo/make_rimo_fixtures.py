#!/usr/bin/env python3
"""Writes the fixture drawings of the load-flow and short-circuit decks and
the decks expected from them (see README).

The drawings are built with the drawing-file helpers of ../drawings.  The
expected decks are laid out card by card from the deck layouts: the 80-column
input card (letter 1, names 8 + 8 + 8, code 2, values 6 x 6 and 3 x 5,
card code 2), every field's text right-aligned when shorter and cut to its
leftmost characters when longer, a card ending after its last field.  The
numbers the decks compute are written out here by hand, with the rule that
gives them.  Run it from anywhere; it writes next to itself.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "drawings"))

from make_fixtures import (control, curve, element, header, ints, line, locus, p,  # noqa: E402
                           text)

CRLF = "\r\n"
WIDTHS = [1, 8, 8, 8, 2, 6, 6, 6, 6, 6, 6, 5, 5, 5, 2]
RULER = "$1......12......23......3AA1....12....23....34....45....56....67...78...89...9ZZ"
B = " "  # a blank field


def card(*fields):
    """A card from its fields in order; fields after the last given are not written."""
    out = ""
    for f, w in zip(fields, WIDTHS):
        out += f[:w] if len(f) >= w else f.rjust(w)
    assert len(fields) <= len(WIDTHS)
    return out


def n8(s):
    """A name as the element table holds it: left-aligned in 8."""
    return s.ljust(8)


def p6(s):
    """A parameter as the element table holds it: left-aligned in 6."""
    return s.ljust(6)


def write_deck(name, lines):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(l + CRLF for l in lines).encode("cp1252"))


def write_drawing(name, controls, caption, rows):
    lines = [header("7.09"), ints(5), *controls, ints(0), ints(36),
             *(line(text(c, 70)) for c in caption),
             *[curve("current") for _ in range(36)],
             locus("current"), locus("current"), ints(1, 0), *[ints(0)] * 6, ints(1, 1),
             ints(1, 0, 0), ints(1), ints(3), ints(1), ints(len(rows)), *rows]
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"".join(lines))


def rows_of(n, first):
    return [first] + [{} for _ in range(n - 1)]


def meter(node):
    """A meter showing U and the angle at `node`."""
    return {"names": (node, "", ""), "mid": " 8", "params": ["1", "1", "0", "0", "", "000000", "", "", "    3"],
            "code": "1"}


SIM = control(code="0", params=("50.", "1.", "1.", "1.0", "", "", "1"))
IEC = control(names=("3", "1", ""), params=("50.", "", "", "1.05", "0.95", "", "1.1", "1.0"))
ANSI = control(names=("3", "", ""), params=("50.", "", "1."))


# --- Load flow ---------------------------------------------------------------

def lfnet():
    """Every kind the load-flow deck writes, with every card variant."""
    rows = []
    s = 0

    def add(kind, pages, x, y, calc=0):
        nonlocal s
        s += 1
        pages[0] = dict(pages[0], calc=calc)
        rows.extend(element(s, kind, pages, x, y))

    # Generators: G (voltage and power), S (voltage only), V (no voltage).
    add(1, [{"names": ("K1", "", "G1"), "params": p(p1="1.05", p3="80.")}, {"params": p(p3="20.")}] +
        [{}] * 6, 10, 10)
    add(1, [{"names": ("K5", "", "G2"), "params": p(p1="1.0", p2="5.")}, {"params": p(p3="20.")}] + [{}] * 6, 10, 20)
    add(1, [{"names": ("K6", "", "G3"), "params": p(p3="10.", p4="3.")}, {"params": p(p3="0.4")}] + [{}] * 6,
        10, 30)
    # Feeders: S (voltage, the rated source voltage in value 6) and V.
    add(6, [{"names": ("K2", "", "N1"), "params": p(p1="1.02", p2="0.")}, {"params": p(p1="110.")}, {}], 20, 10)
    add(6, [{"names": ("K7", "", "N2"), "params": p(p3="-5.", p4="-1.")}, {}, {}], 20, 20)
    # A busbar gives no card.
    add(3, [{"names": ("K1", "", ""), "params": p(p1="20.")}, {}], 30, 10)
    # Two-winding transformer, winding 2 of the higher voltage, regulated
    # at its own node.
    add(2, [{"names": ("K1", "", "T1"), "params": p(p1="21.", p2="20.", p3="100.", p4="0.5", p5="12.", p6="50.",
                                                   p7="0.123")},
            {"names": ("K2", "", ""), "params": p(p1="115.", p2="110.")}, {},
            {"names": ("", "K2", "1"), "params": p(p1="102.5", p2="90.", p3="110.", p4="-10", p5="10", p6="2",
                                                  p7="1.25", p8="30.")}, {}, {}, {}], 30, 20)
    # Three-winding transformer with a fixed step on winding 2.
    add(14, [{"names": ("K8", "", "T3"), "params": p(p1="110.", p2="110.", p3="40.", p4="0.3", p5="10.", p6="20.",
                                                    p7="0.05")}, {},
             {"names": ("K9", "", ""), "params": p(p1="20.", p2="20.", p3="40.", p4="0.3", p5="8.")}, {},
             {"names": ("K10", "", ""), "params": p(p1="10.5", p2="10.", p3="40.", p4="0.3", p5="15.")}, {},
             {"names": ("", "K9", "0"), "params": p(p6="-2", p7="1.5")}, {}], 30, 30)
    # A line of two systems, then an inactive line (no card).
    add(4, [{"names": ("K2", "K3", "L1"), "mid": "2", "params": p(p1="10.", p2="0.12", p3="0.4", p4="9.", p6="110.",
                                                                 p9="0.65")}] + [{}] * 6, 40, 10)
    add(4, [{"names": ("K2", "K3", "L2"), "params": p(p1="10.", p6="110.")}] + [{}] * 6, 40, 20, calc=1)
    # Breakers closed and open, an instrument transformer.
    add(8, [{"names": ("K3", "K4", "S1"), "params": p(p1="1", p6="110.")}], 50, 10)
    add(8, [{"names": ("K3", "K5", "S2"), "params": p(p1="0", p6="110.")}], 50, 20)
    add(12, [{"names": ("K4", "K11", "W1"), "params": p(p1="110.")}] + [{}] * 3, 50, 30)
    # Serial impedances: capacitor, reactor, resistance.
    add(15, [{"names": ("K4", "K12", "Z1"), "params": p(p4="1000.", p6="110.")}] + [{}] * 3, 60, 10)
    add(15, [{"names": ("K12", "K13", "Z2"), "params": p(p2="5.", p6="110.")},
             {"params": p(p1="110.", p2="1.", p3="6.", p4="0.05")}, {}, {}], 60, 20)
    add(15, [{"names": ("K13", "K14", "Z3"), "params": p(p1="2.5", p6="110.")}] + [{}] * 3, 60, 30)
    # Loads: powers given (V); a resistance alone (I).
    add(5, [{"names": ("K3", "", "LD1"), "params": p(p1="-20.", p2="-5.", p8="110.", p9="V")}, {}, {}], 70, 10)
    add(5, [{"names": ("K4", "", "LD2"), "params": p(p4="100.", p8="10.", p9="I")}, {}, {}], 70, 20)
    # Motors: a group of three, a single one.
    add(9, [{"names": ("K6", "", "M1"), "params": p(p2="400.", p4="20.", p5="0.9", p8="0.95"), "code": "3"}] +
        [{}] * 5, 80, 10)
    add(9, [{"names": ("K6", "", "M2"), "params": p(p2="1.5", p4="20.", p5="0.85", p8="0.9")}] + [{}] * 5, 80, 20)
    # A meter at K1 (no card); the application test shows results in it.
    add(16, [meter("K1"), {}, {}], 12, 12)

    controls = [SIM,
                control(names=("", "110.", ""), code="20",
                        params=("50.", "1.E-4", "95.", "105.", "1.05", "1.0", "0.2", "1.1", "150")),
                control(params=("50.",)), IEC, ANSI]
    write_drawing("LFNET.KVR", controls, ["Load-flow test network", "", "Line 3"], rows)

    deck = [
        "Load-flow test network".ljust(70), "".ljust(70), "Line 3".ljust(70),
        # Header: code "20" as stored, values 7-9 cut to five columns.
        card("T", B, n8("110."), "CHECK", "20", p6("50."), p6("1.E-4"), p6("95."), p6("105."), p6("1.05"),
             p6("1.0"), "0.2  ", "1.1  ", "150  "),
        "$ Generators", RULER,
        # U% = 1.05 x 100 in 6 columns with 2 decimals.
        card("G", n8("K1"), B, n8("G1"), B, p6("80."), B, "105.00", B, B, p6("20.")),
        card("S", n8("K5"), B, n8("G2"), B, B, B, "100.00", p6("5."), B, p6("20.")),
        card("V", n8("K6"), B, n8("G3"), B, p6("10."), p6("3."), B, B, B, p6("0.4")),
        "$ Fixed Frequency Sources", RULER,
        card("S", n8("K2"), B, n8("N1"), B, B, B, "102.00", p6("0."), B, p6("110.")),
        card("V", n8("K7"), B, n8("N2"), B, p6("-5."), p6("-1.")),
        "$--- Transformers", RULER,
        # Winding 2 (110 kV) first.
        card("T", n8("K2"), n8("K1"), n8("T1"), B, p6("115."), p6("21."), p6("100."), p6("0.5"), p6("12."),
             p6("50."), "0.123"),
        # Set point 102.5 by FORM in 8 characters: "102.5   ".
        card("R", n8("K2"), "102.5   ", n8("T1"), B, p6("90."), p6("110."), p6("-10"), p6("10"), B, B,
             "1.25 ", "2    ", "30.  "),
        card("X", n8("K8"), n8("K9"), n8("T3"), B, p6("110."), p6("20."), p6("40."), p6("0.3"), p6("10."),
             p6("20."), "0.05 "),
        card("Y", n8("K9"), n8("K10"), n8("T3"), B, p6("20."), p6("10.5"), p6("40."), p6("0.3"), p6("8.")),
        card("R", n8("K9"), B, n8("T3"), B, B, B, B, B, B, B, "1.5  ", "-2   ", "     "),
        card("Z", n8("K10"), n8("K8"), n8("T3"), B, p6("10.5"), p6("110."), p6("40."), p6("0.3"), p6("15.")),
        "$--- Lines", RULER,
        # Two systems: R'/2 = 0.06, X'/2 = 0.2, Cb' x 2 = 18 by FORM; 0.65 kA
        # as 650 A in 5 columns without decimals.
        card("L", n8("K2"), n8("K3"), n8("L1"), B, p6("10."), ".06   ", ".2    ", "18.   ", B, p6("110."), B,
             " 650."),
        card("L", n8("K3"), n8("K4"), n8("S1"), B, B, "1.0E-6", "1.0E-6", B, B, p6("110.")),
        card("L", n8("K3"), n8("K5"), n8("S2"), B, B, "1.0E+6", "1.0E-6", B, B, p6("110.")),
        card("L", n8("K4"), n8("K11"), n8("W1"), B, B, "1.0E-6", B, B, B, p6("110.")),
        "$--- Serial Impedances", "$ (Current Limiting Reactors/Series Capacitors)", RULER,
        # Xc = 1 / (2 pi 50 Hz 1000 nF) = 3183.1 Ohm, 6 columns 1 decimal.
        card("C", n8("K4"), n8("K12"), n8("Z1"), B, "3183.1", B, B, B, B, p6("110.")),
        card("K", n8("K12"), n8("K13"), n8("Z2"), B, p6("110."), p6("1."), B, p6("0.05"), p6("6.")),
        card("L", n8("K13"), n8("K14"), n8("Z3"), B, "1.", p6("2.5"), B, B, B, p6("110.")),
        "$--- Loads", RULER,
        card("V", n8("K3"), B, n8("LD1"), B, "-20.  ", "-5.   ", B, B, B, p6("110.")),
        # R = 100 Ohm at 10 kV: P = -(10^2 / 100) = -1 MW; Q stays 0 (blank).
        card("I", n8("K4"), B, n8("LD2"), B, "-1.   ", "      ", B, B, B, p6("10.")),
        "$ Motors", RULER,
        # 3 x 400 MW = 1200 MW: one decimal from 1000 on.
        card("A", n8("K6"), B, n8("M1"), B, "1200.0", p6("0.95"), p6("0.9"), B, B, p6("20.")),
        card("A", n8("K6"), B, n8("M2"), B, p6("1.5"), p6("0.9"), p6("0.85"), B, B, p6("20.")),
        "E", "ENDE",
    ]
    write_deck("LFNET.dlf", deck)


# --- Short circuit with a fault on a line ---------------------------------------

def scnet():
    rows = []
    s = 0

    def add(kind, pages, x, y):
        nonlocal s
        s += 1
        rows.extend(element(s, kind, pages, x, y))

    add(6, [{"names": ("K1", "", "F1")}, {"params": p(p1="110.", p2="110.", p3="5000.", p4="0.1")}, {}], 10, 10)
    add(3, [{"names": ("K1", "", ""), "params": p(p1="110.")}, {}], 20, 10)
    add(2, [{"names": ("K1", "", "T1"), "params": p(p1="115.", p2="110.", p3="40.", p4="0.5", p5="12.")},
            {"names": ("K2", "", ""), "params": p(p1="21.", p2="20.")}] + [{}] * 5, 30, 10)
    add(3, [{"names": ("K2", "", ""), "params": p(p1="20.")}, {}], 40, 10)
    # The faulted line: fault node F1 at 3 km of 10 km, type "abc".
    add(4, [{"names": ("K2", "K8", "L1"), "params": p(p1="10.", p2="0.12", p3="0.4", p6="20.")},
            {"names": ("F1", "", "L1F"), "params": p(p1="abc", p2="3.")}] + [{}] * 5, 50, 10)
    add(4, [{"names": ("K2", "K9", "L2"), "mid": "2", "params": p(p1="5.", p2="0.1", p3="0.3", p6="20.")}] +
        [{}] * 6, 50, 20)
    add(9, [{"names": ("K9", "", "M1"), "params": p(p2="2.5", p3="20.", p4="20.", p5="0.88", p6="2", p8="0.95",
                                                   p9="5.5"), "code": "3"},
            {"params": p(p3="0.1")}] + [{}] * 4, 60, 10)
    add(15, [{"names": ("K9", "K10", "Z1"), "params": p(p4="2000.", p6="20.")}] + [{}] * 3, 60, 20)
    add(8, [{"names": ("K2", "K11", "S1"), "params": p(p1="1", p6="20.")}], 70, 10)
    add(12, [{"names": ("K11", "K12", "W1"), "params": p(p1="20.")}] + [{}] * 3, 70, 20)
    add(3, [{"names": ("K3", "", ""), "params": p(p1="0.4")}, {}], 80, 10)
    add(2, [{"names": ("K2", "", "T2"), "params": p(p1="20.", p2="20.", p3="0.63", p4="1.", p5="4.")},
            {"names": ("K3", "", ""), "params": p(p1="0.42", p2="0.4")}] + [{}] * 5, 80, 20)
    add(1, [{"names": ("K13", "", "G1")}, {"params": p(p1="10.", p3="6.3", p4="0.8", p5="1.1")},
            {"params": p(p3="0.005")}, {"params": p(p2="0.15")}] + [{}] * 4, 90, 10)
    add(3, [{"names": ("K13", "", ""), "params": p(p1="6.3")}, {}], 90, 20)

    sc = control(names=("", "", "0"), code="1", params=("50.", "110/25", "6/05", "", "", "", "", "1"), flag="0")
    controls = [SIM, control(params=("50.", "1.E-4", "95.", "105.", "1.05", "1.0", "0.2", "1.1", "150")), sc, IEC,
                ANSI]
    write_drawing("SCNET.KVR", controls, ["Short-circuit test network", "", ""], rows)

    deck = [
        "Short-circuit test network".ljust(70), "".ljust(70), "".ljust(70),
        # Columns 1-27 fixed; frequency; c-factors blank; ip method "1" in
        # 69-73; topology "0" in 74; impedance correction "1" in 79; "0"
        # three-pole in 80.
        "*    B    22 B" + " " * 13 + "50.   " + " " * 6 + " " * 6 + " " * 23 + "1    " + "0" + "    " + "1" + "0",
        "$--- Transformers", RULER,
        card("T", n8("K1"), n8("K2"), n8("T1"), B, p6("115."), p6("21."), p6("40."), p6("0.5"), p6("12.")),
        card("T", n8("K2"), n8("K3"), n8("T2"), B, p6("20."), p6("0.42"), p6("0.63"), p6("1."), p6("4.")),
        # 110 kV: the fault lies elsewhere, so no cU; delay 110/25.
        "$",
        card("N", " 110-kV-", n8("Net"), B, B, "110.00", B, "0.25", B, B, "110.00"),
        RULER,
        card("F", n8("K1"), B, n8("F1"), B, B, B, B, B, p6("5000."), p6("110."), "0.1  "),
        # 20 kV: the fault node and cU = 1.1 x 20; no delay slot: 0.10.
        "$",
        card("N", "  20-kV-", n8("Net"), n8("F1"), B, " 20.00", " 22.00", "0.10", B, B, " 20.00"),
        RULER,
        # The faulted line split at 3 km; the halves named after node 2.
        card("L", n8("K2"), n8("F1"), "K8    .1", B, p6("3."), p6("0.12"), p6("0.4"), B, B, p6("20.")),
        card("L", n8("F1"), n8("K8"), "K8    .2", B, " 7.000", p6("0.12"), p6("0.4"), B, B, p6("20.")),
        # Two systems: R'/2 and X'/2 with 4 decimals.
        card("L", n8("K2"), n8("K9"), n8("L2"), B, p6("5."), "0.0500", "0.1500", B, B, p6("20.")),
        # 3 motors of 2.5 MW, 2 pole pairs: 7.50 and 6; R/X from ra = 0.1
        # and IA/Ir = 5.5: Z = 1/5.5, X = sqrt(Z^2 - ra^2), R/X = 0.65855
        # by FORM in 6 (".65855"), of which 5 characters.
        card("A", n8("K9"), B, n8("M1"), B, "  7.50", p6("0.95"), p6("0.88"), "     6", B, p6("20."), ".6585",
             "5.5  "),
        # Xc = 1 / (2 pi 50 Hz 2000 nF) = 1591.5 Ohm.
        card("C", n8("K9"), n8("K10"), n8("Z1"), B, "1591.5", B, B, B, B, p6("20.")),
        card("L", n8("K2"), n8("K11"), n8("S1"), B, B, "1.0E-3", B, B, B, p6("20.")),
        card("L", n8("K11"), n8("K12"), n8("W1"), B, B, "1.0E-3", B, B, B, p6("20.")),
        # 6.3 kV: named "6" in the slot "6/05".
        "$",
        card("N", "   6-kV-", n8("Net"), B, B, "  6.30", B, "0.05", B, B, "  6.30"),
        RULER,
        # No rated machine voltage: the nominal one; ra/xd'' = 0.0333 by
        # FORM in 5 (".0333"); xd'' x 100 = 15.00.
        card("G", n8("K13"), B, n8("G1"), B, p6("6.3"), p6("0.8"), p6("1.1"), B, p6("10."), p6("6.3"), ".0333",
             "15.00"),
        "$",
        card("N", " 0.4-kV-", n8("Net"), B, B, "0.4000", B, "0.10", B, B, "0.4000"),
        RULER,
        "E", "ENDE",
    ]
    write_deck("SCNET.dk3", deck)


# --- Two-pole short circuit without a fault -----------------------------------------

def scfree():
    rows = []
    s = 0

    def add(kind, pages, x, y):
        nonlocal s
        s += 1
        rows.extend(element(s, kind, pages, x, y))

    add(1, [{"names": ("K1", "", "G1")}, {"params": p(p1="50.", p2="6.3", p3="6.3", p4="0.85", p5="1.1")},
            {"params": p(p3="0.003")}, {"params": p(p2="0.2")}, {"params": p(p2="0.25")}] + [{}] * 3, 10, 10)
    add(3, [{"names": ("K1", "", ""), "params": p(p1="6.3")}, {}], 20, 10)
    add(2, [{"names": ("K1", "", "T1"), "params": p(p1="6.3", p2="6.3", p3="63.", p4="0.6", p5="11.")},
            {"names": ("K2", "", ""), "params": p(p1="21.", p2="20.")}] + [{}] * 5, 30, 10)
    add(3, [{"names": ("K2", "", ""), "params": p(p1="20.")}, {}], 40, 10)
    add(2, [{"names": ("K2", "", "T2"), "params": p(p1="20.", p2="20.", p3="1.", p4="1.2", p5="6.")},
            {"names": ("K3", "", ""), "params": p(p1="0.4", p2="0.4")}] + [{}] * 5, 50, 10)
    # A busbar shares K3, but busbars connect nothing for a fault location.
    add(3, [{"names": ("K3", "", ""), "params": p(p1="0.4")}, {}], 50, 20)
    add(14, [{"names": ("K2", "", "T3"), "params": p(p1="20.", p2="20.", p3="2.", p4="0.5", p5="6.")}, {},
             {"names": ("K4", "", ""), "params": p(p1="0.7", p2="0.69", p3="1.", p4="0.5", p5="5.")}, {},
             {"names": ("K5", "", ""), "params": p(p1="0.42", p2="0.4", p3="2.", p4="0.5", p5="7.")}, {}, {}, {}],
        60, 10)
    add(9, [{"names": ("K4", "", "M1"), "params": p(p2="0.5", p3="0.69", p4="0.69", p5="0.86", p6="2", p8="0.94",
                                                   p9="6.")},
            {"params": p(p9="0.15")}] + [{}] * 4, 70, 10)
    add(5, [{"names": ("K5", "", "LD1"), "params": p(p1="-0.1", p8="0.4", p9="V")}, {}, {}], 70, 20)
    add(4, [{"names": ("K2", "K6", "L1"), "params": p(p1="2.", p2="0.2", p3="0.35", p6="20.")}] + [{}] * 6, 80, 10)

    # Two-pole ("4"), c-factors given, delays of a whole and of two
    # fractional levels.
    sc = control(names=("1.05", "1.1", "4"), code="2", params=("50.", "20/25", "6/05", "0.7/02", "", "", "", "0"),
                 flag="1")
    controls = [SIM, control(params=("50.", "1.E-4", "95.", "105.", "1.05", "1.0", "0.2", "1.1", "150")), sc, IEC,
                ANSI]
    write_drawing("SCFREE.KVR", controls, ["Two-pole test network", "without a fault", ""], rows)

    deck = [
        "Two-pole test network".ljust(70), "without a fault".ljust(70), "".ljust(70),
        "*    B    22 B" + " " * 13 + "50.   " + "1.05  " + "1.1   " + " " * 23 + "0    " + "1" + "    " + "2" + "2",
        "$--- Transformers", RULER,
        # Winding 2 (20 kV) first.
        card("T", n8("K2"), n8("K1"), n8("T1"), B, p6("21."), p6("6.3"), p6("63."), p6("0.6"), p6("11.")),
        card("T", n8("K2"), n8("K3"), n8("T2"), B, p6("20."), p6("0.4"), p6("1."), p6("1.2"), p6("6.")),
        card("X", n8("K2"), n8("K4"), n8("T3"), B, p6("20."), p6("0.7"), p6("2."), p6("0.5"), p6("6."), p6("20.")),
        card("Y", n8("K4"), n8("K5"), n8("T3"), B, p6("0.7"), p6("0.42"), p6("1."), p6("0.5"), p6("5."), p6("0.69")),
        card("Z", n8("K5"), n8("K2"), n8("T3"), B, p6("0.42"), p6("20."), p6("2."), p6("0.5"), p6("7."), p6("0.4")),
        # 20 kV: cU = 1.1 x 20 by the c-factor above 1 kV; delay 20/25.
        "$",
        card("N", "  20-kV-", n8("Net"), B, B, " 20.00", " 22.00", "0.25", B, B, " 20.00"),
        RULER,
        card("L", n8("K2"), n8("K6"), n8("L1"), B, p6("2."), p6("0.2"), p6("0.35"), B, B, p6("20.")),
        # 6.3 kV, named "6": delay 0.05; cU = 1.1 x 6.3.
        "$",
        card("N", "   6-kV-", n8("Net"), B, B, "  6.30", "  6.93", "0.05", B, B, "  6.30"),
        RULER,
        # Two-pole: xq'' x 100 = 25 by FORM in 6 ("25."); ra/xd'' = 0.015 by
        # FORM in 5 (".015").
        card("G", n8("K1"), B, n8("G1"), B, p6("6.3"), p6("0.85"), p6("1.1"), "25.   ", p6("50."), p6("6.3"),
             ".015 ", "20.00"),
        # 0.69 kV, named "0.7": 4 decimals, cU = 1.05 x 0.69; delay 0.02.
        "$",
        card("N", " 0.7-kV-", n8("Net"), B, B, "0.6900", "0.7245", "0.02", B, B, "0.6900"),
        RULER,
        # A single motor: its texts as typed, R/X as given.
        card("A", n8("K4"), B, n8("M1"), B, p6("0.5"), p6("0.94"), p6("0.86"), p6("2"), B, p6("0.69"), "0.15 ",
             "6.   "),
        "$",
        card("N", " 0.4-kV-", n8("Net"), B, B, "0.4000", "0.4200", "0.10", B, B, "0.4000"),
        RULER,
        # Only K3 is free: winding 2 of T2 at 0.4 kV.
        "$", "$ Fault Location Data",
        card("N", n8("K3"), B, B, B, "  0.40", "0.4000", "0.10"),
        "E", "ENDE",
    ]
    write_deck("SCFREE.dk2", deck)


if __name__ == "__main__":
    lfnet()
    scnet()
    scfree()
