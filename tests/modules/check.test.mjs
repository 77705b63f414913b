// The structure walk of check.mjs on files real encoders wrote (Pillow,
// ImageMagick, netpbm), each changed where a hostile or odd file differs:
// what is refused, in words, what is taken and what is said of it, and how
// many frames it is taken to hold. Pillow, reading the same bytes, says
// where a decoder takes or refuses the file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

const { damage, look } = await import(`${process.env.DBPIX_WEB}/pictures/check.mjs`);
const fixtures = new URL('../fixtures/', import.meta.url).pathname;
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dbpix-check-'));
process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));

const sh = (cmd) => execFileSync('sh', ['-c', cmd], { cwd: fixtures, maxBuffer: 1 << 24 });
const python = (code, ...args) => execFileSync('/usr/bin/python3', ['-c', code, ...args]).toString().trim();

// Whether Pillow decodes the bytes whole: 'read' or the error's class.
function pillow(bytes) {
	const f = path.join(dir, 'pic');
	fs.writeFileSync(f, bytes);
	return python(`import sys
from PIL import Image, ImageFile
try:
    im = Image.open(sys.argv[1])
    im.load()
    print('read')
except Exception as e:
    print(type(e).__name__)`, f);
}

// The CRC-32 of a PNG chunk's type and data, bit by bit.
function crc32(b) {
	let c = ~0;
	for (const x of b) {
		c ^= x;
		for (let k = 0; k < 8; k++)
			c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
	}
	return ~c >>> 0;
}

// A PNG's chunks [{ type, data }] and back again, each CRC made anew.
function chunks(png) {
	const out = [];
	for (let k = 8; k < png.length;) {
		const len = png.readUInt32BE(k);
		out.push({ type: png.toString('latin1', k + 4, k + 8), data: png.subarray(k + 8, k + 8 + len) });
		k += 12 + len;
	}
	return out;
}
function unchunk(list) {
	return Buffer.concat([png.subarray(0, 8), ...list.map(({ type, data }) => {
		const head = Buffer.alloc(8);
		head.writeUInt32BE(data.length);
		head.write(type, 4, 'latin1');
		const tail = Buffer.alloc(4);
		tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])));
		return Buffer.concat([head, data, tail]);
	})]);
}

const png = sh('pnmtopng ok.pbm');
// Two frames, written by Pillow as an APNG: acTL, then an fcTL a frame.
const apng = sh(`/usr/bin/python3 -c "import sys; from PIL import Image; a = Image.open('ok.pbm').convert('L'); a.save(sys.stdout.buffer, 'PNG', save_all=True, append_images=[a.point(lambda v: 255 - v)])"`);
// The APNG with its acTL claiming n frames.
const claims = (n) => unchunk(chunks(apng).map((c) => {
	if (c.type !== 'acTL')
		return c;
	const data = Buffer.from(c.data);
	data.writeUInt32BE(n, 0);
	return { type: c.type, data };
}));

const gif = sh('convert ok.pbm GIF:-');
// Where the LZW code size of the GIF's first frame is: the byte after its
// image descriptor and local colour table, past any extension before it.
const lzwat = (() => {
	const table = (flags) => (flags & 0x80 ? 3 << ((flags & 7) + 1) : 0);
	let k = 13 + table(gif[10]);
	while (gif[k] === 0x21) {
		for (k += 2; gif[k] !== 0; k += 1 + gif[k]);
		k++;
	}
	assert.equal(gif[k], 0x2c, 'no image descriptor where the first frame should begin');
	return k + 10 + table(gif[k + 9]);
})();
const codesize = (n) => {
	const b = Buffer.from(gif);
	b[lzwat] = n;
	return b;
};

const jpeg = sh('convert ok.pbm -quality 90 JPEG:-');
// A JPEG of many restart intervals, by libjpeg-turbo's cjpeg: one an MCU
// row, RST0 to RST7 and round again.
const restarts = sh('pamenlarge 8 ok.pbm | pbmtopgm 1 1 | cjpeg -restart 1');
// The JPEG with bytes put in after its first segment (after SOI and APP0).
const afterfirst = (bytes) => {
	const k = 4 + jpeg.readUInt16BE(4);
	return Buffer.concat([jpeg.subarray(0, k), Buffer.from(bytes), jpeg.subarray(k)]);
};

