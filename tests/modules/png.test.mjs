// The page's own decoder of plain PNGs, web/pictures/png.mjs: every pixel
// against Pillow's on PNGs Pillow writes in each colour type and bit depth it
// takes, a transparent colour among them; each of the five row filters,
// first row and all, on PNGs filtered here; and every PNG it must leave to
// the browser (interlaced, 16 bits, partly transparent, gamma, a colour
// past the palette, damaged or surplus data, too many pixels) given back
// as null, before anything large is allocated.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const web = process.env.DBPIX_WEB;
if (!web)
	throw new Error('DBPIX_WEB is not set: run this through ctest');
const { plainpng } = await import(pathToFileURL(path.join(web, 'pictures/png.mjs')).href);
const { crc } = await import(pathToFileURL(path.join(web, 'pictures/check.mjs')).href);

// Runs Python with Pillow on a script that makes an image im and the
// arguments of its save, save; gives { png, rgba }: the PNG Pillow wrote and
// its pixels as Pillow reads them back, a transparent one as 0, 0, 0, 0.
function pillow(script) {
	const r = JSON.parse(execFileSync('/usr/bin/python3', ['-c', `import io, json, base64, random
from PIL import Image
random.seed(7)
${script}
out = io.BytesIO()
im.save(out, 'PNG', **save)
b = bytearray(Image.open(io.BytesIO(out.getvalue())).convert('RGBA').tobytes())
for k in range(0, len(b), 4):
    if b[k + 3] == 0:
        b[k:k + 4] = bytes(4)
print(json.dumps({'png': base64.b64encode(out.getvalue()).decode(), 'rgba': base64.b64encode(bytes(b)).decode()}))`]).toString());
	return { png: new Uint8Array(Buffer.from(r.png, 'base64')), rgba: new Uint8Array(Buffer.from(r.rgba, 'base64')) };
}

// An image of mode w x h of random values below top in each band.
const noise = (mode, w, h, top, extra = '', save = '{}') => `im = Image.new('${mode}', (${w}, ${h}))
im.putdata([tuple(random.randrange(${top}) for _ in im.getbands()) if len(im.getbands()) > 1 else random.randrange(${top}) for _ in range(${w * h})])
${extra}
save = ${save}`;

const palette = (n) => `im.putpalette([v for k in range(${n}) for v in (k * 37 % 256, k * 91 % 256, 255 - k)])`;

const cases = [
	['1 bit grey', noise('1', 37, 10, 2)],
	['8 bit grey', noise('L', 19, 13, 256)],
	['8 bit grey, a transparent grey', noise('L', 19, 13, 4), '', "{'transparency': 2}"],
	['grey with opaque or clear alpha', noise('LA', 21, 10, 2, "im = Image.merge('LA', [im.getchannel(0).point(lambda v: v * 200), im.getchannel(1).point(lambda v: v * 255)])")],
	['RGB', noise('RGB', 23, 11, 256)],
	['RGB, a transparent colour', noise('RGB', 23, 11, 2, "im = im.point(lambda v: v * 255)", "{'transparency': (255, 0, 255)}")],
	['RGBA, opaque or clear', noise('RGBA', 40, 20, 2, "im = im.point(lambda v: v * 255)")],
	...[1, 2, 4, 8].map((bits) => [`a palette of ${bits} bits`, noise('P', 33, 10, 1 << bits, palette(1 << bits), `{'bits': ${bits}}`)]),
	['a palette, two colours transparent', noise('P', 30, 12, 16, `${palette(16)}\nim.info['transparency'] = bytes([255, 0, 255, 0])`, "{'bits': 4, 'transparency': bytes([255, 0, 255, 0])}")],
	['a wide picture', noise('RGB', 2000, 10, 2, "im = im.point(lambda v: v * 255)")],
];

test('every pixel as Pillow reads it, in each colour type and depth', async () => {
	for (const [name, script] of cases) {
		const { png, rgba } = pillow(script);
		const got = await plainpng(png);
		assert.ok(got, `${name}: decoded here`);
		assert.deepEqual(Buffer.from(got.data), Buffer.from(rgba), name);
	}
});

