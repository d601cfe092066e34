#!/usr/bin/env python3
"""Writes the run control files expected from the drawings that
run_control_file_test.cpp builds (see README): every line laid out here
column by column from the file's layout, independently of the program.
Run it from anywhere; it writes next to itself."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
CRLF = "\r\n"
MARK = ">02"
RULER = "$1......12......23......3AA1....12....23....34....45....56....67...78...89...9ZZ"

# The input card: letter 1, names 8 + 8 + 8, code 2, values 6 x 6, short
# values 3 x 5, card code 2.  A shorter text stands right-aligned, a longer
# one keeps its leftmost characters.
WIDTHS = [1, 8, 8, 8, 2, 6, 6, 6, 6, 6, 6, 5, 5, 5, 2]
B = " "


def card(*fields):
    assert len(fields) == len(WIDTHS)
    out = ""
    for f, w in zip(fields, WIDTHS):
        out += f[:w] if len(f) >= w else f.rjust(w)
    return out


def line(text=""):
    """80 columns and the marker."""
    return text[:80].ljust(80) + MARK


def p6(text):
    """A control-data parameter as stored: six characters, blank-padded."""
    return text.ljust(6)


# Record 1 of the control data in the test drawing.
CODE = "0 "
FREQ, STEP, PLOT, END, DIAG_END, DIAG_START, ITER = p6("50"), p6("0.1"), p6("1"), p6("1.0"), p6("0.8"), p6("0.1"), p6("20")
DURATION = ".7    "  # 0.8 - 0.1 as FORM writes it in six characters


def simulation(first, sweep=B, tap=B, variant=B):
    card1 = card(B, "1.      ", B, B, B, sweep, tap, B, B, B, ITER, variant, B, B, CODE)
    card2 = card("0", B, B, B, B, B, "1.    ", "1.0D-3", STEP, PLOT, B, "1    ", FREQ, B, B)
    card3 = card(B, B, first, END + "  ", B, B, DIAG_START, DURATION, B, B, ".00001", "1.   ", "100. ", ".01  ", B)
    return [line("[Simulation/General]"), RULER + MARK, line(card1), line(card2), line(card3), line("[End]")]


def iec():
    # Fault type 3, maximum, line capacitances 1, partial currents 1, flag 0.
    c = card(B, "IEC     ", "3POL MAX", B, B, p6("1.05"), p6("1.1"), p6("0.95"), p6("1.0"), p6("50"), "0.4",
             "3101 ", " 10 0", "  011", B)
    return [line("[Simulation/General]"), RULER + MARK, line(), line(), line(),
            line("[Short_Circuit]"), line(c), line(), line("[End]")]


FILTERS = [
    "(035)INSTALL_PATH\\LOADFL\\ LOADFL.CFG",
    "(074)INSTALL_PATH\\LOADFL\\ LOADFLOW_USER1.CFG",
    "(084)INSTALL_PATH\\LOADFL\\ LOADFLOW_USER2.CFG",
    "(075)INSTALL_PATH\\LOADFL\\ EVAL.CFG",
    "(081)INSTALL_PATH\\LOADFL\\ ANSI_SHORT4.CFG",
    "(082)INSTALL_PATH\\LOADFL\\ ANSI_SHORT1.CFG",
    "(083)INSTALL_PATH\\LOADFL\\ ANSI_SHORT3.CFG",
]


def ansi():
    # Fault type 1, line capacitances 0.
    c = card(B, "ANSI    ", "1POL MAX", B, B, p6("1.0"), B, B, B, p6("60"), B, "311  ", B, "13111", B)
    return ([line("[Simulation/General]"), RULER + MARK, line(), line(), line(), line("[Filter_Files]")] +
            [line(f) for f in FILTERS] + [line("[Short_Circuit]"), line(), line(c), line("[End]")])


def write(name, lines):
    for l in lines:
        assert len(l) == 83, (name, l)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(l + CRLF for l in lines).encode("cp1252"))


write("RUN_PLAIN.CTL", simulation(END + "  "))
write("RUN_EIGEN.CTL", simulation("0.0     "))
write("RUN_LOADFLOW.CTL", simulation(END + "  ", sweep="1     ", tap="1     ", variant="2"))
write("RUN_FAULT_AT.CTL", simulation(p6("0.2") + "  "))
write("RUN_SWITCH_FIRST.CTL", simulation("   0.150"))
write("RUN_SWITCH_AFTER.CTL", simulation("   0.200"))
write("RUN_FAULT_START.CTL", simulation(END + "  ", variant="1"))
write("RUN_IEC.CTL", iec())
write("RUN_ANSI.CTL", ansi())
