// The widths a picture too wide for the tool is cropped or split to, by
// wide.mjs: the widest that pads within the 32767 columns the tool reads
// (its width is a signed 16-bit number), and what a split width may be.
// The native tool is the judge of what it reads: a BMP of 32760 and of
// 32764 columns read whole, one of 32768 taken for -32768 and no pixels.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

const { badsplit, cropwidth, pieces } = await import(`${process.env.DBPIX_WEB}/pictures/wide.mjs`);
const { writebmp } = await import(`${process.env.DBPIX_WEB}/pictures/remake.mjs`);

// [split width, pad, refused with (a pattern) or null]
const splits = [
	[32760, 8, null],
	[32761, 8, /^pictures of 32761 columns, 32768 once padded to a multiple of 8: dbpix reads at most 32767, so at most 32760 padded to a multiple of 8\.$/],
	[32768, 8, /so at most 32760 padded to a multiple of 8\.$/],
	[32764, 4, null],
	[32765, 4, /^pictures of 32765 columns, 32768 once padded to a multiple of 4: dbpix reads at most 32767, so at most 32764 padded to a multiple of 4\.$/],
	[1, 8, null],
	[0, 8, /^the width to split into is a whole number of columns, 1 or more\.$/],
	[-8, 8, /whole number/],
	[2.5, 8, /whole number/],
	[8.000001, 4, /whole number/],
	[NaN, 8, /whole number/],
	[Infinity, 8, /whole number/],
];
for (const [each, pad, why] of splits)
	test(`a split every ${each} columns, padded to ${pad}`, () => {
		const got = badsplit(each, pad);
		if (why)
			assert.match(got ?? 'taken', why);
		else
			assert.equal(got, null);
	});

test('the pieces of a split cover the picture, each as wide as asked but the last', () => {
	for (const [width, each] of [[40000, 32760], [65534, 32767], [17, 8], [16, 8], [1, 5]]) {
		const p = pieces(width, each);
		assert.equal(p[0].from, 0);
		for (let k = 0; k < p.length; k++) {
			assert.equal(p[k].span, k < p.length - 1 ? each : width - each * (p.length - 1), `${width} by ${each}, piece ${k + 1}`);
			if (k > 0)
				assert.equal(p[k].from, p[k - 1].from + p[k - 1].span);
		}
		assert.ok(p.at(-1).span >= 1 && p.at(-1).span <= each);
	}
});

// The native tool on BMPs as wide as the crops, and one column-group more.
test('the crop widths are the widest the native tool reads', { skip: !process.env.DBPIX_NATIVE || !fs.existsSync(process.env.DBPIX_NATIVE) }, () => {
	const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dbpix-wide-'));
	try {
		const run = (w) => {
			fs.writeFileSync(path.join(dir, 'pic.bmp'), writebmp(new Uint8Array(w * 10), w));
			const r = spawnSync(process.env.DBPIX_NATIVE, ['pic', 'out'], { cwd: dir });
			const out = path.join(dir, 'out.txt');
			return { status: r.status, said: r.stdout.toString(), lines: fs.existsSync(out) ? fs.readFileSync(out, 'latin1').split('DB').length - 1 : null };
		};
		for (const pad of [8, 4]) {
			const w = cropwidth(pad);
			const r = run(w);
			assert.equal(r.status, 0, `${w} columns: ${r.said}`);
			assert.match(r.said, new RegExp(`^Image is ${w} pixels wide`));
			assert.equal(r.lines, 10 * Math.ceil(w / 8), `${w} columns: not every DB line written`);
		}
		const over = run(32768);
		assert.match(over.said, /^Image is -32768 pixels wide/);
		assert.equal(over.lines, 0);
	} finally {
		fs.rmSync(dir, { recursive: true, force: true });
	}
});
