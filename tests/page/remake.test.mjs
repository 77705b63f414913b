// Pictures of other kinds remade into the BMP the tool needs: the BMP
// downloaded is an uncompressed bottom-up 8-bit one with the background at
// index 0, and the native tool gives, on it, the listing the page gives.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before } from 'node:test';
import { choose, download, engine, examples, fixtures, made, messages, native, open, outside, put, rowsof, scratch, sh, start, test, text, until } from './browser.mjs';

let b;
before(async () => (b = await start()));
after(() => b.browser.close());

// A picture w x h made by Pillow, its pixel at x, y the RGBA of px(x, y).
function pillow(name, w, h, px) {
	const cells = [];
	for (let y = 0; y < h; y++)
		for (let x = 0; x < w; x++)
			cells.push(px(x, y));
	const f = `${scratch()}/${name}`;
	sh('/usr/bin/python3', ['-c', `import sys, json
from PIL import Image
im = Image.new('RGBA', (${w}, ${h}))
im.putdata([tuple(c) for c in json.load(sys.stdin)])
im.save(sys.argv[1])`, f], { input: JSON.stringify(cells) });
	return f;
}

// The rows of the netpbm picture file, top first, '1' for a value > 0.
function pnmrows(file) {
	const [, w, h, ...v] = fs.readFileSync(file, 'latin1').replace(/#.*\n/g, '').trim().split(/\s+/).filter((s, k) => k !== 3 || !file.endsWith('.pgm'));
	const rows = [];
	for (let y = 0; y < Number(h); y++)
		rows.push(v.slice(y * w, (y + 1) * w).map((d) => (Number(d) > 0 ? '1' : '0')).join(''));
	return rows;
}

const ok = pnmrows(`${fixtures}/ok.pbm`); // 1 is black, the ink
const oktxt = fs.readFileSync(`${fixtures}/ok.txt`);

// The BMP the page offers for the picture shown, checked to be what the
// tool needs: { width, bytes }; and the listing the page offers, checked to
// be what the native tool makes of that BMP.
async function check(t, name) {
	const bmp = await download(t, '#getbmp');
	assert.equal(bmp.name, `${name}.bmp`);
	const h = bmp.bytes;
	assert.equal(h.toString('latin1', 0, 2), 'BM');
	assert.equal(h.readUInt32LE(2), h.length);
	assert.equal(h.readUInt32LE(10), 62);
	assert.equal(h.readUInt32LE(14), 40);
	const width = h.readInt32LE(18);
	assert.equal(h.readInt32LE(22), 10); // bottom-up
	assert.equal(h.readUInt16LE(28), 8);
	assert.equal(h.readUInt32LE(30), 0); // uncompressed
	assert.deepEqual([...h.subarray(54, 62)], [255, 255, 255, 0, 0, 0, 0, 0]); // white at 0, black at 1
	assert.equal(h.length, 62 + 10 * width);
	assert.ok(h.subarray(62).every((v) => v <= 1));
	const txt = await download(t, '#gettxt');
	assert.equal(txt.name, `${name}.txt`);
	const f = put(`${name}.bmp`, bmp.bytes);
	const n = native(f);
	assert.equal(n.status, 0);
	assert.equal(await text(t, '#report'), n.stdout);
	assert.deepEqual(txt.bytes, n.listing);
	// The page shows the BMP it made, as the browser decodes it.
	assert.equal(await t.p.$eval('#made', (e) => e.complete && e.naturalWidth), width);
	return { width, listing: txt.bytes, rows: rowsof(txt.bytes) };
}

// Each kind, and the ok.pbm padded with white columns to the right, so that
// a width's low byte has its top bit set (GIF stores it least byte first).
const kinds = [
	['PNG', () => `${fixtures}/ok.png`],
	['GIF 200 wide', () => made('wide.gif', 'pnmpad -white -right 184 ok.pbm | ppmtogif'), 184],
	['JPEG 200 wide', () => made('wide.jpg', 'pnmpad -white -right 184 ok.pbm | convert - -quality 100 -sampling-factor 1x1 JPEG:-'), 184],
	['WebP 200 wide', () => made('wide.webp', 'pnmpad -white -right 184 ok.pbm | convert - -define webp:lossless=true WEBP:-'), 184],
	['GIF', () => made('ok.gif', 'convert ok.pbm GIF:-')],
	['WebP', () => made('ok.webp', 'convert ok.pbm -define webp:lossless=true WEBP:-')],
	['JPEG', () => made('ok.jpg', 'convert ok.pbm -quality 100 -sampling-factor 1x1 JPEG:-')],
	['colours', () => made('ok.png', 'convert ok.pbm -fill "#c02040" -opaque black -fill "#f0e060" -opaque white PNG24:-')],
];
for (const [kind, file, pad = 0] of kinds)
	test(`${kind}: remade into the BMP dbpix needs, the listing as the native tool's of it`, async () => {
		const t = await open(b);
		const f = file();
		await choose(t, f);
		assert.deepEqual(await messages(t), []);
		const name = f.split('/').pop().replace(/\.[^.]*$/, '');
		const r = await check(t, name);
		assert.equal(r.width, 16 + pad);
		if (pad === 0)
			assert.deepEqual(r.listing, oktxt);
		assert.deepEqual(r.rows, ok.map((row) => row + '0'.repeat(pad)));
		// Beside it, the picture as opened.
		assert.equal(await t.p.$eval('#original', (e) => e.offsetParent !== null && e.complete && e.naturalWidth), 16 + pad);
		assert.deepEqual(outside(t.requests), []);
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});

// Sets a check box or a select of the remake options, as the user does, and
// waits for the control to hold it and for two frames drawn after: the page
// remakes the picture in the change's own task, and a listing that comes out
// the same is no sign of anything.
async function set(t, sel, value) {
	const was = await t.p.$eval(sel, (e) => e.checked);
	if (value === undefined)
		await t.p.click(sel);
	else
		await t.p.select(sel, value);
	await until(t, `${sel} set to ${value ?? !was} and drawn`, (s, v, w) => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => {
		const e = document.querySelector(s);
		r(v === null ? e.checked !== w : e.value === v);
	}))), sel, value ?? null, was);
}

