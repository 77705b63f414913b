// The console tool's own run and writer, the WebAssembly module built from
// src/, over files in memory: a BMP in, what the tool prints and writes out.
import { runsync } from './host.mjs';
import { memfs } from './memfs.mjs';

// The module's bytes, put here in base64 when the page is made.
const wasm = '@DBPIX_WASM@';

let module = null;

// The module's bytes.
function bytes() {
	const s = atob(wasm);
	const b = new Uint8Array(s.length);
	for (let k = 0; k < s.length; k++)
		b[k] = s.charCodeAt(k);
	return b;
}

// Compiles the module once, as soon as the page is loaded, off the main
// thread where the browser can, timing it; a conversion before it is done
// compiles it at once.
export function compile() {
	const t = performance.now();
	return WebAssembly.compile(bytes()).then((m) => {
		module ??= m;
		performance.measure('dbpix-compile', { start: t, end: performance.now() });
	}, () => {});
}

// The module, compiled now when compile() has not done it yet.
function core() {
	module ??= new WebAssembly.Module(bytes());
	return module;
}

// What `dbpix in out` does with bytes as in.bmp: { stdout, status, listing },
// the status as a shell sees it and listing the bytes of out.txt (empty when
// the tool left it so).
export function convert(bytes) {
	const fs = memfs(new Map([['in.bmp', bytes]]));
	const { status, stdout } = runsync(core(), { fs, argv: ['dbpix', 'in', 'out'] });
	return { stdout, status, listing: fs.files.get('out.txt') ?? new Uint8Array(0) };
}
