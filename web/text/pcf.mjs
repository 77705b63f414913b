// A PCF font (the X11 server's compiled format, as xfonts-base ships it,
// once ungzipped) read into the shape bdf.mjs gives, as pcf2bdf would: a
// short driver over one reader a table. Every count and offset is unsigned
// as the format has it, and checked against the file before it is followed.
import { budget, charmap, noglyph, reach, within } from './bdf.mjs';

const PROPERTIES = 1, ACCELERATORS = 2, METRICS = 4, BITMAPS = 8, ENCODINGS = 32, BDF_ACCELERATORS = 256;
const COMPRESSED_METRICS = 0x100;
const biggest = 256; // the widest or tallest glyph taken, as in BDF
// The properties this page uses, and the longest string value it reads.
const wanted = new Set(['FONT', 'FONT_ASCENT', 'FONT_DESCENT', 'CHARSET_REGISTRY', 'CHARSET_ENCODING']);
const longest = 4096;

// Whether bytes begin as a PCF file does.
export function ispcf(b) {
	return b.length >= 4 && b[0] === 1 && b[1] === 0x66 && b[2] === 0x63 && b[3] === 0x70;
}

const short = () => new Error('the font is cut short: a table of it lies past its end.');

// The tables of the PCF file bytes by type: { offset, size }.
function toc(bytes, v) {
	if (!ispcf(bytes) || bytes.length < 8)
		throw new Error('not a PCF font.');
	const n = v.getUint32(4, true);
	if (n < 1 || n > 64 || 8 + 16 * n > bytes.length)
		throw short();
	const tables = new Map();
	for (let k = 0; k < n; k++) {
		const at = 8 + 16 * k;
		tables.set(v.getUint32(at, true), { size: v.getUint32(at + 8, true), offset: v.getUint32(at + 12, true) });
	}
	for (const t of [METRICS, BITMAPS, ENCODINGS])
		if (!tables.has(t))
			throw new Error('not a whole PCF font: it lacks its metrics, bitmaps or encodings.');
	return tables;
}

// A reader over the table e of the file, in the byte order its format
// gives, or null when there is none; each read checked against the table's
// end (its size may count padding past the end of the file).
function reader(bytes, v, e) {
	if (!e)
		return null;
	const end = Math.min(e.offset + e.size, bytes.length);
	if (e.offset + 4 > end)
		throw short();
	const format = v.getUint32(e.offset, true);
	const le = !(format & 4);
	let at = e.offset + 4;
	const need = (k) => {
		if (at + k > end)
			throw short();
	};
	return {
		format,
		u32: () => (need(4), (at += 4), v.getUint32(at - 4, le)),
		i32: () => (need(4), (at += 4), v.getInt32(at - 4, le)),
		i16: () => (need(2), (at += 2), v.getInt16(at - 2, le)),
		u16: () => (need(2), (at += 2), v.getUint16(at - 2, le)),
		u8: () => (need(1), v.getUint8(at++)),
		skip: (k) => (need(k), (at += k)),
		// n items of k bytes each must fit before any is read or kept.
		room: (n, k) => need(n * k),
		// Where n items of k bytes begin, passed over once they fit.
		take: (n, k) => (need(n * k), (at += n * k), at - n * k),
		at: () => at,
		le,
		end,
	};
}

// The properties this page uses, by name: strings and numbers.
function properties(bytes, p) {
	const props = new Map();
	if (!p)
		return props;
	const count = p.u32();
	p.room(count, 9);
	const list = [];
	for (let k = 0; k < count; k++)
		list.push({ name: p.u32(), str: p.u8(), value: p.i32() });
	if (count & 3)
		p.skip(4 - (count & 3));
	const size = p.u32();
	const from = p.at();
	p.room(size, 1);
	// The string at offset o of the strings, up to its NUL, read no further
	// than most bytes: null when it runs longer.
	const str = (o, most) => {
		if (o >= size)
			throw new Error(`the font's properties name a string at ${o}, past their ${size} bytes of strings.`);
		const stop = Math.min(from + size, from + o + most + 1);
		let e = from + o;
		while (e < stop && bytes[e] !== 0)
			e++;
		return e - (from + o) > most ? null : new TextDecoder('latin1').decode(bytes.subarray(from + o, e));
	};
	for (const q of list) {
		const name = str(q.name, 32);
		if (!wanted.has(name))
			continue;
		const value = q.str ? str(q.value >>> 0, longest) : q.value;
		if (value !== null)
			props.set(name, value);
	}
	return props;
}

// The ascent and descent the accelerators give, or null.
function accelerators(a) {
	if (!a)
		return null;
	a.skip(8);
	return { ascent: a.i32(), descent: a.i32() };
}

