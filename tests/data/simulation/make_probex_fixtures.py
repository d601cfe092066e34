#!/usr/bin/env python3
"""Writes the expected controller blocks of the measuring element, its plot
curve lines and channel tables, and the arc model blocks (see README, folder
probex/).  The drawings behind them are built by the tests
(tests/export/network_file/probex_controller_test.cpp, arc_model_test.cpp);
the values below repeat what those drawings hold.  Every line is laid out here from the
file's column layout, independently of the program.  Run it from anywhere;
it writes into probex/ next to itself."""

import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "probex")
CRLF = "\r\n"
RULER = "$1......12......23......3AA1....12....23....34....45....56....67...78...89...9ZZ"


def write(name, lines):
    os.makedirs(HERE, exist_ok=True)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(l + CRLF for l in lines).encode("cp1252"))


def cols(*pieces):
    """A line from (first column, text) pieces, blanks between them."""
    out = ""
    for col, text in pieces:
        assert len(out) <= col - 1, (out, col, text)
        out = out.ljust(col - 1) + text
    return out


def n8(s):
    return s.ljust(8)


# --- The drawing of the controller tests ------------------------------------

# Instrument transformers by their role: node 1, node 2, branch, secondary
# node (page 2 name 2), secondary branch (page 1 parameter 9), system voltage,
# secondary voltage, primary and secondary current.
WDL = {
    "decoy": dict(n1="X9", n2="", br="W1", sec="X9S", secbr="SX", un="110.", us="0.1", ip="400.", is_="5."),
    "main": dict(n1="K1", n2="K1B", br="W1", sec="K1S", secbr="S1", un="110.", us="0.11", ip="600.", is_="1."),
    "earth": dict(n1="KE", n2="KE2", br="WE", sec="KES", secbr="SE", un="110.", us="0.1", ip="300.", is_="1."),
    "ct1": dict(n1="A1", n2="", br="C1", sec="", secbr="S1", un="110.", us="0.1", ip="800.", is_="1."),
    "ct2": dict(n1="A2", n2="", br="C2", sec="", secbr="S2", un="110.", us="0.1", ip="1000.", is_="5."),
}
RELAY_UN = "110.  "       # page 2 parameter 1, all six characters
SAMPLING = "1.25  "       # page 2 parameter 2
INTEGRATION = "1.    "    # control record 1 parameter 2
FAULT_BRANCH = "ZF1"

DISTANCE_CHANNELS = ["UR1", "IR1", "US1", "IS1", "UT1", "IT1"]
DIFFERENTIAL_CHANNELS = ["IR1", "IR2", "IS1", "IS2", "IT1", "IT2"]


def variables_distance(w):
    return ["@@#W2=SQRT(2.)", "@@#W3=SQRT(3.)", "@@#UN=" + RELAY_UN,
            "@@#UE_U=#UN*#W2/#W3*1000.*%s/%s" % (w["us"], w["un"]),
            "@@#UE_I=1./#UN*#W2/#W3*1000.*%s/%s" % (w["is_"], w["ip"])]


def variables_differential(w, k):
    return ["@@#W2=SQRT(2.)", "@@#W3=SQRT(3.)", "@@#UN=" + RELAY_UN,
            "@@#UE_I%d=1./#UN*#W2/#W3*1000.*%s/%s" % (k, w["is_"], w["ip"]),
            "@@#KNOTEN%d='%s'" % (k, w["n1"])]


def input_card(name):
    # name 1 the channel, name 3 "EINGANG", value 3 "0.", value 4 "20000"
    return cols((2, name), (18, "EINGANG"), (40, "0."), (47, "20000"))


def node_point(node, phase):
    return cols((2, n8(node)), (26, phase))


def branch_point(branch, phase):
    return cols((18, n8(branch)), (27, phase))


def sum_line(text):
    return text.ljust(80)


def summe(name, a, b, c):
    return sum_line(cols((2, name), (18, "SUMME"), (46, a), (52, b), (58, c)))


