// fonts.mjs under Node: a font file gzipped, sound, damaged or unpacking
// to far more than the page takes (its memory measured in a process of its
// own), and the bound on how many fonts are kept opened.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import test from 'node:test';
import zlib from 'node:zlib';

const web = process.env.DBPIX_WEB;
const { fontsmost, openfont, readfont } = await import(`${web}/text/fonts.mjs`);
const limit = 64 << 20; // the page's limit on a file, or what is unpacked from one

const font = (code) => ['STARTFONT 2.1', 'FONT -made-here', 'FONTBOUNDINGBOX 2 2 0 0', 'STARTPROPERTIES 2', 'FONT_ASCENT 2', 'FONT_DESCENT 0', 'ENDPROPERTIES', 'CHARS 1',
	'STARTCHAR a', `ENCODING ${code}`, 'DWIDTH 3 0', 'BBX 2 2 0 0', 'BITMAP', '80', '40', 'ENDCHAR', 'ENDFONT', ''].join('\n');

test('a gzipped BDF font unpacked and read', async () => {
	const f = await readfont(zlib.gzipSync(font(0x41)), limit);
	assert.deepEqual([...f.bitmap.glyphs.get(0x41).bits], [1, 0, 0, 1]);
});

test('a damaged gzip file refused in words', async () => {
	const z = zlib.gzipSync(font(0x41));
	z[20] ^= 0xff;
	await assert.rejects(readfont(z.subarray(0, z.length - 12), limit), /a gzip file that does not unpack into a font/);
});

// The child makes a gzip file of 512 MiB of zeros, a piece at a time, and
// gives it to readfont: the limit must stop the unpacking at 64 MiB, so
// the process never holds the whole.
const child = `
import zlib from 'node:zlib';
const { readfont } = await import(process.env.DBPIX_WEB + '/text/fonts.mjs');
const z = zlib.createGzip({ level: 1 }), out = [];
z.on('data', (d) => out.push(d));
const zero = Buffer.alloc(1 << 20);
for (let k = 0; k < 512; k++)
	if (!z.write(zero))
		await new Promise((r) => z.once('drain', r));
z.end();
await new Promise((r) => z.on('end', r));
const bomb = new Uint8Array(Buffer.concat(out));
let said = 'read';
try {
	await readfont(bomb, 64 << 20);
} catch (e) {
	said = e.message;
}
console.log(JSON.stringify({ size: bomb.length, said, rss: process.resourceUsage().maxRSS * 1024 }));
`;

test('a gzip file that unpacks to 512 MiB stopped at 64 MiB, in words, its memory under 256 MiB', { timeout: 120000 }, () => {
	const r = JSON.parse(execFileSync('node', ['--input-type=module', '-e', child], { env: { ...process.env, DBPIX_WEB: web } }).toString());
	assert.ok(r.size < 4 << 20, `the file is ${r.size} bytes`);
	assert.match(r.said, /too big: a gzip file that unpacks to more than 67108864 bytes/);
	assert.ok(r.rss < 256 << 20, `the process peaked at ${(r.rss / (1 << 20)).toFixed(0)} MiB`);
});

test(`${fontsmost} fonts kept opened, the next refused in words`, async () => {
	for (let k = 0; k < fontsmost; k++) {
		const e = await openfont(`f${k}.bdf`, new TextEncoder().encode(font(0x41 + k)), limit);
		assert.equal(e.label, `f${k}.bdf`);
		assert.ok(e.bitmap.glyphs.has(0x41 + k));
	}
	await assert.rejects(openfont('one more.bdf', new TextEncoder().encode(font(0x41)), limit), new RegExp(`${fontsmost} fonts are open already`));
});
