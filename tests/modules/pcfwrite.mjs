// A small PCF writer for the font tests: a font given as glyphs and codes
// made into the bytes the X11 server reads (pcf2bdf reads them back), with
// hooks to write what no sound font holds.
//   glyphs: [{ l, r, w, up, down, rows }], rows each glyph's bitmap rows as
//     arrays of 0 and 1, top row first;
//   codes: { min2, max2, min1, max1, dflt, index } index the glyph of each
//     code, row by row, 0xffff for none;
//   props: [{ name, value, nameat, valueat }], value a string or a number,
//     nameat and valueat offsets written in place of the strings' own;
//   compressed: metrics of one byte each; metricscount: the count written.

// The bytes written by calls on a little-endian writer.
function bytesof(f) {
	const a = [];
	const w = {
		u8: (x) => a.push(x & 255),
		u16: (x) => a.push(x & 255, (x >> 8) & 255),
		u32: (x) => a.push(x & 255, (x >>> 8) & 255, (x >>> 16) & 255, (x >>> 24) & 255),
		bytes: (b) => {
			for (const x of b)
				a.push(x);
		},
	};
	f(w);
	return a;
}

export function makepcf({ glyphs, codes, props = [], ascent = 8, descent = 2, compressed = false, metricscount }) {
	const tables = [];
	// Properties, format 0.
	const strings = [];
	const at = (s) => {
		const o = strings.length;
		strings.push(...Buffer.from(`${s}\0`, 'latin1'));
		return o;
	};
	const entries = props.map((p) => ({ ...p, n: at(p.name), v: typeof p.value === 'string' ? at(p.value) : p.value }));
	tables.push([1, 0, bytesof((w) => {
		w.u32(0);
		w.u32(entries.length);
		for (const e of entries) {
			w.u32(e.nameat ?? e.n);
			w.u8(typeof e.value === 'string' ? 1 : 0);
			w.u32(e.valueat ?? e.v);
		}
		for (let k = entries.length; k & 3; k++)
			w.u8(0);
		w.u32(strings.length);
		w.bytes(strings);
	})]);
	// Accelerators, format 0: flags, ascent, descent, max overlap, bounds.
	tables.push([2, 0, bytesof((w) => {
		w.u32(0);
		w.bytes([0, 0, 0, 0, 0, 0, 0, 0]);
		w.u32(ascent);
		w.u32(descent);
		w.u32(0);
		for (let k = 0; k < 12; k++)
			w.u16(0);
	})]);
	// Metrics, compressed (0x100) or not.
	tables.push([4, compressed ? 0x100 : 0, bytesof((w) => {
		w.u32(compressed ? 0x100 : 0);
		if (compressed) {
			w.u16(metricscount ?? glyphs.length);
			for (const g of glyphs)
				for (const x of [g.l, g.r, g.w, g.up, g.down])
					w.u8(x + 0x80);
		} else {
			w.u32(metricscount ?? glyphs.length);
			for (const g of glyphs) {
				for (const x of [g.l, g.r, g.w, g.up, g.down])
					w.u16(x);
				w.u16(0);
			}
		}
	})]);
	// Bitmaps, format 8: rows padded to a byte, the leftmost pixel the top bit.
	const data = [], offsets = [];
	for (const g of glyphs) {
		offsets.push(data.length);
		for (const row of g.rows)
			for (let c = 0; c < row.length; c += 8)
				data.push(row.slice(c, c + 8).reduce((x, b, i) => x | (b << (7 - i)), 0));
	}
	tables.push([8, 8, bytesof((w) => {
		w.u32(8);
		w.u32(glyphs.length);
		offsets.forEach(w.u32);
		for (let k = 0; k < 4; k++)
			w.u32(data.length);
		w.bytes(data);
	})]);
	// Encodings, format 0.
	tables.push([32, 0, bytesof((w) => {
		w.u32(0);
		for (const x of [codes.min2, codes.max2, codes.min1, codes.max1, codes.dflt])
			w.u16(x);
		codes.index.forEach(w.u16);
	})]);
	const head = bytesof((w) => {
		w.bytes([1, 0x66, 0x63, 0x70]);
		w.u32(tables.length);
	});
	let offset = head.length + 16 * tables.length;
	const toc = [], body = [];
	for (const [type, format, t] of tables) {
		while (t.length & 3)
			t.push(0);
		toc.push(...bytesof((w) => [type, format, t.length, offset].forEach(w.u32)));
		for (const x of t)
			body.push(x);
		offset += t.length;
	}
	return Uint8Array.from(head.concat(toc, body));
}

// A glyph w x h of the bitmap bits(x, y), its bottom row on the baseline.
export function glyph(w, h, bits = () => 1, adv = w) {
	return { l: 0, r: w, w: adv, up: h, down: 0, rows: Array.from({ length: h }, (_, y) => Array.from({ length: w }, (_, x) => (bits(x, y) ? 1 : 0))) };
}
