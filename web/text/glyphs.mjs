// A font's glyphs one at a time, each on the ten rows of a listing of its
// own: the glyphs of a range of codes the person gives, for a font table.
import { fontfor } from './fonts.mjs';
import { glyphs as outlined } from './outline.mjs';
import { baseline, layout, rows } from './text.mjs';

export const mostcodes = 0x10000; // the codes a range may name
export const mostglyphs = 1024; // the glyphs of one font table, each a picture

// How wide a glyph of a font table is, and what becomes of a code the font
// lacks: the choices fontglyphs takes, as the page and dbpix-font offer them.
export const glyphwidths = [
	{ key: 'fixed', label: 'fixed, that of the widest' },
	{ key: 'font', label: 'as the font sets it' },
	{ key: 'ink', label: 'its ink and the letter spacing' },
];
export const lacking = [
	{ key: 'skip', label: 'left out, 0 in the table' },
	{ key: 'default', label: "drawn as the font's default character" },
];
const lastcode = 0x10ffff;

// A code as a message names it: U+0041 "A".
export function codename(c) {
	const ch = c >= 0x20 && c !== 0x7f && !(c >= 0xd800 && c <= 0xdfff) ? ` "${String.fromCodePoint(c)}"` : '';
	return `U+${c.toString(16).toUpperCase().padStart(4, '0')}${ch}`;
}

// The codes of the range text, in code order, each once: characters, and
// code points written U+hex, any two joined by - for those from one to the
// other (a - first or last is itself); ' -~' is the space to the tilde.
// Throws an Error saying what is wrong.
export function parserange(text) {
	const tokens = [];
	const chars = [...text];
	for (let k = 0; k < chars.length; k++) {
		const m = /^U\+([0-9A-Fa-f]{1,6})/.exec(chars.slice(k, k + 8).join(''));
		if (m) {
			const c = parseInt(m[1], 16);
			if (c > lastcode)
				throw new Error(`U+${m[1]} is past the last code point, U+10FFFF.`);
			tokens.push(c);
			k += m[0].length - 1;
		} else {
			tokens.push(chars[k] === '-' ? '-' : chars[k].codePointAt(0));
		}
	}
	const codes = new Set();
	let named = 0; // codes named so far, each time it is named
	for (let k = 0; k < tokens.length; k++) {
		let a = tokens[k];
		if (a === '-')
			a = 0x2d;
		if (tokens[k + 1] === '-' && k + 2 < tokens.length) {
			const b = tokens[k + 2] === '-' ? 0x2d : tokens[k + 2];
			if (b < a)
				throw new Error(`${codename(a)}-${codename(b)} runs backwards: put the lower code first.`);
			if (b - a + 1 > mostcodes)
				throw new Error(`${codename(a)}-${codename(b)} holds ${b - a + 1} codes, and a font table takes at most ${mostcodes}.`);
			named += b - a + 1;
			if (named > mostcodes)
				break;
			for (let c = a; c <= b; c++)
				codes.add(c);
			k += 2;
		} else {
			named++;
			codes.add(a);
		}
		if (named > mostcodes)
			break;
	}
	if (named > mostcodes)
		throw new Error(`more than ${mostcodes} codes: a font table takes at most ${mostcodes}.`);
	if (codes.size === 0)
		throw new Error('no codes: give characters, such as 0-9A-Z, or U+0020-U+007E.');
	const sorted = [...codes].sort((a, b) => a - b);
	const span = sorted[sorted.length - 1] - sorted[0] + 1;
	if (span > mostcodes)
		throw new Error(`${codename(sorted[0])} to ${codename(sorted[sorted.length - 1])}: a table of ${span} codes, and a font table takes at most ${mostcodes}.`);
	return sorted;
}

// The bitmap font of the font keyed key (fonts.mjs), an outline one drawn
// for the codes at size px and threshold t; throws an Error when there is
// no such font.
export function bitmapfor(key, codes, size = 10, t = 128) {
	const f = fontfor(key);
	if (!f)
		throw new Error('that font is not loaded.');
	return { label: f.label, font: f.bitmap ?? outlined(f.family, size, t, String.fromCodePoint(...codes)) };
}

// The first and last columns of the ten rows bits (width columns) that hold
// ink, or null when none does.
function inkof(bits, width) {
	let a = width, b = -1;
	for (let y = 0; y < rows; y++)
		for (let x = 0; x < width; x++)
			if (bits[y * width + x]) {
				a = Math.min(a, x);
				b = Math.max(b, x);
			}
	return b < 0 ? null : [a, b];
}

// The glyphs of the codes in font (bdf.mjs's shape), each on ten rows:
// { glyphs, missing, base, proportional }, glyphs in code order, each
// { code, width, bits, own }, bits 1 for ink, top row first; missing the
// codes the font lacks. o: width, 'fixed' (the font's widest advance, the
// glyph centred), 'font' (its own advance) or 'ink' (its ink, and spacing
// blank columns after it; a glyph of no ink its own advance); base, the
// rows above the baseline (the font's best when null); missing, 'skip'
// (left out) or 'default' (drawn as the font's default character). Throws
// an Error when the font has no glyphs, or none of the codes.
export function fontglyphs(font, codes, { width = 'fixed', spacing = 1, base = null, missing = 'skip' } = {}) {
	if (font.glyphs.size === 0)
		throw new Error('the font holds no glyphs.');
	const at = base ?? baseline(font);
	const lacks = codes.filter((c) => !font.glyphs.has(c));
	if (lacks.length === codes.length)
		throw new Error(codes.length === 1 ? `the font has no ${codename(codes[0])}, the one code asked for: no table.`
			: `the font has none of the ${codes.length} codes asked for, ${codename(codes[0])} to ${codename(codes[codes.length - 1])}: no table.`);
	const drawn = missing === 'skip' ? codes.length - lacks.length : codes.length;
	if (drawn > mostglyphs)
		throw new Error(`${drawn} glyphs, and a font table takes at most ${mostglyphs}: give a shorter range.`);
	const out = [];
	for (const code of codes) {
		const own = font.glyphs.has(code);
		if (!own && missing === 'skip')
			continue;
		const ch = String.fromCodePoint(code);
		let r = layout(font, ch, { base: at, advance: width === 'fixed' ? 'fixed' : 'font' });
		let w = r.width, bits = r.bits;
		if (width === 'ink') {
			const ink = inkof(bits, w);
			if (ink) {
				const n = ink[1] - ink[0] + 1;
				w = Math.max(0, n + spacing);
				const b = new Uint8Array(w * rows);
				for (let y = 0; y < rows; y++)
					for (let x = 0; x < Math.min(n, w); x++)
						b[y * w + x] = bits[y * r.width + ink[0] + x];
				bits = b;
			}
		}
		out.push({ code, width: w, bits, own });
	}
	return { glyphs: out, missing: lacks, base: at, proportional: width !== 'fixed' };
}
