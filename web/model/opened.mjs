// What is opened: a file made into items (a BMP as it is, a listing or a C
// array read back, any other picture remade, a picture too wide cropped or
// split), and a font file taken for the texts to come. Every file is held
// to one limit on its size, here.
import { iscarray, readcarray } from '../listing/carray.mjs';
import { look } from '../pictures/check.mjs';
import { decode, decodetiles } from '../pictures/decode.mjs';
import { builtins, openfont } from '../text/fonts.mjs';
import { allframes } from '../pictures/frames.mjs';
import { readlisting } from '../listing/readback.mjs';
import { biggest, columns, defaults, ground, rows, toowide } from '../pictures/remake.mjs';
import { nameprefix } from '../listing/syntax.mjs';
import { badsplit, cropwidth, pieces } from '../pictures/wide.mjs';
import { found, made, newitem, picture, run } from './item.mjs';


// Why the too wide picture w (as fromfile's RangeError holds it) is too
// wide, in the words said of every one.
export function widewords(w) {
	return `${w.pic && w.width !== w.pic.width ? 'made ten rows high, ' : ''}${toowide(w.width, w.opts.pad)}`;
}

// The options a picture is remade with until the person changes them.
export const fresh = () => ({ ...defaults });

// Throws an Error saying why the file bytes is not taken when it is empty
// or bigger than the page takes.
function sized(bytes) {
	if (bytes.length === 0)
		throw new Error('the file is empty.');
	if (bytes.length > biggest)
		throw new Error(`too big: ${bytes.length} bytes, and this page takes at most ${biggest}.`);
}

// The names of the built-in fonts, the one shown first.
export function builtinfonts() {
	return builtins;
}

// The font in the file named file with the bytes, taken for the texts to
// come: as fonts.mjs's openfont gives it.
export async function addfont(file, bytes) {
	sized(bytes);
	return openfont(file, bytes, biggest);
}

// The file name without its last extension.
export function basename(file) {
	return file.replace(/\.[^.]*$/, '') || file;
}

// Items for the C arrays in text, each named after its array; width as
// for readcarray; said, on the list, what was skipped of the text. Throws
// an Error saying what is wrong.
function fromcarray(text, width) {
	let got;
	try {
		got = readcarray(text, width);
	} catch (e) {
		throw new Error(`not a C array of a picture: ${e.message}.`);
	}
	const all = got.pics.map((p) => {
		const item = made(p.name, 'listing', picture(p.width, p.rows.length, (x, y) => p.rows[y][x] === '1'), defaults);
		item.carray = true;
		// Not ten rows: made ten as a picture is, and the other ways offered.
		if (p.rows.length !== rows)
			item.note = `${p.name} has ${p.rows.length} rows, ${p.rows.length > rows ? 'more' : 'fewer'} than the ten dbpix reads: it was scaled to ten; "Ten rows" offers its top ten or its bottom ten instead.`;
		return item;
	});
	// What was skipped is said of the text, once, before what is said of each.
	return Object.assign(all, { said: got.notes.map((n) => `${n}.`) });
}

// Items for the listing text, named after name; order as for readlisting;
// or for the C arrays of bytes in it, width as for readcarray. Throws an
// Error saying why text is not a listing, or a RangeError when a picture
// in it is too wide.
export function fromlisting(name, text, order, width = 0) {
	if (iscarray(text))
		return fromcarray(text, width);
	let pics;
	try {
		pics = readlisting(text, order);
	} catch (e) {
		throw new Error(`not a listing: ${e.message}.`);
	}
	return pics.map((p) => {
		if (p.width === 0)
			throw new Error(`not a listing: the picture of ${p.prefix}9 has no pixels.`);
		const own = pics.length > 1 || p.prefix !== 'TEXT';
		const base = own ? p.prefix.replace(/_ROW$/, '') : name;
		// The first row written is the bottom one.
		const pic = picture(p.width, 10, (x, y) => p.rows[9 - y][x] === '1');
		return made(pics.length > 1 && base === name ? `${name}-${p.prefix}` : base, 'listing',
			pic, defaults, own ? p.prefix : nameprefix(base));
	});
}

// Whether bytes are text, as a listing is.
function istext(bytes) {
	if (bytes.includes(0))
		return false;
	try {
		new TextDecoder('utf-8', { fatal: true }).decode(bytes);
		return true;
	} catch {
		return false;
	}
}

