// Damaged picture files refused by name, with what is wrong, the same in
// Chromium and in Firefox (which decodes some of them into blank pixels),
// while sound files from several encoders, animated ones too, are taken.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { choose, download, everybrowser, fixtures, kinds, made, messages, native, open, put, test } from './browser.mjs';

const browsers = everybrowser();

// A 2000 x 10 picture of noise, so that its PNG is some 2.5 kB of pixel data.
const wide = fs.readFileSync(made('noise.png', 'pgmnoise -randomseed=7 2000 10 | pamditherbw -threshold | pnmtopng'));
const gif = fs.readFileSync(made('ok.gif', 'convert ok.pbm GIF:-'));
const anim = fs.readFileSync(made('anim.gif', 'convert -delay 10 ok.pbm \\( ok.pbm -negate \\) GIF:-'));
const jpeg = fs.readFileSync(made('ok.jpg', 'convert ok.pbm -quality 90 JPEG:-'));
const webp = fs.readFileSync(made('ok.webp', 'convert -size 64x10 plasma:fractal -quality 80 WEBP:-'));
const cut = (b, n) => b.subarray(0, n);
// b with the byte at k changed in its lowest bit.
const flip = (b, k) => {
	const c = Buffer.from(b);
	c[k] ^= 1;
	return c;
};
const at = (b, s) => b.indexOf(Buffer.from(s, 'latin1'));
// The GIF with the LZW code size of its first frame set to n.
const codesize = (n) => {
	const table = (flags) => (flags & 0x80 ? 3 << ((flags & 7) + 1) : 0);
	let k = 13 + table(gif[10]);
	while (gif[k] === 0x21) {
		for (k += 2; gif[k] !== 0; k += 1 + gif[k]);
		k++;
	}
	const c = Buffer.from(gif);
	c[k + 10 + table(gif[k + 9])] = n;
	return c;
};
// The JPEG with bytes put in after its first segment.
const afterfirst = (bytes) => {
	const k = 4 + jpeg.readUInt16BE(4);
	return Buffer.concat([jpeg.subarray(0, k), Buffer.from(bytes), jpeg.subarray(k)]);
};

const damaged = [
	['half a PNG', 'half.png', () => cut(wide, 65),
		/^half\.png: a damaged PNG file: it ends at byte 65, inside its IDAT chunk at byte \d+ of \d+ bytes\.$/],
	['a PNG with a flipped byte in its pixels', 'flipped.png', () => flip(wide, at(wide, 'IDAT') + 100),
		/^flipped\.png: a damaged PNG file: the IDAT chunk at byte \d+ fails its CRC check: its bytes are not the ones written\.$/],
	['a 2000 x 10 PNG cut at two thirds', 'twothirds.png', () => cut(wide, Math.floor((wide.length * 2) / 3)),
		new RegExp(`^twothirds\\.png: a damaged PNG file: it ends at byte ${Math.floor((wide.length * 2) / 3)}, inside its IDAT chunk`)],
	['a PNG with no IEND', 'noend.png', () => cut(wide, wide.length - 12),
		/^noend\.png: a damaged PNG file: it ends at byte \d+, before its IEND chunk\.$/],
	['a GIF whose LZW code size is 0', 'lzw0.gif', () => codesize(0),
		/^lzw0\.gif: a damaged GIF file: the pixels of frame 1 begin with an LZW code size of 0, where 2 to 11 can be read\.$/],
	['a JPEG with the reserved marker FF 3B where a segment stands', 'reserved.jpg', () => afterfirst([0xff, 0x3b, 0, 4, 0, 0]),
		/^reserved\.jpg: a damaged JPEG file: byte \d+ holds the reserved marker 3B, where a segment should begin\.$/],
	// Chromium refuses these and Firefox shows the file.
	['a JPEG with the extension marker FF F0', 'jpg0.jpg', () => afterfirst([0xff, 0xf0, 0, 4, 0, 0]),
		/^jpg0\.jpg: a damaged JPEG file: byte \d+ holds the marker F0, of a JPEG extension that not every browser reads\.$/],
	['a JPEG with the hierarchical marker FF DE', 'dhp.jpg', () => afterfirst([0xff, 0xde, 0, 4, 0, 0]),
		/^dhp\.jpg: a damaged JPEG file: byte \d+ holds the marker DE, of a JPEG extension that not every browser reads\.$/],
	['an animated GIF cut inside its second frame', 'anim.gif', () => cut(anim, anim.length - 20),
		/^anim\.gif: a damaged GIF file: it ends at byte \d+, inside the pixels of frame 2, before its trailer\.$/],
	['a GIF with a stray byte for a block', 'stray.gif', () => Buffer.concat([cut(gif, gif.length - 1), Buffer.from([0x55, 0x3b])]),
		/^stray\.gif: a damaged GIF file: byte \d+ holds 85, where a block or the trailer should begin\.$/],
	['a JPEG without its end marker', 'noeoi.jpg', () => cut(jpeg, jpeg.length - 2),
		/^noeoi\.jpg: a damaged JPEG file: it ends at byte \d+, inside its coded pixels, before its end marker \(EOI\)\.$/],
	['a JPEG cut in its header', 'head.jpg', () => cut(jpeg, 30),
		/^head\.jpg: a damaged JPEG file: it ends at byte 30, inside the segment at byte \d+ of \d+ bytes\.$/],
	['a WebP cut short', 'cut.webp', () => cut(webp, webp.length - 40),
		new RegExp(`^cut\\.webp: a damaged WebP file: its RIFF header gives ${webp.length} bytes and the file holds ${webp.length - 40}: it was cut short\\.$`)],
];

