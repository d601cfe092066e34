#!/usr/bin/env python3
"""Writes the network files expected from drawings whose elements write no
cards of their own: the frame of the file alone, in English and German, as
the network file of a run and as its macro form; and the drawing of lines
of every model with its network files and the cards of split lines (see
README).  Cards are laid out here field by field from the input card's
layout, independently of the program.  Run it from anywhere; it writes next
to itself."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "drawings"))

from make_fixtures import control, curve, element, header, ints, line, locus, p, text  # noqa: E402
CRLF = "\r\n"
RULER = "$1......12......23......3AA1....12....23....34....45....56....67...78...89...9ZZ"

EN = {
    "source": "$ Fixed Frequency Source Data", "machine": "$ Machine Data", "network": "$ Network Data",
    "subs": ["$--- Fixed Frequency Sources", "$--- Machines", "$--- Transformers", "$--- Breakers",
             "$--- Lines (With Fault Locations and Fault Branches)", "$--- Serial Impedances", "$--- Loads",
             "$--- Macros", "$--- Instrumentation Transformers"],
    "loadflow": "CONTROLLER IN LOADFLOW:", "controller": "$ Controller Data",
    "torque": "$ Load Torque of Working Machines",
}
DE = {
    "source": "$ Einspeisungsdaten", "machine": "$ Maschinendaten", "network": "$ Netzdaten",
    "subs": ["$--- Einspeisungen", "$--- Maschinen", "$--- Transformatoren", "$--- Schalter",
             "$--- Leitungen (Mit Fehlerorten und Fehlerzweig)", "$--- Reihenimpedanzen", "$--- Lasten",
             "$--- Macros", "$--- Wandler"],
    "loadflow": "REGLER IM LASTFLUSS:", "controller": "$ Reglerdaten",
    "torque": "$ Lastmomente von Motoren",
}


LINE_SECTION = 4  # index of the line section's head in "subs"


def with_lines(h, cards):
    """The section heads with `cards` after the line section's head."""
    subs = list(h["subs"])
    return subs[:LINE_SECTION + 1] + cards + subs[LINE_SECTION + 1:]


def run_form(h, cards=()):
    return (["****", h["source"], RULER, "E", h["machine"], RULER, "E", h["network"], RULER] +
            with_lines(h, list(cards)) +
            ["E", h["loadflow"], "E", h["controller"], "E", h["torque"], RULER, "ENDE"])


def macro_form(h, cards=()):
    return (["##4.", h["source"], RULER, "##", "##5.1", h["machine"], RULER, "##", h["network"], RULER] +
            with_lines(h, list(cards)) + ["##8.2", h["controller"], "##"])


def write(name, lines):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(l + CRLF for l in lines).encode("cp1252"))


# --- Lines ------------------------------------------------------------------

# The input card: letter 1, names 8 + 8 + 8, code 2, values 6 x 6 and 3 x 5,
# card code 2.  A shorter text stands right-aligned, a longer one keeps its
# leftmost characters; the card ends after its last field given.
WIDTHS = [1, 8, 8, 8, 2, 6, 6, 6, 6, 6, 6, 5, 5, 5, 2]
B = " "  # a blank field


def card(*fields):
    assert len(fields) <= len(WIDTHS)
    out = ""
    for f, w in zip(fields, WIDTHS):
        out += f[:w] if len(f) >= w else f.rjust(w)
    return out


def n8(s):
    """A name as the element table holds it: left-aligned in 8."""
    return s.ljust(8)


def p6(s):
    """A parameter as the element table holds it: left-aligned in 6."""
    return s.ljust(6)


