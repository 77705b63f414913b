// A line of text laid out on the ten rows of a listing in a bitmap font of
// the shape bdf.mjs gives, glyph by glyph, pixel for pixel; or in an outline
// font, as outline.mjs draws it.
import { fontfor } from './fonts.mjs';
import { glyphs, line } from './outline.mjs';

export const rows = 10;
export const longest = 1 << 19; // the widest line drawn at all, in columns
const listed = 20; // the missing characters a note names; the rest it counts

// The number of rows above the baseline that shows font best: its rows
// centred when they fit in ten, the top one higher; else its descent kept
// and its top rows cut.
export function baseline(font) {
	const h = font.ascent + font.descent;
	if (h <= rows)
		return Math.floor((rows - h) / 2) + font.ascent;
	return Math.max(0, Math.min(rows, rows - font.descent));
}

// How many rows of the ink of the glyphs gs reach above and below the ten
// with the baseline at base: { above, below }.
function cut(gs, base) {
	let above = 0, below = 0;
	for (const g of gs) {
		const { start } = inkat(g);
		for (let y = 0; y < g.h; y++) {
			const row = base - g.y - g.h + y;
			if ((row < 0 || row >= rows) && start[y + 1] > start[y]) {
				above = Math.max(above, -row);
				below = Math.max(below, row - rows + 1);
			}
		}
	}
	return { above, below };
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

// The ink of the glyph g, found once a glyph however often it is typed:
// xs the columns of its pixels of ink row by row, those of row y from
// start[y] to start[y + 1]; ink the first and last columns that hold any,
// or null when none does.
const inks = new WeakMap();
function inkat(g) {
	let i = inks.get(g);
	if (!i) {
		const bits = g.bits, start = new Int32Array(g.h + 1), xs = [];
		for (let y = 0; y < g.h; y++) {
			for (let x = 0; x < g.w; x++)
				if (bits[y * g.w + x])
					xs.push(x);
			start[y + 1] = xs.length;
		}
		let a = g.w, b = -1;
		for (const x of xs) {
			a = Math.min(a, x);
			b = Math.max(b, x);
		}
		i = { start, xs: Int16Array.from(xs), ink: b < 0 ? null : [a, b] };
		inks.set(g, i);
	}
	return i;
}

// The glyph font draws for a character it lacks: its fallback glyph, else
// its space, else blank; found once a font.
const blanks = new WeakMap();
function lacked(font) {
	let g = blanks.get(font);
	if (!g) {
		g = font.glyphs.get(font.fallback) ?? font.glyphs.get(32) ?? { adv: cell(font), w: 0, h: 0, x: 0, y: 0, bits: new Uint8Array(0) };
		blanks.set(font, g);
	}
	return g;
}

// The ten rows of text in font: { width, bits, missing, fit, cut }, bits 1
// for ink, top row first, width columns a row (null when wider than
// longest); missing the characters the font lacks, each once; fit how many
// characters end within most columns; cut as cut() gives it.
// o: spacing, blank columns added between characters (fewer when negative);
// base, the rows above the baseline; advance, 'font' (each glyph's own
// advance), 'fixed' (every one the font's widest, the glyph centred in it)
// or 'proportional' (each as wide as its ink, and one blank column).
// A character costs a look-up and a few sums, and its glyph's ink on the
// ten rows, the ink of each glyph found once.
export function layout(font, text, { spacing = 0, base = baseline(font), advance = 'font', most = Infinity } = {}) {
	const missing = new Set(); // code points
	const used = new Set();
	const gs = [], ats = [];
	let pen = 0, width = 0, fit = 0, k = 0;
	for (let i = 0; i < text.length; k++) {
		const cp = text.codePointAt(i);
		i += cp > 0xffff ? 2 : 1;
		let g = font.glyphs.get(cp);
		if (!g) {
			missing.add(cp);
			g = lacked(font);
		}
		let dx = g.x, adv = g.adv;
		if (advance === 'fixed') {
			adv = cell(font);
			dx += Math.floor((adv - g.adv) / 2);
		} else if (advance === 'proportional') {
			const { ink } = inkat(g);
			if (ink) {
				dx = -ink[0];
				adv = ink[1] - ink[0] + 2;
			}
		}
		used.add(g);
		gs.push(g);
		ats.push(pen + dx);
		width = Math.max(width, pen + adv, pen + dx + g.w);
		if (width <= most)
			fit = k + 1;
		// No spacing after the last character.
		pen = Math.max(0, pen + adv + (i < text.length ? spacing : 0));
	}
	const over = cut(used, base);
	const lacks = [...missing].map((cp) => String.fromCodePoint(cp));
	if (width > longest)
		return { width, bits: null, missing: lacks, fit, cut: over };
	const bits = new Uint8Array(width * rows);
	// Of each glyph only its rows among the ten.
	for (let n = 0; n < gs.length; n++) {
		const g = gs[n], at = ats[n], { start, xs } = inkat(g);
		const top = base - g.y - g.h; // the row of the glyph's top row
		for (let y = Math.max(0, -top); y < g.h && top + y < rows; y++)
			for (let p = start[y]; p < start[y + 1]; p++) {
				const x = at + xs[p];
				if (x >= 0 && x < width)
					bits[(top + y) * width + x] = 1;
			}
	}
	return { width, bits, missing: lacks, fit, cut: over };
}

// A character as a message names it: itself in quotes and its code point.
function named(ch) {
	return `"${ch}" (U+${ch.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')})`;
}

// The ten rows of the text t.text in the font keyed t.font (fonts.mjs):
// { width, bits, base, notes }, base the rows above the baseline (t.base,
// or the font's best when null), notes what the user should know of it.
// t also gives spacing and advance as layout() takes them, and for an
// outline font size, its pixels to the em, and threshold; most the widest
// it may be. Throws a RangeError when it is wider, its wide the text drawn
// all the same, { width, bits }; an Error when there is no such font.
export function drawtext(t) {
	if (/^system:\s*$/.test(t.font))
		throw new Error('no font name: type the name of a font of this computer.');
	const f = fontfor(t.font);
	if (!f)
		throw new Error('that font is not loaded.');
	for (const [what, n] of [['letter spacing', t.spacing], ['rows above the baseline', t.base]])
		if (n !== undefined && n !== null && !Number.isInteger(n))
			throw new Error(`${what} ${n}: a whole number of pixels, as the rows and columns are.`);
	// The characters one by one, for an outline font only.
	const chars = f.bitmap ? [] : [...t.text];
	const font = f.bitmap ?? glyphs(f.family, t.size, t.threshold, t.text);
	const base = t.base ?? baseline(font);
	const o = { spacing: t.spacing, base, advance: t.advance, most: t.most };
	let r = layout(font, t.text, o);
	if (r.width > longest)
		throw new RangeError(`${r.width} pixels wide: too long to draw here, where a line takes at most ${longest} columns; the first ${r.fit} characters fit in ${t.most}.`);
	// The browser's own layout, but never its own font for a character the
	// font lacks: that is a space.
	if (!f.bitmap && t.advance === 'font') {
		const lacks = new Set(r.missing);
		r = { ...r, ...line(f.family, t.size, t.threshold, chars.map((c) => (lacks.has(c) ? ' ' : c)).join(''), o) };
	}
	const notes = [];
	if (!f.bitmap && chars.length > 0 && r.missing.length === new Set(chars).size)
		notes.push(`${f.label}: no such font here, or it has none of these characters; the browser's own font is not used in its place, so they are left blank.`);
	else if (r.missing.length > 0) {
		const g = font.glyphs.has(font.fallback) ? 'its default character' : font.glyphs.has(32) ? 'a space' : 'blank';
		const more = r.missing.length - listed;
		const list = r.missing.slice(0, listed).map(named).join(', ') + (more > 0 ? ` and ${more} more` : '');
		notes.push(`${f.label} has no ${list}: drawn as ${g}.`);
	}
	if (r.cut.above || r.cut.below) {
		const tall = f.bitmap && font.ascent + font.descent > rows ? `, a font ${font.ascent + font.descent} rows high (${font.ascent} above its baseline, ${font.descent} below)` : '';
		const parts = [r.cut.above && `${r.cut.above} ${r.cut.above === 1 ? 'row' : 'rows'} above the ten`, r.cut.below && `${r.cut.below} ${r.cut.below === 1 ? 'row' : 'rows'} below them`].filter(Boolean);
		notes.push(`In ${f.label}${tall}, the ink of this text reaches ${parts.join(' and ')}, cut off: the listing holds ten rows, here ${base} above the baseline and ${rows - base} below; the baseline moves them.`);
	}
	if (r.width > t.most)
		throw Object.assign(new RangeError(`${r.width} pixels wide, and dbpix reads at most ${t.most} padded to a multiple of ${t.pad}: the first ${r.fit} characters fit. What can be taken of it is offered under Pictures.`), { wide: { width: r.width, bits: r.bits, fit: r.fit } });
	return { width: r.width, bits: r.bits, base, notes };
}
