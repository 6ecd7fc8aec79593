#!/usr/bin/env node
// Reference positions for the cross-check of VELORBIS against an independent
// library, astronomy-engine (truncated VSOP87 planets in J2000, a numerically
// integrated Pluto, the Montenbruck-Pfleger lunar series, IAU 2006
// precession), and, for the Sun and Mercury..Neptune, against the complete
// VSOP87B series (heliocentric, J2000 ecliptic) as published in the data of
// the astronomia package, evaluated here. astronomy-engine keeps only the
// largest VSOP87 terms (Mercury's longitude has 12), so its planets are good
// to some 10-20"; the complete series is what shows the program's own
// truncation, precession and frame to the sub-arcsecond level.
//
// Usage (both packages are installed in a scratch folder, never committed):
//   mkdir -p /tmp/aescratch && cd /tmp/aescratch
//   npm install astronomy-engine@2.1.19 astronomia@4.3.0
//   node /path/to/tools/reference/make_reference.js /path/to/tests/crosscheck
// The script looks for the packages in the current folder first. It writes
// PlanetReference.inc, MinorBodyCases.inc and MinorBodyReference.inc into the
// folder given as its argument.
//
// What a row means is what the program's rows mean:
//   - dates are calendar dates at 0h taken as Terrestrial (dynamical) Time;
//   - Sun: the geometric Sun, -Earth(t), no light time (the Sun is fixed at
//     the heliocentric origin, so no light-time step could move it anyway);
//   - Mercury..Pluto: geometric, light-time corrected (body at t - tau, Earth
//     at t), no aberration: GeoVector(body, t, false);
//   - Moon: the geometric Moon at t, no light time: GeoMoon(t);
//   - all as right ascension and declination of the J2000 mean equator (EQJ).
// The magnitude columns hold two values: the library's own Illumination()
// magnitude, and the program's magnitude model (the Astronomical Almanac 1984
// expressions, published by Meeus) evaluated on this library's geometry, so
// the program's geometry feeding its magnitudes is checked even where the two
// libraries' models differ.
//
// The minor planet and comet rows come from a two-body propagation written
// here (elliptic Kepler, Barker's equation, hyperbolic Kepler), with the
// Earth of the complete VSOP87B: they check the program's frames, orbit
// solvers and light time step for orbits given by elements, not a theory.

'use strict';

const fs = require('fs');
const path = require('path');

// The installed package's folder, looked for as node does: node_modules of
// the current folder and its parents, then of this script's.
function packageFolder(name) {
    for (const start of [process.cwd(), __dirname]) {
        for (let dir = path.resolve(start); ; dir = path.dirname(dir)) {
            const candidate = path.join(dir, 'node_modules', name);
            if (fs.existsSync(path.join(candidate, 'package.json'))) return candidate;
            if (path.dirname(dir) === dir) break;
        }
    }
    throw new Error(`${name} is not installed; run npm install in the scratch folder first`);
}

function packageVersion(name) {
    return JSON.parse(fs.readFileSync(path.join(packageFolder(name), 'package.json'), 'utf8')).version;
}

const A = require(packageFolder('astronomy-engine'));
const version = packageVersion('astronomy-engine');
const vsopVersion = packageVersion('astronomia');

const VSOP_PLANETS = { 1: 'mercury', 2: 'venus', 3: 'earth', 4: 'mars', 5: 'jupiter', 6: 'saturn', 7: 'uranus', 8: 'neptune' };

async function loadVsop87B() {
    const { pathToFileURL } = require('url');
    const series = {};
    for (const [index, name] of Object.entries(VSOP_PLANETS)) {
        const file = path.join(packageFolder('astronomia'), 'data', `vsop87B${name}.js`);
        series[index] = (await import(pathToFileURL(file).href)).default;
    }
    return series;
}

// Complete VSOP87B: heliocentric rectangular position (AU) in the FK5 J2000
// equator, at jd (TT). Rotation from the VSOP87 dynamical ecliptic to FK5 as
// given by Bretagnon and Francou.
function vsopHelio(series, jd) {
    const tau = (jd - 2451545.0) / 365250;
    const sum = (coordinate) => {
        let total = 0;
        for (let p = 5; p >= 0; --p) {
            let s = 0;
            for (const [a, b, c] of series[coordinate][String(p)] || []) s += a * Math.cos(b + c * tau);
            total = total * tau + s;
        }
        return total;
    };
    const L = sum('L'), B = sum('B'), R = sum('R');
    const x = R * Math.cos(B) * Math.cos(L), y = R * Math.cos(B) * Math.sin(L), z = R * Math.sin(B);
    return {
        x: x + 0.000000440360 * y - 0.000000190919 * z,
        y: -0.000000479966 * x + 0.917482137087 * y - 0.397776982902 * z,
        z: 0.397776982902 * y + 0.917482137087 * z,
    };
}

