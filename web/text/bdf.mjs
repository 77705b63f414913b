// A BDF font (the X11 text format, as pcf2bdf writes it) read into the
// page's own shape of a bitmap font:
//   { name, ascent, descent, fallback, glyphs, pixels }
// glyphs a Map (or what reads as one) from a code point to
// { adv, w, h, x, y, bits }: the pen moves
// adv columns; the w x h bitmap (bits, 1 for ink, top row first) has its
// left column x columns right of the pen and its bottom row y rows above the
// baseline (below it when y is negative); fallback the code point of the
// glyph drawn for a character the font lacks, or null; pixels those of all
// its glyphs. A font may give cell, its widest advance, as well.
import { charsets, widesets } from './charsets.mjs';

const biggest = 256; // the widest or tallest glyph taken
export const budget = 1 << 26; // the pixels of all the glyphs of a font
// The farthest a glyph's bitmap may lie from its pen, or its advance move
// the pen, either way: more than any real font, few enough that a line of
// them stays within what is drawn.
export const reach = 1024;

// The code point of each code of the charset registry-encoding, a Map, or
// null when the codes are taken as code points (ISO 10646, Latin-1, or no
// charset given). Of a set not known here only ASCII is taken, the Map's
// unknown its name.
const maps = new Map();
export function charmap(registry, encoding) {
	const name = `${registry}-${encoding}`.toLowerCase();
	if (name === '-' || name === 'iso10646-1' || charsets[name] === '')
		return null;
	if (!maps.has(name)) {
		let map;
		if (Object.hasOwn(widesets, name))
			map = widemap(widesets[name]);
		else {
			map = new Map();
			for (let c = 0; c < (Object.hasOwn(charsets, name) ? 256 : 128); c++)
				map.set(c, c);
			if (!Object.hasOwn(charsets, name))
				map.unknown = `${registry}-${encoding}`;
			else
				except(map, charsets[name]);
		}
		maps.set(name, map);
	}
	return maps.get(name);
}

// Puts the exceptions list (CODE:CP, CODE: or FIRST-LAST: for codes left
// out, in hexadecimal) on map.
function except(map, list) {
	for (const d of list.split(' ')) {
		const [c, cp] = d.split(':');
		const [a, b = a] = c.split('-').map((x) => parseInt(x, 16));
		if (cp !== '')
			map.set(a, parseInt(cp, 16));
		else
			for (let k = a; k <= b; k++)
				map.delete(k);
	}
}

// The codes of a two-byte set of 94 x 94 (charsets.mjs's widesets) on their
// code points: all of them read by the browser's decoder at once, each EUC
// byte pair followed by a line feed, which no decoder takes into a pair,
// so that a pair it cannot read costs only its own place.
function widemap(w) {
	if (typeof w === 'string')
		w = widesets[w];
	const lead = w.lead ? [parseInt(w.lead, 16)] : [];
	const each = lead.length + 3;
	const bytes = new Uint8Array(94 * 94 * each);
	for (let k = 0; k < 94 * 94; k++) {
		bytes.set(lead, k * each);
		bytes[k * each + lead.length] = 0xa1 + Math.floor(k / 94);
		bytes[k * each + lead.length + 1] = 0xa1 + (k % 94);
		bytes[k * each + lead.length + 2] = 0x0a;
	}
	const read = new TextDecoder(w.decoder).decode(bytes).split('\n');
	const map = new Map();
	for (let k = 0; k < 94 * 94; k++) {
		const cp = read[k]?.codePointAt(0);
		if (cp !== undefined && cp !== 0xfffd && read[k].length === String.fromCodePoint(cp).length)
			map.set(((0x21 + Math.floor(k / 94)) << 8) | (0x21 + (k % 94)), cp);
	}
	except(map, w.except);
	return map;
}

// Why a font holds no glyph, its codes read through map.
export function noglyph(map) {
	return new Error(map?.unknown ? `the font holds no glyph this page can place: its charset, ${map.unknown}, is not one it knows, and of such a font only ASCII is taken.` : 'the font holds no glyph.');
}

// Throws, in the words of fail, unless the offsets x, y and the advance
// adv of what (a glyph) lie within reach.
export function within(what, x, y, adv, fail) {
	if (![x, y, adv].every((n) => Math.abs(n) <= reach))
		fail(`${what}: its bitmap ${x}, ${y} from the pen and an advance of ${adv}; this page takes at most ${reach} either way`);
}

