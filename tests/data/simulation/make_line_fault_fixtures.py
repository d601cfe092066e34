#!/usr/bin/env python3
"""Writes the expected cards of lines split at fault locations (one, two,
with a sweep of the fault location), of the coupled line pair (its call
blocks and its macro file TKOPPEL.MAC) and of tap regulators (see README).
Cards are laid out here field by field from the input card's layout,
independently of the program.  Run it from anywhere; it writes next to
itself."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
CRLF = "\r\n"

# The input card: letter 1, names 8 + 8 + 8, code 2, values 6 x 6 and 3 x 5,
# card code 2.  A shorter text stands right-aligned, a longer one keeps its
# leftmost characters; the card ends after its last field given.
WIDTHS = [1, 8, 8, 8, 2, 6, 6, 6, 6, 6, 6, 5, 5, 5, 2]
B = " "


def card(*fields):
    assert len(fields) <= len(WIDTHS)
    out = ""
    for f, w in zip(fields, WIDTHS):
        out += f[:w] if len(f) >= w else f.rjust(w)
    return out


def n8(s):
    return s.ljust(8)


def p6(s):
    return s.ljust(6)


def six(s):
    return s.ljust(6)[:6]


def write(name, lines):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(l + CRLF for l in lines).encode("cp1252"))


# --- Lines split at fault locations ----------------------------------------
#
# The line of every case: K1 to K2, branch L1, two systems, 250 km, R' 0.03,
# X' 0.3, Cb' 9.5, Co' 5.2, 380 kV, R0/R1 3 (X0/X1 blank), 2.5 kA.

VALUES = [p6("0.03"), p6("0.3"), p6("9.5"), p6("5.2")]
VOLT = p6("380.")


def section_name(model, i):
    return ("L1  .%d" % i) if model == "T" else ("L1    .%d" % i)


def section_cards(model, a, b, i, length, variants=None):
    name = section_name(model, i)
    out = [":2"] if variants else []
    if model == "T":
        out.append(card("L", n8(a), n8(b), n8(name), " 2", length, *VALUES, VOLT, B, B, "2.5  ", " T"))
    elif model == "P":
        out.append(card("L", n8(a), n8(b), n8(name), " 2", length, *VALUES, VOLT, B, B, "2.5  "))
    else:
        out.append(card("Y", n8(a), n8(b), n8(name), " 2", length, *VALUES, VOLT))
    if variants:
        out += [card(B, B, B, B, B, v) for v in variants] + [":END"]
    if model == "T":
        out += [card("M", B, B, name + "-1", B, p6("3."), B), card("M", B, B, name + "-2", B, p6("3."), B)]
    elif model == "P":
        out.append(card("M", B, B, n8(name), B, p6("3."), B))
    else:
        out.append(card(B, B, B, B, B, p6("3."), "1.0001"))
    return out


def r(n1, n2, n3, code, v1, v2):
    return card("R", n1, n2, n3, code, v1, v2, B, B, B, VOLT)


class Fault:
    """A fault location as the fault scenario and its page give it."""

    def __init__(self, node, branch, kind, code, earthed, phases=("", ""), res="", res2=""):
        self.node, self.branch, self.kind, self.code = n8(node), n8(branch), kind, code
        self.earthed, self.phases, self.res, self.res2 = earthed, phases, res, res2

    def point(self):
        return six(self.branch) + ".F" if self.res.strip() or self.res2.strip() else self.node


def fault_cards(f, closed, star_of_phases=None):
    b6 = six(f.branch)
    star = b6 + ".M"
    fp = f.point()
    out = []
    has_res = bool(f.res.strip() or f.res2.strip())

    def positive(t):
        try:
            return float(t) > 0
        except ValueError:
            return False
    if has_res:
        v1 = p6("0.5") if f.code in ("7 ", "8 ", "9 ") else B
        v2 = p6(f.res) if closed else (p6(f.res) if positive(f.res) else "1.0E-6")
        out.append(r(f.node, fp, B, B, v1, v2))
    if closed:
        if f.kind[:3] in ("ABC", "RST"):
            out.append(r(fp, B if f.earthed else star, f.branch, "01", B, "1.0E-6"))
        else:
            out.append(card("F", b6 + ".R", b6 + ".S", b6 + ".T"))
            out.append(r(fp, b6 + ".R", f.branch, B, B, "1.0E-6"))
            for ph in f.phases:
                if ph in (" R", " S", " T"):
                    out.append(r(b6 + "." + ph[1], B if f.earthed else (star_of_phases or star), B, "04", B,
                                 "1.0E-6"))
        return out
    if f.earthed and f.code in ("4 ", "5 ", "6 "):
        r2 = (p6(f.res2) if positive(f.res2) else "1.0E-6") if has_res else "1.0E-6"
        out.append(r(fp, star, f.branch, "01", B, "1.0E+6"))
        out.append(r(star, B, B, "04", B, r2))
    elif f.earthed:
        out.append(r(fp, B, f.branch, "01", B, "1.0E+6"))
    else:
        out.append(r(fp, star, f.branch, "01", B, "1.0E+6"))
    return out


def one_fault_cases():
    # T: the first fault at 20 km, two phases with earth (code 4) behind
    # R = 0.5 with R2 blank, open: the star node to earth through 1.0E-6.
    f = Fault("F1", "FB1", "RSE", "4 ", 1, res="0.5")
    write("FAULT1_T.CRD", section_cards("T", "K1", "F1", 1, p6("20.")) +
          section_cards("T", "F1", "K2", 2, "230.00") + fault_cards(f, False))
    # Homogeneous: the sequential fault alone at 3.25 km, two phases without
    # earth (code 7) behind R = 2: open although the first fault is at the
    # start, "0.5" on its resistance card.
    f = Fault("F2", "FB2", "RS", "7 ", 0, (" R", " S"), res="2.")
    write("FAULT1_H.CRD", section_cards("H", "K1", "F2", 1, p6("3.25")) +
          section_cards("H", "F2", "K2", 2, "246.75") + fault_cards(f, False))
    # PI: the first fault at the line's end, one phase to earth (RE) without
    # resistance, present from the start: closed, with its phase nodes.
    f = Fault("F1", "FB1", "RE", "1 ", 1, ("  ", " R"))
    write("FAULT1_PI.CRD", section_cards("P", "K1", "F1", 1, p6("250.")) +
          section_cards("P", "F1", "K2", 2, "1.0E-6") + fault_cards(f, True))


def two_fault_cases():
    # T: the sequential fault (3.25 km) nearer than the first (20 km), the
    # first present from the start: three-phase with earth, closed; the
    # sequential one without earth (code 9) behind R = 1, open.
    first = Fault("F1", "FB1", "ABC", "3 ", 1)
    seq = Fault("F2", "FB2", "ST", "9 ", 0, (" S", " T"), res="1.")
    write("FAULT2_T.CRD", section_cards("T", "K1", "F2", 1, p6("3.25")) +
          section_cards("T", "F2", "F1", 2, "16.750") + section_cards("T", "F1", "K2", 3, "230.00") +
          fault_cards(seq, False) + fault_cards(first, True))
    # Homogeneous: first fault at 2 km (code 5 with earth, R blank, R2 3),
    # sequential at 150 km (earthed, code 1), both open.
    first = Fault("F1", "FB1", "STE", "5 ", 1, res="", res2="3.")
    seq = Fault("F2", "FB2", "RE", "1 ", 1)
    write("FAULT2_H.CRD", section_cards("H", "K1", "F1", 1, p6("2.")) +
          section_cards("H", "F1", "F2", 2, "148.00") + section_cards("H", "F2", "K2", 3, "100.00") +
          fault_cards(first, False) + fault_cards(seq, False))
    # PI: both on node F1 at "4" and "4.0": two sections, both faults open
    # to their star nodes.
    first = Fault("F1", "FB1", "RS", "7 ", 0)
    seq = Fault("F1", "FB2", "ST", "8 ", 0)
    write("FAULT2_PI.CRD", section_cards("P", "K1", "F1", 1, p6("4")) +
          section_cards("P", "F1", "K2", 2, "246.00") + fault_cards(first, False) + fault_cards(seq, False))


def sweep_cases():
    # The first fault from 0 in steps of 50 km up to 250 km: six variants.
    ones = ["1.0E-6", "50.000", "100.00", "150.00", "200.00", "250.00"]
    twos = list(reversed(ones))
    percents = ["  0.0", " 20.0", " 40.0", " 60.0", " 80.0", "100.0"]
    f = Fault("F1", "FB1", "RE", "1 ", 1)
    tail = fault_cards(f, False) + [":2", "@@#ORT="] + ["       " + v for v in ones] + [":END", ":2", "@@#PROZ="] + \
        ["        " + p for p in percents] + [":END"]
    for model, name in (("T", "SWEEP_T.CRD"), ("H", "SWEEP_H.CRD"), ("P", "SWEEP_PI.CRD")):
        write(name, section_cards(model, "K1", "F1", 1, B, ones) + section_cards(model, "F1", "K2", 2, B, twos) +
              tail)


# --- The coupled pair ---------------------------------------------------------

def left(s, w):
    return s.ljust(w)


def macro_card(letter, *fields):
    """A card of the macro: every field left-aligned to its width."""
    out = ""
    for f, w in zip((letter,) + fields, WIDTHS):
        out += left(f, w)[:w]
    return out


def tkoppel(capacitances):
    out = ["@DEFAULT@ #RK=0.", "@DEFAULT@ #XK=0.", "@DEFAULT@ #CK=0.", "@#CD1=#C01", "@#CQ1=(#CB1-#C01)/3.-#CK",
           "@#CD2=#C02", "@#CQ2=(#CB2-#C02)/3.-#CK"]
    comments = [("! Syst", "em %d B", "egin  "), ("! Syst", "em %d M", "iddle "), ("! Syst", "em %d E", "nd    ")]
    pts = ["RST", "XYZ", "UVW"]

    def nd(s, l):
        return "#A%d   .%s" % (s, l)
    for s in (1, 2):
        for p in range(3):
            c = comments[p]
            out.append(macro_card("F", nd(s, pts[p][0]), nd(s, pts[p][1]), nd(s, pts[p][2]), "", "", c[0],
                                  c[1] % s, c[2]))
    for s in (1, 2):
        out.append(macro_card("R", "#KA%d" % s, nd(s, "R"), "#ZA%d" % s, "", "", "1.0E-6", "", "", "", "#UN%d" % s))
    for s in (1, 2):
        for i in range(3):
            out.append(macro_card("A", nd(s, pts[0][i]), nd(s, pts[1][i]), nd(s, pts[0][i]), "04", "#LEN", "", "",
                                  "", "", "#UN%d" % s))

    def entry(kind, row, col):
        s = 1 if row < 3 else 2
        if (row < 3) != (col < 3):
            return ["0.5", "#RK", "#XK"] if kind == "Z" else ["1.0", "", "#CK"]
        if kind == "Z":
            return ["0.5", "#RD%d" % s, "#XD%d" % s] if row == col else ["0.5", "#RQ%d" % s, "#XQ%d" % s]
        return ["1.0", "", "#CD%d" % s] if row == col else ["1.0", "", "#CQ%d" % s]

    def matrix(letter, kind, letters):
        cards = []
        for row in range(6):
            s = 1 if row < 3 else 2
            first = [e for c in range(3) for e in entry(kind, row, c)]
            rest = [e for c in range(3, 6) for e in entry(kind, row, c)]
            cards.append(macro_card(letter if row == 0 else "*", nd(s, letters[row % 3]), "#LEN" if row == 0 else "",
                                    "#UN%d" % s, "", *first))
            cards.append(macro_card("+", "", "", "", "", *rest))
        return cards
    out += matrix("M", "Z", pts[0])
    for i in range(3):
        out.append(macro_card("A", nd(1, pts[1][i]), nd(1, pts[2][i]), nd(1, pts[2][i]), "04", "#LEN", "", "", "",
                              "", "#UN1"))
    if capacitances:
        out += matrix("Z", "C", pts[1])
    for i in range(3):
        out.append(macro_card("A", nd(2, pts[1][i]), nd(2, pts[2][i]), nd(2, pts[2][i]), "04", "#LEN", "", "", "",
                              "", "#UN2"))
    out += matrix("M", "Z", pts[2])
    for s in (1, 2):
        out.append(macro_card("R", nd(s, "U"), "#KE%d" % s, "#ZE%d" % s, "", "", "1.0E-6", "", "", "", "#UN%d" % s))
    assert len(out) == (65 if capacitances else 53)
    return out


# The pair: P1 from K1 to K2 and P2 from K3 to K4, 100 km, T circuits.
#   P1: R' 0.03 X' 0.3 Cb' 9. Co' 5. 380 kV R0/R1 3. X0/X1 2.5
#   P2: R' 0.06 X' 0.4 Cb' blank Co' 4. "+380." X0/X1 3.
PAIR_VALUES = [["   0.050", "   0.020", "   0.450", "   0.150", "   9.000", "   5.000"],
               ["   0.060", "   0.000", "   0.667", "   0.267", "   0.000", "   4.000"]]


def call(ka, ke, stems, length):
    names = ["RD", "RQ", "XD", "XQ", "CB", "C0"]
    out = ["@ #KA1='%s', #KA2='%s'" % (n8(ka[0]), n8(ka[1])),
           "@ #ZA1='%s-1', #ZA2='%s-1'" % (stems[0], stems[1]),
           "@ #KE1='%s', #KE2='%s'" % (n8(ke[0]), n8(ke[1])),
           "@ #ZE1='%s-2', #ZE2='%s-2'" % (stems[0], stems[1]),
           "@ #A1='%s', #A2='%s'" % (stems[0], stems[1]),
           "@ #UN1=%s, #UN2=%s" % (p6("380."), p6("+380.")),
           "@ #LEN=%s" % length]
    for s in range(2):
        for i, n in enumerate(names):
            out.append("@ #%s%d=%s" % (n, s + 1, PAIR_VALUES[s][i]))
    out.append("#TKOPPEL.MAC")
    return out


def pr(n1, n2, n3, code, v1, v2, volt):
    return card("R", n1, n2, n3, code, v1, v2, B, B, B, volt)


def pair_cases():
    write("TKOPPEL.MAC", tkoppel(True))
    write("TKOPPEL_NOC.MAC", tkoppel(False))
    write("PAIR1.CRD", call(("K1", "K3"), ("K2", "K4"), ("P1    ", "P2    "), p6("100.")))
    # Two sections: the first fault on line 2 at 40 km, one phase (SE) to
    # earth behind R = 5, open; line 1 meets it at the junction xxP1xx.
    ones, twos = ("P1   1", "P2   1"), ("P1   2", "P2   2")
    write("PAIR2.CRD", call(("K1", "K3"), ("xxP1xx", "F1"), ones, p6("40.")) +
          call(("xxP1xx", "F1"), ("K2", "K4"), twos, "60.000") +
          [pr(n8("F1"), "FB1   .F", B, B, B, p6("5."), p6("+380.")),
           pr("FB1   .F", B, n8("FB1"), "01", B, "1.0E+6", p6("+380."))])
    # Three sections: the first fault on line 1 at 70 km (closed, S-T to
    # earth, no resistance), the sequential on line 2 at 20 km (open, no
    # earth): the sections run in ascending distance.
    threes = ("P1   3", "P2   3")
    write("PAIR3.CRD", call(("K1", "K3"), ("xxP1xx", "F2"), ones, p6("20.")) +
          call(("xxP1xx", "F2"), ("F1", "xxP2xx"), twos, "50.000") +
          call(("F1", "xxP2xx"), ("K2", "K4"), threes, "30.000") +
          [card("F", "FB1   .R", "FB1   .S", "FB1   .T"),
           pr(n8("F1"), "FB1   .R", n8("FB1"), B, B, "1.0E-6", p6("380.")),
           pr("FB1   .S", B, B, "04", B, "1.0E-6", p6("380.")),
           pr("FB1   .T", B, B, "04", B, "1.0E-6", p6("380.")),
           pr(n8("F2"), "FB2   .M", n8("FB2"), "01", B, "1.0E+6", p6("+380."))])
    # Two sections, a fault between the systems on line 1 at 40 km (type
    # RSP: phase R of system 1 to phase S of system 2), open, no resistance.
    write("PAIR_X.CRD", call(("K1", "K3"), ("F1", "xxP1xx"), ones, p6("40.")) +
          call(("F1", "xxP1xx"), ("K2", "K4"), twos, "60.000") +
          [card("F", n8("F1"), "F1    .S", "F1    .T"),
           card("F", n8("xxP1xx"), "xxP1xx.S", "xxP1xx.T"),
           pr(n8("F1"), "xxP1xx.S", n8("FB1"), "04", B, "1.0E+6", p6("380."))])


# --- Tap regulators ------------------------------------------------------------

def regulator_cases():
    write("REGULATOR.CRD", [
        # Two-winding transformer T1, control node blank (the winding's node
        # HV), 105 % within 95 to 110 %, steps -10 to 10 of 1.5 %, angle 150.
        card("1", n8("HV"), left("1.05", 8), n8("T1"), B, left(".95", 6), left("1.1", 6), left("+1.", 6),
             p6("-10"), " " + left(".015", 5), " 0.0  ", left("10", 5), left(".015", 5), "0.0  ", "05"),
        # The same with the suffix 2 and the active-power direction 12: set
        # value 40 MW, "-1.", control node REG, angle -15.
        card("1", n8("REG"), left("40.", 8), "T1    .2", "12", left(".95", 6), left("1.1", 6), left("-1.", 6),
             p6("-10"), " " + left(".015", 5), " 0.0  ", left("10", 5), left(".015", 5), "0.0  ", "11"),
        # Percentages blank: their fields blank; no angle.
        card("1", n8("HV"), B, n8("T1"), B, B, B, left("+1.", 6), p6("1"), " " + B, " 0.0  ", left("5", 5), B,
             "0.0  ", "  "),
    ])



if __name__ == "__main__":
    one_fault_cases()
    two_fault_cases()
    sweep_cases()
    pair_cases()
    regulator_cases()
