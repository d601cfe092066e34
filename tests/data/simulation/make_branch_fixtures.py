#!/usr/bin/env python3
"""Writes BRANCHES.KVR, a drawing with one element of each kind of the
network data's branch sections (a two- and a three-winding transformer, a
breaker, a faulted busbar, a line, a serial impedance, a load, two macros,
an instrument transformer), and the network files expected from it for the
dynamic simulation, the eigenvalue analysis, the load flow, the IEC short
circuit (one-pole, so framed in sequence systems) and the network data
alone.  The macros' descriptions are macro/PSS1.txt and macro/WRAP.txt.
Cards are laid out field by field from the input card's layout; the one
computed value (the instrument transformer's reference) is worked out in
single precision.  Run it from anywhere; it writes next to itself."""

import os
import struct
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

# The input card: letter 1, names 8 + 8 + 8, code 2, values 6 x 6 and 3 x 5,
# card code 2.  A shorter text stands right-aligned, a longer one keeps its
# leftmost characters; the card ends after its last field given.
WIDTHS = [1, 8, 8, 8, 2, 6, 6, 6, 6, 6, 6, 5, 5, 5, 2]
B = " "  # a blank field


def card(*fields):
    assert len(fields) <= len(WIDTHS)
    return "".join(f[:w] if len(f) >= w else f.rjust(w) for f, w in zip(fields, WIDTHS))


def n8(s):
    return s.ljust(8)


def p6(s):
    return s.ljust(6)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def write_drawing(name, rows):
    # Integration step 0.05: no saturation warning; IEC fault type 1.
    controls = [control(code="0", params=("50.", "0.05", "1.", "1.0", "", "", "1")),
                control(names=("", "110.", ""), code="20",
                        params=("50.", "1.E-4", "95.", "105.", "1.05", "1.0", "0.2", "1.1", "150")),
                control(params=("50.",)),
                control(names=("1", "1", ""), params=("50.", "", "", "1.05", "0.95", "", "1.1", "1.0")),
                control(names=("3", "", ""), params=("50.", "", "1."))]
    lines = [header("7.09"), ints(5), *controls, ints(0), ints(36),
             *(line(text(c, 70)) for c in ["Branch sections", "", ""]),
             *[curve("current") for _ in range(36)],
             locus("current"), locus("current"), ints(1, 0), *[ints(0)] * 6, ints(1, 1),
             ints(1, 0, 0), ints(1), ints(3), ints(1), ints(len(rows)), *rows]
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"".join(lines))


def drawing():
    rows = []
    serial = 0

    def add(kind, pages):
        nonlocal serial
        serial += 1
        rows.extend(element(serial, kind, pages, 40, 10 * serial))

    # Two-winding transformer: no-load current (Q form), zero-sequence ratios,
    # vector group Yd05, a named star point on the HV side, a saturation curve.
    add(2, [{"names": ("HV1", "ST1", "T1"), "mid": "Yd",
             "params": p(p1="110.", p2="110.", p3="40.", p4="0.5", p5="12.", p6="25.", p7="0.4", p8="0.9",
                         p9="0.95")},
            {"names": ("LV1", "", ""), "mid": "05", "params": p(p1="21.", p2="20.")},
            {}, {},
            {"params": p(p1="0.001", p2="0.01", p3="1.5")},
            {"params": p(p1="1.0", p2="1.1", p3="1.25")},
            {}])
    # Three-winding transformer 220/110/10.5 kV, Y Y D, a reactor on the MV
    # star point, zero-sequence data on the HV and MV pages.
    add(14, [{"names": ("N1", "SP1", "T3X"),
              "params": p(p1="220.", p2="220.", p3="100.", p4="0.3", p5="11.", p6="30.", p7="0.2", p8="Y",
                          p9="00")},
             {"params": p(p2="0.8", p3="0.9", p4="1.0", p7="1.1", p8="1.2", p9="1.3")},
             {"names": ("N2", "SP2", ""),
              "params": p(p1="110.", p2="110.", p3="60.", p4="0.4", p5="9.", p8="Y", p9="05")},
             {"names": ("", "5.", "20."), "params": p(p2="0.7")},
             {"names": ("N3", "", ""),
              "params": p(p1="10.5", p2="10.", p3="50.", p4="0.5", p5="8.", p8="D", p9="05")},
             {}, {}, {}])
    add(8, [{"names": ("HV1", "BB1", "B1"), "params": p(p1="1", p6="110.")}])
    # The busbar of the run's fault (the test's run files name it).
    add(3, [{"names": ("BB1", "", ""), "params": p(p1="110.")},
            {"names": ("FB1", "", "FX"), "params": p(p8="0.5")}])
    add(4, [{"names": ("BB1", "K9", "L1"), "params": p(p1="10.", p2="0.1", p3="0.4", p4="9.", p6="110.",
                                                      p9="0.5")}] + [{}] * 6)
    add(15, [{"names": ("N2", "N9", "Z1"), "params": p(p1="0.5", p2="3.", p6="-110.")},
             {},
             {"params": p(p1="0.1", p2="1.0")},
             {"params": p(p1="1.0", p2="1.2")}])
    add(5, [{"names": ("LV1", "", "LD1"), "mid": "2", "params": p(p1="-5.", p2="-2.", p8="20.")},
            {"params": p(p1="0.2", p2="2.0")},
            {"params": p(p1="1.0", p2="1.1")}])
    add(10, [{"names": ("BUS1", "", "L1"), "params": p(p1="Pss1", p2="0.5", p3="abc")}, {}, {}, {}, {}])
    add(10, [{"names": ("ABCDEFGH", "IJKLMNOP", "QRSTUVWX"), "params": p(p1="WRAP")},
             {"names": ("N4", "", "")}, {}, {}, {}])
    add(12, [{"names": ("HV1", "HV2", "CT1"), "code": "1",
              "params": p(p1="110.", p4="600.", p5="1.", p6="0.2", p7="0.5", p8="20.", p9="CTS")},
             {"names": ("", "VT", "VT1"), "params": p(p2="0.11")},
             {"params": p(p1="0.1", p2="1.0")},
             {"params": p(p1="0.5", p2="1.2")}])
    write_drawing("BRANCHES.KVR", rows)