def write_drawing(name, rows):
    controls = [control(code="0", params=("50.", "1.", "1.", "1.0", "", "", "1")),
                control(names=("", "110.", ""), code="20",
                        params=("50.", "1.E-4", "95.", "105.", "1.05", "1.0", "0.2", "1.1", "150")),
                control(params=("50.",)),
                control(names=("3", "1", ""), params=("50.", "", "", "1.05", "0.95", "", "1.1", "1.0")),
                control(names=("3", "", ""), params=("50.", "", "1."))]
    lines = [header("7.09"), ints(5), *controls, ints(0), ints(36),
             *(line(text(c, 70)) for c in ["Line models", "", ""]),
             *[curve("current") for _ in range(36)],
             locus("current"), locus("current"), ints(1, 0), *[ints(0)] * 6, ints(1, 1),
             ints(1, 0, 0), ints(1), ints(3), ints(1), ints(len(rows)), *rows]
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"".join(lines))


def lines_drawing():
    """Every model as overhead line and as cable; returns the expected cards."""
    rows = []
    serial = 0

    def add(kind, pages, x, y, calc=0):
        nonlocal serial
        serial += 1
        pages[0] = dict(pages[0], calc=calc)
        rows.extend(element(serial, kind, pages, x, y))

    def lin(names, mid, code, calc=0, **params):
        add(4, [{"names": names, "mid": mid, "params": p(**params), "code": code}] + [{}] * 6, 40, 10 * serial,
            calc)

    add(3, [{"names": ("K1", "", ""), "params": p(p1="380.")}, {}], 10, 10)  # a busbar: no card
    # T overhead line of two systems with both ratios: its halves are the
    # short name with its blanks, then -1 and -2.
    lin(("K1", "K2", "L1"), "2", "T", p1="80.", p2="0.03", p3="0.3", p4="9.5", p5="5.2", p6="380.", p7="3.1",
        p8="2.9", p9="2.5")
    # T cable, one system, the voltage typed with a plus: "E" and a blank.
    lin(("K2", "K3", "CAB1"), "1", "T", p1="2.5", p2="0.06", p3="0.12", p4="250.", p5="180.", p6="+110.", p9="0.6")
    # PI overhead line of eight characters with R0/R1 only: one M card.
    lin(("K3", "K4", "OVERHEAD"), "", "P", p1="45.5", p2="0.12", p3="0.39", p4="9.", p6="110.", p7="3.",
        p9="0.645")
    # PI cable of three systems without a branch name or ratios, the
    # voltage typed with a minus: "E3".
    lin(("K4", "K5", ""), "3", "", p1="1.2", p2="0.1", p3="0.08", p4="400.", p6="-20.", p9="0.35")
    # Homogeneous cable (Cb' above zero) with R0/R1 only.
    lin(("K5", "K6", "HC1"), "", "H", p1="12.", p2="0.05", p3="0.1", p4="300.", p5="210.", p6="20.", p7="1.5")
    # Homogeneous overhead line without Cb', of two systems: phase by phase,
    # its phase nodes named by the first five characters.
    lin(("K6", "K7", "HOV123"), "2", "H", p1="30.", p2="0.1", p3="0.4", p5="6.1", p6="110.", p7="3.", p8="2.")
    # An inactive line: no card.
    lin(("K7", "K8", "OFF"), "", "T", calc=1, p1="1.", p2="0.1", p6="110.")
    write_drawing("LINES.KVR", rows)

    return [
        card("L", n8("K1"), n8("K2"), n8("L1"), " 2", p6("80."), p6("0.03"), p6("0.3"), p6("9.5"), p6("5.2"),
             p6("380."), B, B, "2.5  ", " T"),
        card("M", B, B, "L1    -1", B, p6("3.1"), p6("2.9")),
        card("M", B, B, "L1    -2", B, p6("3.1"), p6("2.9")),
        card("L", n8("K2"), n8("K3"), n8("CAB1"), "E ", p6("2.5"), p6("0.06"), p6("0.12"), p6("250."),
             p6("180."), " 110. ", B, B, "0.6  ", " T"),
        card("L", n8("K3"), n8("K4"), "OVERHEAD", B, p6("45.5"), p6("0.12"), p6("0.39"), p6("9."), B, p6("110."),
             B, B, "0.645"),
        card("M", B, B, "OVERHEAD", B, p6("3."), B),
        card("L", n8("K4"), n8("K5"), B, "E3", p6("1.2"), p6("0.1"), p6("0.08"), p6("400."), B, " 20.  ", B, B,
             "0.35 "),
        card("R", n8("K5"), "HC1   .B", n8("HC1"), B, B, "1.0E-8", B, B, B, p6("20.")),
        card("Y", "HC1   .B", "HC1   .E", B, B, p6("12."), p6("0.05"), p6("0.1"), p6("300."), p6("210."),
             p6("20.")),
        card(B, B, B, B, B, p6("1.5"), "1.0001"),
        card("R", "HC1   .E", n8("K6"), "HC1   -2", B, B, "1.0E-8", B, B, B, p6("20.")),
        card("F", "HOV12.R1", "HOV12.S1", "HOV12.T1"),
        card("F", "HOV12.R2", "HOV12.S2", "HOV12.T2"),
        card("R", n8("K6"), "HOV12.R1", n8("HOV123"), B, B, "1.0E-8", B, B, B, p6("110.")),
        card("Y", "HOV12.R1", "HOV12.R2", B, "E2", p6("30."), p6("0.1"), p6("0.4"), p6("6.1"), B, p6("110.")),
        card("Y", "HOV12.S1", "HOV12.S2", B, "E2", p6("30."), p6("0.1"), p6("0.4"), p6("6.1"), B, p6("110.")),
        card("Y", "HOV12.T1", "HOV12.T2", B, "E2", p6("30."), p6("0.1"), p6("0.4"), p6("6.1"), B, p6("110.")),
        card("R", "HOV12.R2", n8("K7"), B, B, B, "1.0E-8", B, B, B, p6("110.")),
    ]


