// C arrays of bytes read back, as the drawing tools for small displays
// write them (rows of bytes, the first pixel in the top bit, 1 for ink):
// written by Pillow from a netpbm picture, and by image2cpp itself (the
// peer's page in ../shared/peers, driven in Chromium), their width in a
// comment or given in the page; the listing is the one the picture itself
// gives.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { choose, download, everybrowser, fill, fixtures, kinds, made, messages, native, open, put, rowsof, sh, start, test } from './browser.mjs';

let b;
before(async () => (b = await start()));
after(() => b.browser.close());

// The picture file as a C array named name, by Pillow, with the comment
// giving its size or none.
const carray = (file, pbm, name, comment) => made(file, `/usr/bin/python3 -c "import sys
from PIL import Image, ImageOps
im = ImageOps.invert(Image.open('${pbm}').convert('L')).convert('1')
b = im.tobytes()
print(${comment ? `'// \\'${name}\\', %dx%dpx' % im.size` : "'// no size here'"})
print('const unsigned char ${name} [] PROGMEM = {')
print(',\\n'.join('\\t' + ', '.join('0x%02x' % v for v in b[k:k + 8]) for k in range(0, len(b), 8)))
print('};')"`);

const names = (t) => t.p.$$eval('#list .pick', (bs) => bs.map((x) => x.textContent));
const ok = fs.readFileSync(`${fixtures}/ok.txt`);

test('a C array file, its width read from its comment, and two arrays in one', async () => {
	const t = await open(b);
	await choose(t, carray('ok.h', 'ok.pbm', 'ok', true));
	assert.deepEqual(await messages(t), []);
	assert.deepEqual(await names(t), ['ok']);
	assert.deepEqual((await download(t, '#gettxt')).bytes, ok);
	// 13 columns: each row two bytes, the last three bits of each blank.
	const thirteen = made('ok13.pbm', 'pamcut -width 13 ok.pbm');
	const both = `${fs.readFileSync(carray('a.h', 'ok.pbm', 'A', true))}\n${fs.readFileSync(carray('b.h', thirteen, 'B13', true))}`;
	await t.p.type('#pasted', both);
	await t.p.click('#draw');
	assert.deepEqual(await messages(t), []);
	assert.deepEqual(await names(t), ['ok', 'A', 'B13']);
	await t.p.click('#list li:nth-child(3) .pick');
	assert.deepEqual(rowsof((await download(t, '#gettxt')).bytes), rowsof(ok).map((r) => `${r.slice(0, 13)}000`));
	await t.p.close();
});

test('a C array with no size in its comment: refused in words, then read with the width given', async () => {
	const t = await open(b);
	const f = carray('bare.h', 'ok.pbm', 'bare', false);
	await choose(t, f);
	assert.deepEqual(await messages(t), ["bare.h: not a C array of a picture: bare: no width, as no comment before it gives one (such as // 'name', 16x10px); give its width."]);
	await t.p.type('#cwidth', '16');
	await choose(t, f);
	assert.deepEqual(await messages(t), []);
	assert.deepEqual((await download(t, '#gettxt')).bytes, ok);
	// A width its bytes are no whole rows of.
	await t.p.click('#cwidth', { count: 3 });
	await t.p.type('#cwidth', '24');
	await choose(t, f);
	assert.deepEqual(await messages(t), ['bare.h: not a C array of a picture: bare: 20 bytes are no whole rows of 3 bytes for 24 pixels (the width given): row 7 has 2 of its 3.']);
	await t.p.close();
});

// The peer's page, image2cpp, as it is kept beside the source.
const peer = fileURLToPath(new URL('../../../shared/peers/image2cpp/index.html', import.meta.url));
const nopeer = fs.existsSync(peer) ? false : `no image2cpp at ${peer}`;

// What image2cpp writes for the picture files in its output format
// (arduino, arduino_single or adafruit_gfx), its "Invert" ticked so that
// black ink is 1: its whole output, as "Generate code" puts it in its box.
async function image2cpp(files, format = 'arduino') {
	const p = await b.browser.newPage();
	try {
		await p.goto(pathToFileURL(peer).href);
		await p.click('#invertColors');
		await p.select('#outputFormat', format);
		// One file at a time, as it takes them in the order they load.
		for (const [k, f] of files.entries()) {
			await (await p.$('#file-input')).uploadFile(f);
			await p.waitForFunction((n) => document.querySelectorAll('#images-canvas-container canvas').length === n,
				{ timeout: 30000 }, k + 1).catch(() => assert.fail(`image2cpp drew no picture of ${f} in 30 s`));
		}
		return await p.evaluate(() => {
			generateOutputString(); // eslint-disable-line no-undef
			return document.getElementById('code-output').value;
		});
	} finally {
		await p.close();
	}
}

// The rows of a PBM file, top first, 1 for black, from netpbm's plain PBM.
const pbmrows = (f) => sh('pnmtoplainpnm', [f]).toString().split('\n').slice(2).join('').replace(/\s/g, '').match(/.{16}/g);
const tall = `${fixtures}/ok-tall.png`;
const tallrows = pbmrows(made('tall.pbm', 'pngtopnm ok-tall.png | ppmtopgm | pgmtopbm -threshold'));

const browsers = everybrowser();

