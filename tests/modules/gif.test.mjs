// The page's own GIF decoder, web/pictures/gif.mjs, for the browsers with
// no ImageDecoder: every pixel of every frame against Pillow's on GIFs
// Pillow writes (every code width up to the full table and its resets,
// frames smaller than the screen, a transparent index) and an interlaced one;
// damaged and hostile files refused in words, before anything is allocated.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = process.env.DBPIX_WEB;
if (!web)
	throw new Error('DBPIX_WEB is not set: run this through ctest');
const { gifframes, lzw } = await import(pathToFileURL(path.join(web, 'pictures/gif.mjs')).href);

// Runs Python with Pillow on a script that writes a GIF to out (a
// BytesIO), then reads it back: { gif, frames }, frames Pillow's RGBA, a
// transparent pixel as 0, 0, 0, 0 as a browser gives it.
function pillow(script) {
	const r = JSON.parse(execFileSync('/usr/bin/python3', ['-c', `import io, json, base64, random
from PIL import Image, ImageSequence
out = io.BytesIO()
${script}
im = Image.open(io.BytesIO(out.getvalue()))
frames = []
for f in ImageSequence.Iterator(im):
    b = bytearray(f.convert('RGBA').tobytes())
    for k in range(0, len(b), 4):
        if b[k + 3] == 0:
            b[k:k + 4] = bytes(4)
    frames.append(base64.b64encode(bytes(b)).decode())
print(json.dumps({'gif': base64.b64encode(out.getvalue()).decode(), 'frames': frames, 'size': im.size}))`], { maxBuffer: 1 << 26 }).toString());
	return { gif: new Uint8Array(Buffer.from(r.gif, 'base64')), frames: r.frames.map((f) => Buffer.from(f, 'base64')), size: r.size };
}

// Frames of random pixels in n colours, w x h, on a palette of n grey-blue
// shades, the first frame whole and then boxes of their own; Pillow writes
// a later frame as the box that changed.
const noise = (n, w, h, extra) => `random.seed(${n * 7 + w})
pal = [v for k in range(256) for v in (k, (k * 3) % 256, 255 - k)]
def frame(box=None, base=None):
    im = base.copy() if base else Image.new('P', (${w}, ${h}))
    im.putpalette(pal)
    x0, y0, x1, y1 = box or (0, 0, ${w}, ${h})
    for y in range(y0, y1):
        for x in range(x0, x1):
            im.putpixel((x, y), random.randrange(${n}))
    return im
a = frame()
b = frame((3, 2, ${Math.floor(w / 2)}, ${Math.floor(h / 2)}), a)
c = frame((${w - 5}, ${h - 4}, ${w}, ${h}), b)
a.save(out, 'GIF', save_all=True, append_images=[b, c], optimize=False${extra})`;

const cases = [
	['two colours, the smallest code size', noise(2, 23, 10, '')],
	['16 colours', noise(16, 40, 19, '')],
	['256 colours: the table full, cleared and begun again', noise(256, 97, 61, '')],
	['256 colours, a transparent index', noise(256, 64, 33, ', transparency=5, disposal=1')],
	['each frame disposed to the background, a transparent index', noise(4, 30, 12, ', transparency=0, disposal=2')],
	['a frame disposed to the one before', noise(4, 30, 12, ', transparency=0, disposal=[1, 3, 1]')],
];

for (const [what, script] of cases)
	test(`every pixel of every frame as Pillow's: ${what}`, () => {
		const want = pillow(script);
		const got = gifframes(want.gif);
		assert.equal(got.length, want.frames.length);
		for (const [k, f] of got.entries()) {
			assert.deepEqual([f.width, f.height], want.size);
			const bytes = Buffer.from(f.data.buffer, f.data.byteOffset, f.data.byteLength);
			const first = bytes.findIndex((v, i) => v !== want.frames[k][i]);
			assert.equal(first, -1, `frame ${k + 1}: pixel ${Math.floor(first / 4)} is ${[...bytes.subarray(first & ~3, (first & ~3) + 4)]}, Pillow's ${[...want.frames[k].subarray(first & ~3, (first & ~3) + 4)]}`);
		}
	});

// A GIF of a screen w x h and the frames given, each [x, y, w, h, min,
// codes] with codes the LZW bytes, in one sub-block or more.
function gif(w, h, frames, palette = 2, flags = 0) {
	const b = [...Buffer.from('GIF89a'), w & 255, w >> 8, h & 255, h >> 8, 0x80 | (palette - 1), 0, 0];
	for (let k = 0; k < 2 << (palette - 1); k++)
		b.push(k * 40, k * 40, k * 40);
	for (const [x, y, fw, fh, min, codes] of frames) {
		b.push(0x2c, x & 255, x >> 8, y & 255, y >> 8, fw & 255, fw >> 8, fh & 255, fh >> 8, flags, min);
		for (let k = 0; k < codes.length; k += 255) {
			const part = codes.slice(k, k + 255);
			b.push(part.length, ...part);
		}
		b.push(0);
	}
	b.push(0x3b);
	return new Uint8Array(b);
}

