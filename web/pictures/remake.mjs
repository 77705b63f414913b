// Any picture, as decoded pixels, made into what the tool reads: ten rows of
// an uncompressed bottom-up 8-bit BMP, background at index 0, ink at 1, the
// width padded with blank columns.
import { inkof } from './dither.mjs';
import { orient } from './orient.mjs';

export const widest = 32767; // the tool's width is a 16-bit signed number
// The most bytes the page, or dbpix-font, takes in a file, or unpacks from one.
export const biggest = 64 * 1024 * 1024;
// The most pixels a picture opened may have; and the most the page decodes
// itself (a plain PNG, a GIF), a larger one left to the browser, which
// decodes it off the page's thread.
export const most = 64 * 1024 * 1024;
export const mosthere = 1024 * 1024;

// The widest width that, padded to a multiple of pad, the tool still reads:
// 32760 for 8, 32764 for 4.
export function padwidest(pad) {
	return Math.floor(widest / pad) * pad;
}

// Why a picture of columns is too wide, in the words said wherever one is:
// padded to a multiple of pad, when it is padded.
export function toowide(columns, pad = 0) {
	if (!pad)
		return `${columns} columns: dbpix reads at most ${widest}`;
	const padded = Math.ceil(columns / pad) * pad;
	const once = padded !== columns ? `, ${padded} once padded to a multiple of ${pad}` : '';
	return `${columns} columns${once}: dbpix reads at most ${widest}, so at most ${padwidest(pad)} padded to a multiple of ${pad}`;
}
export const rows = 10;

// from and span: the columns kept of the ten rows made, all when span is 0.
export const defaults = {
	threshold: 128, invert: false, alpha: true, dither: false, method: 'floyd', fit: 'scale', pad: 8,
	turn: 0, flip: 'none', from: 0, span: 0,
};

// The grey level of the colour r, g, b, 0 to 255: how dark a pixel looks;
// in whole thousandths, so that a grey's level is its own value exactly.
export function grey(r, g, b) {
	return (299 * r + 587 * g + 114 * b) / 1000;
}

// The width the picture w x h gets from fit, before padding.
export function fitwidth(w, h, fit) {
	return fit === 'scale' ? Math.max(1, Math.round((w * rows) / h)) : w;
}

// The background of the picture { data, width, height } as its border shows
// it: 'clear' when most of the border is transparent and alpha takes that as
// background; 'dark' when two thirds of it or more are darker than the
// threshold t and some pixel is light, so that there is ink to tell from it;
// 'light' otherwise, a border of mixed tones (noise, a photograph) too.
export function ground({ data, width: w, height: h }, t = defaults.threshold, alpha = true) {
	const clear = (k) => alpha && data[4 * k + 3] < 128;
	const dark = (k) => grey(data[4 * k], data[4 * k + 1], data[4 * k + 2]) < t;
	let clears = 0, darks = 0, n = 0;
	const vote = (k) => {
		n++;
		if (clear(k))
			clears++;
		else if (dark(k))
			darks++;
	};
	for (let x = 0; x < w; x++) {
		vote(x);
		if (h > 1)
			vote((h - 1) * w + x);
	}
	for (let y = 1; y < h - 1; y++) {
		vote(y * w);
		if (w > 1)
			vote(y * w + w - 1);
	}
	if (2 * clears > n)
		return 'clear';
	if (3 * darks < 2 * n)
		return 'light';
	for (let k = 0; k < w * h; k++)
		if (!clear(k) && !dark(k))
			return 'dark';
	return 'light';
}

// The columns the picture pic makes with the options o, once turned and
// fitted to ten rows, before it is cropped and padded.
export function columns(pic, o) {
	const side = (Number(o.turn) || 0) % 2 !== 0;
	return fitwidth(side ? pic.height : pic.width, side ? pic.width : pic.height, o.fit);
}

// For each of m cells over n, the source cells it covers and by how much:
// [index, weight, index, weight, ...], the weights adding up to 1.
function cover(n, m) {
	const r = n / m;
	const out = [];
	for (let i = 0; i < m; i++) {
		const a = i * r, b = a + r, ws = [];
		for (let s = Math.floor(a); s < Math.min(n, Math.ceil(b)); s++) {
			const w = Math.min(b, s + 1) - Math.max(a, s);
			if (w > 1e-9)
				ws.push(s, w / r);
		}
		out.push(ws);
	}
	return out;
}

