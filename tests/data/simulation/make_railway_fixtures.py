#!/usr/bin/env python3
"""Writes RAILWAY.KVR, a 16.7 Hz railway drawing (frequency "16.7" in the
first control record) with two feeders, two generators, a motor, a two- and
a three-winding transformer, three breakers, two busbars with fault data, a
serial impedance, loads of every letter and two macros, and the railway
network files expected from it (see README):

RAILWAY_EN.NET  English headings; the test's run files name busbar SS1 as
                the faulted element: one phase to earth ("RE"), entering
                later (open fault branches to earth), with its arc model.
RAILWAY_DE.NET  German headings; the fault "RS" without earth from the start
                (closed branches to .G and .H, then .G and .H to .M).
RAILWAY_SC.NET  an IEC or ANSI short circuit: no fault branches, no arc.
RFAULT_*.CRD    the fault branches of a busbar N1 with fault branch F1 and
                nominal voltage 110. by fault kind (see FAULTS below).
RSAT.CRD        the non-linearity cards of an instrument transformer CT1
                (Un 15., Ip 600., Is 1.: reference .250E-01).

Cards are laid out field by field from the input card's layout; computed
numbers are worked out in single precision.  Run it from anywhere; it
writes next to itself."""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "drawings"))
sys.path.insert(0, HERE)

from make_fixtures import control, curve, element, header, ints, line, locus, p, text  # noqa: E402
from make_branch_fixtures import B, RULER, card, n8, p6, write  # noqa: E402
from make_probex_fixtures import arc  # noqa: E402

EN = ["$ Fixed Frequency Source Data", "$ Machine Data", "$ Network Data", "$ Fixed Frequency Sources",
      "$--- Machines", "$--- Transformers", "$--- Breakers", "$--- Lines (With Fault Locations and Fault Branches)",
      "$--- Serial Impedances", "$--- Loads", "$--- Instrumentation Transformers", "$ Controller Data",
      "$ Load Torque of Working Machines"]
DE = ["$ Einspeisungsdaten", "$ Maschinendaten", "$ Netzdaten", "$ Einspeisungen", "$--- Maschinen",
      "$--- Transformatoren", "$--- Schalter", "$--- Leitungen (Mit Fehlerorten und Fehlerzweig)",
      "$--- Reihenimpedanzen", "$--- Lasten", "$--- Wandler", "$ Reglerdaten", "$ Lastmomente von Motoren"]


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def fixed(x, decimals):
    """F6.d of a single-precision number."""
    return "%6.*f" % (decimals, f32(x))


def exponent(x, decimals=3):
    """Fortran E8.3 without the zero before the point: .ddddE+xx."""
    e = math.floor(math.log10(abs(x))) + 1
    m = round(x / 10 ** e, decimals)
    if m >= 1.0:
        m, e = m / 10, e + 1
    return ("%.*f" % (decimals, m))[1:] + "E%+03d" % e


def U(name):
    return name[:6].ljust(6) + ".U"


def V(name):
    return name[:6].ljust(6) + ".V"


def write_drawing(name, rows):
    # Frequency 16.7: a railway drawing; integration step 0.05 ms, code "0 ".
    controls = [control(code="0", params=("16.7", "0.05", "1.", "1.0", "", "", "1")),
                control(names=("", "110.", ""), code="20",
                        params=("16.7", "1.E-4", "95.", "105.", "1.05", "1.0", "0.2", "1.1", "150")),
                control(params=("16.7",)),
                control(names=("1", "1", ""), params=("16.7", "", "", "1.05", "0.95", "", "1.1", "1.0")),
                control(names=("3", "", ""), params=("16.7", "", "1."))]
    lines = [header("7.09"), ints(5), *controls, ints(0), ints(36),
             *(line(text(c, 70)) for c in ["Railway", "", ""]),
             *[curve("current") for _ in range(36)],
             locus("current"), locus("current"), ints(1, 0), *[ints(0)] * 6, ints(1, 1),
             ints(1, 0, 0), ints(1), ints(3), ints(1), ints(len(rows)), *rows]
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"".join(lines))


