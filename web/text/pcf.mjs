// A PCF font (the X11 server's compiled format, as xfonts-base ships it,
// once ungzipped) read into the shape bdf.mjs gives, as pcf2bdf would.
import { budget, charmap } from './bdf.mjs';

const PROPERTIES = 1, ACCELERATORS = 2, METRICS = 4, BITMAPS = 8, ENCODINGS = 32, BDF_ACCELERATORS = 256;

// Whether bytes begin as a PCF file does.
export function ispcf(b) {
	return b.length >= 4 && b[0] === 1 && b[1] === 0x66 && b[2] === 0x63 && b[3] === 0x70;
}

// The font in bytes, a PCF file; throws an Error saying what is wrong.
export function readpcf(bytes) {
	const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
	const short = () => new Error('the font is cut short: a table of it lies past its end.');
	if (!ispcf(bytes) || bytes.length < 8)
		throw new Error('not a PCF font.');
	const n = v.getInt32(4, true);
	if (n < 1 || n > 64 || 8 + 16 * n > bytes.length)
		throw short();
	const tables = new Map();
	for (let k = 0; k < n; k++) {
		const at = 8 + 16 * k;
		tables.set(v.getInt32(at, true), { format: v.getInt32(at + 4, true), size: v.getInt32(at + 8, true), offset: v.getInt32(at + 12, true) });
	}
	// A reader over the table of type t, in the byte order its format gives.
	const table = (t) => {
		const e = tables.get(t);
		if (!e)
			return null;
		// The sizes may count padding past the end of the file.
		const end = Math.min(e.offset + e.size, bytes.length);
		if (e.offset < 0 || e.offset + 4 > end)
			throw short();
		const format = v.getInt32(e.offset, true);
		const le = !(format & 4);
		let at = e.offset + 4;
		const need = (k) => {
			if (at + k > end)
				throw short();
		};
		return {
			format,
			i32: () => (need(4), (at += 4), v.getInt32(at - 4, le)),
			i16: () => (need(2), (at += 2), v.getInt16(at - 2, le)),
			u16: () => (need(2), (at += 2), v.getUint16(at - 2, le)),
			u8: () => (need(1), v.getUint8(at++)),
			skip: (k) => (need(k), (at += k)),
			at: () => at,
			end,
		};
	};
	for (const t of [METRICS, BITMAPS, ENCODINGS])
		if (!tables.has(t))
			throw new Error('not a whole PCF font: it lacks its metrics, bitmaps or encodings.');

	// Properties: the strings and numbers by name.
	const props = new Map();
	const p = table(PROPERTIES);
	if (p) {
		const count = p.i32();
		if (count < 0 || count > 4096)
			throw short();
		const list = [];
		for (let k = 0; k < count; k++)
			list.push({ name: p.i32(), str: p.u8(), value: p.i32() });
		if (count & 3)
			p.skip(4 - (count & 3));
		const size = p.i32();
		const from = p.at();
		if (size < 0 || from + size > p.end)
			throw short();
		const str = (o) => {
			let e = from + o;
			while (e < from + size && bytes[e] !== 0)
				e++;
			return new TextDecoder('latin1').decode(bytes.subarray(from + o, e));
		};
		for (const q of list)
			props.set(str(q.name), q.str ? str(q.value) : q.value);
	}

	// Ascent and descent: the accelerators', or the properties'.
	let ascent = props.get('FONT_ASCENT'), descent = props.get('FONT_DESCENT');
	const a = table(BDF_ACCELERATORS) ?? table(ACCELERATORS);
	if (a) {
		a.skip(8);
		ascent = a.i32();
		descent = a.i32();
	}
	if (typeof ascent !== 'number' || typeof descent !== 'number')
		throw new Error('the font gives no ascent and descent, so its baseline is unknown.');

	const m = table(METRICS);
	const metrics = [];
	if ((m.format & 0xffffff00) === 0x100) {
		const count = m.i16();
		for (let k = 0; k < count; k++) {
			const [l, r, w, up, down] = [m.u8(), m.u8(), m.u8(), m.u8(), m.u8()].map((x) => x - 0x80);
			metrics.push({ l, r, w, up, down });
		}
	} else {
		const count = m.i32();
		if (count < 0 || count > 1 << 20)
			throw short();
		for (let k = 0; k < count; k++) {
			const [l, r, w, up, down] = [m.i16(), m.i16(), m.i16(), m.i16(), m.i16()];
			m.skip(2);
			metrics.push({ l, r, w, up, down });
		}
	}

	const b = table(BITMAPS);
	const count = b.i32();
	if (count !== metrics.length)
		throw new Error(`not a whole PCF font: ${count} bitmaps for ${metrics.length} glyphs.`);
	const offsets = [];
	for (let k = 0; k < count; k++)
		offsets.push(b.i32());
	const sizes = [b.i32(), b.i32(), b.i32(), b.i32()];
	const data = b.at(), pad = 1 << (b.format & 3), unit = 1 << ((b.format >> 4) & 3);
	const msbyte = !!(b.format & 4), msbit = !!(b.format & 8);
	if (data + sizes[b.format & 3] > b.end)
		throw short();

	// The pixel at column c of row y of the glyph whose bitmap begins at
	// byte o, its rows stride bytes apart. Within a scan unit, counted from
	// the start of the glyph, the bytes run the other way when the byte
	// order and the bit order differ.
	const pixel = (o, stride, y, c) => {
		let at = y * stride + (c >> 3);
		if (unit > 1 && msbyte !== msbit)
			at ^= unit - 1;
		const x = bytes[o + at];
		return msbit ? (x >> (7 - (c & 7))) & 1 : (x >> (c & 7)) & 1;
	};
	// Each glyph read once, however many codes point to it, and no more
	// pixels in all than a BDF font may hold.
	const got = new Map();
	let spent = 0;
	const glyph = (k) => {
		if (got.has(k))
			return got.get(k);
		const { l, r, w, up, down } = metrics[k];
		const gw = Math.max(0, r - l), gh = Math.max(0, up + down);
		if (gw > 256 || gh > 256)
			throw new Error(`glyph ${k}: a bitmap of ${gw} x ${gh} pixels; this page takes at most 256 x 256.`);
		if ((spent += gw * gh) > budget)
			throw new Error(`too big: its glyphs hold more than ${budget} pixels.`);
		const stride = Math.ceil(Math.ceil(gw / 8) / pad) * pad;
		const o = data + offsets[k];
		if (offsets[k] < 0 || o + stride * gh > data + sizes[b.format & 3])
			throw short();
		const bits = new Uint8Array(gw * gh);
		for (let y = 0; y < gh; y++)
			for (let x = 0; x < gw; x++)
				bits[y * gw + x] = pixel(o, stride, y, x);
		got.set(k, { adv: w, w: gw, h: gh, x: l, y: -down, bits });
		return got.get(k);
	};

	const e = table(ENCODINGS);
	const [min2, max2, min1, max1, dflt] = [e.i16(), e.i16(), e.i16(), e.i16(), e.i16()];
	const cols = max2 - min2 + 1, rows = max1 - min1 + 1;
	if (cols < 1 || rows < 1 || cols > 256 || rows > 256)
		throw short();
	const map = charmap(props.get('CHARSET_REGISTRY') ?? '', props.get('CHARSET_ENCODING') ?? '');
	const glyphs = new Map();
	let fallback = null;
	for (let r = 0; r < rows; r++)
		for (let c = 0; c < cols; c++) {
			const k = e.u16();
			if (k === 0xffff)
				continue;
			if (k >= metrics.length)
				throw new Error(`not a whole PCF font: a code points to glyph ${k} of ${metrics.length}.`);
			const code = (min1 + r) * 256 + min2 + c;
			const cp = map ? (code < 256 ? map.get(code) : undefined) : code;
			if (cp === undefined)
				continue;
			glyphs.set(cp, glyph(k));
			if (code === dflt)
				fallback = cp;
		}
	if (glyphs.size === 0)
		throw new Error('the font holds no glyph.');
	const name = typeof props.get('FONT') === 'string' ? props.get('FONT') : '';
	return { name, ascent, descent, fallback, glyphs };
}