test('invert, transparency, threshold and dithering', async () => {
	const t = await open(b);
	// Black everywhere, the background transparent.
	await choose(t, pillow('glass.png', 16, 10, (x, y) => [0, 0, 0, ok[y][x] === '1' ? 255 : 0]));
	assert.deepEqual((await check(t, 'glass')).listing, oktxt);
	await set(t, '#alpha');
	assert.deepEqual((await check(t, 'glass')).rows, Array(10).fill('1'.repeat(16)));
	await set(t, '#alpha');
	assert.deepEqual((await check(t, 'glass')).listing, oktxt);
	// Sixteen greys, 0 to 240: the threshold moved by the keyboard.
	await choose(t, pillow('grey.png', 16, 10, (x) => [16 * x, 16 * x, 16 * x, 255]));
	assert.equal(await t.p.$eval('#invert', (e) => e.checked), false); // a new picture, the defaults
	assert.deepEqual((await check(t, 'grey')).rows, Array(10).fill('1'.repeat(8) + '0'.repeat(8)));
	await set(t, '#invert');
	assert.deepEqual((await check(t, 'grey')).rows, Array(10).fill('0'.repeat(8) + '1'.repeat(8)));
	await set(t, '#invert');
	await t.p.focus('#threshold');
	for (let k = 0; k < 72; k++)
		await t.p.keyboard.press('ArrowRight');
	assert.equal(await text(t, '#threshold-value'), '200');
	assert.deepEqual((await check(t, 'grey')).rows, Array(10).fill('1'.repeat(13) + '0'.repeat(3)));
	// A flat grey, all ink at this threshold, some 60 % ink dithered.
	await choose(t, pillow('flat.png', 64, 10, () => [100, 100, 100, 255]));
	assert.deepEqual((await check(t, 'flat')).rows, Array(10).fill('1'.repeat(64)));
	await set(t, '#dither');
	const ones = (await check(t, 'flat')).rows.join('').split('1').length - 1;
	assert.ok(ones > 0.5 * 640 && ones < 0.72 * 640, `${ones} of 640 pixels ink`);
	assert.deepEqual(t.errors, []);
	await t.p.close();
});