def block(c):
    """The controller block of case c (a dict, see CASES)."""
    closed = c["loop"] == 1
    distance = c["type"] == 1
    out = []
    # Transformer search with the variable lines as each is found.
    if distance:
        main = WDL["main"]
        if closed:
            out += variables_distance(main)
            vpoint, ipoint = main["n1"], "W1"
        else:
            vpoint, ipoint = main["sec"], main["secbr"]
        evpoint = eipoint = ""
        e = WDL["earth"]
        if c["earth_vt"]:
            evpoint = (e["n2"] or e["n1"]) if closed else e["sec"]
        if c["earth_ct"]:
            eipoint = e["br"] if closed else e["secbr"]
    else:
        order = ["ct2", "ct1"] if c.get("ct2_first") else ["ct1", "ct2"]
        points = {}
        for role in order:
            k = 1 if role == "ct1" else 2
            w = WDL[role]
            if closed:
                out += variables_differential(w, k)
                points[k] = w["br"]
            else:
                points[k] = w["secbr"]
    # Frequency and evaluation card.
    out.append("@@#FREQ=1000./" + (INTEGRATION if closed else SAMPLING))
    out.append(cols((1, "A"), (2, "AUSWERT"), (18, "PROBEX"), (26, "PN"), (28, "#FREQ")))
    names = DISTANCE_CHANNELS if distance else DIFFERENTIAL_CHANNELS
    for n, name in enumerate(names, 1):
        out.append(input_card(name))
        if distance:
            out.append(node_point(vpoint, name[1]) if n % 2 == 1 else branch_point(ipoint, name[1]))
        else:
            out.append(branch_point(points[int(name[2])], name[1]))
    if c["earth"]:
        if distance:
            if evpoint:
                for name in ("UR2", "US2", "UT2"):
                    out += [input_card(name), node_point(evpoint, name[1])]
            if eipoint:
                for name in ("IR2", "IS2", "IT2"):
                    out += [input_card(name), branch_point(eipoint, name[1])]
            out.append("$")
            u = "2" if evpoint else "1"
            i = "2" if eipoint else "1"
            out += [summe("UE1", "UR" + u, "US" + u, "UT" + u), sum_line(" U0=UE1/3.0"),
                    summe("IE1", "IR" + i, "IS" + i, "IT" + i), sum_line(" I0=IE1/3.0")]
        else:
            out.append("$")
            out += [summe("IE1", "IR1", "IS1", "IT1"), summe("IE2", "IR2", "IS2", "IT2"),
                    sum_line(" I01=IE1/3.0"), sum_line(" I02=IE2/3.0")]
    if not closed:
        out.append(cols((18, "ENDE")))
        return out
    # Interface card.
    signals = (["UR1", "IR1", "US1", "IS1", "UT1", "IT1"] if distance else
               ["IR1", "IR2", "IS1", "IS2", "IT1", "IT2"])
    if c["earth"]:
        signals += ["UE1", "IE1"] if distance else ["IE1", "IE2"]
    card = cols((2, "INTER"), (18, "INTERF"), (27, "I"))
    for k, s in enumerate(signals):
        card = cols((1, card), (28 + 6 * k, s))
    out.append(card)
    # Output cards: the default names, the assigned outputs in their slots.
    slots = {}
    for ch in range(1, 17):
        if ch <= 6:
            slots[ch] = 6 * ch - 5
        elif ch <= 8:
            slots[ch] = 5 * ch + 2
        elif ch <= 14:
            slots[ch] = 6 * ch - 7
        else:
            slots[ch] = 5 * ch + 8
    text = list("R1    R2    R3    R4    R5    R6    R7   R8   R9    R10   R11   R12   R13   R14   R15  R16      ")
    for output, ch in c.get("outputs", {}).items():
        s = slots[ch] - 1
        text[s:s + 5] = list(output.ljust(5))
    text = "".join(text)
    out.append(cols((18, "PRBOUT"), (27, "O")) + text[:46])
    out.append(cols((27, "O")) + text[46:92])
    # Delay card, end card, ruler.
    delay = list("00    0".ljust(80))
    if c.get("forced"):
        delay[34] = "1"
    delay[0:5] = list("%05d" % c["delay"])
    head = "D#UE_U #UE_I " if distance else "D#UE_I1#UE_I2"
    out.append(cols((27, head)) + "".join(delay).rstrip())
    out.append(cols((27, "E")))
    out.append(RULER)
    scheme = c.get("scheme", 0)
    breakers = c.get("breakers", [])  # (name, time text) in opening order
    sets = 2 if len(breakers) == 2 and breakers[0][1] != breakers[1][1] else 1
    if scheme:
        out.append("$ ZDIFF1=SCHALTEREIGENZEIT1-ABTASTZEITSCHRITT*DELAY")
        out.append(" ZDIFF1=" + breakers[0][1])
        if sets == 2:
            out.append("$ ZDIFF2=SCHALTEREIGENZEIT2-ABTASTZEITSCHRITT*DELAY")
            out.append(" ZDIFF2=" + breakers[1][1])
    # Trip logic.
    timer = lambda name, signal: cols((2, name), (18, "ZEIT"), (28, signal))
    if scheme == 0:
        out.append("$ KEINE ABSCHALTUNG")
    elif scheme in (1, 3):
        out.append("$ 3POL. ABSCHALTUNG" + (" MIT KU" if scheme == 3 else ""))
        out.append(timer("ZA3P", "A3P"))
        if scheme == 3:
            out.append(timer("ZWE", "WE").ljust(30))
        for m in range(1, sets + 1):
            out += [" IF (ZA3P.GT.ZDIFF%d) THEN" % m, "   AS%d=A3P" % m, " ELSE", "   AS%d=0" % m, " ENDIF"]
            if scheme == 3:
                out += [" IF (ZWE.GT.ZDIFF%d) THEN" % m, "   ES%d=WE" % m, " ELSE", "   ES%d=0" % m, " ENDIF"]
    else:
        out.append("$ 1POL. ABSCHALTUNG MIT KU")
        out += [timer("ZAL1", "AL1"), timer("ZAL2", "AL2"), timer("ZAL3", "AL3"), timer("ZA3P", "A3P"),
                timer("ZWE", "WE")]
        for m in range(1, sets + 1):
            out += [" A1S%d=0" % m, " A2S%d=0" % m, " A3S%d=0" % m]
            for p in (1, 2, 3):
                out += [" IF (ZAL%d.GT.ZDIFF%d) THEN" % (p, m), "   A%dS%d=AL%d" % (p, m, p), " ENDIF"]
            out += [" IF (ZA3P.GT.ZDIFF%d) THEN" % m] + ["   A%dS%d=A3P" % (p, m) for p in (1, 2, 3)] + [" ENDIF"]
            out += [" IF (ZWE.GT.ZDIFF%d) THEN" % m] + ["   E%dS%d=WE" % (p, m) for p in (1, 2, 3)]
            out += [" ELSE"] + ["   E%dS%d=0" % (p, m) for p in (1, 2, 3)] + [" ENDIF"]
    # Switch blocks.
    if scheme:
        for b, (name, _) in enumerate(breakers, 1):
            d = str(b) if sets == 2 else "1"
            out.append(cols((2, "T%d" % b), (18, "CON-SWIT")))
            if scheme == 2:
                first = cols((18, n8(name)), (28, "A1S" + d), (34, "E1S" + d))
                rest = [cols((28, "A%dS%s" % (p, d)), (34, "E%dS%s" % (p, d))) for p in (2, 3)]
            elif scheme == 3:
                first = cols((18, n8(name)), (28, "AS" + d), (34, "ES" + d))
                rest = [cols((28, "AS" + d), (34, "ES" + d))] * 2
            else:
                first = cols((18, n8(name)), (28, "AS" + d))
                rest = [cols((28, "AS" + d))] * 2
            out += [first.ljust(80)] + rest
        if c.get("clearing"):
            s = str(sets)
            out += ["$ LICHTBOGENL\u00d6SCHUNG", cols((2, "T3"), (18, "CON-SWIT"))]
            sig = "A1S" if scheme == 2 else "AS"
            out.append(cols((18, n8(FAULT_BRANCH)), (28, sig + s)).ljust(38))
            if scheme == 2:
                out += [cols((28, "A2S" + s)), cols((28, "A3S" + s))]
            else:
                out += [cols((28, "AS" + s))] * 2
    out.append(cols((18, "ENDE")))
    return out


