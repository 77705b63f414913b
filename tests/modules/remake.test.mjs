// remake.mjs makes a picture ten rows high in one pass, straight into the
// BMP; any other goes through the grey levels resampled to ten rows. The
// same picture drawn twice as large, each pixel a 2 x 2 block, takes the
// other way and must come out the same: a block's average is its pixel's
// level exactly, so any difference is the one pass weighing a pixel
// differently (its transparency, the threshold, Invert, the columns kept).
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = process.env.DBPIX_WEB;
const { defaults, remake } = await import(pathToFileURL(path.join(web, 'pictures', 'remake.mjs')).href);

// A picture w x 10 of random RGBA pixels: greys near the threshold (128
// exactly among them), any colour, any transparency, from a seeded random;
// and black at an alpha of 43, whose level over white is 212 as a float
// and a hair under it in full precision.
function picture(w, seed) {
	let s = seed;
	const next = () => ((s = (s * 1103515245 + 12345) >>> 0) >>> 16) & 255;
	const data = new Uint8ClampedArray(4 * w * 10);
	for (let k = 0; k < w * 10; k++) {
		const kind = next() % 4;
		const v = kind === 0 ? 128 : 120 + (next() % 17);
		const [r, g, b] = kind < 2 ? [v, v, v] : [next(), next(), next()];
		data.set(kind === 3 && next() % 2 ? [0, 0, 0, 43] : [r, g, b, kind === 3 ? next() : 255], 4 * k);
	}
	return { data, width: w, height: 10 };
}

// pic drawn twice as large, each pixel a 2 x 2 block.
function doubled({ data, width, height }) {
	const out = new Uint8ClampedArray(16 * width * height);
	for (let y = 0; y < 2 * height; y++)
		for (let x = 0; x < 2 * width; x++)
			out.set(data.subarray(4 * ((y >> 1) * width + (x >> 1)), 4 * ((y >> 1) * width + (x >> 1)) + 4), 4 * (y * 2 * width + x));
	return { data: out, width: 2 * width, height: 2 * height };
}

test('a picture ten rows high makes the BMP its double-size copy makes', () => {
	const cases = [
		{},
		{ invert: true },
		{ alpha: false },
		{ threshold: 129 },
		{ threshold: 121 },
		{ threshold: 212 },
		{ threshold: 131, invert: true },
		{ pad: 32 },
		{ from: 5, span: 13, pad: 8 },
		{ fit: 'top' },
		{ fit: 'bottom', invert: true },
	];
	for (const [k, c] of cases.entries()) {
		const o = { ...defaults, ...c };
		const pic = picture(37 + k, 7 + k);
		const big = doubled(pic);
		const one = remake(pic, o), two = remake(big, { ...o, fit: 'scale' });
		assert.equal(one.width, two.width, JSON.stringify(c));
		assert.deepEqual(one.bmp, two.bmp, `the BMPs differ with ${JSON.stringify(c)}`);
		assert.ok(one.bmp.subarray(62).some((v) => v === 1) && one.bmp.subarray(62).some((v) => v === 0), `all one colour with ${JSON.stringify(c)}`);
	}
});
