// C arrays of hex bytes read back, as the drawing tools for small displays
// write them (rows of bytes, the first pixel in the top bit, 1 for ink):
// here written by Pillow from a netpbm picture, their width in a comment or
// given in the page; the listing is the one the picture itself gives.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, test } from 'node:test';
import { choose, download, fixtures, made, messages, open, rowsof, start } from './browser.mjs';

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
	assert.deepEqual(await messages(t), ['bare.h: not a C array of a picture: bare: no width in a comment before it; give its width.']);
	await t.p.type('#cwidth', '16');
	await choose(t, f);
	assert.deepEqual(await messages(t), []);
	assert.deepEqual((await download(t, '#gettxt')).bytes, ok);
	// A width its bytes are no whole rows of.
	await t.p.click('#cwidth', { count: 3 });
	await t.p.type('#cwidth', '24');
	await choose(t, f);
	assert.deepEqual(await messages(t), ['bare.h: not a C array of a picture: bare: 20 bytes are no whole rows of 3 bytes for 24 pixels.']);
	await t.p.close();
});