// The font in text, a BDF file; throws an Error saying what is wrong.
export function readbdf(text) {
	const lines = text.split(/\r\n|\r|\n/);
	let n = 0;
	const fail = (why) => {
		throw new Error(n < lines.length ? `line ${n + 1}: ${why}` : why);
	};
	const next = () => {
		while (n < lines.length && /^(COMMENT\b.*)?\s*$/.test(lines[n]))
			n++;
		if (n >= lines.length)
			throw new Error('the font is cut short: it ends before its ENDFONT line.');
		return lines[n++].trim();
	};
	const ints = (s, k, what) => {
		const v = s.split(/\s+/).slice(1);
		if (v.length < k || v.slice(0, k).some((x) => !/^[-+]?\d+$/.test(x)))
			fail(`${what} needs ${k} whole numbers: "${s.slice(0, 40)}"`);
		return v.slice(0, k).map(Number);
	};
	while (n < lines.length && /^\s*$/.test(lines[n]))
		n++;
	if (!/^STARTFONT\s/.test(lines[n] ?? ''))
		throw new Error('not a font this page reads: a BDF font begins with STARTFONT, a PCF font with its own signature, and an outline font is TTF, OTF, WOFF or WOFF2.');
	n++;
	const props = new Map();
	let name = '', box = null, adv = null;
	const raw = [];
	for (;;) {
		const s = next();
		const key = s.split(/\s/, 1)[0];
		if (key === 'ENDFONT')
			break;
		if (key === 'FONT')
			name = s.slice(5).trim();
		else if (key === 'FONTBOUNDINGBOX')
			box = ints(s, 4, key);
		else if (key === 'DWIDTH') {
			adv = ints(s, 2, key)[0];
			within('DWIDTH', 0, 0, adv, fail);
		}
		else if (key === 'STARTPROPERTIES') {
			for (let s2 = next(); s2 !== 'ENDPROPERTIES'; s2 = next()) {
				const m = /^(\S+)\s+(?:"((?:[^"]|"")*)"|(\S+))/.exec(s2);
				if (m)
					props.set(m[1], m[2] !== undefined ? m[2].replaceAll('""', '"') : m[3]);
			}
		} else if (key === 'STARTCHAR') {
			const g = { name: s.slice(10).trim(), code: -1, adv, box: null, rows: [] };
			for (let s2 = next(); s2 !== 'ENDCHAR'; s2 = next()) {
				const k2 = s2.split(/\s/, 1)[0];
				if (k2 === 'ENCODING') {
					const v = s2.split(/\s+/).slice(1).map(Number);
					g.code = v[0] === -1 && v.length > 1 ? -1 : v[0];
					if (!Number.isInteger(g.code))
						fail(`ENCODING needs a whole number: "${s2.slice(0, 40)}"`);
				} else if (k2 === 'DWIDTH') {
					g.adv = ints(s2, 2, k2)[0];
					within(`glyph ${g.name}`, 0, 0, g.adv, fail);
				} else if (k2 === 'BBX') {
					g.box = ints(s2, 4, k2);
					if (g.box[0] < 0 || g.box[1] < 0 || g.box[0] > biggest || g.box[1] > biggest)
						fail(`glyph ${g.name}: a bitmap of ${g.box[0]} x ${g.box[1]} pixels; this page takes at most ${biggest} x ${biggest}`);
					within(`glyph ${g.name}`, g.box[2], g.box[3], 0, fail);
				} else if (k2 === 'BITMAP') {
					if (!g.box)
						fail(`glyph ${g.name}: BITMAP before its BBX`);
					for (let r = 0; r < g.box[1]; r++) {
						const row = next();
						if (!/^[0-9A-Fa-f]*$/.test(row))
							fail(`glyph ${g.name}: "${row.slice(0, 20)}" where a row of its bitmap, in hexadecimal, should be`);
						g.rows.push(row);
					}
				}
			}
			if (g.box && g.rows.length < g.box[1])
				fail(`glyph ${g.name}: ${g.rows.length} rows of its bitmap, not ${g.box[1]}`);
			raw.push(g);
		}
	}
	const num = (k) => (props.has(k) && /^-?\d+$/.test(props.get(k)) ? Number(props.get(k)) : null);
	const ascent = num('FONT_ASCENT') ?? (box ? box[1] + box[3] : null);
	const descent = num('FONT_DESCENT') ?? (box ? -box[3] : null);
	if (ascent === null || descent === null)
		throw new Error('the font gives neither FONT_ASCENT and FONT_DESCENT nor a FONTBOUNDINGBOX, so its baseline is unknown.');
	if (Math.abs(ascent) > reach || Math.abs(descent) > reach)
		throw new Error(`the font's ascent ${ascent} and descent ${descent}: this page takes at most ${reach} either way.`);
	const map = charmap(props.get('CHARSET_REGISTRY') ?? '', props.get('CHARSET_ENCODING') ?? '');
	const glyphs = new Map();
	let fallback = null, spent = 0;
	const dflt = num('DEFAULT_CHAR');
	for (const g of raw) {
		if (g.code < 0 || !g.box)
			continue;
		const [w, h, x, y] = g.box;
		if ((spent += w * h) > budget)
			throw new Error(`too big: its glyphs hold more than ${budget} pixels.`);
		const bits = new Uint8Array(w * h);
		g.rows.forEach((row, r) => {
			for (let c = 0; c < w && c >> 2 < row.length; c++)
				bits[r * w + c] = (parseInt(row[c >> 2], 16) >> (3 - (c & 3))) & 1;
		});
		const cp = map ? map.get(g.code) : g.code;
		if (cp === undefined)
			continue;
		glyphs.set(cp, { adv: g.adv ?? w, w, h, x, y, bits });
		if (g.code === dflt)
			fallback = cp;
	}
	if (glyphs.size === 0)
		throw noglyph(map);
	return { name: props.get('FAMILY_NAME') && !name ? props.get('FAMILY_NAME') : name, ascent, descent, fallback, glyphs, pixels: spent };
}