// Each glyph's metrics, an array of each: { count, l, r, w, up, down }.
function metrics(m, v) {
	const compressed = (m.format & 0xffffff00) === COMPRESSED_METRICS;
	const count = compressed ? m.u16() : m.u32();
	const size = compressed ? 5 : 12;
	const at = m.take(count, size);
	const list = { count };
	['l', 'r', 'w', 'up', 'down'].forEach((name, i) => {
		const a = (list[name] = new Int16Array(count));
		for (let k = 0; k < count; k++)
			a[k] = compressed ? v.getUint8(at + 5 * k + i) - 0x80 : v.getInt16(at + 12 * k + 2 * i, m.le);
	});
	return list;
}

// A glyph of the shape bdf.mjs gives, its pixels unpacked from the bitmap
// at byte o of the font (rows stride bytes apart) when first asked for: a
// font of 60,000 glyphs opens in one short task, and a text unpacks the few
// it draws. font: the file's bytes, and its bit and byte orders.
class Glyph {
	constructor(adv, w, h, x, y, font, o, stride) {
		this.adv = adv;
		this.w = w;
		this.h = h;
		this.x = x;
		this.y = y;
		this.font = font;
		this.o = o;
		this.stride = stride;
		this.unpacked = null;
	}

	get bits() {
		if (!this.unpacked) {
			const { w, h, o, stride } = this, { bytes, swap, msbit } = this.font;
			const bits = (this.unpacked = new Uint8Array(w * h));
			for (let y = 0; y < h; y++)
				for (let c = 0; c < w; c += 8) {
					const x = bytes[o + ((y * stride + (c >> 3)) ^ swap)];
					for (let i = 0; i < 8 && c + i < w; i++)
						bits[y * w + c + i] = msbit ? (x >> (7 - i)) & 1 : (x >> i) & 1;
				}
		}
		return this.unpacked;
	}
}

// The glyphs of the font by their index k, from the metrics and the
// bitmaps table b: check(k) throws unless glyph k lies within the page's
// bounds and within the table, its pixels counted once against a BDF
// font's budget; glyph(k) the glyph, made the first time it is asked for;
// spent the pixels of those checked, cell their widest advance.
function bitmaps(bytes, v, b, list) {
	const count = b.u32();
	if (count !== list.count)
		throw new Error(`not a whole PCF font: ${count} bitmaps for ${list.count} glyphs.`);
	const offsets = b.take(count, 4);
	const sizes = [b.u32(), b.u32(), b.u32(), b.u32()];
	const data = b.at(), pad = 1 << (b.format & 3), unit = 1 << ((b.format >> 4) & 3), size = sizes[b.format & 3];
	const msbyte = !!(b.format & 4), msbit = !!(b.format & 8);
	b.room(size, 1);
	// Within a scan unit, counted from the start of the glyph, the bytes run
	// the other way when the byte order and the bit order differ.
	const font = { bytes, msbit, swap: unit > 1 && msbyte !== msbit ? unit - 1 : 0 };
	const checked = new Uint8Array(count);
	const made = new Map();
	const stride = (gw) => Math.ceil(Math.ceil(gw / 8) / pad) * pad;
	const g = {
		spent: 0,
		cell: 0,
		check(k) {
			if (checked[k])
				return;
			const l = list.l[k], w = list.w[k], down = list.down[k];
			const gw = Math.max(0, list.r[k] - l), gh = Math.max(0, list.up[k] + down);
			if (gw > biggest || gh > biggest)
				throw new Error(`glyph ${k}: a bitmap of ${gw} x ${gh} pixels; this page takes at most ${biggest} x ${biggest}.`);
			within(`glyph ${k}`, l, -down, w, (why) => {
				throw new Error(`${why}.`);
			});
			if ((g.spent += gw * gh) > budget)
				throw new Error(`too big: its glyphs hold more than ${budget} pixels.`);
			if (v.getUint32(offsets + 4 * k, b.le) + stride(gw) * gh > size)
				throw short();
			g.cell = Math.max(g.cell, w);
			checked[k] = 1;
		},
		glyph(k) {
			let one = made.get(k);
			if (!one) {
				const l = list.l[k], down = list.down[k];
				const gw = Math.max(0, list.r[k] - l), gh = Math.max(0, list.up[k] + down);
				// 0 - down: never -0
				one = new Glyph(list.w[k], gw, gh, l, 0 - down, font, data + v.getUint32(offsets + 4 * k, b.le), stride(gw));
				made.set(k, one);
			}
			return one;
		},
	};
	return g;
}

