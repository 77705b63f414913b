// BMPs given to the page as they are: the same report, status and listing as
// the native tool's, what the tool cannot say named beside it, and many
// pictures at once in one file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before } from 'node:test';
import { choose, download, examples, fixtures, made, messages, native, nodevtools, open, outside, problems, put, start, test, text, until } from './browser.mjs';

let b;
before(async () => (b = await start()));
after(() => b.browser.close());

// glyph.bmp stored top row first, as no common tool writes it.
function topdown() {
	const g = fs.readFileSync(`${examples}/glyph.bmp`);
	const off = g.readUInt32LE(10);
	const out = Buffer.from(g);
	out.writeInt32LE(-10, 22);
	for (let y = 0; y < 10; y++)
		g.copy(out, off + y * 16, off + (9 - y) * 16, off + (10 - y) * 16);
	return put('top.bmp', out);
}

// glyph.bmp with its width field set to v.
function width(v) {
	const g = Buffer.from(fs.readFileSync(`${examples}/glyph.bmp`));
	g.writeUInt32LE(v, 18);
	return put('wide.bmp', g);
}

// glyph.bmp with its pixel offset set to v: at 0 the header itself is read.
function offset(v) {
	const g = Buffer.from(fs.readFileSync(`${examples}/glyph.bmp`));
	g.writeUInt32LE(v, 10);
	return put('offset.bmp', g);
}

const drift = (w) => `The width, ${w}, is not a multiple of 4: the file pads each row to ${Math.ceil(w / 4) * 4} bytes and dbpix reads that padding as pixels, so the rows drift sideways.`;
const depth = (n) => `The picture has ${n} bits a pixel: dbpix reads 8, one byte a pixel, so this listing is of the packed bytes, not the picture.`;
const notbmp = 'The file does not begin with the letters BM, so it is no BMP, whatever its name says; if it is a picture of another kind, remake it.';
const ends = 'The file ends before ten rows of pixels: every pixel after its end is read as 1.';
const ink0 = 'Most of the pixels are 1: the background is probably not at palette index 0, and the ink is; dbpix writes 0 for index 0 alone.';

const cases = [
	['the example', () => `${examples}/glyph.bmp`, []],
	['an OS/2 header', () => `${fixtures}/glyph-os2.bmp`, []],
	['width 12', () => `${fixtures}/glyph12.bmp`, []],
	['width 13', () => `${fixtures}/glyph13.bmp`, [drift(13)]],
	['ImageMagick, 64 colours, width 13', () => `${fixtures}/plasma13.bmp`, [drift(13), ink0]],
	['1 bit a pixel', () => `${fixtures}/ok-1bit.bmp`, [depth(1)]],
	['24 bits a pixel', () => `${fixtures}/ok-24bit.bmp`, [depth(24)]],
	// Bit fields say where each colour lies in a pixel: no compression.
	['16 bits a pixel in bit fields', () => made('565.bmp', 'convert ok.pbm -define bmp:subtype=RGB565 BMP:-'), [depth(16)]],
	['32 bits a pixel in bit fields', () => made('argb.bmp', 'convert ok.pbm -alpha on BMP:-'), [depth(32)]],
	['RLE8', () => made('rle.bmp', 'convert -seed 7 -size 13x10 plasma:fractal -colors 64 BMP3:-'),
		['The pixels are compressed (RLE8): dbpix reads one uncompressed byte a pixel, so this listing holds the compressed bytes, not the picture.']],
	['top row first', topdown, ['The file stores its rows top first (a negative height): the listing is upside down, the picture\'s top row at TEXT9.']],
	['seven rows', () => made('short.bmp', `pamcut -height 7 "${examples}/glyph.pgm" | ppmtobmp -bpp 8`),
		['The picture is 7 rows high: dbpix always reads ten, so 3 more are read past its pixels, as 1 where the file ends.']],
	['one row', () => made('one.bmp', `pamcut -height 1 "${examples}/glyph.pgm" | ppmtobmp -bpp 8`),
		['The picture is 1 row high: dbpix always reads ten, so 9 more are read past its pixels, as 1 where the file ends.']],
	['sixteen rows', () => made('tall.bmp', `pnmpad -black -top 6 "${examples}/glyph.pgm" | ppmtobmp -bpp 8`),
		['The picture is 16 rows high: dbpix reads ten, the bottom ten, and leaves the other 6 out.']],
	['black ink at index 0', () => made('ink.bmp', 'ppmtobmp -bpp 8 ok.pbm'), [ink0]],
	['width 0', () => width(0), []],
	['width 1', () => width(1), [drift(1)]],
	['width 32767, the widest', () => width(32767), [drift(32767), ends]],
	['width 32768', () => width(32768), ['The picture is 32768 pixels wide: dbpix reads at most 32767, and takes this width as -32768.']],
	['cut short', () => put('cut.bmp', fs.readFileSync(`${examples}/glyph.bmp`).subarray(0, 1078 + 100)), [ends]],
	['pixels at offset 0', () => offset(0), []],
	['not a bitmap', () => put('nobmp.bmp', Buffer.from('BX and then some bytes')), [notbmp]],
	['a PNG named .bmp', () => put('png.bmp', fs.readFileSync(`${fixtures}/ok.png`)), [notbmp]],
	['a PNG named .BMP', () => put('PNG.BMP', fs.readFileSync(`${fixtures}/ok.png`)), [notbmp]],
	['BM alone', () => put('bm.bmp', Buffer.from('BM')), []],
];