// Geometric geocentric vector, the body at t - tau (light time iterated to
// convergence), the Earth at t.
function vsopGeo(vsop, body, jd) {
    const earth = vsopHelio(vsop[3], jd);
    if (body === 0) return { x: -earth.x, y: -earth.y, z: -earth.z };
    let tau = 0, geo;
    for (let k = 0; k < 10; ++k) {
        geo = sub(vsopHelio(vsop[body], jd - tau), earth);
        tau = length(geo) / A.C_AUDAY;
    }
    return geo;
}

const DEG = Math.PI / 180;
const GAUSS_K = 0.01720209895;
// Obliquity of J2000.0 (IAU 1976, 23°26'21.448"), to which the elements of
// minor planets and comets are referred.
const EPSILON_J2000 = 23.4392911111 * DEG;

// Julian Day of a Gregorian calendar date at 0h (Meeus, chapter 7).
function julianDay(year, month, day) {
    let y = year, m = month;
    if (m <= 2) { y -= 1; m += 12; }
    const a = Math.floor(y / 100);
    const b = 2 - a + Math.floor(a / 4);
    return Math.floor(365.25 * (y + 4716)) + Math.floor(30.6001 * (m + 1)) + day + b - 1524.5;
}

function timeOf(jd) {
    return A.AstroTime.FromTerrestrialTime(jd - 2451545.0);
}

function length(v) {
    return Math.hypot(v.x, v.y, v.z);
}

function sub(a, b) {
    return { x: a.x - b.x, y: a.y - b.y, z: a.z - b.z };
}