FEEDERS = [  # node, neutral, branch, voltage, angle, page 2 values 1-4, c
    ("UW1", "", "FEED1", "1.0", "", ("15.", "15.", "1000.", "0.1"), "1.1"),
    ("UNTERW12", "ST1", "FEEDER22", "1.05", "30.", ("16.5", "15.", "800.", ".15"), "1.0"),
]
BREAKERS = [  # nodes, branch, position (" 1" reads as 1: closed)
    ("UNTERW12", "SS1", "Q1", "1"), ("SS1", "SS2", "", "0"), ("SS2", "SS3", "Q3", " 1"),
]
LOADS = [  # node, neutral, branch, code, P, Q, R, X, L, C, Un, model, letter
    ("SS2", "", "LD1", "", "2.", "", "", "", "", "", "15.", "V", "V"),
    ("SS2", "NP1", "LD2", "", "", "-1.", "", "", "", "", "15.", "", "I"),
    ("SS1", "", "LD3", "", "", "", "", "", "", "", "15.", "", "C"),
    ("SS1", "", "LD4", "S", "", "", "10.", "5.", "", "", "15.", "", "A"),
    ("SS3", "", "LD5", "P", "", "", "10.", "", "20.", "", "15.", "", "P"),
    ("SS3", "", "LD6", "S", "", "", "10.", "", "", "100.", "15.", "", "D"),
    ("SS3", "", "LD7", "", "", "", "10.", "", "", "100.", "15.", "I", "B"),
    ("SS3", "", "LONGNAME", "", "", "", "10.", "", "", "", "15.", "", "R"),
    ("SS3", "", "LD9", "s", "", "", "", "", "5.", "", "15.", "", "X"),
    ("SS2", "", "LD10", "", "3.", "1.", "", "", "", "", "15.", "v", "I"),
]


def drawing():
    rows = []
    serial = 0

    def add(kind, pages, calc=0):
        nonlocal serial
        serial += 1
        pages[0] = dict(pages[0], calc=calc)
        rows.extend(element(serial, kind, pages, 40, 10 * serial))

    for node, neutral, branch, u, angle, values, c in FEEDERS:
        add(6, [{"names": (node, neutral, branch), "params": p(p1=u, p2=angle)},
                {"params": p(p1=values[0], p2=values[1], p3=values[2], p4=values[3], p7=c)}, {}])
    for name in ("G1", "G2"):
        add(1, [{"names": (name + "N", "", name), "params": p(p1="1.0")},
                {"params": p(p1="10.")},
                {"params": p(p1="3.", p3="0.01", p5="0.1")},
                {"params": p(p1="1.", p2="0.3", p3="0.2", p4="5.", p5="0.05")},
                {"params": p(p1="1.", p2="0.3", p3="0.2", p4="0.5", p5="0.05")}, {}, {}, {}])
    add(9, [{"names": ("M1N", "", "M1"), "params": p(p5="0.85", p8="0.95")}, {"params": p(p7="0.02")},
            {}, {}, {}, {}])
    add(2, [{"names": ("UW1", "", "T1"), "params": p(p2="110.", p3="40.", p4="0.5", p5="12.")},
            {"names": ("N2", "", ""), "params": p(p2="15.")}, {}, {}, {}, {}, {}])
    add(14, [{"names": ("X1", "", "T3")}] + [{}] * 7)
    for n1, n2, branch, position in BREAKERS:
        add(8, [{"names": (n1, n2, branch), "params": p(p1=position, p6="15.")}])
    # The busbar of the run's fault (arc voltage 20 %), and one whose fault
    # data are not the run's: no card.
    add(3, [{"names": ("SS1", "", ""), "params": p(p1="15.")},
            {"names": ("FB1", "", ""), "params": p(p6="20.")}])
    add(3, [{"names": ("SS2", "", ""), "params": p(p1="15.")}, {"names": ("FB2", "", "")}])
    add(15, [{"names": ("SS1", "SS2", "Z1"), "params": p(p1="0.5", p6="15.")}, {}, {}, {}])
    for i, (node, neutral, branch, code, P, Q, R, X, L, C, un, model, _) in enumerate(LOADS):
        add(5, [{"names": (node, neutral, branch), "code": code,
                 "params": p(p1=P, p2=Q, p4=R, p5=X, p6=L, p7=C, p8=un, p9=model)}, {}, {}])
    # An inactive load writes nothing.
    add(5, [{"names": ("SS1", "", "OFF"), "params": p(p1="1.", p8="15.")}, {}, {}], calc=1)
    add(10, [{"names": ("SS1", "", "MAC1"), "params": p(p1="PSS1")}, {}, {}, {}, {}])
    add(10, [{"names": ("SS2", "", "MAC2"), "params": p(p1="PSS1")}, {}, {}, {}, {}])
    write_drawing("RAILWAY.KVR", rows)


def R(n1, n2, n3, code, resistance, voltage):
    return card("R", n1, n2, n3, code, B, resistance, B, B, B, voltage)


def sources():
    data, net = [], []
    for node, neutral, branch, u, angle, values, c in FEEDERS:
        for cond, shift in ((U, 0.0), (V, 180.0)):
            data.append(card(B, B, B, cond(branch), B, *[p6(v) for v in values], fixed(float(c), 3)))
            phi = f32(f32(float(angle or "0")) + shift)
            net.append(card("S", cond(node), n8(neutral), cond(branch), B, fixed(f32(0.5) * f32(float(u)), 3),
                            fixed(phi, 2), B, B, B, B, B, B, B, "04"))
    return data, net


