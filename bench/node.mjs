// What the module costs under Node, in one process: its size, its memory and
// the stack a run takes of it, and the time of a run of a 16 x 10 and of a
// 32767 x 10 picture, over files in memory (as the page runs it) and over
// node:fs, with the ratio of the two sizes. Figures only.
//
//   node bench/node.mjs BUILD   BUILD the wasm build folder
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { pathToFileURL } from 'node:url';

const build = path.resolve(process.argv[2]);
const { runsync, hostimports } = await import(pathToFileURL(path.join(build, 'host.mjs')).href);
const { memfs } = await import(pathToFileURL(path.join(build, 'memfs.mjs')).href);
const bytes = fs.readFileSync(path.join(build, 'dbpix.wasm'));
const module = await WebAssembly.compile(bytes);

// picture(w): an 8-bit picture w by 10 of random pixels.
function picture(w) {
	const b = new Uint8Array(54 + 10 * w);
	const v = new DataView(b.buffer);
	b.set([66, 77]);
	v.setUint32(10, 54, true);
	v.setUint32(14, 40, true);
	v.setInt32(18, w, true);
	v.setInt32(22, 10, true);
	v.setUint16(26, 1, true);
	v.setUint16(28, 8, true);
	for (let k = 54; k < b.length; k++)
		b[k] = Math.random() < 0.5 ? 0 : 1 + Math.floor(Math.random() * 255);
	return b;
}
const small = picture(16), large = picture(32767);

// The stack a run takes: it lies first in the memory, below the first data,
// which the module starts with; that is filled first, and what the run
// changed of it found after.
function stack(pic) {
	const fsys = memfs(new Map([['pic.bmp', pic]]));
	const { host, bind } = hostimports(fsys, ['dbpix', 'pic', 'out'], () => {});
	const instance = new WebAssembly.Instance(module, { host });
	bind(instance.exports.memory);
	const mem = new Uint8Array(instance.exports.memory.buffer);
	const top = mem.findIndex((b) => b !== 0);
	mem.fill(0xa5, 0, top);
	instance.exports.__main_argc_argv(0, 0);
	let k = 0;
	while (mem[k] === 0xa5)
		k++;
	return { used: top - k, top, pages: mem.length / 65536 };
}

// ms(f): the median time of f in milliseconds, over enough runs.
function ms(f) {
	for (let k = 0; k < 20; k++)
		f();
	const t = [];
	for (let k = 0; k < 200; k++) {
		const s = performance.now();
		f();
		t.push(performance.now() - s);
	}
	return t.sort((a, b) => a - b)[t.length >> 1];
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dbpix-bench-'));
try {
	fs.writeFileSync(path.join(dir, 'small.bmp'), small);
	fs.writeFileSync(path.join(dir, 'large.bmp'), large);
	const disk = (n) => () =>
		runsync(module, { fs, argv: ['dbpix', path.join(dir, n), path.join(dir, 'out')] });
	const inmem = (pic) => () => runsync(module, { fs: memfs(new Map([['p.bmp', pic]])), argv: ['dbpix', 'p', 'o'] });
	const m = { small: ms(inmem(small)), large: ms(inmem(large)) };
	const d = { small: ms(disk('small')), large: ms(disk('large')) };
	const s = stack(large);
	const row = (a, b, c) => console.log(a.padEnd(34) + String(b).padStart(12) + String(c).padStart(12));
	console.log(`dbpix.wasm, bytes:              ${bytes.length}`);
	console.log(`linear memory, KiB:             ${s.pages * 64}   (fixed: it cannot grow)`);
	console.log(`stack a run takes, bytes:       ${s.used} of ${s.top}`);
	console.log();
	row('a run under Node, ms (median)', 'memfs', 'node:fs');
	row('dbpix, 16 x 10', m.small.toFixed(3), d.small.toFixed(3));
	row('dbpix, 32767 x 10', m.large.toFixed(3), d.large.toFixed(3));
	row('32767 x 10 / 16 x 10', (m.large / m.small).toFixed(1), (d.large / d.small).toFixed(1));
} finally {
	fs.rmSync(dir, { recursive: true });
}
