// The fonts a text is drawn in: the built-in ones, and a font file opened,
// a bitmap font (BDF or PCF, gzipped or not) read here pixel for pixel, or
// an outline font (TrueType, OpenType, WOFF, WOFF2) left to the browser.
import { readbdf } from './bdf.mjs';
import { loadface } from './outline.mjs';
import { ispcf, readpcf } from './pcf.mjs';
import { xfonts } from './xfonts.mjs';

export const fontsmost = 32; // fonts opened and kept at once
const pixelsmost = 1 << 27; // the pixels of the glyphs of all of them
let spent = 0;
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

// The bytes of the gzip file bytes unpacked, stopped the moment they pass
// most; throws an Error when they cannot be. The file is fed a slice at a
// time, as the pieces unpacked are taken: deflate makes at most 1,032 bytes
// of one, so no task unpacks more than a few MiB, however the file is made.
const slice = 4096;
async function gunzip(bytes, most) {
	const d = new DecompressionStream('gzip');
	const w = d.writable.getWriter(), r = d.readable.getReader();
	const fed = (async () => {
		for (let at = 0; at < bytes.length; at += slice)
			await w.write(bytes.subarray(at, at + slice));
		await w.close();
	})();
	fed.catch(() => {}); // its failure is the reader's too
	const pieces = [];
	let n = 0, since = 0;
	try {
		for (;;) {
			const { done, value } = await r.read();
			if (done)
				break;
			if ((n += value.length) > most)
				break;
			pieces.push(value);
			// The stream's promises run on in one task: let the page answer
			// between every few MiB.
			if ((since += value.length) >= 4 << 20) {
				since = 0;
				await new Promise((go) => setTimeout(go));
			}
		}
	} catch {
		throw new Error('a gzip file that does not unpack into a font.');
	}
	// Past most, the stream is left unread, so no more is unpacked (a
	// cancel lets Node's zlib push into the closed stream).
	if (n > most)
		throw new Error(`too big: a gzip file that unpacks to more than ${most} bytes, the most this page takes.`);
	const out = new Uint8Array(n);
	let at = 0;
	for (const p of pieces) {
		out.set(p, at);
		at += p.length;
	}
	return out;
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
	if (!Number.isFinite(most))
		throw new TypeError('readfont needs the most bytes a gzip file may unpack to.');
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
// readfont does, and when fontsmost fonts, or fonts of pixelsmost pixels,
// are open already.
export async function openfont(file, bytes, most) {
	if (opened.size >= fontsmost)
		throw new Error(`${fontsmost} fonts are open already, the most this page keeps; reload it to open others.`);
	const f = await readfont(bytes, most);
	const e = { key: `file:${opened.size + 1}`, label: file };
	if (f.outline)
		e.family = await loadface(f.outline);
	else {
		const n = f.bitmap.pixels;
		if (spent + n > pixelsmost)
			throw new Error(`the fonts open already and this one hold more than ${pixelsmost} pixels, the most this page keeps; reload it to open others.`);
		spent += n;
		e.bitmap = f.bitmap;
	}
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
