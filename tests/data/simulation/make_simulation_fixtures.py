#!/usr/bin/env python3
"""Writes the network files expected from drawings whose elements write no
cards of their own: the frame of the file alone, in English and German, as
the network file of a run and as its macro form (see README).  Run it from
anywhere; it writes next to itself."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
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
DE = {
    "source": "$ Einspeisungsdaten", "machine": "$ Maschinendaten", "network": "$ Netzdaten",
    "subs": ["$--- Einspeisungen", "$--- Maschinen", "$--- Transformatoren", "$--- Schalter",
             "$--- Leitungen (Mit Fehlerorten und Fehlerzweig)", "$--- Reihenimpedanzen", "$--- Lasten",
             "$--- Macros", "$--- Wandler"],
    "loadflow": "REGLER IM LASTFLUSS:", "controller": "$ Reglerdaten",
    "torque": "$ Lastmomente von Motoren",
}


def run_form(h):
    return (["****", h["source"], RULER, "E", h["machine"], RULER, "E", h["network"], RULER] + h["subs"] +
            ["E", h["loadflow"], "E", h["controller"], "E", h["torque"], RULER, "ENDE"])


def macro_form(h):
    return (["##4.", h["source"], RULER, "##", "##5.1", h["machine"], RULER, "##", h["network"], RULER] +
            h["subs"] + ["##8.2", h["controller"], "##"])


def write(name, lines):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(l + CRLF for l in lines).encode("cp1252"))


write("FRAME_EN.NET", run_form(EN))
write("FRAME_DE.NET", run_form(DE))
write("FRAME_EN.MAC", macro_form(EN))
write("FRAME_DE.MAC", macro_form(DE))
