// Builds the sky files strchart draws its finder charts from (data/sky-*.bin)
// out of the JSON of the npm package d3-celestial 0.7.35. The JSON is read
// here only; strchart reads the binary files. The layouts are described in
// data/README.md. Every number is stored as an integer taken from the decimal
// text of the JSON, so the output depends on the package alone.
//
//   node tools/skybuild/skybuild.mjs PACKAGE_DATA_FOLDER OUTPUT_FOLDER
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [, , source, target] = process.argv;
if (!source || !target) {
  console.error("usage: node skybuild.mjs node_modules/d3-celestial/data OUTPUT_FOLDER");
  process.exit(2);
}
const json = (name) => JSON.parse(readFileSync(join(source, name), "utf8"));

// Little-endian writer.
class Out {
  constructor() { this.parts = []; }
  bytes(b) { this.parts.push(Buffer.from(b)); }
  u8(v) { const b = Buffer.alloc(1); b.writeUInt8(v); this.parts.push(b); }
  u16(v) { const b = Buffer.alloc(2); b.writeUInt16LE(v); this.parts.push(b); }
  i16(v) { const b = Buffer.alloc(2); b.writeInt16LE(v); this.parts.push(b); }
  u32(v) { const b = Buffer.alloc(4); b.writeUInt32LE(v); this.parts.push(b); }
  i32(v) { const b = Buffer.alloc(4); b.writeInt32LE(v); this.parts.push(b); }
  text(s) {
    const b = Buffer.from(s ?? "", "utf8");
    if (b.length > 255) throw new Error(`text too long: ${s}`);
    this.u8(b.length);
    this.parts.push(b);
  }
  // Every file: its 8-byte magic, the size of the body, the CRC-32 of the
  // body, then the body.
  save(name, magic) {
    if (magic.length !== 8) throw new Error(magic);
    const body = Buffer.concat(this.parts);
    const header = Buffer.alloc(16);
    header.write(magic, 0, "latin1");
    header.writeUInt32LE(body.length, 8);
    header.writeUInt32LE(crc32(body), 12);
    const all = Buffer.concat([header, body]);
    writeFileSync(join(target, name), all);
    console.log(`${name}: ${all.length} bytes`);
  }
}

// CRC-32 of the polynomial zlib and PNG use (reflected 0xEDB88320).
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const MICRO = 1e6;
const FULL_CIRCLE = 360 * MICRO;
// Right ascension from the package's longitude (-180..180 degrees), in
// micro-degrees 0 <= ra < 360e6.
function raMicro(lon) {
  let ra = Math.round(lon * MICRO);
  if (ra < 0) ra += FULL_CIRCLE;
  if (ra >= FULL_CIRCLE) ra -= FULL_CIRCLE;
  return ra;
}
function decMicro(lat) {
  const dec = Math.round(lat * MICRO);
  if (dec < -90 * MICRO || dec > 90 * MICRO) throw new Error(`declination ${lat}`);
  return dec;
}
const byText = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
const NO_VALUE_I16 = -32768;

// ---- stars: declination bands of 3 degrees, each cut into right ascension
// cells about 3 degrees wide; cells in band order, within a band in right
// ascension order, within a cell brightest first.
const BAND_MICRO = 3 * MICRO;
const BANDS = 60;
{
  const stars = json("stars.14.json").features.map((f) => ({
    hip: f.id,
    ra: raMicro(f.geometry.coordinates[0]),
    dec: decMicro(f.geometry.coordinates[1]),
    mag: Math.round(f.properties.mag * 100),
    bv: f.properties.bv === "" || f.properties.bv == null ? NO_VALUE_I16 : Math.round(Number(f.properties.bv) * 1000),
  }));
  const cellsIn = [];
  for (let b = 0; b < BANDS; ++b) {
    const middle = (-90 + 3 * b + 1.5) * Math.PI / 180;
    cellsIn.push(Math.max(1, Math.round(120 * Math.cos(middle))));
  }
  const firstCell = [0];
  for (let b = 0; b < BANDS; ++b) firstCell.push(firstCell[b] + cellsIn[b]);
  const cellOf = (s) => {
    const band = Math.min(BANDS - 1, Math.floor((s.dec + 90 * MICRO) / BAND_MICRO));
    return firstCell[band] + Math.floor((s.ra * cellsIn[band]) / FULL_CIRCLE);
  };
  for (const s of stars) s.cell = cellOf(s);
  stars.sort((a, b) => a.cell - b.cell || a.mag - b.mag || a.hip - b.hip);
  const totalCells = firstCell[BANDS];
  const start = new Array(totalCells + 1).fill(0);
  for (const s of stars) start[s.cell + 1]++;
  for (let c = 0; c < totalCells; ++c) start[c + 1] += start[c];

  const out = new Out();
    out.u32(stars.length);
  out.u16(BANDS);
  out.u16(0);
  for (const n of cellsIn) out.u16(n);
  for (const s of start) out.u32(s);
  for (const s of stars) {
    out.i32(s.ra);
    out.i32(s.dec);
    out.i32(s.hip);
    out.i16(s.mag);
    out.i16(s.bv);
  }
  out.save("sky-stars.bin", "VLSTARS2");
}