// A PNG of w x h 8-bit RGB pixels px, each row filtered by filters[y % n],
// with more chunks (each [type, data]) before its IDAT.
function png(w, h, px, filters, more = [], head = {}) {
	const stride = 3 * w, raw = Buffer.alloc(h * (stride + 1));
	const at = (y, x) => (y < 0 || x < 0 ? 0 : px[y * stride + x]);
	for (let y = 0; y < h; y++) {
		const f = filters[y % filters.length];
		raw[y * (stride + 1)] = f;
		for (let x = 0; x < stride; x++) {
			const a = at(y, x - 3), b = at(y - 1, x), c = at(y - 1, x - 3);
			const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
			const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
			raw[y * (stride + 1) + 1 + x] = (px[y * stride + x] - pred) & 0xff;
		}
	}
	const ihdr = Buffer.alloc(13);
	ihdr.writeUInt32BE(head.width ?? w, 0);
	ihdr.writeUInt32BE(head.height ?? h, 4);
	ihdr[8] = head.depth ?? 8;
	ihdr[9] = head.type ?? 2;
	ihdr[12] = head.interlace ?? 0;
	const chunk = (type, data) => {
		const b = Buffer.alloc(12 + data.length);
		b.writeUInt32BE(data.length, 0);
		b.write(type, 4, 'latin1');
		Buffer.from(data).copy(b, 8);
		b.writeUInt32BE(crc(b, 4, 8 + data.length), 8 + data.length);
		return b;
	};
	return new Uint8Array(Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), chunk('IHDR', ihdr),
		...more.map(([t, d]) => chunk(t, d)), chunk('IDAT', head.idat ?? zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
}

const w = 9, h = 7;
const px = Buffer.from(Array.from({ length: 3 * w * h }, (_, k) => (k * 149 + (k >> 3) * 31) % 256));
const rgba = (p) => Buffer.from(Array.from({ length: 4 * w * h }, (_, k) => (k % 4 === 3 ? 255 : p[3 * (k >> 2) + (k % 4)])));

test('each row filter, the first row among them, undone', async () => {
	for (const filters of [[0], [1], [2], [3], [4], [4, 3, 2, 1, 0], [3, 4]]) {
		const got = await plainpng(png(w, h, px, filters));
		assert.ok(got, `filters ${filters}`);
		assert.deepEqual(Buffer.from(got.data), rgba(px), `filters ${filters}`);
	}
	// Chunks that change no pixel are passed over.
	assert.ok(await plainpng(png(w, h, px, [1], [['tEXt', Buffer.from('Comment\0made here')], ['pHYs', Buffer.alloc(9)], ['sRGB', Buffer.from([0])]])));
});

test('what the browser is left to decode: null', async () => {
	const raw = zlib.deflateSync(Buffer.alloc(h * (3 * w + 1)));
	const left = [
		['interlaced', png(w, h, px, [0], [], { interlace: 1 })],
		['16 bits a sample', png(w, h, px, [0], [], { depth: 16 })],
		['a gamma chunk', png(w, h, px, [0], [['gAMA', Buffer.from([0, 0, 0xb1, 0x8f])]])],
		['a colour profile', png(w, h, px, [0], [['iCCP', Buffer.from('x\0\0')]])],
		['animated', png(w, h, px, [0], [['acTL', Buffer.alloc(8)]])],
		['an orientation', png(w, h, px, [0], [['eXIf', Buffer.from('MM\0*')]])],
		['a filter of no kind', png(w, h, px, [5])],
		['its data damaged', png(w, h, px, [0], [], { idat: Buffer.from(raw).fill(0x55, 4, 10) })],
		['more data than its rows', png(w, h - 1, px, [0], [], { idat: raw })],
		['less data than its rows', png(w, h + 1, px, [0], [], { idat: raw })],
		// Larger than the page decodes itself, and far larger than its
		// data could hold: refused before its rows are allocated.
		['100000 x 100000 pixels', png(w, h, px, [0], [], { width: 100000, height: 100000, idat: raw })],
		['a transparent colour of the wrong length', png(w, h, px, [0], [['tRNS', Buffer.alloc(2)]])],
	];
	for (const [name, b] of left)
		assert.equal(await plainpng(b), null, name);
	const partly = pillow(noise('RGBA', 6, 5, 256));
	assert.equal(await plainpng(partly.png), null, 'partly transparent pixels');
	// Indices 0 to 5 in 8 bits, on a palette of four colours.
	const past = png(w, h, px, [0], [['PLTE', Buffer.alloc(12, 0x80)]], {
		type: 3, idat: zlib.deflateSync(Buffer.from(Array.from({ length: h * (w + 1) }, (_, k) => (k % (w + 1) ? k % 6 : 0)))),
	});
	assert.equal(await plainpng(past), null, 'a colour past the palette');
});
