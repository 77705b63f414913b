// Bad input gets a clear message and the page stays usable: nothing loaded
// before is lost, and the next good file is taken as ever.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before } from 'node:test';
import { choose, download, examples, fixtures, made, messages, native, open, outside, put, scratch, start, test, text } from './browser.mjs';

let b;
before(async () => (b = await start()));
after(() => b.browser.close());

const names = (t) => t.p.$$eval('#list .pick', (bs) => bs.map((x) => x.textContent));
const glyph = native(`${examples}/glyph.bmp`).listing;

const cases = [
	['an empty file', () => put('empty.png', ''), 'empty.png: the file is empty.'],
	['no picture', () => put('junk.png', Buffer.from([0, 1, 2, 3, 0xff, 0xfe, 0, 7])), 'junk.png: not a picture this browser can read, nor a listing.'],
	['a picture cut short', () => put('cut.png', fs.readFileSync(`${fixtures}/ok.png`).subarray(0, 40)), 'cut.png: a damaged PNG file: it ends at byte 40, before its IEND chunk.'],
	['32768 pixels wide', () => made('wide.png', 'pbmmake 32768 1 | pnmtopng'), 'wide.png: made ten rows high, 327680 columns: dbpix reads at most 32767, so at most 32760 padded to a multiple of 8.'],
	['32768 pixels wide once padded', () => made('w.png', 'pbmmake 32765 10 | pnmtopng'),
		'w.png: 32765 columns, 32768 once padded to a multiple of 8: dbpix reads at most 32767, so at most 32760 padded to a multiple of 8.'],
	// The widest the tool takes is decoded, and then needs one column of padding.
	['32767 pixels wide once padded', () => made('w.png', 'pbmmake 32767 10 | pnmtopng'),
		'w.png: 32767 columns, 32768 once padded to a multiple of 8: dbpix reads at most 32767, so at most 32760 padded to a multiple of 8.'],
	// No browser's canvas holds it.
	['32768 rows high', () => made('tall.png', 'pbmmake 1 32768 | pnmtopng'), 'tall.png: too big to read here: 1 × 32768 pixels.'],
	['huge in pixels', () => made('huge.png', 'pbmmake 20000 20000 | pnmtopng'), 'huge.png: too big to read here: 20000 × 20000 pixels.'],
	['huge in bytes', () => {
		const f = `${scratch()}/big.png`;
		fs.writeFileSync(f, fs.readFileSync(`${fixtures}/ok.png`));
		fs.truncateSync(f, 64 * 1024 * 1024 + 1);
		return f;
	}, 'big.png: too big: 67108865 bytes, and this page takes at most 67108864.'],
	['a folder', () => scratch(), null],
];

for (const [what, file, why] of cases)
	test(`${what}: said in words, and what was loaded stays`, async () => {
		const t = await open(b);
		await choose(t, `${examples}/glyph.bmp`);
		const f = file();
		await choose(t, f);
		assert.deepEqual(await messages(t), [why ?? `${f.split('/').pop()}: Read error: the file could not be read.`]);
		assert.deepEqual(await names(t), ['glyph']);
		assert.equal(await text(t, '#name'), 'glyph');
		assert.deepEqual((await download(t, '#gettxt')).bytes, glyph);
		// The next good one is taken, and the message goes.
		await choose(t, `${fixtures}/ok.png`);
		assert.deepEqual(await messages(t), []);
		assert.deepEqual(await names(t), ['glyph', 'ok']);
		assert.deepEqual(outside(t.requests), []);
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});

test('good and bad files chosen at once: the good ones taken, each bad one named', async () => {
	const t = await open(b);
	await choose(t, put('empty.bmp', ''), `${examples}/glyph.bmp`, put('junk.gif', Buffer.from([0, 0, 0])), `${fixtures}/ok.png`);
	assert.deepEqual(await messages(t), ['empty.bmp: the file is empty.', 'junk.gif: not a picture this browser can read, nor a listing.']);
	assert.deepEqual(await names(t), ['glyph', 'ok']);
	await t.p.close();
});

test('an option that would make the picture too wide is refused, and the picture kept as it was', async () => {
	const t = await open(b);
	await choose(t, made('w.png', 'pbmmake 32761 10 | pnmtopng'));
	assert.match(await messages(t).then((m) => m[0]), /^w\.png: 32761 columns, 32768 once padded to a multiple of 8/);
	await t.p.select('#pad', '4');
	await t.p.$eval('#every', (e) => e.click()); // pad 4 for the picture opened next
	await choose(t, made('w.png', 'pbmmake 32761 10 | pnmtopng'));
	assert.deepEqual(await messages(t), []);
	const before = await download(t, '#gettxt');
	await t.p.select('#pad', '8');
	assert.deepEqual(await messages(t), ['w: 32761 columns, 32768 once padded to a multiple of 8: dbpix reads at most 32767, so at most 32760 padded to a multiple of 8.']);
	assert.equal(await t.p.$eval('#pad', (e) => e.value), '4');
	assert.deepEqual((await download(t, '#gettxt')).bytes, before.bytes);
	assert.equal((await download(t, '#getbmp')).bytes.readInt32LE(18), 32764);
	await t.p.close();
});
