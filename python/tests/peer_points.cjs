// Prints the points another JCAMP-DX reader, the npm package jcampconverter
// (installed by bench/e2e.sh into bench/peer/), reads from a file: one JSON
// object {"x": [...], "y": [...]} of its first spectrum.
//
//   node peer_points.cjs PEERDIR FILE
'use strict';
const fs = require('fs');
const path = require('path');
const { createRequire } = require('module');

const [peerdir, file] = process.argv.slice(2);
const { convert } = createRequire(path.join(path.resolve(peerdir), 'package.json'))(
  'jcampconverter',
);
const result = convert(fs.readFileSync(file, 'latin1'), { keepRecordsRegExp: /.*/ });
const data = result.flatten[0].spectra[0].data;
process.stdout.write(JSON.stringify({ x: Array.from(data.x), y: Array.from(data.y) }));
