#!/usr/bin/python3
"""Records PyEphem's dark window and best moment of a few catalogue bodies
for the tonight tests (PyEphemNights.inc).

    /usr/bin/python3 tests/tonight/record_pyephem_nights.py > tests/tonight/PyEphemNights.inc

PyEphem (Debian's python3-ephem) computes everything here on its own: the
orbits from the catalogue lines as this script reads their columns, its own
Sun, precession, nutation, aberration, refraction, twilight and transit
search. The best moment is the upper transit when it falls between the
Sun's setting and rising centre at -18 degrees, else whichever of those two
instants finds the body higher. The scripted test tonight.pyephem_nights
runs this again where PyEphem is installed and compares."""
import math
import os
import sys

import ephem

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "catalogue", "data")

SITES = [
    # name, latitude, longitude (degrees, north and east), height (m)
    ("berlin", 52.52, 13.405, 34),
    ("mauna-kea", 19.8207, -155.468, 4205),
]
# site, the night's date, catalogue file, line number (1-based)
NIGHTS = [
    (0, "2025-03-20", "MPCORB-sample.DAT", 13),     # (4) Vesta: at its transit
    (0, "2025-03-20", "MPCORB-sample.DAT", 11),     # (2) Pallas: rising at dawn
    (0, "2025-03-20", "CometEls-sample.txt", 7),    # C/2023 A3, hyperbolic: rising at dawn
    (0, "2024-10-14", "MPCORB-sample.DAT", 11),     # (2) Pallas: setting at dusk
    (1, "2025-03-20", "MPCORB-sample.DAT", 13),     # (4) Vesta from Mauna Kea
]

DJD = 2415020.0  # PyEphem's dates count days from 1899 December 31, 12h


def jd(date):
    return float(date) + DJD


def standard_atmosphere(height):
    kelvin = 288.15 - 0.0065 * height
    return 1013.25 * (kelvin / 288.15) ** 5.25588, kelvin - 273.15


def observer(site, refraction):
    o = ephem.Observer()
    o.lat, o.lon, o.elevation = str(site[1]), str(site[2]), site[3]
    pressure, temperature = standard_atmosphere(site[3])
    o.pressure = pressure if refraction else 0
    o.temp = temperature
    return o


def column(line, first, last):
    return line[first - 1:last].strip()


def packed_date(text):
    century = {"I": 1800, "J": 1900, "K": 2000}[text[0]]
    digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV"
    return "%d/%d/%d" % (century + int(text[1:3]), digits.index(text[3]), digits.index(text[4]))


def body_of(line):
    """The orbit of an MPCORB or CometEls line, read from its columns."""
    if column(line, 21, 25)[:1] in ("I", "J", "K") and len(column(line, 21, 25)) == 5:
        b = ephem.EllipticalBody()
        b._H = float(column(line, 9, 13))
        b._G = float(column(line, 15, 19))
        b._epoch_M = packed_date(column(line, 21, 25))
        b._M = float(column(line, 27, 35))
        b._om = float(column(line, 38, 46))
        b._Om = float(column(line, 49, 57))
        b._inc = float(column(line, 60, 68))
        b._e = float(column(line, 71, 79))
        b._a = float(column(line, 93, 103))
    else:
        e = float(column(line, 42, 49))
        q = float(column(line, 31, 39))
        day = float(column(line, 23, 29))
        perihelion = ephem.Date("%s/%s/%d" % (column(line, 15, 18), column(line, 20, 21), int(day)))
        perihelion = ephem.Date(perihelion + (day - int(day)))
        if e < 1:
            b = ephem.EllipticalBody()
            b._a = q / (1 - e)
            b._M = 0.0
            b._epoch_M = perihelion
        else:
            b = ephem.HyperbolicBody() if e > 1 else ephem.ParabolicBody()
            b._epoch_p = perihelion
            b._q = q
        if e != 1:
            b._e = e
        b._om = float(column(line, 52, 59))
        b._Om = float(column(line, 62, 69))
        b._inc = float(column(line, 72, 79))
        b._g = float(column(line, 92, 95))
        b._k = float(column(line, 97, 100))
    b._epoch = "2000"
    return b


out = sys.stdout
out.write("// Recorded by tests/tonight/record_pyephem_nights.py with PyEphem %s; do not edit.\n" % ephem.__version__)
out.write("// {site, night, catalogue, line, dusk, dawn (UT Julian Dates of the Sun's centre at -18 degrees),\n")
out.write("//  where the best moment is, its UT Julian Date, apparent altitude and azimuth (degrees, refracted)}\n")
out.write("constexpr PyEphemNight PYEPHEM_NIGHTS[] = {\n")
for s, date, catalogue, number in NIGHTS:
    site = SITES[s]
    with open(os.path.join(DATA, catalogue)) as f:
        line = f.read().split("\n")[number - 1]
    # The window from the site's local mean noon.
    noon = ephem.Date(ephem.Date(date.replace("-", "/")) + 0.5 - site[2] / 360.0)
    sun = observer(site, False)
    sun.horizon = "-18"
    sun.date = noon
    dusk = sun.next_setting(ephem.Sun(), start=noon, use_center=True)
    dawn = sun.next_rising(ephem.Sun(), start=dusk, use_center=True)
    o = observer(site, True)
    body = body_of(line)
    transit = o.next_transit(body, start=dusk)
    if float(transit) < float(dawn):
        where, best = "AT_TRANSIT", transit
    else:
        o.date = dusk
        body.compute(o)
        at_dusk = body.alt
        o.date = dawn
        body.compute(o)
        where, best = ("AT_DUSK", dusk) if at_dusk >= body.alt else ("AT_DAWN", dawn)
    o.date = best
    body.compute(o)
    out.write('    {%d, "%s", "%s", %d, %s, %s, %s, %s, %s, %s},\n' % (
        s, date, catalogue, number, repr(jd(dusk)), repr(jd(dawn)), where, repr(jd(best)),
        repr(math.degrees(body.alt)), repr(math.degrees(body.az))))
out.write("};\n")
