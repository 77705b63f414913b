// Grey levels made into ink: each pixel against a threshold, alone or with
// dithering, ordered (a Bayer matrix) or by spreading each pixel's error
// over the pixels after it (Floyd and Steinberg, or Atkinson). Each method
// is done in the integer steps of a well-known implementation, so that a
// picture dithered here is the one that implementation makes of the same
// grey levels, pixel for pixel, at the threshold 128: Floyd–Steinberg as
// Pillow's convert("1"), Atkinson as @thi.ng/pixel-dither's ATKINSON, the
// Bayer matrices as ImageMagick's -ordered-dither o4x4 and o8x8. Error
// that would go past an edge is dropped, as all three drop it.

export const methods = ['floyd', 'atkinson', 'bayer4', 'bayer8'];

// The n x n Bayer matrix (n a power of two), its entries 0 to n * n - 1 in
// one array, row by row.
export function bayer(n) {
	let m = [0], size = 1;
	while (size < n) {
		const next = new Array(4 * size * size);
		for (let y = 0; y < size; y++)
			for (let x = 0; x < size; x++) {
				const v = 4 * m[y * size + x];
				const at = (dx, dy) => (y + dy * size) * 2 * size + x + dx * size;
				next[at(0, 0)] = v;
				next[at(1, 0)] = v + 2;
				next[at(0, 1)] = v + 3;
				next[at(1, 1)] = v + 1;
			}
		m = next;
		size *= 2;
	}
	return m;
}

// A grey level as a whole number 0 to 255, as the integer methods read it.
const level = (v) => Math.min(255, Math.max(0, Math.round(v)));

// Each method: (grey, w, h, t) to the ink, 1 for a dark pixel, w x h row by
// row; grey(x, y) the level of a pixel, t the threshold.
const dark = {
	// Darker than the threshold.
	none(grey, w, h, t) {
		const out = new Uint8Array(w * h);
		for (let y = 0; y < h; y++)
			for (let x = 0; x < w; x++)
				out[y * w + x] = grey(x, y) < t ? 1 : 0;
		return out;
	},
	// Pillow's way: the error in sixteenths, 7 to the right and 3, 5 and 1
	// below, what a pixel receives summed and divided once (towards zero),
	// the level then clipped to 0 to 255; above the threshold is white.
	floyd(grey, w, h, t) {
		const out = new Uint8Array(w * h);
		let below = new Int32Array(w), next = new Int32Array(w);
		for (let y = 0; y < h; y++) {
			let right = 0;
			next.fill(0);
			for (let x = 0; x < w; x++) {
				const l = level(level(grey(x, y)) + Math.trunc((right + below[x]) / 16));
				const white = l > t;
				out[y * w + x] = white ? 0 : 1;
				const e = l - (white ? 255 : 0);
				right = 7 * e;
				if (x > 0)
					next[x - 1] += 3 * e;
				next[x] += 5 * e;
				if (x + 1 < w)
					next[x + 1] += e;
			}
			[below, next] = [next, below];
		}
		return out;
	},
	// @thi.ng/pixel-dither's way: an eighth of the error, rounded down, to
	// each of six pixels, two to the right, three below and one two below;
	// the levels not clipped; below the threshold is black.
	atkinson(grey, w, h, t) {
		const out = new Uint8Array(w * h);
		const v = new Int32Array(w * h);
		for (let y = 0; y < h; y++)
			for (let x = 0; x < w; x++)
				v[y * w + x] = level(grey(x, y));
		const to = [1, 0, 2, 0, -1, 1, 0, 1, 1, 1, 0, 2];
		for (let y = 0; y < h; y++)
			for (let x = 0; x < w; x++) {
				const black = v[y * w + x] < t;
				out[y * w + x] = black ? 1 : 0;
				const e = (v[y * w + x] - (black ? 0 : 255)) >> 3;
				for (let k = 0; k < to.length; k += 2) {
					const xx = x + to[k], yy = y + to[k + 1];
					if (xx >= 0 && xx < w && yy < h)
						v[yy * w + xx] += e;
				}
			}
		return out;
	},
	// ImageMagick's way: the matrix's entries 1 to n * n over n * n + 1
	// steps of the range, a pixel dark while its step is below its entry;
	// the threshold moves every entry alike.
	bayer4: (grey, w, h, t) => ordered(4, bayer(4), grey, w, h, t),
	bayer8: (grey, w, h, t) => ordered(8, transpose(bayer(8), 8), grey, w, h, t),
};

// The n x n matrix m turned about its diagonal: ImageMagick's 8 x 8 is the
// Bayer matrix so, where its 4 x 4 is the matrix as it stands.
function transpose(m, n) {
	return m.map((_, k) => m[(k % n) * n + Math.floor(k / n)]);
}

function ordered(n, matrix, grey, w, h, t) {
	const out = new Uint8Array(w * h);
	const limit = matrix.map((v) => ((v + 1) * 255) / (n * n + 1) + t - 128);
	for (let y = 0; y < h; y++)
		for (let x = 0; x < w; x++)
			out[y * w + x] = grey(x, y) < limit[(y % n) * n + (x % n)] ? 1 : 0;
	return out;
}

// The ink of the columns from from to from + span of the grey levels ten
// (rows rows of m), in rows of padded bytes, 1 for ink: a pixel darker than
// o.threshold is ink, or one lighter with o.invert; with o.dither by
// o.method (methods, Floyd and Steinberg by default).
export function inkof(ten, m, rows, { from, span, padded }, o) {
	const t = Number(o.threshold);
	const method = o.dither ? (o.method ?? 'floyd') : 'none';
	const d = (dark[method] ?? dark.floyd)((x, y) => ten[y * m + from + x], span, rows, t);
	const ink = new Uint8Array(padded * rows);
	for (let y = 0; y < rows; y++)
		for (let x = 0; x < span; x++)
			ink[y * padded + x] = d[y * span + x] !== (o.invert ? 1 : 0) ? 1 : 0;
	return ink;
}
