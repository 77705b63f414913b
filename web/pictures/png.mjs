// A plain PNG decoded here rather than by the browser, the same in every
// browser and in a fraction of the time a trip to the browser's decoder
// takes for a small one: 8 bits or fewer a sample, not interlaced, every
// pixel opaque or transparent, and no chunk that changes how its pixels
// look (gamma, chromaticities, a colour profile, frames, an orientation) —
// what a drawing program or a screenshot tool writes. Its pixels come out as
// a canvas gives a browser's decode of them: a transparent pixel as
// 0, 0, 0, 0. Any other PNG, and one whose data this finds fault with, is
// left to the browser: plainpng gives null.
//
// The file's chunks and their CRCs are already checked (check.mjs); still
// every length read is checked against the file before it is followed, and
// the inflated data is never let grow past the size the header gives.
import { mosthere } from './remake.mjs';

// The chunks a plain PNG may hold besides IHDR, PLTE, tRNS, IDAT and IEND:
// none changes a pixel a browser shows.
const harmless = new Set(['tEXt', 'zTXt', 'iTXt', 'tIME', 'pHYs', 'bKGD', 'sBIT', 'sRGB', 'hIST', 'sPLT']);
// The samples a pixel has, by colour type, and the bit depths each may have.
const samples = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };
const depths = { 0: [1, 2, 4, 8], 2: [8], 3: [1, 2, 4, 8], 4: [8], 6: [8] };

// The chunks of the PNG b that decide its pixels: { head, palette, alpha,
// data (the IDAT parts) }, or null when it is not a plain one.
function chunks(b) {
	const v = new DataView(b.buffer, b.byteOffset, b.byteLength);
	const got = { head: null, palette: null, alpha: null, data: [] };
	for (let k = 8; k + 12 <= b.length;) {
		const len = v.getUint32(k), type = String.fromCharCode(b[k + 4], b[k + 5], b[k + 6], b[k + 7]);
		if (len > b.length - k - 12)
			return null;
		const body = b.subarray(k + 8, k + 8 + len);
		if (type === 'IEND')
			return got.head && got.data.length ? got : null;
		if (type === 'IHDR' && len === 13)
			got.head = {
				width: v.getUint32(k + 8), height: v.getUint32(k + 12), depth: b[k + 16], type: b[k + 17],
				plain: b[k + 18] === 0 && b[k + 19] === 0 && b[k + 20] === 0,
			};
		else if (type === 'PLTE')
			got.palette = body;
		else if (type === 'tRNS')
			got.alpha = body;
		else if (type === 'IDAT')
			got.data.push(body);
		else if (!harmless.has(type))
			return null;
		k += 12 + len;
	}
	return null;
}

// The zlib stream in parts inflated into exactly size bytes, or null when it
// is damaged or holds more or fewer: read as it comes, and given up as soon
// as it would pass size.
async function inflate(parts, size) {
	const out = new Uint8Array(size);
	// Written straight in, not through a Blob, whose stream Chromium reads
	// back from another process.
	const z = new DecompressionStream('deflate');
	const writer = z.writable.getWriter();
	for (const p of parts)
		writer.write(p).catch(() => {});
	writer.close().catch(() => {});
	const reader = z.readable.getReader();
	let at = 0;
	try {
		for (; ;) {
			const { done, value } = await reader.read();
			if (done)
				break;
			if (value.length > size - at)
				return null;
			out.set(value, at);
			at += value.length;
		}
	} catch {
		return null;
	} finally {
		reader.cancel().catch(() => {});
	}
	return at === size ? out : null;
}

// The rows in raw (each a filter byte and stride bytes) unfiltered in place,
// bpp the bytes a pixel takes (at least 1): false for a filter of no kind.
function unfilter(raw, height, stride, bpp) {
	for (let y = 0, at = 1; y < height; y++, at += stride + 1) {
		const f = raw[at - 1], up = at - stride - 1;
		if (f > 4)
			return false;
		// The row above the first is taken as zeros: its filters are the
		// simpler ones they amount to.
		const g = y === 0 && f >= 2 ? [0, 1, 0, 5, 1][f] : f;
		if (g === 1)
			for (let x = bpp; x < stride; x++)
				raw[at + x] += raw[at + x - bpp];
		else if (g === 2)
			for (let x = 0; x < stride; x++)
				raw[at + x] += raw[up + x];
		else if (g === 3)
			for (let x = 0; x < stride; x++)
				raw[at + x] += ((x >= bpp ? raw[at + x - bpp] : 0) + raw[up + x]) >> 1;
		else if (g === 4)
			for (let x = 0; x < stride; x++) {
				const a = x >= bpp ? raw[at + x - bpp] : 0, b = raw[up + x], c = x >= bpp ? raw[up + x - bpp] : 0;
				const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
				raw[at + x] += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
			}
		else if (g === 5)
			for (let x = bpp; x < stride; x++)
				raw[at + x] += raw[at + x - bpp] >> 1;
	}
	return true;
}