function dot(a, b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Right ascension (0..360) and declination in degrees of an EQJ vector.
function raDec(v) {
    let ra = Math.atan2(v.y, v.x) / DEG;
    if (ra < 0) ra += 360;
    const dec = Math.atan2(v.z, Math.hypot(v.x, v.y)) / DEG;
    return { ra, dec, dist: length(v) };
}

function phaseAngle(helio, geo) {
    const c = dot(helio, geo) / (length(helio) * length(geo));
    return Math.acos(Math.max(-1, Math.min(1, c)));
}

// Vector of the mean ecliptic of date from an EQJ vector: to the J2000
// ecliptic, then turned by the general precession in longitude. The tilt of
// the ecliptic between J2000 and the date (under 1' over a century) is left
// out; it only enters Saturn's ring aspect, where it moves the magnitude by
// far less than 0.01.
function eclipticOfDate(v, T) {
    const c = Math.cos(EPSILON_J2000), s = Math.sin(EPSILON_J2000);
    const x = v.x, y = c * v.y + s * v.z, z = -s * v.y + c * v.z;
    const p = (5029.0966 * T + 1.11113 * T * T) / 3600 * DEG;
    return { x: Math.cos(p) * x - Math.sin(p) * y, y: Math.sin(p) * x + Math.cos(p) * y, z };
}

// Saturn's ring seen from Saturn: B, the Earth's latitude on the ring plane,
// and dU, the angle in that plane between the Sun and the Earth (0..180°).
// Ring plane from its published inclination and node on the ecliptic of date.
function saturnRingAspect(helioEqj, geoEqj, T) {
    const i = (28.075216 - 0.012998 * T + 0.000004 * T * T) * DEG;
    const node = (169.50847 + 1.394681 * T + 0.000412 * T * T) * DEG;
    const pole = { x: Math.sin(i) * Math.sin(node), y: -Math.sin(i) * Math.cos(node), z: Math.cos(i) };
    const toEarth = eclipticOfDate({ x: -geoEqj.x, y: -geoEqj.y, z: -geoEqj.z }, T);
    const toSun = eclipticOfDate({ x: -helioEqj.x, y: -helioEqj.y, z: -helioEqj.z }, T);
    const b = Math.asin(dot(pole, toEarth) / length(toEarth));
    const inPlane = (v) => {
        const d = dot(pole, v);
        return { x: v.x - d * pole.x, y: v.y - d * pole.y, z: v.z - d * pole.z };
    };
    const e = inPlane(toEarth), s = inPlane(toSun);
    const dU = Math.acos(Math.max(-1, Math.min(1, dot(e, s) / (length(e) * length(s)))));
    return { b, dU };
}

// The Astronomical Almanac 1984 magnitude expressions (phase angle i and dU
// in degrees).
function almanacMagnitude(body, r, delta, iDeg, ring) {
    let m = 5 * Math.log10(r * delta);
    switch (body) {
        case 1: return m - 0.42 + 0.038 * iDeg - 0.000273 * iDeg ** 2 + 0.000002 * iDeg ** 3;
        case 2: return m - 4.40 + 0.0009 * iDeg + 0.000239 * iDeg ** 2 - 0.00000065 * iDeg ** 3;
        case 4: return m - 1.52 + 0.016 * iDeg;
        case 5: return m - 9.40 + 0.005 * iDeg;
        case 6: {
            const sb = Math.sin(Math.abs(ring.b));
            return m - 8.88 + 0.044 * (ring.dU / DEG) - 2.60 * sb + 1.25 * sb * sb;
        }
        case 7: return m - 7.19;
        case 8: return m - 6.87;
        case 9: return m - 1.00;
        default: throw new Error(`no magnitude for body ${body}`);
    }
}

const BODIES = [
    [0, A.Body.Sun], [1, A.Body.Mercury], [2, A.Body.Venus], [4, A.Body.Mars], [5, A.Body.Jupiter],
    [6, A.Body.Saturn], [7, A.Body.Uranus], [8, A.Body.Neptune], [9, A.Body.Pluto],
];
const MOON = 10;

function fmt(x) {
    return Number.isFinite(x) ? x.toPrecision(15) : 'NAN';
}

function planetRows(years, vsop) {
    const rows = [];
    for (const year of years) {
        for (let month = 1; month <= 12; ++month) {
            for (const day of [1, 15]) {
                const jd = julianDay(year, month, day);
                const t = timeOf(jd);
                const T = (jd - 2451545.0) / 36525;
                const earth = A.HelioVector(A.Body.Earth, t);
                for (const [index, body] of BODIES) {
                    if (index === 0) {
                        const sun = { x: -earth.x, y: -earth.y, z: -earth.z };
                        const p = raDec(sun);
                        const full = raDec(vsopGeo(vsop, 0, jd));
                        rows.push({ year, month, day, body: 0, ...p, full, magLib: 0, magModel: 0, fraction: 1 });
                        continue;
                    }
                    const geo = A.GeoVector(body, t, false);
                    const tau = length(geo) / A.C_AUDAY;
                    const helio = A.HelioVector(body, t.AddDays(-tau));
                    const i = phaseAngle(helio, geo);
                    const ring = index === 6 ? saturnRingAspect(helio, geo, T) : null;
                    const p = raDec(geo);
                    const ill = A.Illumination(body, t);
                    const full = index <= 8 ? raDec(vsopGeo(vsop, index, jd)) : { ra: NaN, dec: NaN };
                    rows.push({
                        year, month, day, body: index, ...p, full,
                        magLib: ill.mag,
                        magModel: almanacMagnitude(index, length(helio), length(geo), i / DEG, ring),
                        fraction: (1 + Math.cos(i)) / 2,
                    });
                }
                const moon = A.GeoMoon(t);
                const p = raDec(moon);
                const ill = A.Illumination(A.Body.Moon, t);
                rows.push({ year, month, day, body: MOON, ...p, full: { ra: NaN, dec: NaN }, magLib: 0, magModel: 0, fraction: ill.phase_fraction });
            }
        }
    }
    return rows;
}

// --- Two-body orbits from elements (J2000 ecliptic), in EQJ ---

function solveKepler(M, e) {
    M = Math.atan2(Math.sin(M), Math.cos(M));
    let E = e < 0.8 ? M : Math.PI * Math.sign(M || 1);
    for (let k = 0; k < 100; ++k) {
        const d = (E - e * Math.sin(E) - M) / (1 - e * Math.cos(E));
        E -= d;
        if (Math.abs(d) < 1e-15) break;
    }
    return E;
}

function solveHyperbolic(M, e) {
    let H = Math.asinh(M / e);
    for (let k = 0; k < 200; ++k) {
        const d = (e * Math.sinh(H) - H - M) / (e * Math.cosh(H) - 1);
        H -= d;
        if (Math.abs(d) < 1e-15 * Math.max(1, Math.abs(H))) break;
    }
    return H;
}

// True anomaly and radius at jd.
function anomalyAndRadius(el, jd) {
    const t = jd - el.epochJd;
    const e = el.e;
    if (e < 1) {
        const a = el.comet ? el.q / (1 - e) : el.a;
        const n = GAUSS_K / (a * Math.sqrt(a));
        const E = solveKepler(el.M0 + n * t, e);
        const v = 2 * Math.atan2(Math.sqrt(1 + e) * Math.sin(E / 2), Math.sqrt(1 - e) * Math.cos(E / 2));
        return { v, r: a * (1 - e * Math.cos(E)) };
    }
    if (e === 1) {
        // Barker: s^3 + 3 s = W, s = tan(v/2), solved in closed form.
        const W = 3 * GAUSS_K * t / (Math.SQRT2 * el.q * Math.sqrt(el.q));
        const y = Math.cbrt(W / 2 + Math.sqrt(W * W / 4 + 1));
        const s = y - 1 / y;
        return { v: 2 * Math.atan(s), r: el.q * (1 + s * s) };
    }
    const a = el.q / (e - 1);
    const H = solveHyperbolic(GAUSS_K * t / (a * Math.sqrt(a)), e);
    const v = 2 * Math.atan(Math.sqrt((e + 1) / (e - 1)) * Math.tanh(H / 2));
    return { v, r: a * (e * Math.cosh(H) - 1) };
}

function helioFromElements(el, jd) {
    const { v, r } = anomalyAndRadius(el, jd);
    const u = el.w + v;
    const x = r * (Math.cos(el.node) * Math.cos(u) - Math.sin(el.node) * Math.sin(u) * Math.cos(el.i));
    const y = r * (Math.sin(el.node) * Math.cos(u) + Math.cos(el.node) * Math.sin(u) * Math.cos(el.i));
    const z = r * Math.sin(u) * Math.sin(el.i);
    const c = Math.cos(EPSILON_J2000), s = Math.sin(EPSILON_J2000);
    return { x, y: c * y - s * z, z: s * y + c * z };
}

// The cases mirror what the minor planet and comet forms take: angles in
// degrees on the J2000 ecliptic, dates as calendar dates (TT).
const MINOR_CASES = [
    { name: 'Ceres', comet: 0, epoch: [2000, 1, 1.5], M0: 6.46, e: 0.0760, a: 2.7668, q: 0,
      i: 10.583, node: 80.48, w: 73.92, m1: 3.34, m2: 0.12, start: [2000, 1] },
    { name: 'Vesta 1950', comet: 0, epoch: [1950, 6, 10.0], M0: 120.0, e: 0.0890, a: 2.3615, q: 0,
      i: 7.14, node: 103.85, w: 151.2, m1: 3.20, m2: 0.32, start: [1950, 11] },
    { name: 'Halley', comet: 1, epoch: [1986, 2, 9.46], M0: 0, e: 0.96728, a: 0, q: 0.58720,
      i: 162.238, node: 58.154, w: 111.866, m1: 5.5, m2: 10.0, start: [1985, 12] },
    { name: 'Parabola', comet: 1, epoch: [2024, 6, 15.25], M0: 0, e: 1.0, a: 0, q: 0.9,
      i: 45.0, node: 200.0, w: 30.0, m1: 8.0, m2: 10.0, start: [2024, 4] },
    { name: 'Near parabola', comet: 1, epoch: [2090, 3, 20.0], M0: 0, e: 1.0008, a: 0, q: 1.3,
      i: 100.0, node: 20.0, w: 250.0, m1: 7.0, m2: 8.0, start: [2090, 2] },
    { name: 'Hyperbola', comet: 1, epoch: [2024, 9, 1.0], M0: 0, e: 1.6, a: 0, q: 0.4,
      i: 120.0, node: 25.0, w: 240.0, m1: 10.0, m2: 6.0, start: [2024, 7] },
];

const MINOR_DAYS = [1, 4, 7, 10, 13, 16, 19, 22, 25, 28];

function minorRows(vsop) {
    const rows = [];
    MINOR_CASES.forEach((c, index) => {
        const el = {
            comet: c.comet === 1, epochJd: julianDay(...c.epoch), M0: c.M0 * DEG, e: c.e, a: c.a, q: c.q,
            i: c.i * DEG, node: c.node * DEG, w: c.w * DEG,
        };
        let [year, month] = c.start;
        for (let k = 0; k < 6; ++k) {
            if (k > 0 && ++month > 12) { month = 1; ++year; }
            for (const day of MINOR_DAYS) {
                const jd = julianDay(year, month, day);
                const earth = vsopHelio(vsop[3], jd);
                let tau = 0, geo, helio;
                for (let it = 0; it < 10; ++it) {
                    helio = helioFromElements(el, jd - tau);
                    geo = sub(helio, earth);
                    tau = length(geo) / A.C_AUDAY;
                }
                const p = raDec(geo);
                const r = length(helio), R = length(earth);
                let mag;
                if (el.comet) {
                    mag = c.m1 + 5 * Math.log10(p.dist) + c.m2 * Math.log10(r);
                } else {
                    const beta = Math.acos(Math.max(-1, Math.min(1, (r * r + p.dist * p.dist - R * R) / (2 * r * p.dist))));
                    const tb = Math.tan(beta / 2);
                    const phi1 = Math.exp(-3.33 * tb ** 0.63), phi2 = Math.exp(-1.87 * tb ** 1.22);
                    mag = 5 * Math.log10(p.dist * r) + c.m1 - 2.5 * Math.log10((1 - c.m2) * phi1 + c.m2 * phi2);
                }
                rows.push({ index, year, month, day, ...p, r, mag });
            }
        }
    });
    return rows;
}

function header(file, command) {
    return [
        `// ${file}: generated by tools/reference/make_reference.js with astronomy-engine ${version}`,
        `// and the VSOP87B data of astronomia ${vsopVersion} (npm), node ${process.version}. Do not edit;`,
        `// remake with:`,
        `//   mkdir -p /tmp/aescratch && cd /tmp/aescratch`,
        `//   npm install astronomy-engine@${version} astronomia@${vsopVersion}`,
        `//   node <worktree>/tools/reference/make_reference.js <worktree>/tests/crosscheck`,
        `// ${command}`,
        '',
    ].join('\n');
}

async function main() {
    const outDir = process.argv[2];
    if (!outDir) {
        process.stderr.write('usage: make_reference.js OUTPUT_FOLDER\n');
        process.exit(2);
    }
    // 2025: Saturn passes heliocentric longitude 349.5°, where the two ring
    // longitudes of its magnitude fall on either side of ±180°.
    const years = [1890, 1950, 2000, 2024, 2025, 2090];
    const vsop = await loadVsop87B();
    const planets = planetRows(years, vsop);
    let text = header('PlanetReference.inc',
        'Rows: {year, month, day, body (BodyIndex, 10 Moon), RA deg, Dec deg (EQJ), distance AU,\n' +
        '//        complete-VSOP87 RA deg, Dec deg (NAN for Pluto and the Moon),\n' +
        '//        library magnitude, almanac-model magnitude, illuminated fraction}');
    for (const r of planets) {
        text += `{${r.year}, ${r.month}, ${r.day}, ${r.body}, ${fmt(r.ra)}, ${fmt(r.dec)}, ${fmt(r.dist)}, ` +
            `${fmt(r.full.ra)}, ${fmt(r.full.dec)}, ` +
            `${fmt(r.magLib)}, ${fmt(r.magModel)}, ${fmt(r.fraction)}},\n`;
    }
    fs.writeFileSync(path.join(outDir, 'PlanetReference.inc'), text);

    let cases = header('MinorBodyCases.inc',
        'Cases: {name, comet flag, epoch or perihelion {y, m, d}, M0 deg, e, a AU, q AU, i deg, node deg,\n' +
        '//         perihelion argument deg, H or g, G or k, start year, start month}');
    for (const c of MINOR_CASES) {
        cases += `{"${c.name}", ${c.comet}, {${c.epoch.join(', ')}}, ${c.M0}, ${c.e}, ${c.a}, ${c.q}, ` +
            `${c.i}, ${c.node}, ${c.w}, ${c.m1}, ${c.m2}, ${c.start[0]}, ${c.start[1]}},\n`;
    }
    fs.writeFileSync(path.join(outDir, 'MinorBodyCases.inc'), cases);

    let minor = header('MinorBodyReference.inc',
        'Rows: {case, year, month, day, RA deg, Dec deg (EQJ), distance AU, heliocentric distance AU, magnitude}');
    for (const r of minorRows(vsop)) {
        minor += `{${r.index}, ${r.year}, ${r.month}, ${r.day}, ${fmt(r.ra)}, ${fmt(r.dec)}, ${fmt(r.dist)}, ` +
            `${fmt(r.r)}, ${fmt(r.mag)}},\n`;
    }
    fs.writeFileSync(path.join(outDir, 'MinorBodyReference.inc'), minor);
}

main().catch((error) => {
    process.stderr.write(`${error.stack || error}\n`);
    process.exit(1);
});
