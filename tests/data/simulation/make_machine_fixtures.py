#!/usr/bin/env python3
"""Writes the network files expected from the drawing of MACHINES.DAT (three
feeders and an inactive one, two generators with a transformer, two
induction motors) for every run kind: the cards are laid out column by
column from the card layouts of the source, machine and network data, and
put into the frame files FRAME_EN.NET and FRAME_EN.MAC after their section
heads.  Computed values are worked out in single precision.  Run it from
anywhere after changing the data or the frame; it writes next to itself."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CRLF = "\r\n"


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def read_elements():
    elements = []
    with open(os.path.join(HERE, "MACHINES.DAT"), encoding="cp1252") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("element "):
                _, kind, rows, active = line.split()
                elements.append({"kind": kind, "rows": int(rows), "active": active == "1", "f": {}})
                continue
            page, what, column, text = line.split(" ", 3)
            if text.startswith('"'):
                text = text[1:-1]
            elements[-1]["f"][(int(page), what, int(column))] = text
    return elements


WIDTH = {"N": 8, "P": 6, "M": 2, "C": 2}


def get(e, page, what, column=0):
    """A field as the element table keeps it: padded with blanks."""
    return e["f"].get((page, what, column), "").ljust(WIDTH[what])


def P(e, page, column):
    return get(e, page, "P", column)


def N(e, page, column):
    return get(e, page, "N", column)


def num(text):
    return f32(float(text)) if text.strip() else 0.0


def put(text, width):
    """Longer texts keep their leftmost characters, shorter ones stand right-aligned."""
    return text[:width] if len(text) >= width else text.rjust(width)


def card(letter, names=(None, None, None), code=None, values=(), short=()):
    """columns 1, 2-9, 10-17, 18-25, 26-27, six 6-column values from 28, three
    5-column values from 64; the line ends after the last field given."""
    values = list(values) + [None] * (6 - len(values))
    fields = [(letter, 1)] + [(n, 8) for n in names] + [(code, 2)] + [(v, 6) for v in values] + \
             [(s, 5) for s in short]
    last = max(i for i, (t, _) in enumerate(fields) if t is not None)
    return "".join(put(t or "", w) for t, w in fields[:last + 1])


B = " "


def fixed(x, d):
    return "%6.*f" % (d, x)


def fit6(x):
    first = ("%12.6f" % x).lstrip()
    p = first.find(".") + 1
    return "%6.*f" % (6 - p, x)


def impedance_shape(r0, x0):
    return (r0 > 0 or x0 > 0) and not (r0 == 1.0 and x0 == 1.0)


# ---- source data: one card per feeder -------------------------------------

def source_data(e, kind):
    v, sk, c = num(P(e, 1, 1)), num(P(e, 2, 3)), num(P(e, 2, 7))
    if kind == "loadflow" and sk == 0:
        return []
    factor = c
    if v == 0:
        if sk <= 0:
            return []
    elif impedance_shape(num(P(e, 2, 5)), num(P(e, 2, 6))):
        factor = f32(c * f32(0.5))
    return [card(B, (B, B, N(e, 1, 3)), B, [P(e, 2, k) for k in (1, 2, 3, 4)] + [fixed(factor, 3)])]


# ---- machine data ---------------------------------------------------------------

def voltage_card(e, page, rated, system):
    if not P(e, page, rated).strip():
        return []
    if num(P(e, page, rated)) - num(P(e, page, system)) > 1e-20:
        return [card("T", (B, B, B), B, [P(e, page, system)] * 3 + [P(e, page, rated)])]
    return []


def generator_rated(e):
    return card("1", (B, B, B), B, [P(e, 2, 1), B, P(e, 2, 2), P(e, 2, 4), B, B], [P(e, 2, 7)])


def transformer_at(elements, node):
    found, far, branch = 0, None, None
    for t in elements:
        if t["kind"] != "TRF" or not t["active"]:
            continue
        if N(t, 1, 1) == node:
            this_far = N(t, 2, 1)
        elif N(t, 2, 1) == node:
            this_far = N(t, 1, 1)
        else:
            continue
        found, far, branch = (1, this_far, N(t, 1, 3)) if found == 0 else (-1, None, None)
    return (far, branch) if found == 1 else (B, B)


def generator(e, mode, elements):
    cards = [card("S", (B, B, N(e, 1, 3)))] + voltage_card(e, 2, 2, 3)
    if mode == "iec":
        ra, xd = num(P(e, 3, 3)), num(P(e, 4, 2))
        rx = B if ra == 0 else fit6(f32(ra / xd))
        far, branch = transformer_at(elements, N(e, 1, 1))
        cards += [generator_rated(e), card("Z", (far, B, branch), B, [rx, P(e, 4, 2), B, B, B, B], [P(e, 2, 5)])]
    elif mode == "ansi":
        t = float(N(e, 2, 1))  # the number typed: "1." is the hydro-generator
        word = {1.0: "Hydro   ", 2.0: "Motor   "}.get(t, B)
        values = [P(e, 3, 9), P(e, 4, 2)] + ([P(e, 4, 4)] if t == 1.0 else [])
        cards += [generator_rated(e), card("Z", (B, word, B), B, values)]
    else:
        cards += [generator_rated(e),
                  card("2", (B, B, B), B, [P(e, 3, k) for k in range(1, 7)]),
                  card("5", (B, B, B), B, [P(e, 4, k) for k in range(1, 6)]),
                  card("6", (B, B, B), B, [P(e, 5, k) for k in range(1, 6)])]
        if P(e, 6, 1).strip() and P(e, 7, 1).strip():
            for letter, page in (("7", 6), ("8", 7)):
                cards.append(card(letter, (B, B, B), B, [P(e, page, k) for k in range(1, 7)],
                                  [P(e, page, 7), P(e, page, 8)]))
    return cards


def rated_power(e):
    if num(P(e, 1, 1)) != 0:
        return P(e, 1, 1)
    pn, eta, cos = num(P(e, 1, 2)), num(P(e, 1, 8)), num(P(e, 1, 5))
    return fit6(f32(pn / f32(cos * eta)))


def speed(e):
    if num(P(e, 2, 1)) != 0 or num(P(e, 2, 4)) != 0:
        return B
    return "%6d" % int(f32(f32(f32(60.0) * num(P(e, 1, 7))) / num(P(e, 1, 6))))


def full_rated(e, named):
    return card("1", (B, B, N(e, 1, 3) if named else B), B,
                [rated_power(e), P(e, 1, 2), P(e, 1, 3), P(e, 1, 5), P(e, 1, 8), speed(e)], [P(e, 1, 7)])


def motor(e, mode):
    cards = [card("A", (B, B, N(e, 1, 3)), B, [B] * 6, [B, get(e, 1, "C")])] + voltage_card(e, 1, 3, 4)
    if mode == "iec":
        ra, ilr, rx = num(P(e, 2, 3)), num(P(e, 1, 9)), num(P(e, 2, 9))
        if rx > 0:
            rx_text = P(e, 2, 9)
        elif ra > 0 and ilr > 0:
            z = f32(1.0 / ilr)
            x = f32(f32(f32(z * z) - f32(ra * ra)) ** 0.5)
            rx_text = fit6(f32(ra / x))
        else:
            rx_text = B
        pair_power = fixed(f32(num(P(e, 1, 2)) / num(P(e, 1, 6))), 2)
        cards += [card("1", (B, B, B), B, [rated_power(e), B, P(e, 1, 3), B, B, B], [P(e, 1, 7)]),
                  card("Z", (B, B, B), B, [rx_text, B, P(e, 1, 9), B, pair_power])]
    elif mode == "ansi":
        cards.append(full_rated(e, False))
        t = int(float(N(e, 2, 1)))
        if 1 <= t <= 4:
            cards.append(card("Z", (B, "Type%d   " % t, B), B, [P(e, 2, 9), P(e, 3, 2), P(e, 1, 9)]))
    else:
        curve = P(e, 5, 1).strip() and P(e, 6, 1).strip()
        cards += [full_rated(e, not curve), card("2", (B, B, B), B, [P(e, 2, k) for k in range(1, 7)])]
        if any(num(P(e, 3, k)) != 0 for k in range(1, 6)):
            cards.append(card("3", (B, B, B), B, [P(e, 3, k) for k in range(1, 6)]))
        else:
            cards.append(card("3", ("ERSATZ2 ", B, B), B, [P(e, 4, k) for k in range(1, 7)],
                              [P(e, 4, 7), P(e, 4, 8)]))
        if curve:
            for letter, page in (("5", 5), ("6", 6)):
                cards.append(card(letter, (B, B, B), B, [P(e, page, k) for k in range(1, 7)],
                                  [P(e, page, 7), P(e, page, 8)]))
    return cards


# ---- network data -----------------------------------------------------------------

def net_source(e, short_circuit):
    r0, x0 = num(P(e, 2, 5)), num(P(e, 2, 6))
    names = (N(e, 1, 1), N(e, 1, 2), N(e, 1, 3))
    if impedance_shape(r0, x0):
        node, branch = N(e, 1, 1)[:6] + ".0", N(e, 1, 3)[:6] + ".0"
        c, rx = num(P(e, 2, 7)), num(P(e, 2, 4))
        cards = [card("S", (node, N(e, 1, 2), N(e, 1, 3)), B, [P(e, 1, 1), P(e, 1, 2)]),
                 card("A", (node, N(e, 1, 1), branch), "T0",
                      [B, B, P(e, 2, 3), fixed(f32(f32(50 * c) * rx), 3), fixed(f32(50 * c), 2)])]
        if not (r0 == 0.5 and x0 == 0.5):
            cards.append(card("M", (B, B, branch), B,
                              [fixed(f32(f32(2 * r0) - 1), 2), fixed(f32(f32(2 * x0) - 1), 2)]))
        return cards
    if short_circuit:
        return [card("S", names, B, [P(e, 1, 1), P(e, 1, 2)])]
    if num(P(e, 1, 1)) == 0:
        return [card("V", names, B, [P(e, 1, 3), P(e, 1, 4)])]
    if not P(e, 1, 3).strip():
        return [card("S", names, B, [P(e, 1, 1), P(e, 1, 2)])]
    if not P(e, 1, 6).strip() or not P(e, 1, 7).strip():
        return [card("G", names, B, [P(e, 1, 1), P(e, 1, 2), P(e, 1, 3)])]
    return [card("G", names, B, [P(e, 1, 1), P(e, 1, 2), P(e, 1, 3), P(e, 1, 7), P(e, 1, 6)])]


def net_generator(e, short_circuit):
    names = (N(e, 1, 1), B, N(e, 1, 3))
    if short_circuit:
        return [card("V", names, B, [P(e, 1, 1), P(e, 1, 2)])]
    if num(P(e, 1, 1)) == 0:
        return [card("V", names, B, [P(e, 1, 3), P(e, 1, 4)])]
    if not P(e, 1, 3).strip():
        return [card("S", names, B, [P(e, 1, 1), P(e, 1, 2)])]
    if not P(e, 1, 6).strip() or not P(e, 1, 7).strip():
        return [card("G", names, B, [P(e, 1, 1), P(e, 1, 2), P(e, 1, 3)])]
    return [card("G", names, B, [P(e, 1, 1), P(e, 1, 2), P(e, 1, 3), P(e, 1, 7), P(e, 1, 6), P(e, 2, 6)],
                 [P(e, 2, 5)])]


def net_motor(e, short_circuit):
    torque = B
    if not short_circuit:
        cos, eta, s = num(P(e, 1, 5)), num(P(e, 1, 8)), num(P(e, 2, 7))
        if s != 1.0:
            torque = fixed(f32(f32(cos * eta) / f32(1 - s)), 2)
    return [card("J", (N(e, 1, 1), N(e, 1, 2), N(e, 1, 3)), get(e, 1, "M"), [B, B, torque, P(e, 2, 8)])]


# ---- the files --------------------------------------------------------------------

def sections(elements, mode, kind):
    active = [e for e in elements if e["active"]]
    of = lambda k: [e for e in active if e["kind"] == k]
    sc = mode in ("iec", "ansi")
    return {
        "$ Fixed Frequency Source Data": sum((source_data(e, kind) for e in of("NET")), []),
        "$ Machine Data": sum((generator(e, mode, elements) for e in of("GEN")), []) +
                          sum((motor(e, mode) for e in of("MOT")), []),
        "$--- Fixed Frequency Sources": sum((net_source(e, sc) for e in of("NET")), []),
        "$--- Machines": sum((net_generator(e, sc) for e in of("GEN")), []) +
                         sum((net_motor(e, sc) for e in of("MOT")), []),
    }


def fill(frame, cards):
    lines = open(os.path.join(HERE, frame), "rb").read().decode("cp1252").split(CRLF)[:-1]
    out = []
    for i, line in enumerate(lines):
        out.append(line)
        head = line if line in cards and not line.startswith("$ ") else None
        # The data sections' cards follow their ruler, the network data's
        # sub-sections follow their head.
        if line.startswith("$1......") and lines[i - 1] in cards:
            head = lines[i - 1]
        if head is not None:
            out += cards[head]
    return out


def write(name, lines):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(l + CRLF for l in lines).encode("cp1252"))


elements = read_elements()
write("MACHINES_DYN.NET", fill("FRAME_EN.NET", sections(elements, "dynamic", "dynamic")))
write("MACHINES.MAC", fill("FRAME_EN.MAC", sections(elements, "dynamic", "network")))
write("MACHINES_IEC.NET", fill("FRAME_EN.NET", sections(elements, "iec", "dynamic")))
# The ANSI run asks for the first motor's R/X, which the test answers with 0.1.
for e in elements:
    if e["kind"] == "MOT":
        e["f"][(2, "P", 9)] = "0.1"
        break
write("MACHINES_ANSI.NET", fill("FRAME_EN.NET", sections(elements, "ansi", "dynamic")))
