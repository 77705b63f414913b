// C arrays of bytes read back by carray.mjs, as programs for small displays
// write them: each case the text, the width given (0 for none), and the
// rows it is (top first) or the words of its refusal. The rows of the
// drawing tests/fixtures/ok.pbm come from netpbm, so that the answer is not
// this module's own reading.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { Worker } from 'node:worker_threads';

const { iscarray, readcarray } = await import(`${process.env.DBPIX_WEB}/listing/carray.mjs`);
const fixtures = new URL('../fixtures/', import.meta.url).pathname;

// ok.pbm's rows, 16 x 10, top first, '1' for ink, from netpbm's plain PBM.
const plain = execFileSync('pnmtoplainpnm', [`${fixtures}/ok.pbm`]).toString().split('\n').slice(2).join('').replace(/\s/g, '');
const ok = plain.match(/.{16}/g);
assert.equal(ok.length, 10);
// Its bytes, a row of two at a time, each written by f.
const bytes = (rows, f) => rows.flatMap((r) => r.padEnd(Math.ceil(r.length / 8) * 8, '0').match(/.{8}/g).map((b) => f(parseInt(b, 2))));
const hex = (v) => `0x${v.toString(16).padStart(2, '0')}`;
const okhex = bytes(ok, hex).join(', ');

const cases = [
	['hex bytes under a size comment', `// 'ok', 16x10px\nconst unsigned char ok [] PROGMEM = {\n\t${okhex}\n};`, 0, { ok }],
	['decimal bytes', `const uint8_t ok[] = { ${bytes(ok, String).join(', ')} };`, 16, { ok }],
	['octal and binary literals', `const uint8_t ok[] = { ${bytes(ok, (v, k) => (v % 2 ? `0${v.toString(8)}` : `0b${v.toString(2)}`)).join(', ')} };`, 16, { ok }],
	['0303 octal, 0b1010 binary, 255 decimal', 'const char a[] = { 0303, 0b1010, 255 };', 8, { a: ['11000011', '00001010', '11111111'] }],
	['PROGMEM before the name, as Adafruit GFX writes it, its size in #defines',
		`#define LOGO_HEIGHT 10\n#define LOGO_WIDTH 16\nstatic const unsigned char PROGMEM logo_bmp[] =\n{ ${bytes(ok, (v) => `0b${v.toString(2).padStart(8, '0')}`).join(', ')} };`, 0, { logo_bmp: ok }],
	['block and line comments among the bytes', `// 8x3px\nconst char a[] = { 0x01, /* 0x02, 0x03, */ 0x04, // 0x05\n 0x06 };`, 0, { a: ['00000001', '00000100', '00000110'] }],
	['the width given, not the comment\'s', `// 'ok', 8x20px\nconst unsigned char ok[] = { ${okhex} };`, 16, { ok }],
	['two arrays, the comment before each its own', `// 16x10\nconst char a[] = { ${okhex} };\n// 8x2\nconst char b[] = { 1, 2 };`, 0,
		{ a: ok, b: ['00000001', '00000010'] }],
	['one array of two bitmaps, a size comment before each in its body', `const char all[] = {\n\t// 'one', 8x2px\n\t0x01, 0x02,\n\t// 'two', 8x1px\n\t0x80\n};`, 0,
		{ one: ['00000001', '00000010'], two: ['10000000'] }],
	['a taller array, its rows all kept', `// 'tall', 8x16px\nconst char tall[] = { ${Array.from({ length: 16 }, (_, k) => k).join(', ')} };`, 0,
		{ tall: Array.from({ length: 16 }, (_, k) => k.toString(2).padStart(8, '0')) }],
	['an unclosed quote ends at its line, the #define after it read', "char q = 'x;\n#define A_WIDTH 8\nconst char a[] = { 1, 2 };", 0, { a: ['00000001', '00000010'] }],
	['a number over 255', 'const char a[] = { 0x01, 0x1ff };', 8, /^a: 0x1ff is 511, more than a byte holds$/],
	['256', 'const char a[] = { 256 };', 8, /^a: 256 is 256, more than a byte holds$/],
	['a name among the bytes', 'const char a[] = { 0x01, FOO };', 8, /^a: "FOO" is not a byte$/],
	['a negative number', 'const char a[] = { -1 };', 8, /^a: "- 1" is not a byte$/],
	['no width anywhere', 'const char bare[] = { 1, 2 };', 0,
		/^bare: no width, as no comment before it gives one \(such as \/\/ 'name', 16x10px\); give its width$/],
	['a hex byte in a comment is no size', '// 0x12, 0x34\nconst char bare[] = { 1, 2 };', 0, /^bare: no width/],
	['fewer bytes than the comment\'s size needs, a row short', '// 16x3px\nconst char a[] = { 1, 2, 3, 4 };', 0,
		/^a: 4 bytes of the 6 that 16 × 3 pixels \(its comment\) need, 2 a row: row 3 is missing$/],
	['half a row short', '// 16x3px\nconst char a[] = { 1, 2, 3, 4, 5 };', 0,
		/^a: 5 bytes of the 6 that 16 × 3 pixels \(its comment\) need, 2 a row: row 3 has 1 of its 2$/],
	['rows short', '// 16x5px\nconst char a[] = { 1, 2, 3 };', 0,
		/^a: 3 bytes of the 10 that 16 × 5 pixels \(its comment\) need, 2 a row: row 2 has 1 of its 2, and rows 3 to 5 are missing$/],
	['more bytes than the size', '// 8x2px\nconst char a[] = { 1, 2, 3 };', 0,
		/^a: 3 bytes of the 2 that 8 × 2 pixels \(its comment\) need, 1 a row: 1 more than its rows hold$/],
	['no whole rows for the width given', 'const char a[] = { 1, 2, 3 };', 16,
		/^a: 3 bytes are no whole rows of 2 bytes for 16 pixels \(the width given\): row 2 has 1 of its 2$/],
	['an empty array', '// 8x1px\nconst char a[] = { };', 0, /^a: no bytes in it$/],
	['only a table of names', 'const unsigned char* all[2] = { a, b };', 0, /^no C array of bytes in it: all, a table of the arrays by name, skipped$/],
	['only an array of wider numbers', 'const uint16_t rgb[] = { 0xf800, 0x07e0 };', 0, /^no C array of bytes in it: rgb, an array of uint16_t, not of bytes, skipped$/],
];