def split_lines():
    """A line of 250 km split at 3.25 km (typed) and 20 km into three
    sections, in each model: lengths 3.25 as typed, 16.75 and 230 computed
    (three and two decimals).  Branch name L1, two systems, R0/R1 only."""
    t = [("K1", "F1", "3.25  "), ("F1", "F2", "16.750"), ("F2", "K2", "230.00")]
    values = [p6("0.03"), p6("0.3"), p6("9.5"), p6("5.2"), p6("380.")]
    tee, pi, hom = [], [], []
    for i, (a, b, length) in enumerate(t, 1):
        tee += [card("L", n8(a), n8(b), n8("L1  .%d" % i), " 2", length, *values, B, B, "2.5  ", " T"),
                card("M", B, B, "L1  .%d-1" % i, B, p6("3."), B),
                card("M", B, B, "L1  .%d-2" % i, B, p6("3."), B)]
        pi += [card("L", n8(a), n8(b), "L1    .%d" % i, " 2", length, *values, B, B, "2.5  "),
               card("M", B, B, "L1    .%d" % i, B, p6("3."), B)]
        hom += [card("Y", n8(a), n8(b), "L1    .%d" % i, " 2", length, *values),
                card(B, B, B, B, B, p6("3."), "1.0001")]
    write("SPLIT_T.CRD", tee)
    write("SPLIT_PI.CRD", pi)
    write("SPLIT_H.CRD", hom)


write("FRAME_EN.NET", run_form(EN))
write("FRAME_DE.NET", run_form(DE))
write("FRAME_EN.MAC", macro_form(EN))
write("FRAME_DE.MAC", macro_form(DE))
# The load-flow test drawing of ../rimo: its active PI line of two systems
# (the other is inactive).
LFNET_CARDS = [card("L", n8("K2"), n8("K3"), n8("L1"), " 2", p6("10."), p6("0.12"), p6("0.4"), p6("9."), B,
                    p6("110."), B, B, "0.65 ")]
write("LFNET_EN.NET", run_form(EN, LFNET_CARDS))
write("LFNET_DE.NET", run_form(DE, LFNET_CARDS))
write("LFNET_EN.MAC", macro_form(EN, LFNET_CARDS))
write("LFNET_DE.MAC", macro_form(DE, LFNET_CARDS))
LINE_CARDS = lines_drawing()
write("LINES_EN.NET", run_form(EN, LINE_CARDS))
write("LINES_DE.MAC", macro_form(DE, LINE_CARDS))
split_lines()