// Codes of the given width, each code's bits from the lowest, packed.
function pack(codes, width) {
	const out = [];
	let bits = 0, n = 0;
	for (const c of codes) {
		bits |= c << n;
		n += width;
		while (n >= 8) {
			out.push(bits & 255);
			bits >>>= 8;
			n -= 8;
		}
	}
	if (n)
		out.push(bits & 255);
	return out;
}

test('LZW: a code for the string being made (KwKwK), and a code past the table, which ends the pixels', () => {
	// Code size 2: clear 4, end 5. 1, then 6 (1 1, not yet known), then 7 (1 1 1).
	assert.deepEqual([...lzw(new Uint8Array(pack([4, 1, 6, 7, 5], 3)), 2, 6).indices], [1, 1, 1, 1, 1, 1]);
	const cut = lzw(new Uint8Array(pack([4, 1, 7, 5], 3)), 2, 4);
	assert.deepEqual([[...cut.indices], cut.short], [[1, 0, 0, 0], 3]);
	// A stream of clear codes alone, as long as a frame allows, gives no pixel.
	const clears = lzw(new Uint8Array(pack(Array(1000).fill(4), 3)), 2, 10);
	assert.equal(clears.short, 10);
});

const cases2 = [
	['a screen of 65535 x 65535 pixels', gif(65535, 65535, [[0, 0, 1, 1, 2, pack([4, 1, 5], 3)]]), /^too big to read here: 65535 × 65535 pixels\.$/],
	['frames of 2000 x 2000 pixels, more of them together than a picture may hold',
		gif(2000, 2000, Array(17).fill([0, 0, 1, 1, 2, pack([4, 1, 5], 3)])), /^too big to read here: 17 frames of 2000 × 2000 pixels\.$/],
	['a code size of 12', gif(4, 4, [[0, 0, 4, 4, 12, [0, 0, 0]]]), /^a damaged GIF file: a frame's LZW code size is 12/],
	['no trailer', gif(4, 4, [[0, 0, 4, 4, 2, pack([4, 1, 5], 3)]]).slice(0, -1), /^a damaged GIF file: it ends at byte \d+, before its trailer\.$/],
	['no frame', gif(4, 4, []), /^a damaged GIF file: it holds no picture\.$/],
	['a byte where a block should begin', (() => {
		const g = gif(4, 4, [[0, 0, 4, 4, 2, pack([4, 1, 5], 3)]]);
		g[g.length - 1] = 0x99;
		return g;
	})(), /^a damaged GIF file: byte \d+ holds 153, where a block or the trailer should begin\.$/],
];

for (const [what, file, message] of cases2)
	test(`refused: ${what}`, () => {
		assert.throws(() => gifframes(file), { message });
	});

test('a file cut at any byte is refused in words or read, never more', () => {
	const { gif: whole } = pillow(noise(16, 20, 10, ''));
	for (let n = 0; n < whole.length; n++)
		assert.throws(() => gifframes(whole.slice(0, n)), { message: /^a damaged GIF file: / }, `cut at ${n}`);
});

test('a frame partly off the screen is drawn where it lies on it', () => {
	// A 4 x 2 screen, a frame of 3 x 3 at 2, 1: one row and two columns show.
	const f = gifframes(gif(4, 2, [[2, 1, 3, 3, 2, pack([4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5], 3)]]));
	assert.deepEqual([...f[0].data].filter((_, k) => k % 4 === 3), [0, 0, 0, 0, 0, 0, 255, 255]);
});

test('an interlaced frame: its rows stored 0, 8, 4, 2, 6, then the odd ones, put back in order', () => {
	// One column of ten rows, the value stored k-th the row's own number mod
	// 4; a clear code after every two keeps the codes 3 bits wide.
	const order = [0, 8, 4, 2, 6, 1, 3, 5, 7, 9];
	const codes = order.flatMap((row, k) => (k % 2 ? [row % 4] : [4, row % 4]));
	const f = gifframes(gif(1, 10, [[0, 0, 1, 10, 2, pack([...codes, 5], 3)]], 2, 0x40));
	assert.deepEqual([...f[0].data].filter((_, k) => k % 4 === 0), [...Array(10).keys()].map((y) => (y % 4) * 40));
});