def R(n1, n2, n3, code, value2, voltage, value1=B):
    return card("R", n1, n2, n3, code, value1, value2, B, B, B, voltage)


def transformers(mode, framed):
    iec = mode == "iec"
    far = "1.0E+6"
    out = [
        card("Q", n8("HV1"), n8("ST1"), n8("T1"), B, p6("110."), p6("110."), p6("40."), "0.2500", " 6.000",
             p6("110."), "25.  ", "0.4  ", "Yd05 "),
        card("M", B, B, n8("T1"), B, p6("0.9"), p6("0.95")),
        card("Q", n8("LV1"), B, "T1    .2", B, p6("21."), p6("20."), p6("40."), "0.2500", " 6.000", p6("21.")),
        card("M", B, B, "T1    .2", B, p6("0.9"), p6("0.95")),
        "Q",
    ]
    if iec:
        out.append("2")
    out += [R(n8("LV1"), B, B, "01", far, p6("20."), "1.0"), R(n8("HV1"), B, B, "01", far, p6("110."), "1.0")]
    two = lambda v: [card("2", B, B, B, B, B, B, B, B, B, p6(v))] if iec else []
    out += [card("Q", n8("N1"), n8("SP1"), n8("T3X"), B, p6("220."), p6("220."), p6("100."), p6("0.3"),
                 p6("11."), B, "30.  ", "0.2  ", "YY00 "),
            card("M", B, B, n8("T3X"), B, p6("0.8"), p6("0.9"), p6("1.0"), B, B, B, "1.1  ", "1.2  ", "1.3  ")]
    out += two("220.")
    out += [card("Q", n8("N2"), n8("SP2"), "T3X   .2", B, p6("110."), p6("110."), p6("60."), p6("0.4"), p6("9."),
                 B, B, B, "YD05 "),
            card("M", B, B, "T3X   .2", B, p6("0.7"), B, B)]
    out += two("110.")
    out += [card("Q", n8("N3"), B, B, B, p6("10.5"), p6("10."), p6("50."), p6("0.5"), p6("8."), B, B, B, "YD05 ")]
    out += two("10.5")
    out += [R(n8("N1"), B, B, "01", far, p6("220."), "1.0"),
            card("A", n8("SP2"), B, B, "03" if framed else "04", B, "5.    ", "20.   ", B, B, p6("110.")),
            R(n8("N2"), B, B, "01", far, p6("110."), "1.0"),
            R(n8("N3"), B, B, "01", far, p6("10."), "1.0")]
    return out


def busbar(kind):
    if kind == "network":
        return []
    return [R(n8("BB1"), "FX    .F", B, B, p6("0.5"), p6("110.")),
            R("FX    .F", B, n8("FB1"), "01", "1.0E+6", p6("110."))]


LINE = [card("L", n8("BB1"), n8("K9"), n8("L1"), B, p6("10."), p6("0.1"), p6("0.4"), p6("9."), B, p6("110."),
             B, B, "0.5  ")]