for (const kind of kinds)
	test(`${kind}: image2cpp's whole output, its table of names skipped and said, its taller array offered its top or bottom ten`, { skip: nopeer }, async () => {
		const out = await image2cpp([`${fixtures}/ok.png`, tall]);
		assert.match(out, /epd_bitmap_allArray\[2\]/, 'image2cpp wrote no table of its arrays');
		const t = await open(browsers[kind]);
		await choose(t, put('image2cpp.h', out));
		assert.deepEqual(await messages(t), [
			'image2cpp.h: epd_bitmap_allArray, a table of the arrays by name, skipped.',
			'image2cpp.h: epd_bitmap_ok_tall has 13 rows, more than the ten dbpix reads: it was scaled to ten; "Ten rows" offers its top ten or its bottom ten instead.',
		]);
		assert.deepEqual(await names(t), ['epd_bitmap_ok', 'epd_bitmap_ok_tall']);
		await t.p.click('#list li:nth-child(1) .pick');
		assert.deepEqual((await download(t, '#gettxt')).bytes, ok);
		await t.p.click('#list li:nth-child(2) .pick');
		assert.match(await t.p.$eval('#said', (e) => e.textContent), /The C array, 16 × 13 pixels, was scaled to ten rows as a picture 16 pixels wide and ten high/);
		// Scaled: what the native tool makes of the BMP made; the top ten,
		// ok itself; the bottom ten, netpbm's.
		const bmp = await download(t, '#getbmp');
		assert.deepEqual((await download(t, '#gettxt')).bytes, native(put('tall.bmp', bmp.bytes)).listing);
		await t.p.select('#fit', 'top');
		assert.match(await t.p.$eval('#said', (e) => e.textContent), /The C array, 16 × 13 pixels, was cut to its top ten rows/);
		assert.deepEqual((await download(t, '#gettxt')).bytes, ok);
		await t.p.select('#fit', 'bottom');
		assert.deepEqual(rowsof((await download(t, '#gettxt')).bytes), tallrows.slice(3));
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});

// image2cpp's other outputs: every bitmap in one array, a comment before
// each; and Adafruit GFX's font of them, its table of glyphs beside it.
const others = [
	['one array of every bitmap', 'arduino_single', [], ['ok', 'ok_tall']],
	['an Adafruit GFX font', 'adafruit_gfx', ['image2cpp.h: epd_bitmap_Glyphs, an array of GFXbitmapGlyph, not of bytes, skipped.'], ['ok', 'ok_tall']],
];
for (const kind of kinds)
	for (const [what, format, said, want] of others)
		test(`${kind}: image2cpp's ${what} read back, each bitmap a picture`, { skip: nopeer }, async () => {
			const out = await image2cpp([`${fixtures}/ok.png`, tall], format);
			const t = await open(browsers[kind]);
			await choose(t, put('image2cpp.h', out));
			const tallsaid = 'image2cpp.h: ok_tall has 13 rows, more than the ten dbpix reads: it was scaled to ten; "Ten rows" offers its top ten or its bottom ten instead.';
			assert.deepEqual(await messages(t), [...said, tallsaid]);
			assert.deepEqual(await names(t), want);
			await t.p.click('#list li:nth-child(1) .pick');
			assert.deepEqual((await download(t, '#gettxt')).bytes, ok);
			await t.p.click('#list li:nth-child(2) .pick');
			await t.p.select('#fit', 'bottom');
			assert.deepEqual(rowsof((await download(t, '#gettxt')).bytes), tallrows.slice(3));
			assert.deepEqual(t.errors, []);
			await t.p.close();
		});

// ok's bytes, each written by f.
const okbytes = (f) => rowsof(ok).flatMap((r) => r.match(/.{8}/g).map((x) => f(parseInt(x, 2))));
const pasted = [
	['an Adafruit GFX array, PROGMEM before its name, binary literals, its size in #defines',
		`#define LOGO_HEIGHT 10\n#define LOGO_WIDTH 16\nstatic const unsigned char PROGMEM logo_bmp[] =\n{ ${okbytes((v) => `0b${v.toString(2).padStart(8, '0')}`).join(', ')} };\n`, '', 'logo_bmp'],
	['decimal bytes, the width given', `const uint8_t dec[] = { ${okbytes(String).join(', ')} };\n`, '16', 'dec'],
	['octal bytes under a size comment', `// 'oct', 16x10px\nconst uint8_t oct[] = { ${okbytes((v) => `0${v.toString(8)}`).join(', ')} };\n`, '', 'oct'],
];
for (const kind of kinds)
	test(`${kind}: C arrays pasted in decimal, octal and binary, and a short one refused naming its row`, async () => {
		const t = await open(browsers[kind]);
		for (const [what, text, width, name] of pasted) {
			await fill(t, '#cwidth', width);
			await fill(t, '#pasted', text);
			await t.p.click('#draw');
			assert.deepEqual(await messages(t), [], what);
			assert.equal((await names(t)).at(-1), name, what);
			assert.deepEqual((await download(t, '#gettxt')).bytes, ok, what);
		}
		await fill(t, '#cwidth', '');
		await fill(t, '#pasted', "// 'short', 16x10px\nconst char short_[] = { 1, 2, 3, 4, 5 };");
		await t.p.click('#draw');
		assert.deepEqual(await messages(t), ['pasted: not a C array of a picture: short_: 5 bytes of the 20 that 16 × 10 pixels (its comment) need, 2 a row: row 3 has 1 of its 2, and rows 4 to 10 are missing.']);
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});