# Breakers of the trip: (branch name, ZDIFF text) in opening order; the
# integration step 1 ms and the delay 2.9 give x = 0.0029 s.
B60 = ("Q1", "  0.0571")   # 0.06 s
B80 = ("Q2", "  0.0771")   # 0.08 s
B60B = ("Q2", "  0.0571")  # a second breaker of the same time

CASES = {
    "D_OPEN.CRD": dict(type=1, loop=2, earth=False, earth_vt=False, earth_ct=False),
    "D_OPEN_E.CRD": dict(type=1, loop=2, earth=True, earth_vt=True, earth_ct=True),
    "D_CLOSED_0.CRD": dict(type=1, loop=1, earth=False, earth_vt=False, earth_ct=False, delay=2),
    "D_CLOSED_E_1A.CRD": dict(type=1, loop=1, earth=True, earth_vt=True, earth_ct=False, delay=2, forced=True,
                              scheme=1, breakers=[B60], outputs={"A3P": 16}, clearing=True),
    "D_CLOSED_1B.CRD": dict(type=1, loop=1, earth=False, earth_vt=False, earth_ct=False, delay=2,
                            scheme=1, breakers=[B60, B80], outputs={"A3P": 7}),
    "L_OPEN_E.CRD": dict(type=2, loop=2, earth=True),
    "L_CLOSED_2A.CRD": dict(type=2, loop=1, earth=False, delay=2, scheme=2, breakers=[B60],
                            outputs={"AL1": 1, "AL2": 9, "AL3": 14, "A3P": 15, "WE": 8}, clearing=True),
    "L_CLOSED_E_2B.CRD": dict(type=2, loop=1, earth=True, delay=2, scheme=2, breakers=[B60, B80],
                              outputs={"AL1": 3, "AL2": 4, "AL3": 5, "A3P": 1, "WE": 2}, clearing=True),
    "T_CLOSED_E_3A.CRD": dict(type=3, loop=1, earth=True, delay=2, scheme=3, breakers=[B60],
                              outputs={"A3P": 1, "WE": 2}, ct2_first=True),
    "T_CLOSED_3B.CRD": dict(type=3, loop=1, earth=False, delay=2, scheme=3, breakers=[B60, B60B],
                            outputs={"A3P": 12, "WE": 6}, clearing=True),
}


