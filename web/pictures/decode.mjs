// Pictures of any kind the browser reads, decoded to RGBA pixels, after a
// look at the size their header gives so that a huge one is refused first,
// and at their structure so that a damaged one is refused in every browser.
// The widest picture read: the tool's, and a canvas's in every browser.
import { damage, kind } from './check.mjs';
import { gifstill } from './gif.mjs';
import { plainpng } from './png.mjs';
import { most, toowide, widest } from './remake.mjs';

// Why a picture w x h is not read, or null when it can be.
function refuse({ width, height }) {
	if (width > widest)
		return `${toowide(width)}.`;
	if (width * height > most || height > widest)
		return `too big to read here: ${width} × ${height} pixels.`;
	return null;
}

// The Error refusing a picture w x h, or null: a RangeError with tiles set
// when it is only too wide, and decodetiles can read it all the same.
function refusal(size) {
	const why = refuse(size);
	return why && (size.width > widest && size.width * size.height <= most && size.height <= widest
		? Object.assign(new RangeError(why), { tiles: true }) : new Error(why));
}

// The width and height the header of bytes gives (PNG, GIF, BMP, JPEG,
// WebP), or null when it is none of those or does not say.
export function sniff(b) {
	const v = new DataView(b.buffer, b.byteOffset, b.byteLength);
	const at = (s, k = 0) => [...s].every((c, i) => b[k + i] === c.charCodeAt(0));
	if (b.length >= 24 && at('\x89PNG'))
		return { width: v.getUint32(16), height: v.getUint32(20) };
	if (b.length >= 10 && at('GIF8'))
		return { width: v.getUint16(6, true), height: v.getUint16(8, true) };
	if (b.length >= 26 && at('BM')) {
		const core = v.getUint32(14, true) === 12;
		return core ? { width: v.getUint16(18, true), height: v.getUint16(20, true) }
			: { width: Math.abs(v.getInt32(18, true)), height: Math.abs(v.getInt32(22, true)) };
	}
	if (b.length >= 30 && at('RIFF') && at('WEBP', 8)) {
		if (at('VP8X', 12))
			return { width: 1 + (v.getUint32(24, true) & 0xffffff), height: 1 + (v.getUint32(27, true) & 0xffffff) };
		if (at('VP8L', 12)) {
			const n = v.getUint32(21, true);
			return { width: 1 + (n & 0x3fff), height: 1 + ((n >> 14) & 0x3fff) };
		}
		if (at('VP8 ', 12))
			return { width: v.getUint16(26, true) & 0x3fff, height: v.getUint16(28, true) & 0x3fff };
	}
	if (b.length >= 4 && b[0] === 0xff && b[1] === 0xd8) {
		// The first start-of-frame marker holds the size.
		for (let k = 2; k + 9 < b.length;) {
			if (b[k] !== 0xff) {
				k++;
				continue;
			}
			const m = b[k + 1];
			if (m >= 0xc0 && m <= 0xcf && m !== 0xc4 && m !== 0xc8 && m !== 0xcc)
				return { width: v.getUint16(k + 7), height: v.getUint16(k + 5) };
			if (m === 0xd8 || m === 0x01 || (m >= 0xd0 && m <= 0xd7) || m === 0xff) {
				k += m === 0xff ? 1 : 2;
				continue;
			}
			k += 2 + v.getUint16(k + 2);
		}
	}
	return null;
}

const types = { png: 'image/png', gif: 'image/gif', jpeg: 'image/jpeg', webp: 'image/webp' };

// The first frame of a GIF, or a plain PNG (png.mjs), decoded here: the
// same pixels in every browser, in a tenth of the time the browser's decoder
// takes, as a trip to it costs more than the decoding of a small picture.
// Null for any other, and for one decoded here that fails, which is left to
// the browser, as it may read what this refuses.
async function ours(bytes) {
	try {
		if (kind(bytes) === 'gif')
			return gifstill(bytes);
		if (kind(bytes) === 'png')
			return await plainpng(bytes);
	} catch {
		// Left to the browser.
	}
	return null;
}

// The first frame of the picture in bytes decoded by the browser's
// ImageDecoder straight from the bytes, as a VideoFrame, where it has one
// and takes their kind: quicker than a Blob made of them and read back by
// createImageBitmap. Null where it cannot.
async function quick(bytes) {
	const type = types[kind(bytes)];
	if (!type || typeof ImageDecoder === 'undefined')
		return null;
	let d = null;
	try {
		d = new ImageDecoder({ data: bytes, type, premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
		return (await d.decode()).image;
	} catch {
		return null;
	} finally {
		d?.close();
	}
}

// The pixels of the picture in bytes: { data, width, height }, data RGBA
// without premultiplied alpha; throws an Error saying why not. Where there
// is no ImageDecoder, from a Blob of the bytes: Firefox reads one in half
// the time it takes to read the file chosen again (0.4 ms against 0.8 for
// 16 x 10, 15 against 19 for a JPEG of 600 KB), Chromium in the same.
export async function decode(bytes) {
	const t = performance.now();
	const bad = damage(bytes);
	if (bad)
		throw new Error(bad);
	const size = sniff(bytes);
	if (size && refusal(size))
		throw refusal(size);
	const pic = (await ours(bytes)) ?? (await theirs(bytes));
	performance.measure('dbpix-decode', { start: t, end: performance.now() });
	return pic;
}

// The picture in bytes decoded by the browser, as decode gives it.
async function theirs(bytes) {
	let bitmap = await quick(bytes);
	try {
		bitmap ??= await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
	} catch {
		throw new Error('not a picture this browser can read, nor a listing.');
	}
	const width = bitmap.displayWidth ?? bitmap.width, height = bitmap.displayHeight ?? bitmap.height;
	if (refusal({ width, height })) {
		bitmap.close();
		throw refusal({ width, height });
	}
	return rgba(bitmap);
}

// The pixels of image, an ImageBitmap or a VideoFrame, as a picture
// { data, width, height } of RGBA bytes; image is closed.
export function rgba(image) {
	const width = image.displayWidth ?? image.width, height = image.displayHeight ?? image.height;
	const canvas = document.createElement('canvas');
	canvas.width = width;
	canvas.height = height;
	const g = canvas.getContext('2d', { willReadFrequently: true });
	g.drawImage(image, 0, 0);
	image.close();
	return { data: g.getImageData(0, 0, width, height).data, width, height };
}

// The pixels of a picture too wide for one canvas, as decode gives them,
// read a strip at a time: decode's refusal said it could be (tiles).
export async function decodetiles(bytes) {
	const whole = await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
	const { width, height } = whole;
	const data = new Uint8ClampedArray(4 * width * height);
	const canvas = document.createElement('canvas');
	canvas.width = widest;
	canvas.height = height;
	const g = canvas.getContext('2d', { willReadFrequently: true });
	try {
		for (let x = 0; x < width; x += widest) {
			const w = Math.min(widest, width - x);
			const strip = await createImageBitmap(whole, x, 0, w, height, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
			g.clearRect(0, 0, widest, height);
			g.drawImage(strip, 0, 0);
			strip.close();
			const part = g.getImageData(0, 0, w, height).data;
			for (let y = 0; y < height; y++)
				data.set(part.subarray(4 * w * y, 4 * w * (y + 1)), 4 * (y * width + x));
		}
	} finally {
		whole.close();
	}
	return { data, width, height };
}