def instruments(mode, kind):
    reduced = kind in ("eigen", "loadflow") or mode == "iec"
    ct = "CT1   "
    out = ["$    Current Transformers"]
    if reduced:
        return out + [R(n8("HV1"), n8("HV2"), n8("CT1"), B, "1.0E-6", p6("110."))]
    out += [R(n8("HV1"), ct + ".H", n8("CT1"), B, "1.0E-6", p6("110.")),
            card("T", ct + ".H", n8("HV2"), B, "ct", p6("1."), p6("110."), ".01   ", p6("0.2")),
            card("T", ct + ".S", B, B, B, p6("600."), p6("110.")),
            card("X", ct + ".S", B, ct + ".X", " 1", "1.0E+3", B, p6("20."), B, B, p6("110.")),
            card("R", ct + ".S", B, "CTS     ", " 1", B, p6("0.5"), B, B, B, p6("110.")),
            "$    Voltage Transformers"]
    vt = "VT    "
    out += [card("F", vt + ".R", vt + ".S", vt + ".T"), card("F", vt + ".U", vt + ".V", vt + ".W"),
            R(n8("HV1"), vt + ".R", B, B, "1.0E-6", p6("110."))]
    for ph, sec in (("R", "U"), ("S", "V"), ("T", "W")):
        out += [card("U", vt + "." + ph, B, B, B, p6("110."), p6("110."), "1000. ", ".001  "),
                card(B, vt + "." + sec, B, B, B, p6("0.11"), p6("110."))]
    return out + [R(vt + ".U", n8("VT"), B, B, "1.0E-6", p6("110."))]


def saturation(mode, kind):
    def pair(name3, first, second, reference=B):
        return [card("S", B, n8("RST"), name3, B, *[p6(v) for v in first]),
                card(B, reference, B, B, B, *[p6(v) for v in second])]
    out = pair("T1    -M", ("0.001", "0.01", "1.5"), ("1.0", "1.1", "1.25"))
    if kind in ("eigen", "loadflow"):
        return out
    out += pair(n8("Z1"), ("0.1", "1.0"), ("1.0", "1.2"))
    out += pair(n8("LD1"), ("0.2", "2.0"), ("1.0", "1.1"))
    if mode != "iec":
        reference = "%8.5f" % f32(f32(f32(f32(110.0) / f32(1.7320508)) * f32(1.0)) / f32(600.0))
        out += pair("CT1   .X", ("0.1", "1.0"), ("0.5", "1.2"), reference)
    return out


MACROS = ["@#N1='BUS1',#B1='L1',#P1=0.5,#S1='abc',#P3=0.", "#Pss1.MAC",
          "@#VARIABLE='ABCDEFGH',#VARIABL2='IJKLMNOP',#VARIABL3='QRSTUVWX'", "@#VARIABL4='N4'", "#WRAP.MAC"]


def network_file(h, mode, kind):
    framed = mode == "iec"
    macro = kind == "network"
    s = h["subs"]
    out = ["##4." if macro else "****", h["source"], RULER, "##" if macro else "E"]
    if macro:
        out.append("##5.1")
    out += [h["machine"], RULER, "##" if macro else "E", h["network"], RULER]
    if framed:
        out += ["$", "$--- Positive-sequence System", "OEINPHAS POSITIVECOMPLEX", "$"]
    out += [s[0], s[1], s[2]] + transformers(mode, framed)
    out += [s[3], R(n8("HV1"), n8("BB1"), n8("B1"), B, "1.0E-8", p6("110."))]
    out += [s[4]] + busbar(kind) + LINE
    out += [s[5], card("A", n8("N2"), n8("N9"), n8("Z1"), " 4", B, p6("0.5"), p6("3."), B, B, " 110. ")]
    out += [s[6], card("I", n8("LV1"), B, n8("LD1"), "02", p6("-5."), p6("-2."))]
    out += [s[7]] + MACROS + [s[8]] + instruments(mode, kind)
    if framed:
        out += ["E", "$", "$--- Negative-sequence System", "OEINPHAS NEGATIVECOMPLEX", "E", "$",
                "$--- Zero-sequence System", "OEINPHAS ZERO    COMPLEX P"]
    if not macro:
        out.append("E")
    out += (["##7."] if macro else []) + ["$ Non-linearities"] + saturation(mode, kind) + ["##" if macro else "E"]
    if macro:
        return out + ["##8.2", h["controller"], "##"]
    return out + [h["loadflow"], "E", h["controller"], "E", h["torque"], RULER, "ENDE"]


def write(name, lines):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(l + CRLF for l in lines).encode("cp1252"))


if __name__ == "__main__":
    drawing()
    write("BRANCHES_DYN.NET", network_file(EN, "files", "dynamic"))
    write("BRANCHES_EIG.NET", network_file(EN, "screen", "eigen"))
    write("BRANCHES_LF.NET", network_file(EN, "screen", "loadflow"))
    write("BRANCHES_IEC.NET", network_file(EN, "iec", "dynamic"))
    write("BRANCHES.MAC", network_file(EN, "files", "network"))