# --- Plot curve lines and channel tables ------------------------------------

def curve(entry, n):
    return ("YAUSWERT PROBEX  " + entry.ljust(30)).ljust(78) + "%02d" % n + "<05"


PLOTS = {
    # German distance protection with earth: eight curves.
    "PLOT_D_DE.CRD": ["UR1       Spannung||U-L1||[V]", "IR1       Strom||I-L1||[A]",
                      "US1       Spannung||U-L2||[V]", "IS1       Strom||I-L2||[A]",
                      "UT1       Spannung||U-L3||[V]", "IT1       Strom||I-L3||[A]",
                      "UE1       Spannung||UE1||[V]", "IE1       Strom||IE1||[A]"],
    # Line differential with earth: six curves only.
    "PLOT_L_EN.CRD": ["IR1       Current||I1-L1||[A]", "IR2       Current||I2-L1||[A]",
                      "IS1       Current||I1-L2||[A]", "IS2       Current||I2-L2||[A]",
                      "IT1       Current||I1-L3||[A]", "IT2       Current||I2-L3||[A]"],
    # Transformer differential with earth: the earth labels stay German.
    "PLOT_T_EN.CRD": ["IR1       Current||I1-L1||[A]", "IR2       Current||I2-L1||[A]",
                      "IS1       Current||I1-L2||[A]", "IS2       Current||I2-L2||[A]",
                      "IT1       Current||I1-L3||[A]", "IT2       Current||I2-L3||[A]",
                      "IE1       Strom||IE1||[A]", "IE2       Strom||IE2||[A]"],
}

# Output channel names of the channel table test: pages 7 and 8, channels 1
# to 16 (blank = none).
CHANNEL_NAMES = ["", "AB", "ABC", "ABCDEF", "0", "   XYZ", "", "", "", "", "", "", "", "", "", "Z16"]


