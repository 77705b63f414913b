// The page's own cutting of an animated PNG into a PNG a frame,
// web/pictures/apng.mjs, for the browsers with no ImageDecoder: each frame's
// PNG read by Pillow is that frame's own pixels as Pillow reads the
// animation, where nothing lies under it; damaged and hostile files refused
// in words before anything is allocated. Composing them is page.frames'.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = process.env.DBPIX_WEB;
if (!web)
	throw new Error('DBPIX_WEB is not set: run this through ctest');
const { apngparts } = await import(pathToFileURL(path.join(web, 'pictures/apng.mjs')).href);
const { crc } = await import(pathToFileURL(path.join(web, 'pictures/check.mjs')).href);

const py = (script, input) => execFileSync('/usr/bin/python3', ['-c', `import io, sys, json, base64
from PIL import Image, ImageSequence
${script}`], { input, maxBuffer: 1 << 26 });

// Three frames of random colours and alpha, each a box of its own blended
// by source on a cleared canvas, so that each frame shown is its box alone.
const anim = new Uint8Array(py(`import random
random.seed(3)
def frame(box):
    im = Image.new('RGBA', (20, 12), (0, 0, 0, 0))
    x0, y0, x1, y1 = box
    for y in range(y0, y1):
        for x in range(x0, x1):
            im.putpixel((x, y), tuple(random.randrange(256) for _ in range(3)) + (random.choice([0, 128, 255]),))
    return im
f = [frame((0, 0, 20, 12)), frame((3, 2, 11, 9)), frame((14, 5, 20, 12))]
out = io.BytesIO()
f[0].save(out, 'PNG', save_all=True, append_images=f[1:], disposal=1, blend=0, default_image=False)
sys.stdout.buffer.write(out.getvalue())`));

test('each frame a PNG of its own, at its place, its pixels as Pillow reads them in the animation', () => {
	const { width, height, frames } = apngparts(anim);
	assert.deepEqual([width, height, frames.length], [20, 12, 3]);
	const r = JSON.parse(py(`d = json.load(sys.stdin)
anim = Image.open(io.BytesIO(base64.b64decode(d['anim'])))
out = []
for f, part in zip(ImageSequence.Iterator(anim), d['parts']):
    x, y, w, h = part['at']
    im = Image.open(io.BytesIO(base64.b64decode(part['png'])))
    mine = im.convert('RGBA').tobytes()
    theirs = f.convert('RGBA').crop((x, y, x + w, y + h)).tobytes()
    out.append([im.size, mine == theirs])
print(json.dumps(out))`, JSON.stringify({
		anim: Buffer.from(anim).toString('base64'),
		parts: frames.map((f) => ({ png: Buffer.from(f.png).toString('base64'), at: [f.x, f.y, f.width, f.height] })),
	})).toString());
	assert.deepEqual(r, frames.map((f) => [[f.width, f.height], true]));
	assert.deepEqual(frames.map((f) => [f.dispose, f.blend]), [[1, 0], [1, 0], [1, 0]]);
});

// The chunks of anim, to be changed: [{ type, data }] without the signature.
function chunks(b) {
	const out = [];
	const v = new DataView(b.buffer, b.byteOffset, b.byteLength);
	for (let k = 8; k < b.length; k += 12 + v.getUint32(k))
		out.push({ type: String.fromCharCode(...b.subarray(k + 4, k + 8)), data: b.slice(k + 8, k + 8 + v.getUint32(k)) });
	return out;
}

// A PNG of the chunks given, each length and CRC written.
function png(list) {
	const parts = [Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])];
	for (const { type, data } of list) {
		const c = Buffer.alloc(12 + data.length);
		c.writeUInt32BE(data.length);
		c.write(type, 4, 'latin1');
		Buffer.from(data).copy(c, 8);
		c.writeUInt32BE(crc(c, 4, 8 + data.length), 8 + data.length);
		parts.push(c);
	}
	return new Uint8Array(Buffer.concat(parts));
}

// anim with the n-th fcTL's data changed by f (a DataView on a copy).
function fctl(n, f) {
	let k = -1;
	return png(chunks(anim).map((c) => {
		if (c.type !== 'fcTL' || ++k !== n)
			return c;
		const data = c.data.slice();
		f(new DataView(data.buffer));
		return { type: c.type, data };
	}));
}

const cases = [
	['a frame reaching past the right of the picture', fctl(1, (d) => d.setUint32(12, 15)), /^a damaged PNG file: frame 2 of 8 × 7 at 15, 2 does not fit in its 20 × 12\.$/],
	['a frame 4294967295 pixels high', fctl(2, (d) => d.setUint32(8, 0xffffffff)), /^a damaged PNG file: frame 3 of 6 × 4294967295 at 14, 5 does not fit in its 20 × 12\.$/],
	['a frame of no pixels', fctl(0, (d) => d.setUint32(4, 0)), /^a damaged PNG file: frame 1 of 0 × 12 at 0, 0 does not fit in its 20 × 12\.$/],
	['an fdAT before any fcTL', png(chunks(anim).filter((c) => c.type !== 'fcTL')), /^a damaged PNG file: its fdAT chunk at byte \d+ comes before any fcTL\.$/],
	['a chunk longer than the file', anim.slice(0, 200), /^a damaged PNG file: it ends at byte 200, inside its \w{4} chunk at byte \d+ of \d+ bytes\.$/],
	['no IEND', png(chunks(anim).filter((c) => c.type !== 'IEND')), /^a damaged PNG file: it ends at byte \d+, before its IEND chunk\.$/],
	['frames of 8000 x 8000 pixels, more of them together than a picture may hold', (() => {
		const list = chunks(anim).map((c) => {
			if (c.type !== 'IHDR')
				return c;
			const data = c.data.slice();
			new DataView(data.buffer).setUint32(0, 8000);
			new DataView(data.buffer).setUint32(4, 8000);
			return { type: 'IHDR', data };
		});
		return png(list);
	})(), /^too big to read here: 2 frames of 8000 × 8000 pixels\.$/],
];

for (const [what, file, message] of cases)
	test(`refused: ${what}`, () => {
		assert.throws(() => apngparts(file), { message });
	});