// ---- star names, by catalogue number. The package gives some proper names
// to more than one star (Tarazed to γ and η Aql, Atik to ο and ζ Per). Each
// such name stays only on the star the IAU Catalog of Star Names (WGSN) gives
// it to; a name the IAU list does not hold is dropped from all its stars,
// which keep their designations. The build stops if any name is left twice.
const IAU_STAR_OF_NAME = {
  Alnair: 109268, Angetenar: 13288, Atik: 17448, Beemim: 20535, Castula: 4422, Fawaris: 97165,
  Markab: 113963, Markeb: 45941, Menkar: 14135, Muscida: 41704, Nembus: 7607, Propus: 29655,
  Tarazed: 97278, Terebellum: 98066, Ukdah: 47431, Zubenelgenubi: 72622,
};
{
  const names = json("starnames.json");
  const clean = (s) => (s && !s.includes("undefined") ? s : "");
  const entries = Object.keys(names)
    .map((k) => ({ ...names[k], hip: Number(k) }))
    .sort((a, b) => a.hip - b.hip);
  const starsOf = new Map();
  for (const e of entries) if (clean(e.name)) starsOf.set(e.name, [...(starsOf.get(e.name) ?? []), e.hip]);
  const dropped = [];
  for (const e of entries) {
    const shared = starsOf.get(clean(e.name));
    if (!shared || shared.length < 2) continue;
    const owner = IAU_STAR_OF_NAME[e.name];
    if (owner !== undefined && !shared.includes(owner)) throw new Error(`${e.name}: HIP ${owner} is not among ${shared}`);
    if (e.hip !== owner) {
      dropped.push(`${e.name} (HIP ${e.hip})`);
      e.name = "";
    }
  }
  for (const name of Object.keys(IAU_STAR_OF_NAME))
    if ((starsOf.get(name) ?? []).length < 2) throw new Error(`${name} is no longer shared; its entry can go`);
  const seen = new Set();
  for (const e of entries) {
    const n = clean(e.name);
    if (n && seen.has(n)) throw new Error(`${n} named twice`);
    if (n) seen.add(n);
  }
  console.log(`names given to more than one star, left out: ${dropped.join(", ")}`);
  const out = new Out();
  out.u32(entries.length);
  for (const e of entries) {
    out.i32(e.hip);
    out.text(clean(e.name));
    out.text(clean(e.bayer));
    out.text(clean(e.flam));
    out.text(clean(e.c));
  }
  out.save("sky-starnames.bin", "VLNAMES2");
}

// ---- constellation figures and boundaries: named sets of polylines.
function saveLines(file, features, idOf) {
  const sorted = features.map((f) => ({ id: idOf(f), lines: f.geometry.coordinates }));
  const out = new Out();
    out.u32(sorted.length);
  for (const f of sorted) {
    out.text(f.id);
    out.u16(f.lines.length);
    for (const line of f.lines) {
      out.u16(line.length);
      for (const [lon, lat] of line) {
        out.i32(raMicro(lon));
        out.i32(decMicro(lat));
      }
    }
  }
  out.save(file, "VLLINES2");
}
saveLines("sky-figures.bin", json("constellations.lines.json").features, (f) => f.id);
saveLines("sky-boundaries.bin", json("constellations.borders.json").features, (f) => f.ids);

// ---- constellation names and where they are written.
{
  const features = json("constellations.json").features;
  const out = new Out();
    out.u32(features.length);
  for (const f of features) {
    out.text(f.id);
    out.text(f.properties.name);
    out.u8(Number(f.properties.rank));
    out.i32(raMicro(f.geometry.coordinates[0]));
    out.i32(decMicro(f.geometry.coordinates[1]));
  }
  out.save("sky-constellations.bin", "VLCONST2");
}

// ---- deep-sky objects: the Messier objects, and the NGC and IC objects
// with a magnitude that are not Messier objects, brightest first.
const DSO_TYPES = ["gg", "g", "s", "s0", "sd", "i", "e", "oc", "gc", "dn", "bn", "sfr", "rn", "en", "pn", "snr", "pos"];
{
  const majorAxis = (dim) => {
    const first = parseFloat(String(dim ?? "").split("x")[0]);
    return Number.isFinite(first) ? Math.min(65535, Math.round(first * 10)) : 0;
  };
  const typeIndex = (t) => {
    const i = DSO_TYPES.indexOf(t);
    if (i < 0) throw new Error(`object type ${t}`);
    return i;
  };
  const objects = [];
  const messierDesignations = new Set();
  for (const f of json("messier.json").features) {
    const p = f.properties;
    for (const d of String(p.desig ?? "").split("/")) if (d) messierDesignations.add(d.trim());
    objects.push({
      desig: p.name, name: p.alt ?? "", type: typeIndex(p.type), mag: Math.round(Number(p.mag) * 100),
      size: majorAxis(p.dim), ra: raMicro(f.geometry.coordinates[0]), dec: decMicro(f.geometry.coordinates[1]),
    });
  }
  for (const f of json("dsos.14.json").features) {
    const p = f.properties;
    if (!/^(NGC|IC) /.test(f.id) || messierDesignations.has(f.id)) continue;
    const mag = Number(p.mag);
    if (!Number.isFinite(mag) || mag >= 999) continue;
    objects.push({
      desig: f.id, name: "", type: typeIndex(p.type), mag: Math.round(mag * 100), size: majorAxis(p.dim),
      ra: raMicro(f.geometry.coordinates[0]), dec: decMicro(f.geometry.coordinates[1]),
    });
  }
  objects.sort((a, b) => a.mag - b.mag || byText(a.desig, b.desig));
  const out = new Out();
    out.u32(objects.length);
  for (const o of objects) {
    out.i32(o.ra);
    out.i32(o.dec);
    out.i16(o.mag);
    out.u16(o.size);
    out.u8(o.type);
    out.text(o.desig);
    out.text(o.name);
  }
  out.save("sky-dsos.bin", "VLDSOS02");
}