for (const [what, file, want] of cases)
	test(`${what}: the native tool's report, status and listing, and ${want.length} problems named`, async () => {
		const t = await open(b);
		const f = file();
		const n = native(f);
		await choose(t, f);
		assert.deepEqual(await messages(t), []);
		assert.equal(await text(t, '#report'), n.stdout);
		assert.equal(await text(t, '#status'),
			n.status === 0 ? 'Exit status 0.' : `Exit status ${n.status} (${n.status - 256} to a Windows shell).`);
		assert.deepEqual(await problems(t), want);
		const name = f.split('/').pop().replace(/\.bmp$/i, '.txt');
		assert.equal(await text(t, '#gettxt'), `Download ${name}`);
		const got = await download(t, '#gettxt');
		assert.equal(got.name, name);
		assert.deepEqual(got.bytes, n.listing);
		assert.equal(await t.p.$eval('#remake', (e) => e.offsetParent !== null), want.length > 0);
		assert.deepEqual(outside(t.requests), []);
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});

test('many pictures: one listing each, and one file of all under their own labels in the order chosen', async () => {
	const t = await open(b);
	const files = [`${examples}/glyph.bmp`, `${fixtures}/glyph12.bmp`, `${fixtures}/glyph13.bmp`];
	await choose(t, ...files);
	const names = () => t.p.$$eval('#list .pick', (bs) => bs.map((x) => x.textContent));
	assert.deepEqual(await names(), ['glyph', 'glyph12', 'glyph13']);
	// As the font example's Makefile renames them.
	const renamed = (f, prefix) => native(f).listing.toString('latin1').replace(/^TEXT/gm, prefix);
	let all = await download(t, '#getall');
	assert.equal(all.name, 'listings.txt');
	assert.equal(all.bytes.toString('latin1'), files.map((f) => renamed(f, f.split('/').pop().replace('.bmp', '_ROW'))).join(''));
	// Each shown on its own, under the labels chosen.
	await t.p.click('#list li:nth-child(2) .pick');
	assert.equal(await text(t, '#name'), 'glyph12');
	assert.deepEqual((await download(t, '#gettxt')).bytes, native(files[1]).listing);
	await t.p.select('#labelling', 'own');
	assert.equal((await download(t, '#gettxt')).bytes.toString('latin1'), renamed(files[1], 'glyph12_ROW'));
	// The last moved to the top, by its buttons, and one renamed.
	await t.p.click('[aria-label="Move glyph13 up"]');
	await t.p.click('[aria-label="Move glyph13 up"]');
	assert.deepEqual(await names(), ['glyph13', 'glyph', 'glyph12']);
	const input = await t.p.$('#list li:nth-child(2) input');
	await input.click({ count: 3 });
	await input.type('A_ROW');
	await t.p.keyboard.press('Tab');
	all = await download(t, '#getall');
	assert.equal(all.bytes.toString('latin1'), [renamed(files[2], 'glyph13_ROW'), renamed(files[0], 'A_ROW'), renamed(files[1], 'glyph12_ROW')].join(''));
	// A prefix no assembler takes is refused, and the last good one kept.
	await input.click({ count: 3 });
	await input.type('9x');
	await t.p.keyboard.press('Tab');
	assert.deepEqual(await messages(t), ['9x: not a label prefix; a label starts with a letter or _, then letters, digits or _.']);
	assert.equal(await t.p.$eval('#list li:nth-child(2) input', (e) => e.getAttribute('aria-invalid')), 'true');
	assert.equal((await download(t, '#getall')).bytes.toString('latin1'), all.bytes.toString('latin1'));
	// Removed, and the rest stays.
	await t.p.click('[aria-label="Remove glyph13"]');
	assert.deepEqual(await names(), ['glyph', 'glyph12']);
	assert.deepEqual(outside(t.requests), []);
	assert.deepEqual(t.errors, []);
	await t.p.close();
});

