// Every frame of an animated PNG, for a browser that has no ImageDecoder and
// so gives only the first: each frame's data made into a PNG of its own (the
// file's header and palette, the frame's size), decoded by the browser, and
// composed onto the canvas by the frame's blend and dispose operations.
// Every count and length is checked against the file before it is followed.
import { crc } from './check.mjs';
import { most } from './remake.mjs';

function bad(why) {
	throw new Error(`a damaged PNG file: ${why}.`);
}

// The chunk of the given type and data, its length and CRC written.
function chunk(type, data) {
	const c = new Uint8Array(12 + data.length);
	const v = new DataView(c.buffer);
	v.setUint32(0, data.length);
	for (let k = 0; k < 4; k++)
		c[4 + k] = type.charCodeAt(k);
	c.set(data, 8);
	v.setUint32(8 + data.length, crc(c, 4, 8 + data.length));
	return c;
}

const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

// The frames of the animated PNG in b as PNG files of their own, with where
// each goes: { width, height, frames: [{ png, x, y, width, height, dispose,
// blend }] }; the picture before the first frame control, when the
// animation leaves it out, is not one of them.
export function apngparts(b) {
	const v = new DataView(b.buffer, b.byteOffset, b.byteLength);
	if (b.length < 33 || signature.some((c, k) => b[k] !== c))
		bad('its signature is not the 8 bytes every PNG begins with');
	const width = v.getUint32(16), height = v.getUint32(20);
	const ihdr = b.subarray(16, 29);
	const shared = []; // the chunks before the pixels each frame's PNG needs too
	const frames = [];
	let frame = null, pixels = false;
	for (let k = 8; ;) {
		if (k + 12 > b.length)
			bad(`it ends at byte ${b.length}, before its IEND chunk`);
		const len = v.getUint32(k), type = String.fromCharCode(...b.subarray(k + 4, k + 8));
		if (len > b.length - k - 12)
			bad(`it ends at byte ${b.length}, inside its ${type} chunk at byte ${k} of ${len} bytes`);
		const data = b.subarray(k + 8, k + 8 + len);
		if (type === 'IEND')
			break;
		if (type === 'fcTL') {
			if (len < 26)
				bad(`its fcTL chunk at byte ${k} is ${len} bytes long, not 26`);
			const d = new DataView(data.buffer, data.byteOffset, 26);
			frame = {
				width: d.getUint32(4), height: d.getUint32(8), x: d.getUint32(12), y: d.getUint32(16),
				dispose: data[24], blend: data[25], data: [],
			};
			if (frame.x + frame.width > width || frame.y + frame.height > height || !frame.width || !frame.height)
				bad(`frame ${frames.length + 1} of ${frame.width} × ${frame.height} at ${frame.x}, ${frame.y} does not fit in its ${width} × ${height}`);
			if ((frames.length + 1) * width * height > most)
				throw new Error(`too big to read here: ${frames.length + 1} frames of ${width} × ${height} pixels.`);
			frames.push(frame);
		} else if (type === 'IDAT') {
			pixels = true;
			frame?.data.push(data);
		} else if (type === 'fdAT') {
			if (len < 4)
				bad(`its fdAT chunk at byte ${k} holds no sequence number`);
			if (!frame)
				bad(`its fdAT chunk at byte ${k} comes before any fcTL`);
			frame.data.push(data.subarray(4));
		} else if (!pixels && type !== 'IHDR' && type !== 'acTL') {
			shared.push(b.subarray(k, k + 12 + len));
		}
		k += 12 + len;
	}
	return {
		width, height,
		frames: frames.map((f) => {
			const head = ihdr.slice();
			const d = new DataView(head.buffer);
			d.setUint32(0, f.width);
			d.setUint32(4, f.height);
			const parts = [Uint8Array.from(signature), chunk('IHDR', head), ...shared, ...f.data.map((x) => chunk('IDAT', x)), chunk('IEND', new Uint8Array(0))];
			const png = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
			parts.reduce((at, p) => (png.set(p, at), at + p.length), 0);
			const { data, ...where } = f;
			return { png, ...where };
		}),
	};
}

// The frames of an animation { width, height, frames } as apngparts gives,
// each frame's pixels decoded by pixels (its PNG to { data (RGBA), width,
// height }): each whole canvas as it is shown then, { data, width, height }.
export async function compose({ width, height, frames }, pixels) {
	const canvas = new Uint8ClampedArray(4 * width * height);
	const out = [];
	for (const [n, f] of frames.entries()) {
		const p = await pixels(f.png);
		if (p.width !== f.width || p.height !== f.height)
			bad(`frame ${n + 1} decodes to ${p.width} × ${p.height}, not ${f.width} × ${f.height}`);
		// To the previous: the first frame's previous is the blank canvas.
		const kept = f.dispose === 2 ? canvas.slice() : null;
		for (let y = 0; y < f.height; y++)
			for (let x = 0; x < f.width; x++) {
				const s = 4 * (y * f.width + x), o = 4 * ((f.y + y) * width + f.x + x);
				const a = p.data[s + 3];
				if (f.blend === 0 || a === 255) { // source, or an opaque pixel over
					canvas.set(p.data.subarray(s, s + 4), o);
				} else if (a > 0) {
					const b = canvas[o + 3] * (255 - a) / 255, all = a + b;
					for (let c = 0; c < 3; c++)
						canvas[o + c] = (p.data[s + c] * a + canvas[o + c] * b) / all;
					canvas[o + 3] = all;
				}
			}
		out.push({ data: canvas.slice(), width, height });
		if (f.dispose === 1)
			for (let y = f.y; y < f.y + f.height; y++)
				canvas.fill(0, 4 * (y * width + f.x), 4 * (y * width + f.x + f.width));
		else if (kept)
			canvas.set(kept);
	}
	return out;
}
