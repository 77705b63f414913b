// The module's JavaScript host (web/host.mjs) and the page's files in memory
// (web/memfs.mjs): the real module, run over memfs and over node:fs with
// failures made to happen in the fs calls, and the seek answers for each
// kind of file.
//
//   node host_test.mjs BUILD   BUILD the wasm build folder
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const build = path.resolve(process.argv[2]);
const here = path.dirname(fileURLToPath(import.meta.url));
const { run, runsync, hostimports } = await import(pathToFileURL(path.join(build, 'host.mjs')).href);
const { memfs } = await import(pathToFileURL(path.join(build, 'memfs.mjs')).href);
const module = await WebAssembly.compile(fs.readFileSync(path.join(build, 'dbpix.wasm')));

const fixtures = path.join(here, '..', 'fixtures');
const pictures = [
	path.join(here, '..', '..', 'examples', 'glyph.bmp'),
	...['glyph-os2', 'glyph12', 'glyph13', 'plasma13'].map((n) => path.join(fixtures, `${n}.bmp`)),
];
const listing = (bmp) => fs.readFileSync(path.join(fixtures, `${path.basename(bmp, '.bmp')}.txt`));
const report = (w, off) => `Image is ${w} pixels wide\nOffset is ${off} bytes\n`;

// header(w, off): the 54-byte header of an 8-bit picture w wide, its pixels at off.
function header(w, off) {
	const h = new Uint8Array(54);
	const v = new DataView(h.buffer);
	h.set([66, 77]);
	v.setUint32(10, off, true);
	v.setUint32(14, 40, true);
	v.setInt32(18, w, true);
	v.setInt32(22, 10, true);
	v.setUint16(26, 1, true);
	v.setUint16(28, 8, true);
	return h;
}

// A picture 4100 wide, of clear and set pixels, and the digits it must give.
const wide = (() => {
	const px = new Uint8Array(41000).map((_, k) => (k % 13 === 1 || k % 13 === 4 ? 0xff : 0));
	const b = new Uint8Array(54 + px.length);
	b.set(header(4100, 54));
	b.set(px, 54);
	let s = '';
	for (let y = 0, k = 0; y < 10; y++) {
		s += `\r\nTEXT${9 - y}:`;
		for (let x = 0; x < 4100; x++, k++)
			s += (x % 8 === 0 ? '\r\n    DB %' : '') + (px[k] ? '1' : '0');
	}
	return { bytes: b, text: s };
})();

test('memfs gives each picture its listing, as node:fs does', async () => {
	const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dbpix-'));
	try {
		for (const bmp of pictures) {
			const mem = memfs(new Map([['pic.bmp', fs.readFileSync(bmp)]]));
			const got = await run(module, { fs: mem, argv: ['dbpix', 'pic', 'out'] });
			fs.copyFileSync(bmp, path.join(dir, 'pic.bmp'));
			const cwd = process.cwd();
			process.chdir(dir);
			const disk = runsync(module, { fs, argv: ['dbpix', 'pic', 'out'] });
			process.chdir(cwd);
			assert.equal(got.status, 0, bmp);
			assert.deepEqual(got, disk, bmp);
			assert.deepEqual(Buffer.from(mem.files.get('out.txt')), listing(bmp), bmp);
			assert.deepEqual(fs.readFileSync(path.join(dir, 'out.txt')), listing(bmp), bmp);
		}
	} finally {
		fs.rmSync(dir, { recursive: true });
	}
});

// HACKING.md shows how to call the module: that code, as it stands there.
test('the example of the JavaScript API in HACKING.md', async () => {
	const doc = fs.readFileSync(path.join(here, '..', '..', 'HACKING.md'), 'utf8');
	const code = doc.match(/^```js\n([^]*?)^```$/m)?.[1];
	assert.ok(code, 'HACKING.md has no js block');
	const body = code.replace(/^import .*$/gm, '') + '\nreturn { status, stdout, listing };';
	const AsyncFunction = (async () => {}).constructor;
	const example = new AsyncFunction('run', 'runsync', 'hostimports', 'memfs', 'bytes', 'picture', body);
	const glyph = fs.readFileSync(pictures[0]);
	const wasm = fs.readFileSync(path.join(build, 'dbpix.wasm'));
	const r = await example(run, runsync, hostimports, memfs, wasm, glyph);
	assert.equal(r.status, 0);
	assert.equal(r.stdout, report(16, 1078));
	assert.deepEqual(Buffer.from(r.listing), listing(pictures[0]));
});