const base = { frames: 1, notes: [] };
// [what, bytes, refused with (a pattern), or what look() gives]
const cases = [
	['a PNG as netpbm writes it', png, null, base],
	['an APNG of two frames as Pillow writes it', apng, null, { frames: 2, notes: [] }],
	['an APNG whose acTL claims 1,000,000 frames', claims(1000000), null,
		{ frames: 2, notes: ['its acTL chunk claims 1000000 frames where it holds 2'] }],
	['an APNG whose acTL claims no frame', claims(0), null,
		{ frames: 2, notes: ['its acTL chunk claims 0 frames where it holds 2'] }],
	['a PNG cut inside the CRC of its last chunk', png.subarray(0, png.length - 2),
		new RegExp(`^a damaged PNG file: it ends at byte ${png.length - 2}, inside its IEND chunk at byte ${png.length - 12} of 0 bytes\\.$`)],
	['a PNG whose first chunk is 13 bytes but not IHDR', unchunk([{ type: 'prVt', data: Buffer.alloc(13) }, ...chunks(png)]),
		/^a damaged PNG file: it does not begin with its IHDR chunk\.$/],
	['a PNG whose IHDR is 14 bytes', unchunk(chunks(png).map((c) => (c.type === 'IHDR' ? { type: 'IHDR', data: Buffer.concat([c.data, Buffer.alloc(1)]) } : c))),
		/^a damaged PNG file: it does not begin with its IHDR chunk\.$/],
	['a PNG with no IDAT', unchunk(chunks(png).filter((c) => c.type !== 'IDAT')),
		/^a damaged PNG file: it holds no pixels \(no IDAT chunk\)\.$/],
	['a GIF as ImageMagick writes it', gif, null, base],
	...[0, 1, 12, 13, 255].map((n) => [`a GIF whose LZW code size is ${n}`, codesize(n),
		new RegExp(`^a damaged GIF file: the pixels of frame 1 begin with an LZW code size of ${n}, where 2 to 11 can be read\\.$`)]),
	['a GIF of 256 colours, its LZW code size 8', sh('convert -seed 7 -size 64x10 plasma:fractal -colors 256 GIF:-'), null, base],
	['a GIF with no trailer', gif.subarray(0, gif.length - 1), null,
		{ frames: 1, notes: [`it ends at byte ${gif.length - 1} without its trailer, the byte that closes a GIF: the picture before it was taken`] }],
	['a GIF cut inside its pixels', gif.subarray(0, gif.length - 3), /^a damaged GIF file: it ends at byte \d+, inside the pixels of frame 1, before its trailer\.$/],
	['a JPEG as ImageMagick writes it', jpeg, null, base],
	['a JPEG with restart markers RST0 to RST7 and round again', restarts, null, base],
	['a JPEG with the reserved marker FF 3B where a segment stands', afterfirst([0xff, 0x3b, 0, 4, 0, 0]),
		new RegExp(`^a damaged JPEG file: byte ${4 + jpeg.readUInt16BE(4)} holds the reserved marker 3B, where a segment should begin\\.$`)],
	...[0xc8, 0xde, 0xdf, 0xf0, 0xf7, 0xfd].map((m) => [`a JPEG with the extension marker FF ${m.toString(16).toUpperCase()}`, afterfirst([0xff, m, 0, 4, 0, 0]),
		new RegExp(`^a damaged JPEG file: byte ${4 + jpeg.readUInt16BE(4)} holds the marker ${m.toString(16).toUpperCase()}, of a JPEG extension that not every browser reads\\.$`)]),
	['a JPEG with a DNL segment, which every browser reads', afterfirst([0xff, 0xdc, 0, 4, 0, 0]), null, base],
	['a JPEG with three zero bytes after a segment', afterfirst([0, 0, 0]), null,
		{ frames: 1, notes: [`3 zero bytes between its segments, from byte ${4 + jpeg.readUInt16BE(4)}, were skipped as decoders skip them`] }],
	['a JPEG with zero bytes and then no marker', afterfirst([0, 0, 0x42]), /^a damaged JPEG file: byte \d+ holds 0, where a marker should begin\.$/],
];

for (const [what, bytes, refused, seen] of cases)
	test(what, () => {
		const b = new Uint8Array(bytes);
		if (refused) {
			assert.match(damage(b) ?? 'taken', refused);
		} else {
			assert.equal(damage(b), null);
			assert.deepEqual(look(b), seen);
		}
	});

// Where a decoder is the judge: Pillow refuses code sizes refused here,
// and reads the JPEGs taken.
test('Pillow agrees on the GIF code sizes and the JPEG fill', () => {
	assert.equal(pillow(gif), 'read');
	assert.notEqual(pillow(codesize(0)), 'read');
	assert.notEqual(pillow(codesize(13)), 'read');
	assert.equal(pillow(afterfirst([0, 0, 0])), 'read');
	assert.equal(pillow(restarts), 'read');
});
