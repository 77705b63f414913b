// The ink found in every picture: the background its border shows is 0 in
// the listing, Invert set to make it so and said in words, and turned back
// by the user. The listing checked is the native tool's of the BMP the page
// offers.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe } from 'node:test';
import { choose, download, fixtures, made, native, open, put, rowsof, sh, start, test, text, until } from './browser.mjs';

// The rows of ok.pbm, top first, '1' for black, widened to 24 with white.
const ok = sh('sh', ['-c', 'pnmpad -white -right 8 ok.pbm | pnmnoraw'], { cwd: fixtures }).toString()
	.replace(/#.*\n/g, '').trim().split(/\s+/).slice(3).join('').match(/.{24}/g);
const flip = (rows) => rows.map((r) => r.replace(/./g, (c) => (c === '1' ? '0' : '1')));

// ok.pbm, 24 wide, its ink pale and its background navy, as a picture of
// the kind given by ImageMagick's prefix.
const navy = (name, kind) => made(name, `pnmpad -white -right 8 ok.pbm | convert - -fill "#e8ecf8" -opaque black -fill "#101850" -opaque white ${kind}:-`);

// An 8-bit BMP of ok.pbm, 24 wide, pale ink at index 0, the navy background
// at index 1: the tool writes its background as 1s.
function navybmp() {
	const off = 14 + 40 + 8;
	const b = Buffer.alloc(off + 240);
	b.write('BM');
	b.writeUInt32LE(b.length, 2);
	b.writeUInt32LE(off, 10);
	b.writeUInt32LE(40, 14);
	b.writeInt32LE(24, 18);
	b.writeInt32LE(10, 22);
	b.writeUInt16LE(1, 26);
	b.writeUInt16LE(8, 28);
	b.writeUInt32LE(2, 46);
	Buffer.from([0xf8, 0xec, 0xe8, 0, 0x50, 0x18, 0x10, 0]).copy(b, 54);
	ok.forEach((r, y) => [...r].forEach((c, x) => (b[off + (9 - y) * 24 + x] = c === '1' ? 0 : 1)));
	return put('navy.bmp', b);
}

// Each case: the picture, whether a BMP to remake, the background found,
// the rows with invert as found, and with invert turned back.
const cases = [
	['pale ink on navy, PNG', () => navy('navy.png', 'PNG24'), false, 'dark', ok, flip(ok)],
	['pale ink on navy, GIF', () => navy('navy.gif', 'GIF'), false, 'dark', ok, flip(ok)],
	['pale ink on navy, WebP', () => navy('navy.webp', '-define webp:lossless=true WEBP'), false, 'dark', ok, flip(ok)],
	['pale ink on navy, JPEG', () => navy('navy.jpg', '-quality 100 -sampling-factor 1x1 JPEG'), false, 'dark', ok, flip(ok)],
	['pale ink on navy, a BMP remade', navybmp, true, 'dark', ok, flip(ok)],
	['black ink on white, PNG', () => made('white.png', 'pnmpad -white -right 8 ok.pbm | pnmtopng'), false, 'light', ok, flip(ok)],
	// Transparency stays background, 0s, whatever Invert says.
	['black ink on a transparent background', () => made('clear.png', 'pnmpad -white -right 8 ok.pbm | pnmtopng -transparent white'), false, 'clear', ok,
		Array(10).fill('0'.repeat(24))],
];

for (const kind of ['chromium', 'firefox'])
	describe(kind, { skip: kind === 'firefox' && !fs.existsSync('/usr/bin/firefox-esr') && 'no firefox-esr' }, () => {
		let b;
		before(async () => (b = await start(kind)));
		after(() => b?.browser.close());

		// The rows the native tool writes for the BMP the page offers.
		const rows = async (t) => rowsof(native(put('made.bmp', (await download(t, '#getbmp')).bytes)).listing);

		for (const [what, file, remake, ground, want, back] of cases)
			test(`${what}: the background found ${ground} and written as 0s, in words; Invert turns it back`, async () => {
				const t = await open(b);
				const f = file();
				await choose(t, f);
				if (remake) {
					assert.deepEqual(rowsof(native(f).listing), flip(want)); // as the tool reads it
					await t.p.click('#remake');
					await until(t, '2 pictures in the list', () => document.querySelectorAll('#list li').length === 2);
				}
				const inverted = ground === 'dark';
				assert.equal(await t.p.$eval('#invert', (e) => e.checked), inverted);
				assert.match(await text(t, '#ink'), {
					dark: /^Most of its border is dark, so its light pixels are taken as ink and its background is written as 0s/,
					light: /^Most of its border is light, so its dark pixels are taken as ink and its background is written as 0s/,
					clear: /^Most of its border is transparent, taken as background and written as 0s; its dark pixels are ink\.$/,
				}[ground]);
				assert.equal(await t.p.$eval('#ink', (e) => e.offsetParent !== null), true);
				assert.deepEqual(await rows(t), want);
				// Turned back by the user, and said so.
				const was = await text(t, '#listing');
				await t.p.click('#invert');
				await until(t, 'the listing to change', (w) => document.getElementById('listing').textContent !== w, was);
				assert.equal(await t.p.$eval('#invert', (e) => e.checked), !inverted);
				assert.match(await text(t, '#ink'), ground === 'clear' ? /its light pixels are ink \(Invert is on\)\.$/ : /its background is written as 1s\.$/);
				assert.deepEqual(await rows(t), back);
				assert.deepEqual(t.errors, []);
				await t.p.close();
			});
	});
