// Each dithering method on pictures of greys (so that the grey formula of
// each program is the level itself) against a well-known implementation,
// pixel for pixel, in both browsers: Floyd–Steinberg against Pillow's
// convert("1"), the 4 x 4 and 8 x 8 Bayer matrices against ImageMagick's
// -ordered-dither o4x4 and o8x8, Atkinson against @thi.ng/pixel-dither's
// ATKINSON, and no dithering against netpbm's pgmtopbm -threshold. The
// listing the page gives is also what the native tool makes of its BMP.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { choose, download, everybrowser, kinds, native, open, put, rowsof, scratch, sh, test } from './browser.mjs';

const req = createRequire(path.join(process.env.DBPIX_MODULES, 'x.js'));
const { intBuffer, GRAY8 } = await import(pathToFileURL(req.resolve('@thi.ng/pixel')).href);
const { ditherWith, ATKINSON } = await import(pathToFileURL(req.resolve('@thi.ng/pixel-dither')).href);

const browsers = everybrowser();

// Pictures of greys ten rows high, so that the page neither scales nor
// crops them, each written by Pillow as a PNG and as a PGM.
const pictures = {
	// Each pixel its own level, in no order.
	mixed: { w: 64, level: (x, y) => (37 * x + 11 * y * y + 5 * x * y) % 256 },
	// Every level from 0 to 255 across, alike down: where the matrices'
	// steps and the error's clipping show.
	ramp: { w: 256, level: (x) => x },
	// Flat greys, where an error carried past the right edge into the
	// next row's first pixel shows at the left.
	flat: { w: 24, level: (x, y) => [64, 100, 128, 160, 200][Math.floor(y / 2)] + (x === 23 ? 40 : 0) },
};
const dir = scratch();
for (const [name, p] of Object.entries(pictures)) {
	const levels = [];
	for (let y = 0; y < 10; y++)
		for (let x = 0; x < p.w; x++)
			levels.push(p.level(x, y));
	p.levels = levels;
	p.pgm = path.join(dir, `${name}.pgm`);
	fs.writeFileSync(p.pgm, Buffer.concat([Buffer.from(`P5 ${p.w} 10 255\n`), Buffer.from(levels)]));
	p.png = path.join(dir, `${name}.png`);
	sh('/usr/bin/python3', ['-c', 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])', p.pgm, p.png]);
}

// The rows of a plain PBM, top first, '1' for black.
const pbm = (text, w) => text.split('\n').slice(2).join('').replace(/\s/g, '').match(new RegExp(`.{${w}}`, 'g'));

// What each reference makes of the picture p: rows top first, '1' for ink.
const reference = {
	floyd: (p) => JSON.parse(sh('/usr/bin/python3', ['-c', `import sys, json
from PIL import Image
im = Image.open(sys.argv[1]).convert('L').convert('1')
w, h = im.size
print(json.dumps([''.join('1' if im.getpixel((x, y)) == 0 else '0' for x in range(w)) for y in range(h)]))`, p.pgm]).toString()),
	bayer4: (p) => pbm(sh('sh', ['-c', 'convert "$1" -ordered-dither o4x4 -compress none pbm:-', 'sh', p.pgm]).toString(), p.w),
	bayer8: (p) => pbm(sh('sh', ['-c', 'convert "$1" -ordered-dither o8x8 -compress none pbm:-', 'sh', p.pgm]).toString(), p.w),
	atkinson: (p) => {
		const img = intBuffer(p.w, 10, GRAY8);
		img.data.set(p.levels);
		ditherWith(ATKINSON, img, { threshold: 0.5 });
		return Array.from({ length: 10 }, (_, y) => [...img.data.subarray(y * p.w, (y + 1) * p.w)].map((v) => (v === 0 ? '1' : '0')).join(''));
	},
	none: (p) => pbm(sh('sh', ['-c', 'pgmtopbm -threshold "$1" | pnmtoplainpnm', 'sh', p.pgm]).toString(), p.w),
};

// The rows padded as the page pads them, to a multiple of 8.
const padded = (rows) => rows.map((r) => r.padEnd(Math.ceil(r.length / 8) * 8, '0'));

for (const kind of kinds)
	for (const [name, p] of Object.entries(pictures))
		test(`${kind}: the ${name} greys dithered by each method, as its reference does`, async () => {
			const t = await open(browsers[kind]);
			await choose(t, p.png);
			await t.p.click('#dither');
			for (const method of ['floyd', 'atkinson', 'bayer4', 'bayer8']) {
				await t.p.select('#method', method);
				const bmp = await download(t, '#getbmp');
				const txt = await download(t, '#gettxt');
				assert.deepEqual(txt.bytes, native(put('greys.bmp', bmp.bytes)).listing, method);
				assert.deepEqual(rowsof(txt.bytes), padded(reference[method](p)), method);
			}
			// Without dithering, the threshold alone, whichever method is chosen.
			await t.p.click('#dither');
			assert.deepEqual(rowsof((await download(t, '#gettxt')).bytes), padded(reference.none(p)));
			assert.deepEqual(t.errors, []);
			await t.p.close();
		});