def channel_lines():
    out = []
    for c, name in enumerate(CHANNEL_NAMES, 1):
        # The first three of the field's six characters, blanks included.
        out.append(name.ljust(6)[:3] if name.strip() else "%2d" % c)
    return out


CHANNEL_TABLES = {
    "CHANNELS_D.TXT": ["UR ", "IR ", "US ", "IS ", "UT ", "IT ", "UE ", "IE "] + ["   "] * 7 + ["  "] + channel_lines(),
    "CHANNELS_L.TXT": ["IR1", "IR2", "IS1", "IS2", "IT1", "IT2", "IE1", "IE2"] + ["   "] * 8 + channel_lines(),
}


# --- Arc model blocks -----------------------------------------------------

def arc_block(branch, amp, unl, phase, tstep, railway=False):
    zin = cols((18, "#ZIN  ." + phase)) if railway else cols((18, "#ZIN"), (27, phase))
    return [
        "@ #ZIN='%s'" % branch,
        "@ #AMP=" + amp.ljust(12),
        "@ #UNL=" + unl.ljust(6),
        "@ #TSTEP=" + tstep.ljust(12),
        RULER,
        cols((2, "QUELLE"), (18, "#ZIN  ." + phase), (26, " N"), (34, "A8")),
        zin,
        cols((2, "A1"), (18, "EINGANG"), (40, "0."), (46, "020000")),
        zin,
        cols((2, "A2"), (10, "A1"), (18, "VZ1"), (28, "#TSTEP"), (34, "1.")),
        cols((2, "A3"), (18, "FUNKTION")),
        cols((28, "-6850."), (34, "-3290."), (40, "-1316."), (46, "-658.0"), (52, "-329.0"), (58, "-131.6"),
             (64, "-65.8"), (69, "-32.9")),
        cols((28, "1.0000"), (34, "1.0000"), (40, "1.3000"), (46, "1.6100"), (52, "2.0000"), (58, "2.6500"),
             (64, "3.220"), (69, "4.000"), (80, "+")),
        cols((28, "32.900"), (34, "65.800"), (40, "131.60"), (46, "329.00"), (52, "658.00"), (58, "1316.0"),
             (64, "3290."), (69, "6850.")),
        cols((28, "4.0000"), (34, "3.2200"), (40, "2.6500"), (46, "2.0000"), (52, "1.6100"), (58, "1.3000"),
             (64, "1.000"), (69, "1.000")),
        cols((2, "A4"), (10, "A1"), (18, "RECHTECK"), (28, "0")),
        cols((2, "A5"), (18, "MULT"), (28, "#AMP")),
        " A7=A5/#UNL*A3",
        cols((2, "A8"), (10, "A7"), (18, "VZ1"), (28, "#TSTEP"), (34, "1.")),
        cols((18, "ENDE")),
    ]


def arc(phases, branch="Z1", amp="0.400", unl="20.", tstep="0.001000", railway=False):
    out = ["$--- Lichtbogennachbildung"]
    for p in phases:
        out += arc_block(branch, amp, unl, p, tstep, railway)
    return out


# A line of 20. kV with arc voltage 2 %, integration step 1. ms (the line
# tests), and a busbar of 110. kV with arc voltage 5 %, step 0.5 ms.
ARCS = {
    "ARC_R.CRD": arc("R"),
    "ARC_S.CRD": arc("S"),
    "ARC_T.CRD": arc("T"),
    "ARC_RS.CRD": arc("RS"),
    "ARC_ST.CRD": arc("ST"),
    "ARC_TR.CRD": arc("TR"),
    "ARC_RST.CRD": arc("RST"),
    "ARC_RAIL.CRD": arc("UV", railway=True),
    "ARC_BUS.CRD": arc("S", branch="BF", amp="5.500", unl="110.", tstep="0.000500"),
}


if __name__ == "__main__":
    for name, c in CASES.items():
        write(name, block(c))
    for name, entries in PLOTS.items():
        write(name, [curve(e, n) for n, e in enumerate(entries, 1)])
    for name, lines in CHANNEL_TABLES.items():
        write(name, lines)
    for name, lines in ARCS.items():
        write(name, lines)