test('ten rows: scaled, the top ten kept or the bottom ten; the width padded to 8 or 4', async () => {
	const t = await open(b);
	await choose(t, made('big.png', 'pamenlarge 2 ok.pbm | pnmtopng'));
	const r = await check(t, 'big');
	assert.equal(r.width, 16);
	assert.deepEqual(r.listing, oktxt);
	const blank = Array(10).fill('0'.repeat(16));
	await choose(t, made('two.png', 'pbmmake -white 16 10 | pnmcat -tb ok.pbm - | pnmtopng'));
	assert.equal((await check(t, 'two')).width, 8); // scaled to half its width
	await set(t, '#fit', 'top');
	assert.deepEqual((await check(t, 'two')).rows, ok);
	await set(t, '#fit', 'bottom');
	assert.deepEqual((await check(t, 'two')).rows, blank);
	// Seven rows: the rest blank, below or above.
	await choose(t, made('seven.png', 'pamcut -height 7 ok.pbm | pnmtopng'));
	await set(t, '#fit', 'top');
	assert.deepEqual((await check(t, 'seven')).rows, [...ok.slice(0, 7), ...blank.slice(7)]);
	await set(t, '#fit', 'bottom');
	assert.deepEqual((await check(t, 'seven')).rows, [...blank.slice(7), ...ok.slice(0, 7)]);
	// Ten columns: padded to 16, or to 12.
	await choose(t, made('ten.png', 'pamcut -width 10 ok.pbm | pnmtopng'));
	let c = await check(t, 'ten');
	assert.equal(c.width, 16);
	assert.deepEqual(c.rows, ok.map((row) => row.slice(0, 10) + '000000'));
	await set(t, '#pad', '4');
	c = await check(t, 'ten');
	assert.equal(c.width, 12);
	assert.deepEqual(c.rows, ok.map((row) => row.slice(0, 10) + '00'));
	assert.deepEqual(t.errors, []);
	await t.p.close();
});

test('with invert, the background stays background: where it is transparent and in the rows added', async () => {
	const t = await open(b);
	// White ink, the background transparent.
	await choose(t, pillow('halo.png', 16, 10, (x, y) => (ok[y][x] === '1' ? [255, 255, 255, 255] : [0, 0, 0, 0])));
	await set(t, '#invert');
	assert.deepEqual((await check(t, 'halo')).rows, ok);
	// White ink on black, seven rows: the three added are blank. A picture
	// opened takes the options as they stand.
	await choose(t, made('seven.png', 'pamcut -height 7 ok.pbm | pnminvert | pnmtopng'));
	assert.equal(await t.p.$eval('#invert', (e) => e.checked), true);
	await set(t, '#fit', 'top');
	assert.deepEqual((await check(t, 'seven')).rows, [...ok.slice(0, 7), ...Array(3).fill('0'.repeat(16))]);
	assert.deepEqual(t.errors, []);
	await t.p.close();
});

// The rows of the picture file scaled to m x 10 by Pillow's box filter, an
// average over the area each new pixel covers, '1' for a grey under 128,
// padded with '0' to a multiple of 8.
function boxed(file, m) {
	const rows = sh('/usr/bin/python3', ['-c', `import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('L').resize((${m}, 10), Image.BOX)
for y in range(10):
    print(''.join('1' if im.getpixel((x, y)) < 128 else '0' for x in range(${m})))`, file]).toString().trim().split('\n');
	return rows.map((r) => r.padEnd(Math.ceil(m / 8) * 8, '0'));
}

const black = [0, 0, 0, 255], white = [255, 255, 255, 255];
// Pictures scaled to ten rows, each keeping its shape: w x h, its pixels.
const scaled = [
	// Blocks of 3 x 3, each of 0 to 9 black pixels: greys, a third the size.
	['greys a third the size', 48, 30, (x, y) => ((x % 3) + 3 * (y % 3) < ((Math.floor(x / 3) * 7 + Math.floor(y / 3) * 3) % 10) ? black : white)],
	['twice the size', 8, 5, (x, y) => ((3 * x + 5 * y) % 7 < 3 ? black : white)],
	// 7.5 columns, made 8.
	['15 x 20', 15, 20, () => black],
	['32767 rows, the tallest', 2, 32767, () => black],
];
for (const [what, w, h, px] of scaled)
	test(`${what}: scaled to ten rows as Pillow's box filter scales it`, async () => {
		const t = await open(b);
		const f = pillow('scaled.png', w, h, px);
		await choose(t, f);
		assert.deepEqual(await messages(t), []);
		const m = Math.max(1, Math.floor((w * 10) / h + 0.5));
		const r = await check(t, 'scaled');
		assert.equal(r.width, Math.ceil(m / 8) * 8);
		assert.deepEqual(r.rows, boxed(f, m));
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});

