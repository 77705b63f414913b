// Each dithering method on a picture of greys: the listing the page gives is
// what the native tool makes of its BMP, and holds the rows a small
// reference written here in Python gives (the grey levels kept in 32-bit
// floats, as the page keeps them, so that both round alike).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { choose, download, native, open, put, rowsof, scratch, sh, start } from './browser.mjs';

let b;
before(async () => (b = await start()));
after(() => b.browser.close());

const reference = `import sys, json, struct
from PIL import Image
method, t = sys.argv[2], int(sys.argv[3])
im = Image.open(sys.argv[1]).convert('RGB')
w, h = im.size
f32 = lambda v: struct.unpack('f', struct.pack('f', v))[0]
px = [[f32(0.299 * r + 0.587 * g + 0.114 * b) for (r, g, b) in (im.getpixel((x, y)) for x in range(w))] for y in range(h)]

def bayer(n):
    # Entry (x, y): the bits of x ^ y and of y interleaved, read backwards.
    bits = n.bit_length() - 1
    def at(x, y):
        v = 0
        for k in range(bits):
            v |= ((x ^ y) >> k & 1) << (2 * k) | (y >> k & 1) << (2 * k + 1)
        return int(format(v, '0%db' % (2 * bits))[::-1], 2)
    return at

spread = {
    'floyd': [(1, 0, 7 / 16), (-1, 1, 3 / 16), (0, 1, 5 / 16), (1, 1, 1 / 16)],
    'atkinson': [(1, 0, 1 / 8), (2, 0, 1 / 8), (-1, 1, 1 / 8), (0, 1, 1 / 8), (1, 1, 1 / 8), (0, 2, 1 / 8)],
}
n = {'bayer4': 4, 'bayer8': 8}.get(method)
m = bayer(n) if n else None
rows = []
for y in range(h):
    row = ''
    for x in range(w):
        v = px[y][x]
        limit = t + ((m(x % n, y % n) + 0.5) / (n * n) * 256 - 128) if n else t
        dark = v < limit
        row += '1' if dark else '0'
        e = v - (0 if dark else 255)
        for dx, dy, share in spread.get(method, []):
            if 0 <= x + dx < w and y + dy < h:
                px[y + dy][x + dx] = f32(px[y + dy][x + dx] + e * share)
    rows.append(row)
print(json.dumps(rows))
`;

// A 64 x 10 picture of greys, each pixel its own level, made by Pillow.
const greys = `${scratch()}/greys.png`;
sh('/usr/bin/python3', ['-c', `import sys
from PIL import Image
im = Image.new('L', (64, 10))
im.putdata([(37 * x + 11 * y * y + 5 * x * y) % 256 for y in range(10) for x in range(64)])
im.save(sys.argv[1])`, greys]);

// The rows the reference gives for method at the threshold t.
const want = (method, t) => JSON.parse(sh('/usr/bin/python3', ['-c', reference, greys, method, String(t)]).toString());

test('Floyd–Steinberg, Atkinson and ordered dithering by 4 x 4 and 8 x 8 Bayer matrices', async () => {
	const t = await open(b);
	await choose(t, greys);
	await t.p.click('#dither');
	for (const method of ['floyd', 'atkinson', 'bayer4', 'bayer8']) {
		await t.p.select('#method', method);
		const bmp = await download(t, '#getbmp');
		const txt = await download(t, '#gettxt');
		assert.deepEqual(txt.bytes, native(put('greys.bmp', bmp.bytes)).listing);
		assert.deepEqual(rowsof(txt.bytes), want(method, 128), method);
	}
	// Without dithering, the threshold alone, whichever method is chosen.
	await t.p.click('#dither');
	assert.deepEqual(rowsof((await download(t, '#gettxt')).bytes), want('none', 128));
	assert.deepEqual(t.errors, []);
	await t.p.close();
});