// The grey levels of the w x h grid g resampled to m x rows by the area
// each new cell covers.
function scale(g, w, h, m) {
	const across = cover(w, m), down = cover(h, rows);
	const mid = new Float32Array(m * h);
	for (let y = 0; y < h; y++)
		for (let x = 0; x < m; x++) {
			const ws = across[x];
			let v = 0;
			for (let k = 0; k < ws.length; k += 2)
				v += g[y * w + ws[k]] * ws[k + 1];
			mid[y * m + x] = v;
		}
	const out = new Float32Array(m * rows);
	for (let y = 0; y < rows; y++) {
		const ws = down[y];
		for (let x = 0; x < m; x++) {
			let v = 0;
			for (let k = 0; k < ws.length; k += 2)
				v += mid[ws[k] * m + x] * ws[k + 1];
			out[y * m + x] = v;
		}
	}
	return out;
}

// Remakes the picture { data (RGBA), width, height } with the options o
// (see defaults); returns { bmp, width }, or throws a RangeError saying why
// it cannot be made.
export function remake(pic, o = defaults) {
	const { data, width: w, height: h } = orient(pic, o.turn, o.flip);
	const bg = o.invert ? 0 : 255;
	const m = fitwidth(w, h, o.fit);
	const from = Math.min(o.from ?? 0, m), span = o.span ? Math.min(o.span, m - from) : m - from;
	const padded = Math.ceil(span / o.pad) * o.pad;
	if (padded > widest)
		throw new RangeError(`${m !== w ? 'made ten rows high, ' : ''}${toowide(span, o.pad)}.`);
	if (h === rows && m === w && !o.dither)
		return { bmp: direct(data, w, { from, span, padded }, o), width: padded };
	// Grey levels, a transparent pixel taken as the background's.
	const g = new Float32Array(w * h);
	for (let k = 0; k < w * h; k++) {
		const v = grey(data[4 * k], data[4 * k + 1], data[4 * k + 2]);
		const a = o.alpha ? data[4 * k + 3] / 255 : 1;
		g[k] = v * a + bg * (1 - a);
	}
	let ten;
	if (o.fit === 'scale') {
		ten = scale(g, w, h, m);
	} else {
		ten = new Float32Array(m * rows).fill(bg);
		const from = o.fit === 'top' ? 0 : Math.max(0, h - rows);
		const to = o.fit === 'top' ? 0 : Math.max(0, rows - h);
		for (let y = 0; y < Math.min(rows, h); y++)
			ten.set(g.subarray((from + y) * w, (from + y + 1) * w), (to + y) * m);
	}
	const ink = inkof(ten, m, rows, { from, span, padded }, o);
	return { bmp: writebmp(ink, padded), width: padded };
}

// The BMP remake makes of a picture ten rows high, kept as wide and not
// dithered, made in one pass: each pixel's grey level, weighed against the
// threshold as inkof would, written straight into the BMP's rows, bottom
// row first. The level is rounded to a float as remake keeps it, so that
// the two ways give the same bytes.
function direct(data, w, { from, span, padded }, o) {
	const { b, offset } = blank(padded);
	const t = Number(o.threshold), invert = Boolean(o.invert), bg = o.invert ? 0 : 255;
	for (let y = 0; y < rows; y++) {
		const row = offset + (rows - 1 - y) * padded;
		for (let x = 0, k = 4 * (y * w + from); x < span; x++, k += 4) {
			const a = o.alpha ? data[k + 3] / 255 : 1;
			const v = Math.fround(grey(data[k], data[k + 1], data[k + 2]) * a + bg * (1 - a));
			b[row + x] = (v < t) !== invert ? 1 : 0;
		}
	}
	return b;
}

// An 8-bit BMP of the ten rows in ink (row 0 the top, 1 for ink), width
// pixels each, width a multiple of 4 so that no row needs padding: a 40-byte
// info header and two colours, white background at index 0, black ink at 1.
export function writebmp(ink, width) {
	const { b, offset } = blank(width);
	for (let y = 0; y < rows; y++) // bottom row first
		b.set(ink.subarray(y * width, (y + 1) * width), offset + (rows - 1 - y) * width);
	return b;
}

// The BMP writebmp makes, its ten rows of width pixels all background:
// { b, offset }, offset where its pixels begin.
function blank(width) {
	const offset = 14 + 40 + 8, size = width * rows;
	const b = new Uint8Array(offset + size);
	const v = new DataView(b.buffer);
	b[0] = 0x42;
	b[1] = 0x4d;
	v.setUint32(2, offset + size, true);
	v.setUint32(10, offset, true);
	v.setUint32(14, 40, true);
	v.setInt32(18, width, true);
	v.setInt32(22, rows, true);
	v.setUint16(26, 1, true);
	v.setUint16(28, 8, true);
	v.setUint32(34, size, true);
	v.setUint32(38, 2835, true); // 72 dots an inch
	v.setUint32(42, 2835, true);
	v.setUint32(46, 2, true);
	v.setUint32(50, 2, true);
	b.set([255, 255, 255, 0, 0, 0, 0, 0], 54);
	return { b, offset };
}
