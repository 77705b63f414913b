// The fonts a text is drawn in: the built-in ones, and a font file opened,
// a bitmap font (BDF or PCF, gzipped or not) read here pixel for pixel, or
// an outline font (TrueType, OpenType, WOFF, WOFF2) left to the browser.
import { readbdf } from './bdf.mjs';
import { loadface } from './outline.mjs';
import { ispcf, readpcf } from './pcf.mjs';
import { xfonts } from './xfonts.mjs';

const read = new Map();
const opened = new Map();

// The names of the built-in fonts, the one shown first.
export const builtins = xfonts.map((f) => f.name);

// The built-in font named name, in the shape bdf.mjs gives.
export function builtin(name) {
	if (!read.has(name)) {
		const f = xfonts.find((x) => x.name === name);
		const [adv, w, h, x, y] = f.metrics.split(',').map(Number);
		const glyphs = new Map();
		for (const s of f.glyphs.split(' ')) {
			const v = s.split(',');
			const [gadv, gw, gh, gx, gy] = v.length > 2 ? v.slice(1, 6).map(Number) : [adv, w, h, x, y];
			const hex = v[v.length - 1], per = Math.ceil(gw / 8) * 2;
			const bits = new Uint8Array(gw * gh);
			for (let r = 0; r < gh; r++)
				for (let c = 0; c < gw; c++)
					bits[r * gw + c] = (parseInt(hex[r * per + (c >> 2)], 16) >> (3 - (c & 3))) & 1;
			glyphs.set(parseInt(v[0], 16), { adv: gadv, w: gw, h: gh, x: gx, y: gy, bits });
		}
		read.set(name, { name: f.font, ascent: f.ascent, descent: f.descent, fallback: f.fallback, glyphs });
	}
	return read.get(name);
}

// The bytes of the gzip file bytes unpacked; throws an Error when they
// cannot be, or would be more than most.
async function gunzip(bytes, most) {
	try {
		const s = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
		const out = new Uint8Array(await new Response(s).arrayBuffer());
		if (out.length > most)
			throw new Error();
		return out;
	} catch {
		throw new Error('a gzip file that does not unpack into a font.');
	}
}

// Whether bytes begin as an outline font does: TrueType, OpenType, a
// collection of them, WOFF or WOFF2.
function isoutline(b) {
	const tag = String.fromCharCode(...b.subarray(0, 4));
	return ['\0\x01\0\0', 'true', 'OTTO', 'ttcf', 'wOFF', 'wOF2'].includes(tag);
}

// What the font file bytes holds: { bitmap } a font of bdf.mjs's shape, or
// { outline } the bytes of an outline font; a gzip file is unpacked to at
// most most bytes, the page's limit on a file. Throws an Error saying why it
// is no font this page reads.
export async function readfont(bytes, most) {
	if (bytes[0] === 0x1f && bytes[1] === 0x8b)
		bytes = await gunzip(bytes, most);
	if (ispcf(bytes))
		return { bitmap: readpcf(bytes) };
	if (isoutline(bytes))
		return { outline: bytes };
	return { bitmap: readbdf(new TextDecoder('latin1').decode(bytes)) };
}

// Adds the font in the file named file, with the bytes, to those a text can
// be drawn in: { key, label, bitmap } or { key, label, family }, family the
// name the outline font is loaded under; most as for readfont. Throws as
// readfont does.
export async function openfont(file, bytes, most) {
	const f = await readfont(bytes, most);
	const e = { key: `file:${opened.size + 1}`, label: file };
	if (f.outline)
		e.family = await loadface(f.outline);
	else
		e.bitmap = f.bitmap;
	opened.set(e.key, e);
	return e;
}

// The font key names: a built-in one by its name, one opened by the key
// openfont gave it, or one of the system as system:NAME. { label, bitmap }
// or { label, family }, or null when there is no such font.
export function fontfor(key) {
	if (builtins.includes(key))
		return { label: `${key} (built in)`, bitmap: builtin(key) };
	if (key.startsWith('system:'))
		return { label: key.slice(7), family: key.slice(7) };
	return opened.get(key) ?? null;
}