for (const kind of kinds)
	for (const [what, name, bytes, why] of damaged)
		test(`${kind}: ${what} is refused by name, saying what is wrong`, async () => {
			const t = await open(browsers[kind]);
			await choose(t, put(name, bytes()));
			const m = await messages(t);
			assert.equal(m.length, 1);
			assert.match(m[0], why);
			assert.equal(await t.p.$$eval('#list li', (l) => l.length), 0);
			assert.deepEqual(t.errors, []);
			await t.p.close();
		});

// Files a strict reading would refuse and every browser shows: taken, the
// listing the native tool's of the BMP made and that of the drawing they
// were made from, whole (ok.txt), and what was odd said.
const odd = [
	['a GIF without its trailer', 'notrailer.gif', () => cut(gif, gif.length - 1),
		[`notrailer.gif: it ends at byte ${gif.length - 1} without its trailer, the byte that closes a GIF: the picture before it was taken.`]],
	['a JPEG with zero bytes after a segment', 'zeros.jpg', () => afterfirst([0, 0, 0]),
		[`zeros.jpg: 3 zero bytes between its segments, from byte ${4 + jpeg.readUInt16BE(4)}, were skipped as decoders skip them.`]],
];
for (const kind of kinds)
	for (const [what, name, bytes, said] of odd)
		test(`${kind}: ${what} is taken, and said`, async () => {
			const t = await open(browsers[kind]);
			await choose(t, put(name, bytes()));
			assert.deepEqual(await messages(t), said);
			const bmp = await download(t, '#getbmp');
			const txt = (await download(t, '#gettxt')).bytes;
			assert.deepEqual(txt, native(put('pic.bmp', bmp.bytes)).listing);
			assert.deepEqual(txt, fs.readFileSync(`${fixtures}/ok.txt`));
			assert.deepEqual(t.errors, []);
			await t.p.close();
		});

// Sound files of each kind, from other encoders than those above: taken,
// and the listing is what the native tool makes of the BMP the page made.
const sound = [
	['the 2000 x 10 PNG', 'noise.png', () => wide],
	['an animated PNG (Pillow)', 'anim.png', () => fs.readFileSync(made('anim.png', '/usr/bin/python3 -c "import sys; from PIL import Image; a = Image.open(\'ok.pbm\').convert(\'L\'); a.save(sys.stdout.buffer, \'PNG\', save_all=True, append_images=[a.point(lambda v: 255 - v)])"'))],
	['a GIF (GraphicsMagick)', 'gm.gif', () => fs.readFileSync(made('gm.gif', 'gm convert ok.pbm GIF:-'))],
	['an animated GIF (ImageMagick)', 'anim.gif', () => anim],
	['a progressive JPEG', 'prog.jpg', () => fs.readFileSync(made('prog.jpg', 'pnmtojpeg -progressive -restart=2 ok.pbm'))],
	['a lossy WebP', 'ok.webp', () => webp],
	['a lossless WebP with alpha (Pillow)', 'alpha.webp', () => fs.readFileSync(made('alpha.webp', '/usr/bin/python3 -c "import sys; from PIL import Image; Image.open(\'ok.pbm\').convert(\'LA\').save(sys.stdout.buffer, \'WEBP\', lossless=True)"'))],
];
for (const kind of kinds)
	test(`${kind}: sound files of every kind are taken`, async () => {
		const t = await open(browsers[kind]);
		for (const [what, name, bytes] of sound) {
			await choose(t, put(name, bytes()));
			assert.deepEqual(await messages(t), [], what);
			const bmp = await download(t, '#getbmp');
			assert.deepEqual((await download(t, '#gettxt')).bytes, native(put('pic.bmp', bmp.bytes)).listing, what);
		}
		assert.deepEqual(t.errors, []);
		await t.p.close();
	});
