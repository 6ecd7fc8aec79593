// Independent astrometric J2000.0 positions for the run tests, from the
// astronomia library (Meeus's methods, full VSOP87): geometric positions of
// the date, one light-time step with the Earth kept at the instant, mean
// obliquity, precession to J2000.0; for orbits, Meeus's rectangular method.
// Not run by the build; the numbers it prints are pasted into the tests.
//   npm install astronomia@4.3.0 && node astrometric_reference.mjs
import {
  base, coord, pluto, elliptic, julian, moonposition, nearparabolic, nutation, parabolic, planetposition, precess,
} from 'astronomia'

const data = {}
for (const name of ['earth', 'mercury', 'venus', 'mars', 'jupiter', 'saturn', 'uranus', 'neptune'])
  for (const version of ['B', 'D'])
    data[`vsop87${version}${name}`] = (await import(`astronomia/data/vsop87${version}${name}`)).default

const earthD = new planetposition.Planet(data.vsop87Dearth)
const earthB = new planetposition.Planet(data.vsop87Bearth)
const DEG = 180 / Math.PI

function toJ2000(lon, lat, jde) {
  const eq = new coord.Ecliptic(lon, lat).toEquatorial(nutation.meanObliquity(jde))
  return precess.position(eq, base.JDEToJulianYear(jde), 2000, 0, 0)
}

function helioFK5(planet, jde) {
  const p = planet.position(jde)
  const c = planetposition.toFK5(p.lon, p.lat, jde)
  return { lon: c.lon, lat: c.lat, range: p.range }
}

function rect(p) {
  return [p.range * Math.cos(p.lat) * Math.cos(p.lon), p.range * Math.cos(p.lat) * Math.sin(p.lon), p.range * Math.sin(p.lat)]
}

function geocentric(body, earth) {
  const b = rect(body), e = rect(earth)
  const x = b[0] - e[0], y = b[1] - e[1], z = b[2] - e[2]
  const d = Math.hypot(x, y, z)
  return { lon: Math.atan2(y, x), lat: Math.asin(z / d), range: d }
}

// The D series of Uranus and Neptune in this package hold NaN terms, so the
// planets come from the B series (J2000.0), which Planet.position precesses
// to the ecliptic and equinox of the date.
function planet(name, jde) {
  const p = new planetposition.Planet(data['vsop87B' + name])
  const earth = helioFK5(earthD, jde)
  let g = geocentric(helioFK5(p, jde), earth)
  g = geocentric(helioFK5(p, jde - base.lightTime(g.range)), earth)
  return toJ2000(g.lon, g.lat, jde)
}

function sun(jde) {
  const e = helioFK5(earthD, jde)
  return toJ2000(e.lon + Math.PI, -e.lat, jde)
}

function moon(jde) {
  const m = moonposition.position(jde)
  return toJ2000(m.lon, m.lat, jde)
}

// A body given by a function of J2000.0 equatorial rectangular coordinates.
function orbit(f, jde) {
  return elliptic.astrometricJ2000(f, jde, earthB)
}

function orbitRect(i, node, argP) {
  const sε = base.SOblJ2000, cε = base.COblJ2000
  const [sΩ, cΩ] = base.sincos(node), [si, ci] = base.sincos(i)
  const F = cΩ, G = sΩ * cε, H = sΩ * sε, P = -sΩ * ci, Q = cΩ * ci * cε - si * sε, R = cΩ * ci * sε + si * cε
  const A = Math.atan2(F, P), B = Math.atan2(G, Q), C = Math.atan2(H, R)
  const a = Math.hypot(F, P), b = Math.hypot(G, Q), c = Math.hypot(H, R)
  return (r, v) => ({ x: r * a * Math.sin(A + argP + v), y: r * b * Math.sin(B + argP + v), z: r * c * Math.sin(C + argP + v) })
}

function show(what, jde, c) {
  const ra = base.pmod(c.ra, 2 * Math.PI)
  console.log(`${what.padEnd(34)} jde ${jde.toFixed(5)}  ra ${(ra * DEG).toFixed(8)}  dec ${(c.dec * DEG).toFixed(8)}`)
}

const jd = (y, m, d) => julian.CalendarGregorianToJD(y, m, d)

// Days of the default planet run of 1995.
show('Sun 1995 Oct 11', jd(1995, 10, 11), sun(jd(1995, 10, 11)))
show('Mercury 1995 Aug 23', jd(1995, 8, 23), planet('mercury', jd(1995, 8, 23)))
show('Venus 1995 Mar 21', jd(1995, 3, 21), planet('venus', jd(1995, 3, 21)))
show('Jupiter 1995 Nov 21', jd(1995, 11, 21), planet('jupiter', jd(1995, 11, 21)))
show('Saturn 1995 Jun 15', jd(1995, 6, 15), planet('saturn', jd(1995, 6, 15)))
show('Uranus 1995 Dec 15', jd(1995, 12, 15), planet('uranus', jd(1995, 12, 15)))
show('Neptune 1995 Dec 15', jd(1995, 12, 15), planet('neptune', jd(1995, 12, 15)))
show('Pluto 1995 Jan 1', jd(1995, 1, 1), pluto.astrometric(jd(1995, 1, 1), earthB))
show('Moon 1995 Apr 4', jd(1995, 4, 4), moon(jd(1995, 4, 4)))
// Other dates, for the computation alone.
show('Sun 1992 Oct 13', jd(1992, 10, 13), sun(jd(1992, 10, 13)))
show('Venus 1992 Dec 20', jd(1992, 12, 20), planet('venus', jd(1992, 12, 20)))
show('Mars 2003 Aug 28', jd(2003, 8, 28), planet('mars', jd(2003, 8, 28)))
show('Neptune 1890 Jan 1', jd(1890, 1, 1), planet('neptune', jd(1890, 1, 1)))
show('Moon 1992 Apr 12', jd(1992, 4, 12), moon(jd(1992, 4, 12)))
show('Moon 2090 Dec 28', jd(2090, 12, 28), moon(jd(2090, 12, 28)))

// Comet Encke (Meeus, example 33.a): elements of the ecliptic and equinox J2000.0.
const encke = { q: 0.3307858, e: 0.8502196, i: 11.94524 / DEG, node: 334.75006 / DEG, argP: 186.23352 / DEG,
  T: jd(1990, 10, 28.54502) }
const enckeA = encke.q / (1 - encke.e)
const enckeElements = new elliptic.Elements(enckeA, encke.e, encke.i, encke.argP, encke.node, encke.T)
for (const d of [1, 28]) show(`Encke 1990 Nov ${d}`, jd(1990, 11, d), enckeElements.position(jd(1990, 11, d), earthB))

const place = orbitRect(encke.i, encke.node, encke.argP)
const para = new parabolic.Elements(encke.T, encke.q)
for (const d of [1, 28]) {
  const f = (j) => { const { ano, dist } = para.anomalyDistance(j); return place(dist, ano) }
  show(`parabolic q Encke 1990 Nov ${d}`, jd(1990, 11, d), orbit(f, jd(1990, 11, d)))
}
const hyper = new nearparabolic.Elements(encke.T, encke.q, 1.2)
for (const d of [1, 28]) {
  const f = (j) => { const { ano, dist } = hyper.anomalyDistance(j); return place(dist, ano) }
  show(`e 1.2 q Encke 1990 Nov ${d}`, jd(1990, 11, d), orbit(f, jd(1990, 11, d)))
}
