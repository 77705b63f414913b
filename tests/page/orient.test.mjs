// A picture turned by quarter turns and flipped before it is made into ten
// rows: the listing the page gives holds the rows Pillow's transpose gives
// of the same picture, and is what the native tool makes of the BMP.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { choose, download, native, open, put, rowsof, scratch, sh, start, test } from './browser.mjs';

let b;
before(async () => (b = await start()));
after(() => b.browser.close());

// A picture of noise, black and white, w x h, as a PNG made by Pillow.
function noise(w, h) {
	const f = `${scratch()}/noise.png`;
	sh('/usr/bin/python3', ['-c', `import sys, random
from PIL import Image
random.seed(11)
im = Image.new('L', (${w}, ${h}))
im.putdata([random.choice((0, 255)) for _ in range(${w * h})])
im.save(sys.argv[1])`, f]);
	return f;
}

// The rows, top first, '1' for black, of the picture file transposed by
// Pillow with each of ops in turn.
function pillow(file, ops) {
	return JSON.parse(sh('/usr/bin/python3', ['-c', `import sys, json
from PIL import Image
im = Image.open(sys.argv[1]).convert('L')
for op in sys.argv[2:]:
    im = im.transpose(getattr(Image.Transpose, op))
print(json.dumps([''.join('1' if im.getpixel((x, y)) < 128 else '0' for x in range(im.width)) for y in range(im.height)]))`, file, ...ops]).toString());
}

// turn, flip, the picture's size before, and Pillow's transposes for them:
// a quarter turn clockwise is its ROTATE_270, a quarter anticlockwise its ROTATE_90.
const cases = [
	['1', 'none', [10, 21], ['ROTATE_270']],
	['2', 'none', [21, 10], ['ROTATE_180']],
	['3', 'none', [10, 21], ['ROTATE_90']],
	['0', 'h', [21, 10], ['FLIP_LEFT_RIGHT']],
	['0', 'v', [21, 10], ['FLIP_TOP_BOTTOM']],
	['1', 'h', [10, 21], ['ROTATE_270', 'FLIP_LEFT_RIGHT']],
	['3', 'v', [10, 21], ['ROTATE_90', 'FLIP_TOP_BOTTOM']],
];

test('every turn and flip gives the rows Pillow gives, and the native tool reads them so', async () => {
	const t = await open(b);
	for (const [turn, flip, [w, h], ops] of cases) {
		const f = noise(w, h);
		await t.p.select('#turn', '0');
		await t.p.select('#flip', 'none');
		await choose(t, f);
		await t.p.select('#turn', turn);
		await t.p.select('#flip', flip);
		const bmp = await download(t, '#getbmp');
		const txt = await download(t, '#gettxt');
		assert.deepEqual(txt.bytes, native(put('noise.bmp', bmp.bytes)).listing);
		const want = pillow(f, ops);
		assert.deepEqual(rowsof(txt.bytes).map((r) => r.slice(0, want[0].length)), want, `turn ${turn}, flip ${flip}`);
		// The columns added up to a multiple of 8 are blank.
		for (const r of rowsof(txt.bytes))
			assert.equal(r.slice(want[0].length), '0'.repeat(Math.ceil(want[0].length / 8) * 8 - want[0].length));
	}
	assert.deepEqual(t.errors, []);
	await t.p.close();
});