def breakers():
    out = []
    for n1, n2, branch, position in BREAKERS:
        rv = "1.0E-6" if position.strip() == "1" else "1.0E+6"
        for cond in (U, V):
            out.append(R(cond(n1), cond(n2), cond(branch), "04", rv, p6("15.")))
    return out


def loads():
    out = []
    for node, neutral, branch, code, P, Q, R_, X, L, C, un, model, letter in LOADS:
        for cond in (U, V):
            head = (letter, cond(node), n8(neutral), cond(branch), "04")
            if letter in "VI":
                out.append(card(*head, p6(P), p6(Q)))
            elif letter in "CBD":
                out.append(card(*head, B, p6(R_), p6(C), B, B, p6(un)))
            else:
                out.append(card(*head, B, p6(R_), p6(X), B, p6(L), p6(un)))
    return out


def busbar_fault(node, branch, voltage, kind):
    """The fault branches of busbar `node` with fault branch `branch`:
    kind is (type, earthed, phases (second, first), at start)."""
    fault_type, earthed, phases, at_start = kind
    m = B if earthed else branch[:6].ljust(6) + ".M"
    g, h = branch[:6].ljust(6) + ".G", branch[:6].ljust(6) + ".H"
    v = p6(voltage)
    if not at_start:
        return [R(U(node), m, U(branch), "04", "1.0E+6", v), R(V(node), m, V(branch), "04", "1.0E+6", v)]
    if fault_type[:3] in ("ABC", "RST"):
        code = "04" if earthed else "01"
        return [R(U(node), m, U(branch), code, "1.0E-6", v), R(V(node), m, V(branch), code, "1.0E-6", v)]
    out = [R(U(node), g, U(branch), "  ", "1.0E-6", v), R(V(node), h, V(branch), "  ", "1.0E-6", v)]
    for ph in phases:
        if ph in (" R", " S"):
            out.append(R(g if ph == " R" else h, m, B, "04", "1.0E-6", v))
    return out


# Fault kinds as the disturbance writer derives them: type, earth flag,
# (second phase, first phase), present from the start.
FAULTS = {
    "RE_START": ("RE", 1, ("  ", " R"), True),
    "SE_START": ("SE", 1, ("  ", " S"), True),
    "TE_START": ("TE", 1, ("  ", " T"), True),
    "RS_START": ("RS", 0, (" R", " S"), True),
    "RSE_START": ("RSE", 1, (" R", " S"), True),
    "ABC_START": ("ABC", 0, ("  ", "  "), True),
    "ABCG_START": ("ABCG", 1, ("  ", "  "), True),
    "RE_LATER": ("RE", 1, ("  ", " R"), False),
    "RS_LATER": ("RS", 0, (" R", " S"), False),
}


def network_file(h, fault):
    data, net = sources()
    out = ["****", h[0], RULER] + data + ["E", h[1], RULER, "E", h[2], RULER, h[3]] + net
    out += [h[4], h[5], h[6]] + breakers()
    out += [h[7]]
    if fault:
        out += busbar_fault("SS1", "FB1", "15.", FAULTS[fault])
    out += [h[8], RULER, h[9]] + loads() + [h[10], "E", "REGLER IM LASTFLUSS:", "E", h[11]]
    if fault:
        phases = [{" R": "U", " S": "V"}[ph] for ph in FAULTS[fault][2] if ph in (" R", " S")]
        out += arc(phases, branch="FB1", amp="3.000", unl="15.", tstep="0.000050", railway=True)
    return out + ["E", h[12], RULER, "ENDE"]


def saturation():
    current = ["0.1", "1.0", "2.", "3.", "4.", "5.", "6.5", "7.5"]
    voltage = ["0.5", "1.2", "1.3", "1.35", "1.4", "1.45", "1.5", "1.55"]
    reference = exponent(f32(f32(f32(15.0) * f32(1.0)) / f32(600.0)))
    assert reference == ".250E-01", reference
    out = []
    for branch in ("CT1   .X", "CT1   .Y"):
        out.append(card("S", B, "R       ", branch, B, *[p6(v) for v in current[:6]], p6(current[6])[:5]))
        out.append(card(B, reference, B, B, B, *[p6(v) for v in voltage[:6]], p6(voltage[6])[:5]))
    return out


if __name__ == "__main__":
    drawing()
    write("RAILWAY_EN.NET", network_file(EN, "RE_LATER"))
    write("RAILWAY_DE.NET", network_file(DE, "RS_START"))
    write("RAILWAY_SC.NET", network_file(EN, None))
    for name, kind in FAULTS.items():
        write("RFAULT_%s.CRD" % name, busbar_fault("N1", "F1", "110.", kind))
    write("RSAT.CRD", saturation())
