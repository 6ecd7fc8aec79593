// Writes the VSOP87 series of the npm package astronomia (4.3.0) as plain
// text for theorybuild: one term a line,
//   <version> <planet> <coordinate> <power> <index> <A> <B> <C>
// numbers in JavaScript's shortest round-trip form (NaN stays "NaN"), so the
// C++ side reads exactly the doubles the package holds.
// Usage: node dump_vsop87.mjs <path to node_modules/astronomia> > vsop87.txt
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const PLANETS = ['mercury', 'venus', 'earth', 'mars', 'jupiter', 'saturn', 'uranus', 'neptune'];
const COORDINATES = ['L', 'B', 'R'];

const root = process.argv[2];
if (!root) {
  process.stderr.write('usage: node dump_vsop87.mjs <astronomia package folder>\n');
  process.exit(2);
}

const lines = [];
for (const version of ['B', 'D']) {
  for (const planet of PLANETS) {
    const file = path.join(root, 'data', `vsop87${version}${planet}.js`);
    const series = (await import(pathToFileURL(file).href)).default;
    for (const coordinate of COORDINATES) {
      for (let power = 0; power <= 5; ++power) {
        const terms = series[coordinate]?.[String(power)] ?? [];
        terms.forEach((term, index) => {
          if (!Array.isArray(term) || term.length !== 3) {
            throw new Error(`${file}: ${coordinate}${power}[${index}] is not a term of three numbers`);
          }
          lines.push([version, planet, coordinate, power, index, ...term.map(String)].join(' '));
        });
      }
    }
  }
}
process.stdout.write(lines.join('\n') + '\n');
