#!/usr/bin/env python3
"""Writes the event groups expected in the disturbance file for each case of
disturbance_events_test.cpp, one file per case in events/.  Every card is
laid out field by field from the input card's layout; the intervals are
written out as the cards carry them (F5.3 below 10 s, F5.2 from 10 s, the
5 ms shortening by FORM at width 5).  The drawing of the cases (test
fixture): breaker Q1 (110. kV), line L1 (110. kV) with its first fault on
branch F1 and its sequential fault on branch F2, both referred to node K1,
its protection naming Q1 and Q2 and its reserve page Q3 and Q4, and busbar
B1 (20. kV) with its fault branch FB referred to node K2.  Run it after
changing a case; it writes next to itself."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "events")
CRLF = "\r\n"


def put(text, width):
    """Longer texts keep their leftmost characters, shorter ones stand right-aligned."""
    return text[:width] if len(text) >= width else text.rjust(width)


def card(letter, n1=None, n2=None, n3=None, code=None, values=(), short=(), cc=None):
    """column 1, 2-9, 10-17, 18-25, 26-27, six 6-column values from 28, three
    5-column values from 64, card code 79-80; the line ends after the last
    field given.  Names are eight characters as the element table keeps them,
    padded with blanks."""
    n1, n2, n3 = (None if n is None else pad8(n) for n in (n1, n2, n3))
    values = list(values) + [None] * (6 - len(values))
    short = list(short) + [None] * (3 - len(short))
    fields = [(letter, 1), (n1, 8), (n2, 8), (n3, 8), (code, 2)] + [(v, 6) for v in values] + \
             [(s, 5) for s in short] + [(cc, 2)]
    last = max(i for i, (t, _) in enumerate(fields) if t is not None)
    return "".join(put(t or "", w) for t, w in fields[:last + 1])


B5 = " " * 5
KV_LINE = "110.  "
KV_BUS = "20.   "
CLOSED = "1.0E-6"
OPEN = "1.0E+6"


def pad8(name):
    return name.ljust(8)


def rail(name, which):
    """A railway conductor: the first six characters of the name, padded, then .U or .V."""
    return pad8(name)[:6] + "." + which


def time(letter, interval):
    return card(letter, short=(None, None, interval), cc="28")


def switch(branch, code, resistance, kv, last):
    if last:
        return card("R", n3=pad8(branch), code=code, values=(None, resistance, None, None, None, kv),
                    short=(None, None, "   EN"), cc="DE")
    return card("R", n3=pad8(branch), code=code, values=(None, resistance, None, None, None, kv))


def opening(letter, n1, n2, code, interval, cc):
    return card(letter, n1=pad8(n1), n2=pad8(n2), code=code, values=(None, None, None, None, None, "99."),
                short=(None, None, interval), cc=cc)


def maximum(letter, n1, n2, code, interval, short1="0."):
    return card(letter, n1=n1, n2=n2, code=code, short=(short1, None, interval), cc="02")


def level(letter, node, code, value, interval):
    return card(letter, n1=node, code=code, short=(value, None, interval), cc="03")


ENTRY = "$ Eintritt 1. Fehler"
SEQ = "$ Eintritt Folgefehler"
TRIP = "$ Ausschaltung"
AWE = "$ Automatische Wiedereinschaltung"


def brk_on_groups(groups):
    """groups: (interval, [pole codes]) with the last code closing the group."""
    out = []
    for interval, codes in groups:
        out.append(time(" ", interval))
        for i, c in enumerate(codes):
            out.append(switch("Q1", c, CLOSED, KV_LINE, i == len(codes) - 1))
    return out


def trip_one(interval, breaker="Q1", kv=KV_LINE):
    """Three-pole trip of one breaker without fault-branch group."""
    return [TRIP, opening("*", breaker, "", "  ", interval, "66"), switch(breaker, "  ", OPEN, kv, True)]


CASES = {
    # Breakers.
    "BRK_ON_BLANK": [time("*", ".5   "), switch("Q1", "  ", CLOSED, KV_LINE, True)],
    "BRK_ON_A": [time("*", "0.500"), switch("Q1", "  ", CLOSED, KV_LINE, True)],
    "BRK_ON_B": brk_on_groups([("0.020", [" S", " T"]), ("0.480", [" R"])]),
    "BRK_ON_B_LAST": brk_on_groups([("0.020", [" S", " T"]), (B5, [" R"])]),
    "BRK_ON_C": brk_on_groups([("0.020", [" R", " T"]), ("0.480", [" S"])]),
    "BRK_ON_D": brk_on_groups([("0.005", [" A"]), ("0.195", [" B", " C"])]),
    "BRK_ON_E": brk_on_groups([("0.010", [" R"]), ("0.020", [" T"]), ("0.170", [" S"])]),
    "BRK_ON_F": brk_on_groups([("0.010", [" R"]), ("0.020", [" S"]), ("0.170", [" T"])]),
    "BRK_ON_A10": [time("*", "10.00"), switch("Q1", "  ", CLOSED, KV_LINE, True)],
    "BRK_ON_WARN": [time("*", "0.000"), switch("Q1", "  ", CLOSED, KV_LINE, True)],
    "BRK_OFF_S": [opening(" ", "Q1", "", "S ", ".3   ", "66"), switch("Q1", "  ", OPEN, KV_LINE, True)],
    "BRK_OFF_ALL": [opening("*", "Q1", "", "  ", B5, "66"), switch("Q1", "  ", OPEN, KV_LINE, True)],

    # Fault entry.
    "ENTRY_MAX_RE": [ENTRY, maximum(" ", "K1", "K1", "ST", B5), switch("F1", " R", CLOSED, KV_LINE, True)],
    "ENTRY_LEVEL_ST": [ENTRY, level(" ", "K1", " S", "0.851", "0.100"),
                       switch("F1", " S", CLOSED, KV_LINE, False), switch("F1", " T", CLOSED, KV_LINE, True)],
    "ENTRY_TIME_ABCG": [ENTRY, time("*", "0.150"), switch("FB", "  ", CLOSED, KV_BUS, True)],
    "SEQ_TIME_RS": [SEQ, card(" ", n1="K1", n2="K1", code="RS", short=(None, None, B5), cc="28"),
                    switch("F2", " R", CLOSED, KV_LINE, False), switch("F2", " S", CLOSED, KV_LINE, True)],

    # Fault scenarios without and with trip.
    "S0_SEQ": [ENTRY, time(" ", "0.250"), switch("F1", " R", CLOSED, KV_LINE, True),
               SEQ, maximum(" ", "K1", "K1", "ST", B5),
               switch("F2", " S", CLOSED, KV_LINE, False), switch("F2", " T", CLOSED, KV_LINE, True)],
    "S1_EQUAL": [ENTRY, time("*", "0.100"), switch("F1", "  ", CLOSED, KV_LINE, True),
                 SEQ, card("*", n1="K1", short=(None, None, "0.000"), cc="28"),
                 switch("F2", "  ", CLOSED, KV_LINE, True)] + trip_one(B5),
    "S1_LATE_CLEAR": [ENTRY, time(" ", "0.100"), switch("F1", " R", CLOSED, KV_LINE, True),
                      TRIP, opening("*", "Q1", "", "  ", "0.005", "66"), switch("Q1", "  ", OPEN, KV_LINE, True),
                      time("*", ".295 "), switch("F1", "  ", OPEN, KV_LINE, False),
                      switch("F2", "  ", OPEN, KV_LINE, True),
                      SEQ, card(" ", n1="K1", n2="K1", code="ST", short=(None, None, B5), cc="28"),
                      switch("F2", " R", CLOSED, KV_LINE, True)],
    "S1_BUSBAR": [ENTRY, time("*", "0.150"), switch("FB", "  ", CLOSED, KV_BUS, True),
                  TRIP, opening("*", "FB", "", "  ", B5, "66"), switch("FB", "  ", OPEN, KV_BUS, True)],
    "S1_STAB_SPREAD": [ENTRY, time("*", "0.100"), switch("F1", "  ", CLOSED, KV_LINE, True),
                       TRIP, time("*", "0.050"), switch("Q2", "  ", OPEN, KV_LINE, True),
                       time("*", B5), switch("Q1", "  ", OPEN, KV_LINE, True)],

    # Trips by breaker count and pole mode.
    "TRIP_P2_ONE": [TRIP, opening(" ", "Q1", "Q1", "RR", "0.500", "66"), switch("Q1", "  ", OPEN, KV_LINE, True)],
    "TRIP_P1_TWO": [TRIP, opening(" ", "Q1", "Q2", "ST", "0.500", "66"), switch("Q1", "  ", OPEN, KV_LINE, True)],
    "TRIP_RESERVE": [TRIP, opening("*", "Q1", "Q3", "  ", "0.500", "66"), opening("*", "Q3", "Q4", "  ", "0.500", " +"),
                     switch("Q1", "  ", OPEN, KV_LINE, True)],
    "TRIP_SPREAD_P2_RES": [TRIP, opening(" ", "Q2", "Q2", "RR", "0.050", "66"), switch("Q2", "  ", OPEN, KV_LINE, True),
                           opening("*", "Q3", "Q4", "  ", "0.005", "66"), opening(" ", "Q1", "Q1", "RR", "0.005", " +"),
                           switch("Q1", "  ", OPEN, KV_LINE, True),
                           time("*", ".495 "), switch("F1", "  ", OPEN, KV_LINE, True)],
    "TRIP_BLANK_CLEAR": [TRIP, opening("*", "Q1", "", "  ", "0.005", "66"), switch("Q1", "  ", OPEN, KV_LINE, True),
                         time("*", B5), switch("F1", "  ", OPEN, KV_LINE, True)],
    "TRIP_LINE_NONE": [TRIP],

    # Auto-reclosing.
    "AWE_TWO_CLEAR": [AWE, time("*", "0.100"), switch("Q1", "  ", CLOSED, KV_LINE, False),
                      switch("Q2", "  ", CLOSED, KV_LINE, True)],
    "AWE_ARC_S": [AWE, time("*", "0.005"), switch("Q1", "  ", CLOSED, KV_LINE, True),
                  time(" ", ".095 "), switch("F1", " S", CLOSED, KV_LINE, True)],
    "AWE_ARC_RS_NONE": [AWE, time(" ", ".095 "), switch("F1", " R", CLOSED, KV_LINE, False),
                        switch("F1", " S", CLOSED, KV_LINE, True)],

    # Trip with auto-reclosing, cases A to F.
    "S2_A": [ENTRY, time(" ", "0.100"), switch("F1", " R", CLOSED, KV_LINE, True)] + trip_one("0.500") +
            [AWE, time("*", "0.100"), switch("Q1", "  ", CLOSED, KV_LINE, True)] + trip_one(B5),
    "S2_A_CLEAR_P1": [ENTRY, time(" ", "0.100"), switch("F1", " R", CLOSED, KV_LINE, True),
                      TRIP, opening(" ", "Q1", "Q2", "RR", "0.005", "66"), switch("Q1", "  ", OPEN, KV_LINE, True),
                      time("*", ".495 "), switch("F1", "  ", OPEN, KV_LINE, True),
                      AWE, time("*", B5), switch("Q1", "  ", CLOSED, KV_LINE, False),
                      switch("Q2", "  ", CLOSED, KV_LINE, True)],
    "S2_B": [ENTRY, time(" ", "0.050"), switch("F1", " R", CLOSED, KV_LINE, True),
             SEQ, card(" ", n1="K1", n2="K1", code="ST", short=(None, None, "0.050"), cc="28"),
             switch("F2", " R", CLOSED, KV_LINE, True)] + trip_one("0.500") +
            [AWE, time("*", "0.100"), switch("Q1", "  ", CLOSED, KV_LINE, True)] + trip_one(B5),
    "S2_C": [ENTRY, time(" ", "0.100"), switch("F1", " R", CLOSED, KV_LINE, True)] + trip_one("0.200") +
            [SEQ, card(" ", n1="K1", n2="K1", code="ST", short=(None, None, "0.300"), cc="28"),
             switch("F2", " R", CLOSED, KV_LINE, True),
             AWE, time("*", "0.100"), switch("Q1", "  ", CLOSED, KV_LINE, True)] + trip_one(B5),
    "S2_D": [ENTRY, time(" ", "0.100"), switch("F1", " R", CLOSED, KV_LINE, True),
             TRIP, opening("*", "Q1", "", "  ", "0.005", "66"), switch("Q1", "  ", OPEN, KV_LINE, True),
             time("*", ".495 "), switch("F1", "  ", OPEN, KV_LINE, False), switch("F2", "  ", OPEN, KV_LINE, True),
             AWE, time("*", "0.200"), switch("Q1", "  ", CLOSED, KV_LINE, True),
             SEQ, card(" ", n1="K1", n2="K1", code="ST", short=(None, None, B5), cc="28"),
             switch("F2", " R", CLOSED, KV_LINE, True)],
    "S2_E": [ENTRY, time(" ", "0.100"), switch("F1", " R", CLOSED, KV_LINE, True)] + trip_one("0.500") +
            [AWE, time("*", "0.050"), switch("Q1", "  ", CLOSED, KV_LINE, True),
             SEQ, card(" ", n1="K1", n2="K1", code="ST", short=(None, None, "0.050"), cc="28"),
             switch("F2", " R", CLOSED, KV_LINE, True)] + trip_one(B5),
    "S2_F": [ENTRY, time(" ", "0.100"), switch("F1", " R", CLOSED, KV_LINE, True)] + trip_one("0.500") +
            [AWE, time("*", "0.100"), switch("Q1", "  ", CLOSED, KV_LINE, True)] + trip_one("0.200") +
            [SEQ, card(" ", n1="K1", n2="K1", code="ST", short=(None, None, B5), cc="28"),
             switch("F2", " R", CLOSED, KV_LINE, True)],

    # 16.7 Hz railway names.
    "R_ENTRY_MAX": [ENTRY, maximum(" ", rail("K1", "U"), rail("K1", "V"), "RR", ".015"),
                    switch(rail("F1", "U"), " R", OPEN, KV_LINE, True), time(" ", "0.100"),
                    switch(rail("F1", "U"), " R", CLOSED, KV_LINE, False),
                    switch(rail("F1", "V"), " R", CLOSED, KV_LINE, True)],
    "R_ENTRY_LEVEL": [ENTRY, level(" ", rail("K1", "V"), "R ", "0.85 ", "0.100"),
                      switch(rail("F1", "V"), " R", CLOSED, KV_LINE, True)],
    "R_TRIP_SPREAD": [TRIP, opening(" ", rail("Q2", "U"), rail("Q2", "V"), "RR", "0.050", "66"),
                      switch(rail("Q2", "U"), "  ", OPEN, KV_LINE, True),
                      opening(" ", rail("BREAKER1", "U"), rail("BREAKER1", "V"), "RR", "0.005", "66"),
                      switch(rail("BREAKER1", "U"), "  ", OPEN, KV_LINE, True),
                      time(" ", ".495 "), switch(rail("F1", "U"), "  ", OPEN, KV_LINE, False),
                      switch(rail("F1", "V"), "  ", OPEN, KV_LINE, False),
                      switch(rail("F2", "U"), "  ", OPEN, KV_LINE, False),
                      switch(rail("F2", "V"), "  ", OPEN, KV_LINE, True)],
    "R_TRIP_BUSBAR": [TRIP, opening(" ", rail("FB", "U"), rail("FB", "V"), "RR", B5, "66"),
                      switch(rail("FB", "U"), "  ", OPEN, KV_BUS, True)],
    "R_AWE": [AWE, time(" ", "0.005"),
              switch(rail("Q1", "U"), " R", CLOSED, KV_LINE, False), switch(rail("Q1", "V"), " R", CLOSED, KV_LINE, False),
              switch(rail("Q2", "U"), " R", CLOSED, KV_LINE, False), switch(rail("Q2", "V"), " R", CLOSED, KV_LINE, True),
              time(" ", ".095 "), switch(rail("F1", "U"), " R", CLOSED, KV_LINE, False),
              switch(rail("F1", "V"), " R", CLOSED, KV_LINE, True)],
    "R_S1": [ENTRY, time(" ", "0.100"), switch(rail("F1", "U"), " R", CLOSED, KV_LINE, False),
             switch(rail("F1", "V"), " R", CLOSED, KV_LINE, True),
             TRIP, opening(" ", rail("Q1", "U"), rail("Q1", "V"), "RR", B5, "66"),
             switch(rail("Q1", "U"), "  ", OPEN, KV_LINE, True)],
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, lines in CASES.items():
        with open(os.path.join(OUT, name + ".DIS"), "w", encoding="cp1252", newline="") as f:
            f.write("".join(line + CRLF for line in lines))


if __name__ == "__main__":
    main()