for (const [what, text, width, want] of cases)
	test(what, () => {
		assert.ok(iscarray(text), 'not taken for a C array');
		if (want instanceof RegExp) {
			assert.throws(() => readcarray(text, width), (e) => {
				assert.match(e.message, want);
				return true;
			});
			return;
		}
		const { pics } = readcarray(text, width);
		assert.deepEqual(Object.fromEntries(pics.map((p) => [p.name, p.rows])), want);
		for (const p of pics)
			assert.equal(p.width, p.rows[0].length);
	});

test('a table of the arrays by name is skipped and said', () => {
	const text = `// 'ok', 16x10px\nconst unsigned char epd_bitmap_ok [] PROGMEM = {\n\t${okhex}\n};\n\n// Array of all bitmaps for convenience.\nconst int epd_bitmap_allArray_LEN = 1;\nconst unsigned char* epd_bitmap_allArray[1] = {\n\tepd_bitmap_ok\n};\n`;
	assert.deepEqual(readcarray(text), { pics: [{ name: 'epd_bitmap_ok', width: 16, rows: ok }], notes: ['epd_bitmap_allArray, a table of the arrays by name, skipped'] });
});

// Adafruit GFX's font of bitmaps as image2cpp writes it: the bitmaps in one
// array, a size comment before each; its table of glyphs (structs) and the
// font (no array) passed over, the glyphs said.
test('a GFX font: its bitmaps read, its table of glyphs skipped and said', () => {
	const text = `const unsigned char epd_bitmap_Bitmap [] PROGMEM = {\n\t// 'ok', 16x10px\n\t${okhex}, \n\t// 'dot', 8x1px\n\t0x80\n};\n\nconst GFXbitmapGlyph epd_bitmap_Glyphs [] PROGMEM = {\n\t{ 0, 16, 10, 0, '0' }// 'ok'\n};\n\nconst GFXbitmapFont epd_bitmap_Font PROGMEM = {\n\t(uint8_t *)epd_bitmap_Bitmap,\n\t(GFXbitmapGlyph *)epd_bitmap_Glyphs,\n\t1\n};\n`;
	const { pics, notes } = readcarray(text);
	assert.deepEqual(Object.fromEntries(pics.map((p) => [p.name, p.rows])), { ok, dot: ['10000000'] });
	assert.deepEqual(notes, ['epd_bitmap_Glyphs, an array of GFXbitmapGlyph, not of bytes, skipped']);
});

// Text that is no C array, listings among it, is not taken for one.
test('listings and other text are no C arrays', () => {
	for (const s of ['\r\nTEXT9:\r\n    DB %01101000\r\n', 'int x = 3;', 'a[1] = 2;', 'x = { 1, 2 }', ''])
		assert.equal(iscarray(s), false, JSON.stringify(s));
});

// A megabyte of one word, or of what an array begins with and never ends,
// read in a worker: a scan in one pass ends in a second or so, where a
// pattern that backtracks would take hours. The worker is waited for up to
// 60 s, then stopped.
test('a megabyte of one word or of a beginning never ended is read to its end', { timeout: 120000 }, async () => {
	const units = ['a', 'a[', '{', '0x', '1x', "'", '/*', 'a[]={', '// 1 x 2', 'a[]={1,'];
	const w = new Worker(`
		const { parentPort, workerData } = require('node:worker_threads');
		import(workerData.module).then(({ iscarray, readcarray }) => {
			for (const unit of workerData.units) {
				const s = unit.repeat(Math.ceil(1e6 / unit.length));
				iscarray(s);
				try {
					readcarray(s, 8);
				} catch {
					// refused in words: what counts is that it ends
				}
				parentPort.postMessage(unit);
			}
		});`, { eval: true, workerData: { module: `${process.env.DBPIX_WEB}/listing/carray.mjs`, units } });
	const done = [];
	try {
		await new Promise((resolve, reject) => {
			const stop = setTimeout(() => reject(new Error(`not read in 60 s: ${JSON.stringify(units[done.length])}, after ${JSON.stringify(done)}`)), 60000);
			w.on('message', (u) => {
				done.push(u);
				if (done.length === units.length) {
					clearTimeout(stop);
					resolve();
				}
			});
			w.on('error', (e) => {
				clearTimeout(stop);
				reject(e);
			});
		});
	} finally {
		await w.terminate();
	}
});
