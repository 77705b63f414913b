// Every frame of an animated GIF decoded here, for a browser that has no
// ImageDecoder and so gives only the first: each frame's LZW codes read,
// put on the screen at its place through its palette, its transparent index
// left out, and disposed of as its graphic control says before the next.
// Every count and length is checked against the file before it is followed.
import { most, mosthere } from './remake.mjs';

// Throws the Error of a damaged GIF, as check.mjs words it.
function bad(why) {
	throw new Error(`a damaged GIF file: ${why}.`);
}

// The colours of a table of n entries at k of b, checked to fit in it.
function palette(b, k, n) {
	if (k + 3 * n > b.length)
		bad(`it ends at byte ${b.length}, inside a colour table`);
	return b.subarray(k, k + 3 * n);
}

// The sub-blocks of data from k, joined: { data, end } with end past the
// empty one.
function subblocks(b, k) {
	const parts = [];
	let n = 0;
	for (; ;) {
		if (k >= b.length)
			bad(`it ends at byte ${b.length}, inside the pixels of a frame`);
		const len = b[k];
		if (len === 0)
			break;
		if (k + 1 + len > b.length)
			bad(`it ends at byte ${b.length}, inside the pixels of a frame`);
		parts.push(b.subarray(k + 1, k + 1 + len));
		n += len;
		k += 1 + len;
	}
	const data = new Uint8Array(n);
	let at = 0;
	for (const p of parts) {
		data.set(p, at);
		at += p.length;
	}
	return { data, end: k + 1 };
}

// The colour indices of a frame of count pixels from its LZW codes, min the
// code size it gives; pixels the codes do not reach stay at 0 and are
// counted in short. Each code gives at least one pixel or resets the table,
// so the work is linear in the codes and the pixels.
export function lzw(data, min, count) {
	if (min < 1 || min > 11)
		bad(`a frame's LZW code size is ${min}, where 2 to 8 are used`);
	const out = new Uint8Array(count);
	const prefix = new Int16Array(4096), suffix = new Uint8Array(4096), stack = new Uint8Array(4097);
	const clear = 1 << min, eoi = clear + 1;
	for (let c = 0; c < clear; c++)
		suffix[c] = c;
	let size = min + 1, next = eoi + 1, old = -1, first = 0, at = 0;
	let bits = 0, nbits = 0, k = 0;
	while (at < count) {
		while (nbits < size && k < data.length) {
			bits |= data[k++] << nbits;
			nbits += 8;
		}
		if (nbits < size)
			break;
		const code = bits & ((1 << size) - 1);
		bits >>>= size;
		nbits -= size;
		if (code === clear) {
			size = min + 1;
			next = eoi + 1;
			old = -1;
			continue;
		}
		if (code === eoi)
			break;
		if (old === -1) {
			if (code > clear)
				break; // a string before any is known: the rest is lost, as browsers lose it
			out[at++] = code;
			old = first = code;
			continue;
		}
		if (code > next)
			break;
		// The string of code, last pixel first; the one not yet in the table
		// is the old string and its own first pixel.
		let n = 0, c = code;
		if (code === next) {
			stack[n++] = first;
			c = old;
		}
		while (c > eoi) {
			stack[n++] = suffix[c];
			c = prefix[c];
		}
		stack[n++] = c;
		first = c;
		while (n > 0 && at < count)
			out[at++] = stack[--n];
		if (next < 4096) {
			prefix[next] = old;
			suffix[next] = first;
			next++;
			if (next === 1 << size && size < 12)
				size++;
		}
		old = code;
	}
	return { indices: out, short: count - at };
}

// The rows of an interlaced frame h rows high in the order they are stored.
function interlaced(h) {
	const order = [];
	for (const [from, step] of [[0, 8], [4, 8], [2, 4], [1, 2]])
		for (let y = from; y < h; y += step)
			order.push(y);
	return order;
}