// A font's glyphs by code point, as a Map is read (get, has, size, keys,
// values, entries), each made when it is first asked for. find(cp): the
// glyph's index, or -1; codes(): the code points, in the font's order.
class Glyphs {
	constructor(find, codes, size, glyph) {
		Object.assign(this, { find, codes, size, glyph });
	}

	has(cp) {
		return this.find(cp) >= 0;
	}

	get(cp) {
		const k = this.find(cp);
		return k < 0 ? undefined : this.glyph(k);
	}

	keys() {
		return this.codes();
	}

	*values() {
		for (const cp of this.codes())
			yield this.get(cp);
	}

	*entries() {
		for (const cp of this.codes())
			yield [cp, this.get(cp)];
	}

	[Symbol.iterator]() {
		return this.entries();
	}

	forEach(f) {
		for (const [cp, g] of this)
			f(g, cp, this);
	}
}

// The glyphs by code point, and the code point of the default character
// (or null), from the encodings table e through the charset's map: each
// glyph a code names checked once as the font opens, and made only when a
// text asks for it. Codes that are code points are looked up in the table
// itself; others through a Map of the code points to the glyphs' indexes.
function encodings(e, v, glyphs, count, map) {
	const [min2, max2, min1, max1, dflt] = [e.u16(), e.u16(), e.u16(), e.u16(), e.u16()];
	if (max2 > 255 || max1 > 255 || min2 > max2 || min1 > max1)
		throw new Error(`the font's codes run from byte ${min1}, ${min2} to ${max1}, ${max2}: a byte is 0 to 255, and the first no more than the last.`);
	const cols = max2 - min2 + 1, rows = max1 - min1 + 1;
	const at = e.take(cols * rows, 2);
	const index = map ? new Map() : null;
	let fallback = null, size = 0;
	for (let r = 0; r < rows; r++)
		for (let c = 0; c < cols; c++) {
			const k = v.getUint16(at + 2 * (r * cols + c), e.le);
			if (k === 0xffff)
				continue;
			if (k >= count)
				throw new Error(`not a whole PCF font: a code points to glyph ${k} of ${count}.`);
			const code = (min1 + r) * 256 + min2 + c;
			const cp = map ? map.get(code) : code;
			if (cp === undefined)
				continue;
			glyphs.check(k);
			if (index)
				index.set(cp, k);
			else
				size++;
			if (code === dflt)
				fallback = cp;
		}
	const slot = (cp) => {
		const r = (cp >> 8) - min1, c = (cp & 0xff) - min2;
		if ((cp & 0xffff) !== cp || r < 0 || r >= rows || c < 0 || c >= cols)
			return -1;
		const k = v.getUint16(at + 2 * (r * cols + c), e.le);
		return k === 0xffff ? -1 : k;
	};
	function* codes() {
		for (let r = 0; r < rows; r++)
			for (let c = 0; c < cols; c++)
				if (v.getUint16(at + 2 * (r * cols + c), e.le) !== 0xffff)
					yield (min1 + r) * 256 + min2 + c;
	}
	const glyph = (k) => glyphs.glyph(k);
	const all = index
		? new Glyphs((cp) => index.get(cp) ?? -1, () => index.keys(), index.size, glyph)
		: new Glyphs(slot, codes, size, glyph);
	return { glyphs: all, fallback };
}

// The font in bytes, a PCF file; throws an Error saying what is wrong.
export function readpcf(bytes) {
	const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
	const tables = toc(bytes, v);
	const table = (t) => reader(bytes, v, tables.get(t));
	const props = properties(bytes, table(PROPERTIES));
	const acc = accelerators(table(BDF_ACCELERATORS) ?? table(ACCELERATORS));
	const ascent = acc ? acc.ascent : props.get('FONT_ASCENT'), descent = acc ? acc.descent : props.get('FONT_DESCENT');
	if (typeof ascent !== 'number' || typeof descent !== 'number')
		throw new Error('the font gives no ascent and descent, so its baseline is unknown.');
	if (Math.abs(ascent) > reach || Math.abs(descent) > reach)
		throw new Error(`the font's ascent ${ascent} and descent ${descent}: this page takes at most ${reach} either way.`);
	const list = metrics(table(METRICS), v);
	const each = bitmaps(bytes, v, table(BITMAPS), list);
	const map = charmap(props.get('CHARSET_REGISTRY') ?? '', props.get('CHARSET_ENCODING') ?? '');
	const { glyphs, fallback } = encodings(table(ENCODINGS), v, each, list.count, map);
	if (glyphs.size === 0)
		throw noglyph(map);
	const name = typeof props.get('FONT') === 'string' ? props.get('FONT') : '';
	return { name, ascent, descent, fallback, glyphs, pixels: each.spent, cell: each.cell };
}
