#!/usr/bin/env python3
"""Writes the disturbance files expected from the drawings that
disturbance_file_test.cpp builds, one file per case in disturbance/.  The
cards come from the helpers of make_event_fixtures.py (every field laid out
from the input card's layout); the times are written as the cards carry
them: the writer's own fault delay with three decimals, the intervals that
BRK_ON and BRK_OFF get in the common short form (".2", ".15"), those of the
fault scenarios with three decimals.

The drawing (test fixture): line L1 (110. kV) with its first fault on
branch F1 and its sequential fault on branch F2, both referred to node K1,
its protection ("1": trip, operating time 0.1 s) naming the closed breakers
Q1 and Q2 (0.05 s delay each); busbar KB (20. kV) with its fault branch FB
referred to node K2; the scheduled breakers Q3 (110. kV) and Q4 (20. kV),
listed in that order.  Run it after changing a case; it writes next to
itself."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_event_fixtures import (B5, CLOSED, CRLF, ENTRY, OPEN, SEQ, TRIP, card, opening, pad8,  # noqa: E402
                                 switch, time)

OUT = os.path.join(HERE, "disturbance")
RULER = "$1......12......23......3AA1....12....23....34....45....56....67...78...89...9ZZ"
KV = "110.  "
KV_Q4 = "20.   "
KV_BUS = "20.   "

HEAD_EN = [" ", "$ Disturbance Data", RULER]
HEAD_DE = [" ", "$ St\xf6rungsdaten", RULER]


def dis(*events, head=HEAD_EN):
    return head + [line for group in events for line in group] + ["E"]


# The first fault (AG at 0.2 s, entry by time) and its trip by Q1 and Q2,
# 0.05 + 0.1 s after the fault.
FAULT = [ENTRY, time(" ", "0.150"), switch("F1", " R", CLOSED, KV, True)]
TRIP_Q1_Q2 = [TRIP, opening("*", "Q1", "Q2", "  ", B5, "66"), switch("Q1", "  ", OPEN, KV, True)]


def closes(breaker, interval, kv=KV):
    """BRK_ON of a breaker without closing sequence."""
    return [time("*", interval), switch(breaker, "  ", CLOSED, kv, True)]


def opens(breaker, interval, kv=KV, letter="*", pole="  "):
    """BRK_OFF."""
    return [opening(letter, breaker, "", pole, interval, "66"), switch(breaker, "  ", OPEN, kv, True)]


CASES = {
    # No fault, no scheduled breaker; also every IEC and ANSI run and a
    # fault from the start.
    "NONE_EN": dis(),
    "NONE_DE": dis(head=HEAD_DE),

    # A fault at 0.2 s with its trip.
    "FAULT_TRIP": dis(FAULT, TRIP_Q1_Q2),
    # The sequential fault BC 0.05 s after the first, before the trip.
    "SEQUENTIAL": dis([ENTRY, time(" ", "0.050"), switch("F1", " R", CLOSED, KV, True),
                       SEQ, card(" ", n1="K1", n2="K1", code="ST", short=(None, None, "0.100"), cc="28"),
                       switch("F2", " S", CLOSED, KV, False), switch("F2", " T", CLOSED, KV, True)], TRIP_Q1_Q2),
    # A three-phase busbar fault at 0.2 s, cleared at 0.35 s by its own trip.
    "BUSBAR": dis([ENTRY, time("*", "0.150"), switch("FB", "  ", CLOSED, KV_BUS, True),
                   TRIP, opening("*", "FB", "", "  ", B5, "66"), switch("FB", "  ", OPEN, KV_BUS, True)]),

    # Q3 switching at 0.05 s, before the fault: a closed one is opened by
    # the writer itself (the fault delay 0.150), an open one closed by BRK_ON.
    "SWITCH_CLOSED_FIRST": dis(opens("Q3", "0.150"), FAULT, TRIP_Q1_Q2),
    "SWITCH_OPEN_FIRST": dis(closes("Q3", ".15  "), FAULT, TRIP_Q1_Q2),

    # Scheduled breakers without a fault.  One listed.
    "SINGLE_OFF": dis(opens("Q3", B5, letter=" ", pole="S ")),
    "SINGLE_ON": dis(closes("Q3", B5)),
    # Q3 at 0.3 s, Q4 at 0.05 + 0.05 s: Q4 first, lasting 0.2 s.
    "PAIR_ON_ON": dis(closes("Q4", ".2   ", KV_Q4), closes("Q3", B5)),
    # Q4 with the closing sequence RST: its own three decimals.
    "PAIR_ON_ON_RST": dis(closes("Q4", "0.200", KV_Q4), closes("Q3", B5)),
    "PAIR_OFF_OFF": dis(opens("Q4", ".2   ", KV_Q4), opens("Q3", B5)),
    "PAIR_OFF_ON": dis(opens("Q4", ".2   ", KV_Q4), closes("Q3", B5)),
    "PAIR_ON_OFF": dis(closes("Q4", ".2   ", KV_Q4), opens("Q3", B5)),
    # Both at 0.2 s.
    "EQUAL_ON_ON": dis([time("*", B5), switch("Q3", "  ", CLOSED, KV, False), switch("Q4", "  ", CLOSED, KV_Q4, True)]),
    # The closing first (1 microsecond, too short for the short form), then
    # the opening.
    "EQUAL_OFF_ON": dis(closes("Q4", B5, KV_Q4), opens("Q3", B5)),
    "EQUAL_ON_OFF": dis(closes("Q3", B5), opens("Q4", B5, KV_Q4)),
    # Both open at once: all poles, single poles (Q3 "a", Q4 "s"), mixed
    # (Q3 "a", Q4 all poles).
    "JOINT_3P": dis([opening("*", "Q3", "Q4", "  ", B5, "66"), switch("Q3", "  ", OPEN, KV, True)]),
    "JOINT_1P": dis([opening(" ", "Q3", "Q4", "R ", B5, "66"), switch("Q3", "  ", OPEN, KV, True)]),
    "JOINT_MIXED": dis([card(" ", n1=pad8("Q3"), code="R ", values=(None, None, None, None, None, "1.E-6"),
                             short=(None, None, B5), cc="66"),
                        switch("Q3", "  ", OPEN, KV, True)], opens("Q4", B5, KV_Q4)),

    # An eigenvalue analysis: German heading in every language, no blank
    # line, one card "*" ... "09".
    "EIGEN": ["$ St\xf6rungsdaten", RULER, "*" + " " * 77 + "09", "E"],
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, lines in CASES.items():
        for line in lines:
            assert len(line) <= 80, (name, line)
        with open(os.path.join(OUT, name + ".DIS"), "w", encoding="cp1252", newline="") as f:
            f.write("".join(line + CRLF for line in lines))


if __name__ == "__main__":
    main()
