// Grey levels made into ink: each pixel against a threshold, alone or with
// dithering, ordered (a Bayer matrix) or by spreading each pixel's error
// over the pixels after it (Floyd and Steinberg, or Atkinson).

export const methods = ['floyd', 'atkinson', 'bayer4', 'bayer8'];

// Where each pixel's error goes: [dx, dy, share, ...]. Atkinson's shares add
// up to 6/8, so that some of the error is dropped and contrast kept.
const spread = {
	floyd: [1, 0, 7 / 16, -1, 1, 3 / 16, 0, 1, 5 / 16, 1, 1, 1 / 16],
	atkinson: [1, 0, 1 / 8, 2, 0, 1 / 8, -1, 1, 1 / 8, 0, 1, 1 / 8, 1, 1, 1 / 8, 0, 2, 1 / 8],
};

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

// The ink of the columns from from to from + span of the grey levels ten
// (rows rows of m, changed in place by error spreading), in rows of padded
// bytes, 1 for ink: a pixel darker than o.threshold is ink, or one lighter
// with o.invert; with o.dither by o.method (methods, Floyd and Steinberg by
// default).
export function inkof(ten, m, rows, { from, span, padded }, o) {
	const t = Number(o.threshold);
	const ink = new Uint8Array(padded * rows);
	const method = o.dither ? (o.method ?? 'floyd') : null;
	const n = method === 'bayer4' ? 4 : method === 'bayer8' ? 8 : 0;
	// An ordered dither moves the threshold by the matrix, about its middle.
	const shift = n ? bayer(n).map((v) => ((v + 0.5) / (n * n)) * 256 - 128) : null;
	const share = spread[method];
	for (let y = 0; y < rows; y++)
		for (let x = 0; x < span; x++) {
			const v = ten[y * m + from + x];
			const dark = v < (shift ? t + shift[(y % n) * n + (x % n)] : t);
			ink[y * padded + x] = dark !== Boolean(o.invert) ? 1 : 0;
			if (!share)
				continue;
			const e = v - (dark ? 0 : 255);
			for (let k = 0; k < share.length; k += 3) {
				const xx = x + share[k], yy = y + share[k + 1];
				if (xx >= 0 && xx < span && yy < rows)
					ten[yy * m + from + xx] += e * share[k + 2];
			}
		}
	return ink;
}