// The frames of the GIF in b, each { data (RGBA), width, height } the whole
// screen as it is shown then, the first count of them; throws an Error when
// the file is damaged or its frames hold more pixels together than a
// picture may.
export function gifframes(b, count = Infinity) {
	if (b.length < 13 || !/^GIF8[79]a$/.test(String.fromCharCode(...b.subarray(0, 6))))
		bad('its signature is neither GIF87a nor GIF89a');
	const width = b[6] | (b[7] << 8), height = b[8] | (b[9] << 8);
	if (width * height > most)
		throw new Error(`too big to read here: ${width} × ${height} pixels.`);
	let k = 13, global = null;
	if (b[10] & 0x80) {
		global = palette(b, k, 2 << (b[10] & 7));
		k += global.length;
	}
	const screen = new Uint8ClampedArray(4 * width * height);
	const frames = [];
	let control = { dispose: 0, transparent: -1 };
	for (; ;) {
		if (k >= b.length)
			bad(`it ends at byte ${b.length}, before its trailer`);
		const c = b[k];
		if (c === 0x3b)
			break;
		if (c === 0x21) {
			if (k + 2 > b.length)
				bad(`it ends at byte ${b.length}, inside an extension`);
			const { data, end } = subblocks(b, k + 2);
			if (b[k + 1] === 0xf9 && data.length >= 4)
				control = { dispose: (data[0] >> 2) & 7, transparent: data[0] & 1 ? data[3] : -1 };
			k = end;
			continue;
		}
		if (c !== 0x2c)
			bad(`byte ${k} holds ${c}, where a block or the trailer should begin`);
		if (k + 11 > b.length)
			bad(`it ends at byte ${b.length}, inside the header of frame ${frames.length + 1}`);
		const x0 = b[k + 1] | (b[k + 2] << 8), y0 = b[k + 3] | (b[k + 4] << 8);
		const w = b[k + 5] | (b[k + 6] << 8), h = b[k + 7] | (b[k + 8] << 8), flags = b[k + 9];
		k += 10;
		let colours = global;
		if (flags & 0x80) {
			colours = palette(b, k, 2 << (flags & 7));
			k += colours.length;
		}
		if (k >= b.length)
			bad(`it ends at byte ${b.length}, inside frame ${frames.length + 1}`);
		if ((frames.length + 1) * width * height > most || w * h > most)
			throw new Error(`too big to read here: ${frames.length + 1} frames of ${width} × ${height} pixels.`);
		const min = b[k];
		const { data, end } = subblocks(b, k + 1);
		k = end;
		const { indices } = lzw(data, min, w * h);
		const kept = control.dispose === 3 ? screen.slice() : null;
		const rows = flags & 0x40 ? interlaced(h) : null;
		const n = colours ? colours.length / 3 : 0;
		for (let r = 0; r < h; r++) {
			const y = y0 + (rows ? rows[r] : r);
			if (y >= height)
				continue;
			for (let x = 0; x < w && x0 + x < width; x++) {
				const i = indices[r * w + x];
				if (i === control.transparent || i >= n)
					continue;
				const o = 4 * (y * width + x0 + x);
				screen[o] = colours[3 * i];
				screen[o + 1] = colours[3 * i + 1];
				screen[o + 2] = colours[3 * i + 2];
				screen[o + 3] = 255;
			}
		}
		// The last frame wanted is the screen itself, not a copy.
		if (frames.length + 1 === count) {
			frames.push({ data: screen, width, height });
			break;
		}
		frames.push({ data: screen.slice(), width, height });
		if (control.dispose === 2) {
			for (let y = y0; y < Math.min(height, y0 + h); y++)
				screen.fill(0, 4 * (y * width + x0), 4 * (y * width + Math.min(width, x0 + w)));
		} else if (kept) {
			screen.set(kept);
		}
		control = { dispose: 0, transparent: -1 };
	}
	if (!frames.length)
		bad('it holds no picture');
	return frames;
}

// The first frame of the GIF in b, as gifframes gives it, or null when its
// screen holds no pixels or more than the page decodes itself.
export function gifstill(b) {
	const pixels = b.length >= 10 ? (b[6] | (b[7] << 8)) * (b[8] | (b[9] << 8)) : 0;
	if (pixels === 0 || pixels > mosthere)
		return null;
	return gifframes(b, 1)[0];
}
