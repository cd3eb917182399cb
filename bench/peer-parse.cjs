// Times the parse of one JCAMP-DX file by the npm package jcampconverter, the
// reference reader of the end-to-end benchmark (bench/e2e.sh installs it into
// bench/peer/, outside the program's build).
//
//   node bench/peer-parse.cjs PEERDIR FILE
//
// Prints one line of key=value pairs: the wall and CPU seconds of reading the
// file into a string, and of the convert() call alone (process CPU, which
// includes the garbage collector's and the compiler's threads), and the
// number of points the parse delivered, as a check that it read them all.
'use strict';
const fs = require('fs');
const path = require('path');
const { performance } = require('perf_hooks');

const [peerdir, file] = process.argv.slice(2);
// Resolved as a bare name from the peer folder, so the package's own exports map applies.
const { createRequire } = require('module');
const { convert } = createRequire(path.join(path.resolve(peerdir), 'package.json'))(
  'jcampconverter',
);

function cpuSeconds(since) {
  const u = process.cpuUsage(since);
  return (u.user + u.system) / 1e6;
}

let c0 = process.cpuUsage();
let t0 = performance.now();
const text = fs.readFileSync(file, 'latin1');
const readWall = (performance.now() - t0) / 1000;
const readCpu = cpuSeconds(c0);

c0 = process.cpuUsage();
t0 = performance.now();
const result = convert(text);
const parseWall = (performance.now() - t0) / 1000;
const parseCpu = cpuSeconds(c0);

let points = 0;
for (const entry of result.flatten) {
  for (const spectrum of entry.spectra || []) points += spectrum.data.x.length;
}
console.log(
  `read_wall=${readWall.toFixed(4)} read_cpu=${readCpu.toFixed(4)} ` +
    `parse_wall=${parseWall.toFixed(4)} parse_cpu=${parseCpu.toFixed(4)} points=${points}`,
);
