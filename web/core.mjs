// The console tool's own run and writer, the WebAssembly module built from
// src/, over files in memory: a BMP in, what the tool prints and writes out.
import { runsync } from './host.mjs';
import { memfs } from './memfs.mjs';

// The module's bytes, put here in base64 when the page is made.
const wasm = '@DBPIX_WASM@';

let module = null;

// The module, compiled on first use.
function core() {
	if (!module) {
		const s = atob(wasm);
		const b = new Uint8Array(s.length);
		for (let k = 0; k < s.length; k++)
			b[k] = s.charCodeAt(k);
		module = new WebAssembly.Module(b);
	}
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
