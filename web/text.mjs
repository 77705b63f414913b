// A line of text laid out on the ten rows of a listing in a bitmap font of
// the shape bdf.mjs gives: glyph by glyph, pixel for pixel.

export const rows = 10;

// The number of rows above the baseline that shows font best: its rows
// centred when they fit in ten, the top one higher; else its descent kept
// and its top rows cut.
export function baseline(font) {
	const h = font.ascent + font.descent;
	if (h <= rows)
		return Math.floor((rows - h) / 2) + font.ascent;
	return Math.max(0, Math.min(rows, rows - font.descent));
}

// How many of font's rows fall outside the ten with the baseline at base:
// { above, below }.
export function cut(font, base) {
	return { above: Math.max(0, font.ascent - base), below: Math.max(0, font.descent - (rows - base)) };
}

// The widest advance of font, the cell of its fixed width.
function cell(font) {
	if (font.cell === undefined) {
		font.cell = 0;
		for (const g of font.glyphs.values())
			font.cell = Math.max(font.cell, g.adv);
	}
	return font.cell;
}

// The first and last columns of g that hold ink, or null when none does.
function inked(g) {
	let a = g.w, b = -1;
	for (let y = 0; y < g.h; y++)
		for (let x = 0; x < g.w; x++)
			if (g.bits[y * g.w + x]) {
				a = Math.min(a, x);
				b = Math.max(b, x);
			}
	return b < 0 ? null : [a, b];
}

// The glyph font draws for the code point cp, and whether it is its own:
// a character the font lacks is drawn as its fallback glyph, else as its
// space, else as blank.
function glyphof(font, cp) {
	const g = font.glyphs.get(cp);
	if (g)
		return [g, true];
	const f = font.glyphs.get(font.fallback) ?? font.glyphs.get(32);
	return [f ?? { adv: cell(font), w: 0, h: 0, x: 0, y: 0, bits: new Uint8Array(0) }, false];
}

// The ten rows of text in font: { width, bits, missing, fit }, bits 1 for
// ink, top row first, width columns a row; missing the characters the font
// lacks, each once; fit how many characters end within most columns.
// o: spacing, blank columns added between characters (fewer when negative);
// base, the rows above the baseline; advance, 'font' (each glyph's own
// advance), 'fixed' (every one the font's widest, the glyph centred in it)
// or 'proportional' (each as wide as its ink, and one blank column).
export function layout(font, text, { spacing = 0, base = baseline(font), advance = 'font', most = Infinity } = {}) {
	const chars = [...text];
	const missing = [];
	const placed = [];
	let pen = 0, width = 0, fit = 0;
	chars.forEach((ch, k) => {
		const [g, own] = glyphof(font, ch.codePointAt(0));
		if (!own && !missing.includes(ch))
			missing.push(ch);
		let dx = g.x, adv = g.adv;
		if (advance === 'fixed') {
			adv = cell(font);
			dx += Math.floor((adv - g.adv) / 2);
		} else if (advance === 'proportional') {
			const ink = inked(g);
			if (ink) {
				dx = -ink[0];
				adv = ink[1] - ink[0] + 2;
			}
		}
		placed.push([g, pen + dx]);
		width = Math.max(width, pen + adv, pen + dx + g.w);
		if (width <= most)
			fit = k + 1;
		pen += adv + (k < chars.length - 1 ? spacing : 0);
		pen = Math.max(0, pen);
	});
	if (width > most)
		return { width, bits: null, missing, fit };
	const bits = new Uint8Array(width * rows);
	for (const [g, at] of placed) {
		const top = base - g.y - g.h; // the row of the glyph's top row
		for (let y = Math.max(0, -top); y < g.h && top + y < rows; y++)
			for (let x = Math.max(0, -at); x < g.w && at + x < width; x++)
				if (g.bits[y * g.w + x])
					bits[(top + y) * width + at + x] = 1;
	}
	return { width, bits, missing, fit };
}