// The items a file named file with the bytes gives: a BMP as it is, a
// listing's pictures (or a C array's, width as for readcarray), or any other
// picture remade with the options o. Throws an Error whose message says
// what is wrong with the file.
export async function fromfile(file, bytes, o, order, width = 0) {
	const name = basename(file);
	sized(bytes);
	// What the tool would take, or refuse with its own words.
	if ((bytes[0] === 0x42 && bytes[1] === 0x4d) || /\.bmp$/i.test(file))
		return [run(newitem({ name, kind: 'bmp', bytes, bmp: bytes, prefix: nameprefix(name) }))];
	if (istext(bytes))
		return fromlisting(name, new TextDecoder().decode(bytes), order, width);
	let pic;
	try {
		pic = await decode(bytes);
	} catch (e) {
		// Wider than a canvas: read in strips, for what would fit.
		if (!e.tiles)
			throw e;
		const all = await decodetiles(bytes);
		const g = ground(all, o.threshold, o.alpha);
		const opts = { ...o, invert: g === 'dark' };
		const wide = { name, bytes, pic: all, opts, ground: g, width: columns(all, opts) };
		// In the words of every picture too wide, its padding counted.
		throw Object.assign(e, { wide, message: `${widewords(wide)}.` });
	}
	// An item of the picture pic named n, the file shown beside the BMP made of it.
	// The frames of a picture are read alike, with the background of the first.
	const g = ground(pic, o.threshold, o.alpha);
	const one = (n, p) => {
		try {
			return Object.assign(found(n, p, o, undefined, g), { bytes });
		} catch (e) {
			const opts = { ...o, invert: g === 'dark' };
			throw e instanceof RangeError ? Object.assign(e, { wide: { name: n, bytes, pic: p, opts, ground: g, width: columns(p, opts) } }) : e;
		}
	};
	// What the file's walk took that a strict reader would not, said once.
	const { frames: n, notes } = look(bytes);
	const noted = (got, more = []) => {
		const all = [...notes, ...more];
		if (all.length)
			got[0].note = `${all.join('; ')}.`;
		return got;
	};
	if (n > 1) {
		const all = await allframes(bytes);
		if (all && all.length > 1)
			return noted(all.map((p, k) => one(`${name}-${k + 1}`, p)));
		return noted([one(name, pic)], [`it holds ${n} frames, and this browser gives only the first: that one was taken`]);
	}
	return noted([one(name, pic)]);
}

// A picture too wide for the tool, as fromfile's RangeError holds it in its
// wide: { name, bytes, pic, opts, ground, width }, width the columns it makes.

// The item of the first columns of the too wide picture w that the tool
// reads once padded to a multiple of pad.
export function cropped(w, pad) {
	const item = made(w.name, 'image', w.pic, { ...w.opts, pad, from: 0, span: cropwidth(pad) });
	return Object.assign(item, { bytes: w.bytes, ground: w.ground });
}

// The items, left to right, of the too wide picture w split every each
// columns, named name-1, name-2 and so on; throws an Error when each is no
// width for its pad.
export function split(w, each) {
	const why = badsplit(each, w.opts.pad);
	if (why)
		throw new Error(why);
	return pieces(w.width, each).map(({ from, span }, k) => {
		const item = made(`${w.name}-${k + 1}`, 'image', w.pic, { ...w.opts, from, span });
		return Object.assign(item, { bytes: w.bytes, ground: w.ground });
	});
}

// The crops offered for a too wide picture: [{ pad, width }], the widest
// that pads within the limit for each pad.
export function crops() {
	return [8, 4].map((pad) => ({ pad, width: cropwidth(pad) }));
}

// The width the too wide picture w is best split into: as few pieces as
// can be, as even as can be, each a multiple of its pad.
export function splitwidth(w) {
	const pad = w.opts.pad;
	const n = Math.ceil(w.width / cropwidth(pad));
	return Math.min(cropwidth(pad), Math.ceil(w.width / n / pad) * pad);
}

// An item remade from the BMP item with the options o: the picture as the
// browser sees it, its ink found as for any picture opened.
export async function remadebmp(item, o = defaults) {
	const n = found(item.name, await decode(item.bytes), o, item.prefix);
	n.bytes = item.bytes;
	return n;
}