// glyph.bmp stored top row first.
function topdown() {
	const g = fs.readFileSync(`${examples}/glyph.bmp`);
	const out = Buffer.from(g);
	out.writeInt32LE(-10, 22);
	for (let y = 0; y < 10; y++)
		g.copy(out, 1078 + y * 16, 1078 + (9 - y) * 16, 1078 + (10 - y) * 16);
	return put('top.bmp', out);
}

const glyph = pnmrows(`${examples}/glyph.pgm`); // white ink on black, at index 1
const remakes = [
	['padded rows', () => `${fixtures}/glyph13.bmp`, 'glyph13', glyph.map((r) => r.slice(0, 13) + '000')],
	['1 bit a pixel', () => `${fixtures}/ok-1bit.bmp`, 'ok-1bit', ok],
	['24 bits a pixel', () => `${fixtures}/ok-24bit.bmp`, 'ok-24bit', ok],
	['ink at index 0', () => made('ink.bmp', 'ppmtobmp -bpp 8 ok.pbm'), 'ink', ok],
	['top row first', topdown, 'top', glyph],
	['another kind of picture in it', () => put('png.bmp', fs.readFileSync(`${fixtures}/ok.png`)), 'png', ok],
	// Scaled from 16 rows to ten, and from 16 columns to 10, padded to 16.
	['sixteen rows', () => made('tall.bmp', `pnmpad -black -bottom 6 "${examples}/glyph.pgm" | ppmtobmp -bpp 8`), 'tall', null],
];
for (const [what, file, name, want] of remakes)
	test(`a BMP with ${what}: one click remakes it as the tool needs it`, async () => {
		const t = await open(b);
		const f = file();
		await choose(t, f);
		const before = (await download(t, '#gettxt')).bytes;
		assert.deepEqual(before, native(f).listing);
		await t.p.click('#remake');
		await until(t, '2 pictures in the list', () => document.querySelectorAll('#list li').length === 2);
		// The picture as opened stays, first; the one made of it is shown.
		assert.deepEqual(await t.p.$$eval('#list .pick', (bs) => bs.map((x) => [x.textContent, x.getAttribute('aria-current')])),
			[[name, 'false'], [name, 'true']]);
		assert.equal(await t.p.$eval('#problems', (e) => e.hidden), true);
		const r = await check(t, name);
		if (want)
			assert.deepEqual(r.rows, want);
		else
			assert.equal(r.width, 16);
		await t.p.click('#list li:nth-child(1) .pick');
		assert.deepEqual((await download(t, '#gettxt')).bytes, before);
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});

test('a picture pasted on the page is remade as one chosen', { skip: engine === 'webkit' && 'WebKit lets a script write to the clipboard only in a click of the page\'s; page.engines pastes a picture in every engine' }, async () => {
	const t = await open(b);
	// Another program's copy: the PNG put on the system's clipboard.
	const png = fs.readFileSync(`${fixtures}/ok.png`).toString('base64');
	await t.p.evaluate(async (s) => {
		const bytes = Uint8Array.from(atob(s), (c) => c.charCodeAt(0));
		await navigator.clipboard.write([new ClipboardItem({ 'image/png': new Blob([bytes], { type: 'image/png' }) })]);
	}, png);
	await t.p.click('h1');
	await t.p.keyboard.down('Control');
	await t.p.keyboard.press('KeyV');
	await t.p.keyboard.up('Control');
	await until(t, 'the page to take the files', () => Number(document.documentElement.dataset.loads ?? 0) > 0);
	assert.deepEqual(await messages(t), []);
	const name = await text(t, '#name');
	assert.deepEqual((await check(t, name)).listing, oktxt);
	await t.p.close();
});
