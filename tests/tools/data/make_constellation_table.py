# Writes constellations.csv: directions (J2000.0 right ascension and
# declination in degrees) and the constellation PyEphem gives each, the
# independent reference for the sky library's lookup. PyEphem precesses the
# direction to B1875.0 and searches Roman's (1987) table of the IAU
# boundaries (an epoch must be given as ephem.J2000: a string such as "2000"
# is read as another epoch). Run with the Debian python3-ephem:
#   /usr/bin/python3 tests/tools/data/make_constellation_table.py > tests/tools/data/constellations.csv
import math
import random

import ephem

random.seed(20251)
rows = []
# Uniform over the sphere.
for _ in range(2500):
    ra = random.uniform(0, 360)
    dec = math.degrees(math.asin(random.uniform(-1, 1)))
    rows.append((ra, dec))
# The polar caps, where the boundaries crowd in right ascension.
for _ in range(300):
    rows.append((random.uniform(0, 360), random.choice([1, -1]) * random.uniform(80, 90)))
# Just south of the parallel of +88 degrees (B1875.0) that parts Cepheus from
# Ursa Minor between 23h and 8h, where the package's corners run below it.
b1875 = ephem.Date("1875/1/0.9235")
for _ in range(60):
    north = ephem.Equatorial(math.radians(random.uniform(-15, 120)), math.radians(random.uniform(87.5, 88.0)), epoch=b1875)
    j2000 = ephem.Equatorial(north, epoch=ephem.J2000)
    rows.append((math.degrees(j2000.ra), math.degrees(j2000.dec)))
# Bright stars and the equinox (J2000.0).
for ra, dec in [(279.2347, 38.7837), (297.6958, 8.8683), (152.0929, 11.9672), (101.2872, -16.7161),
                (37.9546, 89.2641), (0.0, 0.0), (0.0, 90.0), (0.0, -90.0), (283.8163, -26.2967)]:
    rows.append((ra, dec))
print("ra,dec,constellation")
for ra, dec in rows:
    abbreviation = ephem.constellation((math.radians(ra), math.radians(dec)), epoch=ephem.J2000)[0]
    # PyEphem tells the two parts of Serpens apart; the IAU abbreviation of both is Ser.
    abbreviation = {"Se1": "Ser", "Se2": "Ser"}.get(abbreviation, abbreviation)
    print(f"{ra:.6f},{dec:.6f},{abbreviation}")
