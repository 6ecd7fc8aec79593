#!/usr/bin/python3
"""Records PyEphem's apparent altitudes and azimuths, rise, transit and set
times and twilights for the observer tests (PyEphemReference.inc).

    /usr/bin/python3 tests/observer/record_pyephem.py > tests/observer/PyEphemReference.inc

PyEphem (Debian's python3-ephem) is an independent implementation: its own
planetary theory (VSOP87), Moon (ELP), precession, nutation, refraction and
rise/set search. The tests read the recorded table, so they run without it;
the scripted test observer.pyephem_table runs this again where PyEphem is
installed and compares."""
import math
import sys

import ephem

SITES = [
    # name, latitude, longitude (degrees, north and east), height (m)
    ("berlin", 52.52, 13.405, 34),
    ("longyearbyen", 78.22, 15.65, 10),
    ("date-line", -16.8, 180.0, 0),
    ("mcmurdo", -77.85, 166.67, 10),
    ("mauna-kea", 19.8207, -155.468, 4205),
]
BODIES = [("sun", ephem.Sun), ("moon", ephem.Moon), ("mars", ephem.Mars), ("jupiter", ephem.Jupiter),
          ("saturn", ephem.Saturn), ("venus", ephem.Venus)]
# The instants of the altitude table, UT, at every site.
INSTANTS = ["2024-10-14 00:00", "2024-10-14 06:30", "2024-10-14 13:00", "2024-10-14 19:30",
            "2024-06-21 03:00", "2024-06-21 15:00", "2024-12-21 09:00", "2024-12-21 21:00"]
# The days of the events at every site (the site's local mean day).
DAYS = ["2024-10-14", "2024-06-21", "2024-12-21", "2025-03-20"]

DJD = 2415020.0  # PyEphem's dates count days from 1899 December 31, 12h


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


def jd(date):
    return float(date) + DJD


def above(o, make, when, use_center):
    """How far PyEphem's body stands above the observer's horizon at when
    (radians): its centre, or its upper limb."""
    o.date = when
    b = make(o)
    return b.alt - ephem.degrees(o.horizon) + (0 if use_center else b.radius)


def scanned(o, make, start, end, rising, use_center):
    """The first crossing in the window from PyEphem's own altitudes, sampled
    every two minutes and halved to a tenth of a second; for the grazing days
    on which PyEphem's search says the body stays up or down."""
    step = 2.0 / 1440
    t = float(start)
    a = above(o, make, ephem.Date(t), use_center)
    while t < float(end):
        b = above(o, make, ephem.Date(t + step), use_center)
        if (a <= 0 < b) if rising else (a > 0 >= b):
            lo, hi = t, t + step
            while hi - lo > 0.1 / 86400:
                mid = (lo + hi) / 2
                m = above(o, make, ephem.Date(mid), use_center)
                if ((m > 0) if rising else (m <= 0)):
                    hi = mid
                else:
                    lo = mid
            return (lo + hi) / 2
        t, a = t + step, b
    return None


def event(o, function, make, start, end, rising, use_center=False):
    horizon = o.horizon
    try:
        t = function(make(), start=start, use_center=use_center)
    except (ephem.AlwaysUpError, ephem.NeverUpError) as error:
        found = scanned(o, make, start, end, rising, use_center)
        o.horizon = horizon
        if found is not None and found < float(end):
            return "AT", jd(found)
        return ("ALWAYS_ABOVE" if isinstance(error, ephem.AlwaysUpError) else "ALWAYS_BELOW"), float("nan")
    if float(t) >= float(end):
        return "NONE", float("nan")
    return "AT", jd(t)


def number(value):
    return "NAN" if math.isnan(value) else repr(value)


out = sys.stdout
out.write("// Recorded by tests/observer/record_pyephem.py with PyEphem %s; do not edit.\n" % ephem.__version__)
out.write("// {site, UT Julian Date, body, apparent altitude and azimuth (degrees, refracted)}\n")
out.write("constexpr PyEphemPlace PYEPHEM_PLACES[] = {\n")
for s, site in enumerate(SITES):
    o = observer(site, True)
    for instant in INSTANTS:
        o.date = instant.replace("-", "/")
        for name, make in BODIES:
            b = make(o)
            out.write('    {%d, %s, "%s", %s, %s},\n' % (s, repr(jd(o.date)), name, repr(math.degrees(b.alt)),
                                                    repr(math.degrees(b.az))))
out.write("};\n\n")
out.write("// {site, day, body (\"twilight-6\" for the Sun's centre at -6 degrees), rise, transit, set}\n")
out.write("// each event as {what, UT Julian Date}; the day is the site's local mean day.\n")
out.write("constexpr PyEphemDay PYEPHEM_DAYS[] = {\n")
for s, site in enumerate(SITES):
    for day in DAYS:
        o = observer(site, False)
        start = ephem.Date(ephem.Date(day.replace("-", "/")) - site[2] / 360.0)
        end = ephem.Date(start + 1)
        rows = []
        for name, make in BODIES:
            o.horizon = "-0:34"
            rise = event(o, o.next_rising, make, start, end, True)
            transit_time = o.next_transit(make(), start=start)
            transit = ("AT", jd(transit_time)) if float(transit_time) < float(end) else ("NONE", float("nan"))
            setting = event(o, o.next_setting, make, start, end, False)
            rows.append((name, rise, transit, setting))
        for level in (6, 12, 18):
            o.horizon = "-%d" % level
            rise = event(o, o.next_rising, ephem.Sun, start, end, True, use_center=True)
            setting = event(o, o.next_setting, ephem.Sun, start, end, False, use_center=True)
            rows.append(("twilight-%d" % level, rise, ("NONE", float("nan")), setting))
        for name, rise, transit, setting in rows:
            out.write('    {%d, "%s", "%s", {%s, %s}, {%s, %s}, {%s, %s}},\n' % (
                s, day, name, rise[0], number(rise[1]), transit[0], number(transit[1]), setting[0],
                number(setting[1])))
out.write("};\n\n")
out.write("// {year, PyEphem's delta_t (seconds)}\n")
out.write("constexpr PyEphemDeltaT PYEPHEM_DELTA_T[] = {\n")
for year in (1700, 1750, 1800, 1850, 1880, 1900, 1920, 1940, 1950, 1960, 1970):
    out.write("    {%d, %s},\n" % (year, repr(ephem.delta_t("%d/7/1" % year))))
out.write("};\n")