test('a BMP dropped on the page is converted as one chosen', { skip: nodevtools && `${nodevtools} to drag a file from the desktop; page.engines drops one in every engine` }, async () => {
	const t = await open(b);
	const f = `${fixtures}/glyph12.bmp`;
	// A drag from outside the browser, as the DevTools protocol makes one.
	const cdp = await t.p.createCDPSession();
	const data = { items: [], files: [f], dragOperationsMask: 1 };
	for (const type of ['dragEnter', 'dragOver', 'drop'])
		await cdp.send('Input.dispatchDragEvent', { type, x: 200, y: 100, data });
	await until(t, 'the page to take the files dropped', () => Number(document.documentElement.dataset.loads ?? 0) > 0);
	assert.equal(await text(t, '#report'), native(f).stdout);
	assert.deepEqual((await download(t, '#gettxt')).bytes, native(f).listing);
	await t.p.close();
});

test('removing pictures: the one shown goes and the one before it is shown; the last gone, nothing is', async () => {
	const t = await open(b);
	const files = [`${examples}/glyph.bmp`, `${fixtures}/glyph12.bmp`, `${fixtures}/glyph13.bmp`];
	await choose(t, ...files);
	const names = () => t.p.$$eval('#list .pick', (bs) => bs.map((x) => x.textContent));
	const focused = () => t.p.evaluate(() => document.activeElement.getAttribute('aria-label') ?? document.activeElement.id);
	await t.p.click('#list li:nth-child(3) .pick');
	assert.equal(await text(t, '#name'), 'glyph13');
	await t.p.click('[aria-label="Remove glyph13"]');
	assert.deepEqual(await names(), ['glyph', 'glyph12']);
	assert.equal(await text(t, '#name'), 'glyph12');
	assert.equal(await focused(), 'Show glyph12');
	assert.equal(await text(t, '#report'), native(files[1]).stdout);
	assert.deepEqual((await download(t, '#gettxt')).bytes, native(files[1]).listing);
	// One not shown: the one shown stays.
	await t.p.click('[aria-label="Remove glyph"]');
	assert.deepEqual(await names(), ['glyph12']);
	assert.equal(await text(t, '#name'), 'glyph12');
	await t.p.click('[aria-label="Remove glyph12"]');
	assert.deepEqual(await names(), []);
	assert.deepEqual(await t.p.$$eval('#picture, #output, #combined', (es) => es.map((e) => e.hidden)), [true, true, true]);
	assert.equal(await focused(), 'files');
	// And the page takes the next as ever.
	await choose(t, files[2]);
	assert.deepEqual((await download(t, '#gettxt')).bytes, native(files[2]).listing);
	assert.deepEqual(t.errors, []);
	await t.p.close();
});
