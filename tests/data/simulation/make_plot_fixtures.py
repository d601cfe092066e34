#!/usr/bin/env python3
"""Writes the plot files that tests/export/plot/plot_files_test.cpp expects
(see README, folder plot/): the plot format files of the default and of a varied
definition, and the plot description and scaling files of the test
definition KINDS (every curve kind) in the plain, stability, COMTRADE and
railway forms, and the measuring element's figures.  The definitions below
repeat what the test builds; every line is laid out here from the files'
column layout, independently of the program.  Run it from anywhere; it
writes into plot/ next to itself."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_probex_fixtures import CRLF, RULER, cols  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "plot")


def write(name, lines):
    os.makedirs(HERE, exist_ok=True)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(l + CRLF for l in lines).encode("cp1252"))


def blank(s):
    return s.strip() == ""


# --- the definitions ---------------------------------------------------------

class Curve:
    def __init__(self, kind=1, first="", second="", code="", label="", pu=0, rng=1, maximum="",
                 colour=1, grid=0, r1v="", r1t="", r2v="", r2t=""):
        self.kind, self.first, self.second = kind, first.ljust(8), second.ljust(8)
        self.code, self.label, self.pu, self.rng = code.ljust(2), label.ljust(16), pu, rng
        self.maximum, self.colour, self.grid = maximum.ljust(6), colour, grid
        self.r1v, self.r1t, self.r2v, self.r2t = r1v.ljust(8), r1t.ljust(12), r2v.ljust(8), r2t.ljust(12)


def defaults():
    return [Curve() for _ in range(36)]


# KINDS: rated values in the test drawing: node K1 110 kV, transformer T1
# 110/20 kV, generator G1 250 MVA; network frequency 50 Hz.
KINDS = defaults()
KINDS[0] = Curve(2, "K1", "", "3", "U K1", r1v="1.1", r1t="max", r2v="0.9")
KINDS[1] = Curve(2, "K1", "K2", "3", "U K1-K2", pu=1)
KINDS[2] = Curve(2, "K1", "", "3d", "", rng=2, maximum="1.2")
KINDS[3] = Curve(3, "OS-Seite", "T1", "3", "I T1", rng=2, maximum="2.5")
KINDS[4] = Curve(3, "", "L1", "b", "I L1", rng=3, maximum="0.8")
KINDS[5] = Curve(4, "", "G1", "17", "P G1")
KINDS[6] = Curve(4, "", "G1", "16", "Winkel", r2v="90")
KINDS[7] = Curve(5, "REG1", "G1", "", "Ufd")
KINDS[8] = Curve(8, "K1", "", "R", "f K1", pu=1)
KINDS[9] = Curve(8, "K2", "", "", "f K2")
KINDS[10] = Curve(9, "K1", "L1", "r", "P L1")
KINDS[11] = Curve(10, "K1", "L1", "R", "Q,L1")
KINDS[12] = Curve(0, "K3", "", "RS", "U K3")
KINDS[13] = Curve(0, "***", "L2", "R", "I L2")
KINDS[14] = Curve(0, "", "G2", "", "Sp G2")
KINDS[15] = Curve(11, "C1", "C2", "", "VarPQ")
KINDS[16] = Curve(1, "X1", "X2", "", "unused")
KINDS[17] = Curve(14, "D1", "D2", "", "DFIG")
LOCUS_X = Curve(2, "K1", "", "R", "U K1", rng=3, maximum="1.5")
LOCUS_Y = Curve(3, "", "L1", "R", "I L1")
CAPTION = ["Testbild", "", "Kraftwerk S\u00fcd", ""]
RATED_NODE = {"K1": 110.0}
RATED_BRANCH = {"T1": 110.0}  # its high-voltage side, "OS-Seite"
MACHINE = {"G1": 250.0}
COMTRADE_SHEETS = [1, 0, 1, 0, 0, 0]


# --- plot format file ---------------------------------------------------------

PFD_RULER = RULER
FORMAT = "F001     A4      LANDSCAPE ARIAL              22.00 22.00  0.78 0.07 0.30 0.30"
TIME_X = "X01          0.00    0.00    0.13  0.02  0.8"
Y_FIXED = "  0.00  0.14  1.00 0.00  0.20 0.1  "
RANGE = {1: "         -1.00    1.00", 2: "          0.00    1.00", 3: "         -1.00    0.00"}
YPOS = {1: ["0.91", "0.75", "0.59", "0.43", "0.27", "0.11"], 2: ["0.84", "0.68", "0.52", "0.36", "0.20", "0.04"]}


def frame(title, fmt):
    return ["$", title, "$",
            "$Nummer  Gr\u00f6sse  Ausrich-  Schriftart        Points      Xpos  Ypos DickeDicke",
            "$                tung                        Achse Titel EinzeltitelRahm.Achse",
            "$", PFD_RULER, fmt, "$", "$ X-Achsen",
            "$Nummer  Minimum Maximum   Xpos  Ypos  L\u00e4nge                        XTextYText",
            "$", PFD_RULER]


Y_HEAD = ["$", "$ Y-Achsen",
          "$Nummer  Minimum Maximum FbXAchseYPos  YOff  L\u00e4nge StrichL\u00fccke DickeXTextYTextM0",
          "$", PFD_RULER]


def y_axis(axis, c, row, colour, offset, grid):
    ypos = YPOS[1 if c.rng == 1 else 2][row - 1]
    return "Y%02d" % axis + RANGE.get(c.rng, RANGE[3]) + "%02d" % colour + "X01     " + ypos + Y_FIXED + offset + "1" + grid


def pfd(curves, lx_rng=1, ly_rng=1, colour=1, grid=0):
    out = frame("$ Bildformat   1   (Querformat, s/w, f\u00fcr Zeitverl\u00e4ufe PROBEX)", FORMAT)
    out += [TIME_X] + Y_HEAD
    out += [y_axis(r, curves[r - 1], r, 1, "0.03", "2") for r in range(1, 7)]
    for s in range(1, 7):
        title = "$ Bildformat  %2d   (Querformat, farbig, f\u00fcr Zeitverl\u00e4ufe)" % (s + 9) + " " * 23
        out += frame(title, "F%03d" % (s + 9) + FORMAT[4:] + "  ") + [TIME_X] + Y_HEAD
        for g in range(3):
            for r in range(1, 7):
                c = curves[(s - 1) * 6 + r - 1]
                three = "3" in c.code
                colour_g, offset = [(2 if three else c.colour, "0.00" if three else "0.03"), (3, "0.03"), (4, "0.06")][g]
                out.append(y_axis(6 * g + r, c, r, colour_g, offset, str(c.grid + 1)))
    out += frame("$ Bildformat  25   (Querformat, farbig, f\u00fcr Ortskurve)", "F025" + FORMAT[4:])
    x = {1: "X01         -1.00    1.00  ", 2: "X01          0.00    1.00  "}.get(lx_rng, "X01         -1.00    0.00  ")
    x += "%6.2f" % (0.50 if lx_rng == 1 else 0.15) + "%6.2f" % {1: 0.50, 2: 0.10}.get(ly_rng, 0.90)
    x += "   0.7         " + " " * 14 + "%5.2f" % (0.38 if lx_rng == 1 else 0.73) + "-.005"
    out.append(x)
    out += Y_HEAD
    y = {1: "Y01         -1.00    1.00", 2: "Y01          0.00    1.00"}.get(ly_rng, "Y01         -1.00    0.00")
    y += "%02d" % colour + "X01   " + "%6.2f" % (0.50 if ly_rng == 1 else 0.10)
    y += "  0.00  0.8   1" + ".00 0.00  0.20 0.01-0.080" + str(grid + 1)
    out.append(y)
    assert len(out) == 267, len(out)
    return out


def options():
    c = defaults()
    c[1] = Curve(code="3", grid=1, colour=5)
    c[2] = Curve(rng=3, colour=4)
    c[3] = Curve(rng=2)
    c[7] = Curve(code="R", colour=6, grid=1)
    c[35] = Curve(colour=7, rng=3, grid=1)
    return c


# --- plot description file ------------------------------------------------------

def t80(text, mark):
    return text[:80].ljust(80) + mark


def normalised(code, first=None, second=None):
    c = code.upper().replace("A", "R").replace("B", "S").replace("C", "T")
    if first is not None and not blank(first) and not blank(second) and c[1] == " ":
        c = c[0] + c[0]
    return c


MACHINE_TEXTS = {"24": ("Drehzahl", "Speed", "[pu]", None), "15": ("Schlupf", "Slip", "[%]", None),
                 "16": ("Polradwinkel", "Rotor angle", "[\u00b0]", None),
                 "17": ("Wirkleistung", "Active Power", "[MW]", "[pu]"),
                 "18": ("Blindleistung", "Reactive Power", "[Mvar]", "[pu]"),
                 "20": ("Mech. Moment", "Mech. Torque", "[pu]", None),
                 "12": ("Elektr. Moment", "Electr. Torque", "[pu]", None),
                 "03": ("Strom Phase R", "Current phase a", "[pu]", None)}
KEYWORDS = {5: "SPG", 6: "DREHZ", 7: "AUSWERT", 11: "VAR-P/Q", 12: "VAR-Y", 13: "THYRIST", 14: "U_DFIG"}


def reads_as_int(code):
    t = code.replace(" ", "")
    if t in ("",):
        return True
    if t[0] in "+-":
        t = t[1:]
    return t.isdigit()


def entry(c, de, stab, rail):
    """(letter, a, b, c, code, text) of a time curve, or None."""
    code = normalised(c.code, c.first, c.second)
    label = c.label.rstrip() or " "
    volt = ("Spannung||" if de else "Voltage||") + label + ("||[pu]" if c.pu == 1 else "||[kV]")
    curr = ("Strom||" if de else "Current||") + label + ("||[pu]" if c.pu == 1 else "||[kA]")
    phase = "  " if stab else " " + code[0]

    def voltage(rule):
        if rail:
            a = c.first[:6] + "." + code[0]
            b = "" if blank(c.second) else c.second[:6] + "." + (code[1] if code[1] != " " else code[0])
        else:
            a, b = c.first, c.second
        if stab or rail:
            k = "  "
        elif rule and "3" in code:
            k = "3D" if code == "3D" else "3Y"
            if not blank(b):
                k = "3L"
        else:
            k = code
        return (" ", a, b, "", k, volt)

    def machine():
        m = MACHINE_TEXTS.get(code)
        text = label
        if m:
            unit = m[3] if (c.pu == 1 and m[3]) else m[2]
            text = (m[0] if de else m[1]) + "||" + label + "||" + unit
        return ("G", code + " " * 6, "", c.second, "  ", text)

    f, s = not blank(c.first), not blank(c.second)
    k = c.kind
    if k == 0:
        if f and not c.first.startswith("**"):
            return voltage(False)
        if not s:
            return None
        if reads_as_int(code):
            return machine()
        return (" ", "", "", c.second, phase, curr)
    if k == 2:
        return voltage(True) if f else None
    if k == 3:
        if not s:
            return None
        cc = c.second[:6] + "." + code[0] if rail else c.second
        kk = "  " if (stab or rail) else ("3I" if "3" in code else " " + code[0])
        return (" ", "", "", cc, kk, curr)
    if k == 4:
        return machine() if s else None
    if k in KEYWORDS:
        return ("Y", KEYWORDS[k], c.first, c.second, "  ", KEYWORDS[k] + "||" + label) if f and s else None
    if k == 8:
        if not f:
            return None
        text = "df/fn||" + label + "||[pu]" if c.pu == 1 else "df||" + label + "||[mHz]"
        return ("O", c.first, "", "0.03", "  " if stab else code, text)
    if k in (9, 10):
        if not s:
            return None
        if k == 9:
            text = ("Wirkleistung||" if de else "Active Power||") + label + "||[MW]"
        else:
            text = ("Blindleistung||" if de else "Reactive Power||") + label + "||[Mvar]"
        return ("P" if k == 9 else "Q", c.first, "", c.second, phase, text)
    return None


def locus_entry(c, de, stab):
    code = normalised(c.code)
    label = c.label.rstrip() or " "
    if c.kind == 2:
        return (" ", c.first, c.second, "", "  " if stab else code,
                ("Spannung||" if de else "Voltage||") + label + ("||[pu]" if c.pu == 1 else "||[kV]"))
    if c.kind == 3:
        return (" ", "", "", c.second, "  " if stab else " " + code[0],
                ("Strom||" if de else "Current||") + label + ("||[pu]" if c.pu == 1 else "||[kA]"))
    raise NotImplementedError


def record(e, code, text, channel):
    letter, a, b, c = e[0], e[1], e[2], e[3]
    return letter + a.ljust(8)[:8] + b.ljust(8)[:8] + c.ljust(8)[:8] + code.ljust(2) + text.ljust(50)[:50] + "%03d" % channel + "<05"


EXPAND = {"3Y": [("R ", "L1E", "aG"), ("S ", "L2E", "bG"), ("T ", "L3E", "cG")],
          "3D": [("RS", "L12", "ab"), ("ST", "L23", "bc"), ("TR", "L31", "ca")],
          "3L": [("RR", "L1", "a"), ("SS", "L2", "b"), ("TT", "L3", "c")],
          "3I": [(" R", "L1", "a"), (" S", "L2", "b"), (" T", "L3", "c")]}


def plo(curves, de, stab=False, rail=False, comtrade=None, locus=(LOCUS_X, LOCUS_Y)):
    out = [t80("$ Bild\u00fcberschrift" if de else "$ Plot Figure Title", "<04")]
    out += [t80(line.ljust(70), "<04") for line in CAPTION]
    out += [t80("E        NEWFORM", "<04")]
    out += [t80("$ Plotterbildbeschreibung" if de else "$ Plot Figure Description", "<05"), RULER + "<05"]
    for n, c in enumerate(curves, 1):
        if comtrade and not comtrade[(n - 1) // 6]:
            continue
        e = entry(c, de, stab, rail)
        if e is None:
            continue
        code = e[4]
        if code in EXPAND:
            if code == "3D" and blank(e[2]):
                e = (e[0], e[1], e[1]) + e[3:]
            for k, (pc, tde, ten) in enumerate(EXPAND[code]):
                text = tde if de else ten
                if k == 2:
                    text = (text + "||" + e[5].ljust(50))[:50]
                out.append(record(e, pc, text, (n + 19) + 100 * k))
        else:
            out.append(record(e, code, e[5], n + 19))
    if locus:
        x, y = locus_entry(locus[0], de, stab), locus_entry(locus[1], de, stab)
        out.append(record(x, x[4], x[5], 57))
        out.append(record(y, y[4], y[5], 58))
    for l in out:
        assert len(l) == 83, l
    return out


# --- plot scaling file ------------------------------------------------------------

def f94(x):
    t = "%9.4f" % x
    return t if len(t) == 9 else "*" * 9


def head(fmt, figure, de, subtitle=" ", measuring=False, time_axis=True):
    out = ["$  ", "$  "] if measuring else ["$"]
    out += ["$ Format|Seite" if de else "$ Format|Page",
            cols((1, "F%03d" % fmt), (11, "%03d" % figure)).ljust(80),
            "$  ", "$ Einzelbildtext: " if de else "$ Plot Figure Subtitle: ", subtitle]
    if time_axis:
        out.append("X01=TIME,SCALE=1.")
    return out


def ranges(axis, rng, maximum):
    given = not blank(maximum)
    if rng == 1:
        return [(43, ",%sMAX=+" % axis + (maximum if given else "1.")), (57, ",%sMIN=-" % axis + (maximum if given else "1."))]
    if rng == 2:
        return [(43, ",%sMAX=+" % axis + (maximum if given else "1."))]
    if axis == "X":
        return [(43, ",XMAX=0."), (57, ",XMIN=-" + maximum)] if given else [(43, ",XMIN=-1."), (57, ",XMAX=0.")]
    return [(43, ",YMIN=-" + (maximum if given else "1."))]


def scaling(letter, axis, channel, conv, value, rng_pieces):
    pieces = [(1, "%s%02d=%03d,SCALE=" % (letter, axis, channel))]
    if conv:
        pieces.append((15, conv))
    pieces.append((33, f94(value)))
    return cols(*(pieces + rng_pieces)).ljust(80)


def reference(c):
    line = "        REF="
    if not blank(c.r1v):
        line = line.rstrip() + c.r1v
        line = line.rstrip() + (",'" + c.r1t + "'" if not blank(c.r1t) else ",' '")
    if not blank(c.r2v):
        line = line.rstrip() + ((",REF=" + c.r2v) if not blank(c.r1v) else c.r2v)
        line = line.rstrip() + (",'" + c.r2t + "'" if not blank(c.r2t) else ",' '")
    return line.ljust(80)


def pzd(curves, de, code="0 ", rail=False, comtrade=None, locus=(LOCUS_X, LOCUS_Y), letters=None, figures=0):
    peak = "SQRT(2.)/" if code in ("0 ", "1 ") else "      1./"
    phase = "      1." if rail else "SQRT(3.)"
    out = []
    for s in range(1, 7):
        if comtrade and not comtrade[s - 1]:
            continue
        any_line = False
        for r in range(1, 7):
            n = (s - 1) * 6 + r
            c = curves[n - 1]
            kind, first = c.kind, c.first
            if kind == 0:
                if first == "***     ":
                    first = " " * 8
                kind = 2 if not blank(first) else (3 if not blank(c.second) else None)
            conv, value = None, 1.0
            if kind == 2 and not blank(first):
                if c.pu != 1:
                    conv, value = peak + phase + "*", RATED_NODE.get(first.strip(), 0) or 1.0
            elif kind == 3 and not blank(c.second):
                if c.pu != 1 and letters[n - 1] != "G":
                    conv = peak + phase + "/"
                    value = RATED_BRANCH.get(c.second.strip(), 0) if first.strip() == "OS-Seite" else 0
                    value = value or 1.0
            elif kind == 4 and not blank(c.second):
                if c.code in ("17", "18") and c.pu != 1:
                    value = MACHINE.get(c.second.strip(), 1.0)
            elif kind in KEYWORDS and not blank(c.first) and not blank(c.second):
                pass
            elif kind == 8 and not blank(c.first):
                if c.pu == 1:
                    conv, value = "1./1000./", 50.0
            elif kind in (9, 10) and not blank(c.second):
                pass
            else:
                continue
            if not any_line:
                figures += 1
                out += head(s + 9, figures, de)
                any_line = True
            rng = ranges("Y", c.rng, c.maximum)
            refs = not blank(c.r1v) or not blank(c.r2v)
            lines = [(r, n + 19)]
            if "3" in c.code:
                lines = [(r, n + 19), (r + 6, n + 119), (r + 12, n + 219)]
            for i, (axis, ch) in enumerate(lines):
                l = scaling("Y", axis, ch, conv, value, rng)
                if i == len(lines) - 1 and refs:
                    l = (l.rstrip() + "&").ljust(80)
                out.append(l)
            if refs:
                out.append(reference(c))
    if locus:
        figures += 1
        out += head(25, figures, de, time_axis=False)
        x, y = locus
        # X: voltage of K1 (110 kV); Y: current of L1, which has no rated value.
        out.append(scaling("X", 1, 57, peak + phase + "*", RATED_NODE[x.first.strip()], ranges("X", x.rng, x.maximum)))
        out.append(scaling("Y", 1, 58, peak + phase + "/", 1.0, ranges("Y", y.rng, y.maximum)))
    for l in out:
        assert len(l) <= 80, l
    return out


def kinds_letters():
    return [(entry(c, True, False, False) or ("?",))[0] for c in KINDS]


# --- the measuring element's figures ------------------------------------------------

def measuring_line(axis, channel, peak, phase, op, value, times1000, maximum):
    pieces = [(1, "Y%02d=%03d,SCALE=" % (axis, channel)), (15, peak), (24, phase), (32, op), (33, value)]
    if times1000:
        pieces.append((42, "*1000."))
    pieces += [(49, ",YMAX=+"), (56, maximum), (63, ",YMIN=-"), (70, maximum)]
    return cols(*pieces).ljust(80)


def measuring_distance():
    # Distance protection, closed loop, with earth values, English, code "0 ":
    # Un 110 kV, Us 0.1 kV, Ip 600 A, Is 1 A; maxima 2000 A and 100 V.
    peak, phase = "SQRT(2.)/", "SQRT(3.)"
    out = head(1, 1, False, " PROBEX: PHASE VALUES", measuring=True)
    for k in range(1, 7):
        odd = k % 2 == 1
        out.append(measuring_line(k, k, peak, phase, "*" if odd else "/", f94(100.0 if odd else 110.0), False,
                                  "100   " if odd else "2000  "))
    out += head(1, 2, False, " PROBEX: EARTH-LEAKAGE VALUES", measuring=True)
    out.append(measuring_line(1, 7, peak, phase, "*", f94(100.0), False, "100.00"))
    out.append(measuring_line(2, 8, peak, phase, "/", f94(600 * 110 / 1 / 1000), False, "******"))
    return out


def measuring_transformer():
    # Transformer differential, open loop, with earth values, German, code
    # "4 ": HV text "110", Un 20 kV, Ip 400 A, Is 5 A, maximum current 500 A.
    phase = "SQRT(3.)"
    out = head(1, 1, True, " PROBEX: LEITERGR\u00d6\u00dfEN", measuring=True)
    for k in range(1, 7):
        out.append(measuring_line(k, k, "     1.0/" if k % 2 else "      1./", phase, "/", "110", False, "500   "))
    out += head(1, 2, True, " PROBEX: ERDGR\u00d6\u00dfEN", measuring=True)
    out.append(measuring_line(1, 7, "      1./", phase, "/", f94(400 * 20 / 5 / 1000), False, "500.00"))
    out.append(measuring_line(2, 8, "      1./", phase, "/", "110", False, "500.00"))
    return out


if __name__ == "__main__":
    write("DEFAULT.PFD", pfd(defaults()))
    write("OPTIONS.PFD", pfd(options(), lx_rng=2, ly_rng=3, colour=3, grid=1))
    write("KINDS_DE.PLO", plo(KINDS, True))
    write("KINDS_EN.PLO", plo(KINDS, False))
    write("STABILITY_EN.PLO", plo(KINDS, False, stab=True))
    write("COMTRADE_DE.PLO", plo(KINDS, True, comtrade=COMTRADE_SHEETS))
    write("RAILWAY_EN.PLO", plo(KINDS, False, rail=True))
    write("IEC.PLO", [t80("S h o r t  C i r c u i t  C a l u l a t i o n    IEC", "<04"), t80("E", "<04")])
    write("ANSI.PLO", [t80("S h o r t  C i r c u i t  C a l u l a t i o n    ANSI", "<04"), t80("E", "<04")])
    letters = kinds_letters()
    write("KINDS_DE.PZD", pzd(KINDS, True, letters=letters))
    write("STABILITY_EN.PZD", pzd(KINDS, False, code="4 ", letters=letters))
    write("COMTRADE_DE.PZD", pzd(KINDS, True, comtrade=COMTRADE_SHEETS, letters=letters))
    write("RAILWAY_EN.PZD", pzd(KINDS, False, rail=True, letters=letters))
    write("MEASURING_D.PZD", measuring_distance())
    write("MEASURING_T.PZD", measuring_transformer())