test('memfs: the messages, the statuses and the files left', () => {
	const mem = memfs(new Map([['bad.bmp', new Uint8Array([66, 88])], ['out.txt', new Uint8Array(3)]]));
	const usage = 'Needs parameters Input file (without .bmp), output file (without .txt)\n';
	let r = runsync(module, { fs: mem, argv: ['dbpix'] });
	assert.deepEqual(r, { status: 0, stdout: usage });
	r = runsync(module, { fs: mem, argv: ['dbpix', 'pic', 'out'] });
	assert.deepEqual(r, { status: 255, stdout: 'File not found\n' });
	assert.equal(mem.files.get('out.txt').length, 3);
	r = runsync(module, { fs: mem, argv: ['dbpix', 'bad', 'out'] });
	assert.deepEqual(r, { status: 254, stdout: 'Not a bitmap\n' });
	assert.equal(mem.files.get('out.txt').length, 0);
	// The whole command line counts, the program's name too.
	r = runsync(module, { fs: mem, argv: ['dbpix', 'bad', 'out', 'more'] });
	assert.equal(r.stdout, usage);
	// A picture read back to back from a file in memory: 32767 wide, all set.
	const b = new Uint8Array(54 + 327670).fill(1);
	b.set(header(32767, 54));
	mem.files.set('big.bmp', b);
	const seen = [];
	r = runsync(module, { fs: mem, argv: ['dbpix', 'big', 'big'], console: (x) => seen.push(x) });
	assert.deepEqual(r, { status: 0, stdout: report(32767, 54) });
	assert.equal(Buffer.concat(seen).toString(), r.stdout);
	const text = Buffer.from(mem.files.get('big.txt')).toString();
	assert.equal(text.length, 10 * (8 + 4096 * 18 - 1));
	assert.match(text, /^\r\nTEXT9:\r\n {4}DB %11111111\r\n/);
	assert.match(text, /\r\nTEXT0:(\r\n {4}DB %11111111){4095}\r\n {4}DB %1111111$/);
});

// faulty(rules): node:fs whose calls on the picture and the listing go wrong
// as rules say: rules.read(k, n) for the kth read of n bytes, and likewise
// write and close, returns an error code to throw, a count to move instead
// of n, or nothing for the call as it is.
function faulty(rules) {
	const ours = new Set();
	const count = { read: 0, write: 0, close: 0 };
	const hit = (call, n) => rules[call]?.(++count[call], n);
	const fail = (code) => Object.assign(new Error(code), { code });
	return {
		...fs,
		openSync(...a) {
			const fd = fs.openSync(...a);
			ours.add(fd);
			return fd;
		},
		readSync(fd, buf, off, n, at) {
			const r = ours.has(fd) ? hit('read', n) : undefined;
			if (typeof r === 'string')
				throw fail(r);
			return fs.readSync(fd, buf, off, r ?? n, at);
		},
		writeSync(fd, buf, off, n, at) {
			const r = ours.has(fd) ? hit('write', n) : undefined;
			if (typeof r === 'string')
				throw fail(r);
			return fs.writeSync(fd, buf, off, r ?? n, at);
		},
		closeSync(fd) {
			const r = ours.has(fd) ? hit('close') : undefined;
			ours.delete(fd);
			fs.closeSync(fd);
			if (typeof r === 'string')
				throw fail(r);
		},
	};
}

// faulted(rules): the wide picture converted on disk over faulty(rules).
function faulted(rules) {
	const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dbpix-'));
	try {
		fs.writeFileSync(path.join(dir, 'pic.bmp'), wide.bytes);
		const { status, stdout } = runsync(module, {
			fs: faulty(rules),
			argv: ['dbpix', path.join(dir, 'pic'), path.join(dir, 'out')],
		});
		return { status, stdout, text: fs.readFileSync(path.join(dir, 'out.txt'), 'latin1') };
	} finally {
		fs.rmSync(dir, { recursive: true });
	}
}