// The pixels of the plain PNG in b as { data (RGBA), width, height }, or
// null when it is not one, holds more pixels than mosthere, or its data is damaged.
export async function plainpng(b) {
	const c = chunks(b);
	if (!c)
		return null;
	const { width, height, depth, type, plain } = c.head;
	if (!plain || !depths[type]?.includes(depth) || width === 0 || height === 0 || width * height > mosthere)
		return null;
	const n = samples[type];
	// A colour of the palette, and a transparent one, taken as the browser
	// takes them; one partly transparent is left to it.
	let colours = null, count = 0;
	if (type === 3) {
		if (!c.palette || c.palette.length % 3 || c.palette.length > 3 * 256 || (c.alpha && c.alpha.length > c.palette.length / 3))
			return null;
		count = c.palette.length / 3;
		colours = new Uint8Array(4 * count);
		for (let i = 0; i < count; i++) {
			const a = c.alpha && i < c.alpha.length ? c.alpha[i] : 255;
			if (a !== 0 && a !== 255)
				return null;
			if (a)
				colours.set([c.palette[3 * i], c.palette[3 * i + 1], c.palette[3 * i + 2], 255], 4 * i);
		}
	}
	if (c.alpha && (type === 4 || type === 6 || (type !== 3 && c.alpha.length !== 2 * n)))
		return null;
	// The sample value (and, for RGB, values) a tRNS chunk makes transparent.
	const clear = type === 0 || type === 2 ? c.alpha && Array.from({ length: n }, (_, i) => (c.alpha[2 * i] << 8) | c.alpha[2 * i + 1]) : null;
	const stride = Math.ceil((width * n * depth) / 8);
	const raw = await inflate(c.data, height * (stride + 1));
	if (!raw || !unfilter(raw, height, stride, Math.max(1, (n * depth) >> 3)))
		return null;
	const data = new Uint8ClampedArray(4 * width * height);
	if (type === 0 || type === 3) {
		// A sample is an index into colours (RGBA, 4 bytes an entry): the
		// palette, or the greys of the depth.
		if (type === 0) {
			count = 1 << depth;
			colours = new Uint8Array(4 * count);
			for (let s = 0; s < count; s++)
				if (!clear || s !== clear[0])
					colours.fill(Math.round((s * 255) / (count - 1)), 4 * s, 4 * s + 3).fill(255, 4 * s + 3, 4 * s + 4);
		}
		const mask = (1 << depth) - 1, per = 8 / depth;
		for (let y = 0, o = 0; y < height; y++) {
			const row = y * (stride + 1) + 1;
			for (let x = 0; x < width; x++, o += 4) {
				const s = depth === 8 ? raw[row + x] : (raw[row + Math.floor(x / per)] >> (8 - depth * (1 + (x % per)))) & mask;
				// An index past the palette: left to the browser.
				if (s >= count)
					return null;
				data[o] = colours[4 * s];
				data[o + 1] = colours[4 * s + 1];
				data[o + 2] = colours[4 * s + 2];
				data[o + 3] = colours[4 * s + 3];
			}
		}
		return { data, width, height };
	}
	for (let y = 0, o = 0; y < height; y++) {
		for (let x = 0, p = y * (stride + 1) + 1; x < width; x++, o += 4, p += n) {
			const a = type === 4 ? raw[p + 1] : type === 6 ? raw[p + 3]
				: clear && raw[p] === clear[0] && raw[p + 1] === clear[1] && raw[p + 2] === clear[2] ? 0 : 255;
			if (a === 0)
				continue;
			if (a !== 255)
				return null;
			data[o] = raw[p];
			data[o + 1] = raw[type === 4 ? p : p + 1];
			data[o + 2] = raw[type === 4 ? p : p + 2];
			data[o + 3] = 255;
		}
	}
	return { data, width, height };
}
