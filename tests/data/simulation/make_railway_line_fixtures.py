#!/usr/bin/env python3
"""Writes the expected cards of the 16.7 Hz railway writers of lines and
instrument transformers (see README): every card once per conductor, U then
V, names of six characters and ".U"/".V".  Cards are laid out field by field
with the input card helpers of make_line_fault_fixtures.py.  Run it from
anywhere; it writes next to itself into railway/."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_line_fault_fixtures import B, HERE, card, n8, p6, six  # noqa: E402

OUT = os.path.join(HERE, "railway")
CRLF = "\r\n"

# The line of every case: K1 to K2, branch L1, 250 km, R' 0.03, X' 0.3,
# Cb' 9.5, Co' 5.2, 15 kV.
VALUES = [p6("0.03"), p6("0.3"), p6("9.5"), p6("5.2")]
VOLT = p6("15.")
CLOSED = "1.0E-6"
OPEN = "1.0E+6"


def write(name, lines):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write("".join(l + CRLF for l in lines).encode("cp1252"))


def c(name, suffix):
    return six(name) + suffix


def stem(model, i):
    return ("L1  .%d  " % i) if model == "T" else ("L1    .%d" % i)


def l_card(model, a, b, name, length):
    fields = ["L", a, b, n8(name), "E ", length] + VALUES + [VOLT]
    if model == "T":
        fields += [B, B, B, " T"]
    return card(*fields)


def section(model, a, b, names, length, variants=None):
    out = [":2"] if variants else []
    out += [l_card(model, c(a, ".U"), c(b, ".U"), names[0], length),
            l_card(model, c(a, ".V"), c(b, ".V"), names[1], length)]
    if variants:
        out += [card(B, B, B, B, B, v) for v in variants] + [":END"]
    return out


def sections_one(model, node, t1, t2, v1=None, v2=None):
    return section(model, "K1", node, (stem(model, 1), stem(model, 3)), t1, v1) + \
        section(model, node, "K2", (stem(model, 2), stem(model, 4)), t2, v2)


def a_card(node, cond, point, r, r2):
    return card("A", c(node, cond), point, B, "04", B, p6(r), p6(r2), B, B, VOLT)


def r_card(n1, n2, n3, code, rv):
    return card("R", n1, n2, n3, code, B, rv, B, B, B, VOLT)


class Fault:
    def __init__(self, node, branch, kind, earthed, phase1="  ", phase2="  ", r="", r2=""):
        self.node, self.branch, self.kind, self.earthed = node, branch, kind, earthed
        self.phase1, self.phase2, self.r, self.r2 = phase1, phase2, r, r2


def fault_cards(f, closed, one_location):
    start = one_location and closed
    has_res = bool(f.r.strip() or f.r2.strip())
    if start:
        points, res = (c(f.node, ".G"), c(f.node, ".H")), True
    elif has_res:
        points, res = (c(f.branch, ".G"), c(f.branch, ".H")), True
    else:
        points, res = (c(f.node, ".U"), c(f.node, ".V")), False
    aux = f.node if start else f.branch
    i, j, m = c(aux, ".I"), c(aux, ".J"), c(aux, ".M")
    rv = CLOSED if closed else OPEN
    out = []
    if res:
        out += [a_card(f.node, ".U", points[0], f.r, f.r2), a_card(f.node, ".V", points[1], f.r, f.r2)]
    if not closed or f.kind[:3] in ("ABC", "RST"):
        to = B if f.earthed else m
        return out + [r_card(points[0], to, c(f.branch, ".U"), "04", rv),
                      r_card(points[1], to, c(f.branch, ".V"), "04", rv)]
    code = B if one_location else "04"
    out += [r_card(points[0], i, c(f.branch, ".U"), code, rv), r_card(points[1], j, c(f.branch, ".V"), code, rv)]
    to = B if f.earthed else m
    for ph in (f.phase1, f.phase2):
        if ph == " R":
            out.append(r_card(i, to, B, "04", rv))
        elif ph == " S":
            out.append(r_card(j, to, B, "04", rv))
    return out


def plain_cases():
    # A T line: card code " T" after blank columns 64-78.
    write("RPLAIN_T.CRD", section("T", "K1", "K2", (c("L1", ".U"), c("L1", ".V")), p6("250.")))
    # A PI line without branch name: six blanks and the suffix; it ends
    # after column 63.
    write("RPLAIN_PI.CRD", section("P", "K1", "K2", (c("", ".U"), c("", ".V")), p6("250.")))


def one_location_cases():
    # T: the first fault at 20 km, R 0.5, later (open): fault points behind
    # the resistance cards, both conductors to earth.
    f = Fault("F1", "FB1", "RSE", 1, " R", " S", r="0.5")
    write("RONE_T.CRD", sections_one("T", "F1", p6("20."), "230.00") + fault_cards(f, False, True))
    # PI: the first fault on node 1 (distance blank) from the start, RE:
    # resistance cards with blank resistances, the branches to F1.I and
    # F1.J with a blank code, one phase card from F1.I to earth.
    f = Fault("F1", "FB1", "RE", 1, "  ", " R")
    write("RONE_PI_START.CRD", sections_one("P", "F1", CLOSED, "250.00") + fault_cards(f, True, True))
    # T: the first fault at node 2 from the start, RS without earth: phase
    # cards from F1.I, then F1.J, both to F1.M.
    f = Fault("F1", "FB1", "RS", 0, " R", " S")
    write("RONE_T_START_RS.CRD", sections_one("T", "F1", p6("250."), CLOSED) + fault_cards(f, True, True))
    # PI: the first fault from the start, three-phase with earth: both
    # conductors closed to earth from F1.G and F1.H.
    f = Fault("F1", "FB1", "ABCE", 1)
    write("RONE_PI_START_ABC.CRD", sections_one("P", "F1", p6("20."), "230.00") + fault_cards(f, True, True))
    # PI: the sequential fault alone at 3.25 km (the first fault elsewhere,
    # from the start): open, no resistance, to FB2.M without earth.
    f = Fault("F2", "FB2", "RS", 0, " R", " S")
    write("RONE_SEQ.CRD", sections_one("P", "F2", p6("3.25"), "246.75") + fault_cards(f, False, True))


def sweep_cases():
    # T: the first fault at 1 km in steps of 2 km up to 10 km: variants at
    # 1, 3, 5, 7 and 9 km, none at 10; later, RE, no resistance.
    ones = [" 1.000", " 3.000", " 5.000", " 7.000", " 9.000"]
    twos = ["249.00", "247.00", "245.00", "243.00", "241.00"]
    percents = ["  0.4", "  1.2", "  2.0", "  2.8", "  3.6"]
    f = Fault("F1", "FB1", "RE", 1, "  ", " R")
    sections = sections_one("T", "F1", B, B, ones, twos)
    lists = [":2", "@@#ORT="] + ["       " + v for v in ones] + [":END", ":2", "@@#PROZ="] + \
        ["        " + p for p in percents] + [":END"]
    write("RSWEEP.CRD", sections + fault_cards(f, False, True) + lists)
    # The same in a short circuit (mode below 0): no fault cards.
    write("RSWEEP_SC.CRD", sections + lists)


def two_location_cases():
    # T: the first fault at 20 km from the start, RE without resistance
    # (branches to FB1.I and FB1.J with code 04, one phase card to earth);
    # the sequential fault nearer, at 3.25 km, RS without earth, R2 only
    # (resistance cards with a blank R), open to FB2.M.
    first = Fault("F1", "FB1", "RE", 1, "  ", " R")
    seq = Fault("F2", "FB2", "RS", 0, " R", " S", r2="2.")
    write("RTWO_T.CRD",
          section("T", "K1", "F2", (stem("T", 1), stem("T", 4)), p6("3.25")) +
          section("T", "F2", "F1", (stem("T", 2), stem("T", 5)), "16.750") +
          section("T", "F1", "K2", (stem("T", 3), stem("T", 6)), "230.00") +
          fault_cards(first, True, False) + fault_cards(seq, False, False))
    # PI: both faults on node F1 at "4" and "4.0": one fault point, two
    # sections; both open, the first to earth, the sequential to FB2.M.
    first = Fault("F1", "FB1", "RSE", 1, " R", " S")
    seq = Fault("F1", "FB2", "RS", 0, " R", " S")
    write("RTWO_PI_COMMON.CRD",
          section("P", "K1", "F1", (stem("P", 1), stem("P", 4)), p6("4")) +
          section("P", "F1", "K2", (stem("P", 2), stem("P", 5)), "246.00") +
          fault_cards(first, False, False) + fault_cards(seq, False, False))


def instrument(b, n1, n2, gs_at_one, sb, vb=None, ns=None, us=None, german=False):
    un, ip, is_, rp, rs, xh = p6("15."), p6("600."), p6("1."), p6("0.1"), p6("0.2"), p6("50.")
    g, o = (n1, n2) if gs_at_one else (n2, n1)

    def bn(s):
        return c(b, s)
    sbu = c(sb, ".U") if sb else B
    sbv = c(sb, ".V") if sb else B
    out = ["$    Stromwandler" if german else "$    Current Transformers",
           card("F", bn(".D"), bn(".E"), bn(".F")),
           card("F", bn(".G"), bn(".H"), bn(".I")),
           card("F", bn(".U"), bn(".V"), bn(".W")),
           card("R", c(g, ".U"), bn(".D"), bn(".U"), "04", B, CLOSED, B, B, B, un),
           card("R", c(g, ".V"), bn(".E"), bn(".V"), "04", B, CLOSED, B, B, B, un),
           card("R", bn(".G"), c(o, ".U"), B, "04", B, CLOSED, B, B, B, un),
           card("R", bn(".H"), c(o, ".V"), B, "04", B, CLOSED, B, B, B, un),
           card("T", bn(".D"), bn(".G"), B, "ct", is_, un, ".01   ", rp),
           card("T", bn(".U"), B, B, B, ip, un),
           card("X", bn(".U"), B, bn(".X"), "04", "1.0E+3", B, xh, B, B, un),
           card("X", bn(".V"), B, bn(".Y"), "04", "1.0E+3", B, xh, B, B, un),
           card("R", bn(".U"), B, sbu, "04", B, rs, B, B, B, un),
           card("R", bn(".V"), B, sbv, "04", B, rs, B, B, B, un),
           "$    Spannungswandler" if german else "$    Voltage Transformers"]
    if vb is None:
        return out
    us = p6(us)
    return out + [
        card("R", c(n1, ".U"), c(vb, ".U"), B, "04", B, CLOSED, B, B, B, un),
        card("U", c(vb, ".U"), B, B, B, un, un, "1000. ", ".001  "),
        card(B, c(vb, ".X"), B, B, B, us, un),
        card("R", c(n1, ".V"), c(vb, ".V"), B, "04", B, CLOSED, B, B, B, un),
        card("U", c(vb, ".V"), B, B, B, un, un, "1000. ", ".001  "),
        card(B, c(vb, ".Y"), B, B, B, us, un),
        card("R", c(vb, ".X"), c(ns, ".U"), B, "04", B, CLOSED, B, B, B, un),
        card("R", c(vb, ".Y"), c(ns, ".V"), B, "04", B, CLOSED, B, B, B, un)]


def instrument_cases():
    # A current transformer alone: generator side node 1, no secondary
    # branch name (cards 12 and 13 with a blank third name).
    write("RWDL_CT.CRD", instrument("W1", "K1", "K2", True, ""))
    # With a voltage transformer, generator side node 2, a secondary branch
    # name of six characters, German comments.
    write("RWDL_CTVT.CRD", instrument("W1", "K1", "K2", False, "SEC123", "WV1", "KS", "0.1", german=True))


if __name__ == "__main__":
    plain_cases()
    one_location_cases()
    sweep_cases()
    two_location_cases()
    instrument_cases()