const lines = report(4100, 54);
// A run that stops: the line that says why, and a listing cut short, never
// with a hole.
function stops(r, line) {
	assert.equal(r.status, 255);
	assert.equal(r.stdout, lines + line);
	assert.ok(r.text.length < wide.text.length);
	assert.equal(r.text, wide.text.slice(0, r.text.length));
}

test('a read that fails stops the run with Read error', () => {
	stops(faulted({ read: (k) => (k === 5 ? 'EIO' : undefined) }), 'Read error\n');
	const r = faulted({ read: (k) => (k === 1 ? 'EIO' : undefined) });
	assert.deepEqual(r, { status: 255, stdout: 'Read error\n', text: '' });
});

test('a write that fails, or a close, stops the run with Write error', () => {
	stops(faulted({ write: (k) => (k === 3 ? 'ENOSPC' : undefined) }), 'Write error\n');
	// After a short one, within the same write of the listing: nothing is
	// written twice, nor taken for written.
	stops(faulted({ write: (k, n) => (k === 1 ? Math.ceil(n / 2) : k === 2 ? 'EIO' : undefined) }), 'Write error\n');
	const r = faulted({ close: (k) => (k === 2 ? 'EIO' : undefined) });
	assert.deepEqual(r, { status: 255, stdout: lines + 'Write error\n', text: wide.text });
});

test('calls cut short by a signal are made again, short ones finished', () => {
	const whole = { status: 0, stdout: lines, text: wide.text };
	assert.deepEqual(faulted({ read: (k) => (k % 2 ? 'EINTR' : undefined) }), whole);
	assert.deepEqual(faulted({ write: (k) => (k % 2 ? 'EAGAIN' : undefined) }), whole);
	assert.deepEqual(faulted({ read: (k, n) => Math.min(n, 7) }), whole);
	assert.deepEqual(faulted({ write: (k, n) => Math.ceil(n / 2) }), whole);
});

test('seek: done on a file, not possible on a pipe or a device, failed on no file', () => {
	const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dbpix-'));
	const memory = new WebAssembly.Memory({ initial: 1 });
	const put = (s) => {
		const b = new TextEncoder().encode(s);
		new Uint8Array(memory.buffer).set(b, 100);
		return [100, b.length];
	};
	const { host, bind } = hostimports(fs, ['dbpix'], () => {});
	bind(memory);
	let fifo = -1;
	try {
		fs.writeFileSync(path.join(dir, 'file'), 'BM0123456789');
		execFileSync('mkfifo', [path.join(dir, 'fifo')]);
		// A writer that keeps the pipe open while it is read.
		const writer = fs.openSync(path.join(dir, 'fifo'), fs.constants.O_RDWR);
		fs.writeSync(writer, 'BM0123456789');
		const file = host.openin(...put(path.join(dir, 'file')));
		fifo = host.openin(...put(path.join(dir, 'fifo')));
		const dev = host.openin(...put('/dev/zero'));
		assert.ok(file >= 0 && fifo >= 0 && dev >= 0);
		assert.equal(host.seek(file, 10), 0);
		assert.equal(host.read(file, 200, 4), 2);
		assert.equal(Buffer.from(memory.buffer, 200, 2).toString(), '89');
		assert.equal(host.seek(fifo, 10), 1);
		// Read forward from where it was: the first bytes.
		assert.equal(host.read(fifo, 200, 4), 4);
		assert.equal(Buffer.from(memory.buffer, 200, 4).toString(), 'BM01');
		assert.equal(host.seek(dev, 10), 1);
		assert.equal(host.seek(12345, 10), 2);
		host.closein(file);
		assert.equal(host.seek(file, 0), 2);
		assert.equal(host.openin(...put(dir)), -1, 'a folder opens as no file');
		host.closein(fifo);
		host.closein(dev);
		fs.closeSync(writer);
	} finally {
		fs.rmSync(dir, { recursive: true });
	}
});

test('memory: one page, and it cannot grow', async () => {
	const { host, bind } = hostimports(memfs(), ['dbpix'], () => {});
	const instance = await WebAssembly.instantiate(module, { host });
	bind(instance.exports.memory);
	assert.equal(instance.exports.memory.buffer.byteLength, 65536);
	assert.throws(() => instance.exports.memory.grow(1), RangeError);
});
