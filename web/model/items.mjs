// What the page holds: one item a picture, each with the BMP the tool reads
// and what the tool made of it. A BMP is taken as it is; any other picture,
// and a listing read back, is remade into a BMP first; a text, a blank
// picture and any picture edited by hand are written as a BMP from their
// pixels.
import { binary } from '../listing/bin.mjs';
import { problems, readbmp } from '../pictures/bmpinfo.mjs';
import { compile, convert } from '../module/core.mjs';
import { iscarray, readcarray } from '../listing/carray.mjs';
import { frames } from '../pictures/check.mjs';
import { biggest, decode, decodetiles } from '../pictures/decode.mjs';
import { builtins, openfont } from '../text/fonts.mjs';
import { allframes } from '../pictures/frames.mjs';
import { pixels, readlisting } from '../listing/readback.mjs';
import { Pencil } from './pencil.mjs';
import { columns, defaults, ground, remake, widest, writebmp } from '../pictures/remake.mjs';
import { goodprefix, nameprefix, restyle } from '../listing/syntax.mjs';
import { drawtext } from '../text/text.mjs';
import { badsplit, cropwidth, pieces } from '../pictures/wide.mjs';

let ids = 0;
const ascii = new TextDecoder('latin1');

// The items loaded, in the order of the combined file; changed only by the
// functions below, which keep every item's label prefix its own.
export const items = [];

// Gets the tool ready before the first picture: its module compiled.
export function warm() {
	return compile();
}

// The names of the built-in fonts, the one shown first.
export function builtinfonts() {
	return builtins;
}

// The font in the file named file with the bytes, taken for the texts to
// come: as fonts.mjs's openfont gives it.
export function addfont(file, bytes) {
	return openfont(file, bytes);
}

// The file name without its last extension.
export function basename(file) {
	return file.replace(/\.[^.]*$/, '') || file;
}

// An item holds: id, name, kind ('bmp' as opened, 'image' remade from a
// picture, 'listing' remade from a listing read back, 'text' a line of text
// drawn, 'drawn' a blank picture or a BMP edited by hand), prefix (its labels,
// no other item's), ground (the background found in a picture remade, see
// remake.mjs),
// bmp (what the tool reads), bytes (the file opened, when there was one), pic
// and opts (the picture and the options it was remade with), result (what
// the tool printed, its status and listing), grid (the pixels of the
// listing, see readback.mjs), size (the BMP's, when a browser can show it),
// problems (what the tool cannot tell of a BMP), note (what the user should
// know of how it was made, when there is something); once edited, or drawn
// from the start, pencil (its pixels and their edits, pencil.mjs) and was
// (the kind and BMP it had before its first edit); a text, text (what it was
// drawn from, as drawtext takes it) and notes (what to know of it).

// The width and height of the BMP bytes when they are a picture a browser
// shows at that size, or null.
function size(bytes) {
	const h = readbmp(bytes);
	if (!h || h.width < 1 || h.width > widest || h.height < 1 || h.height > widest)
		return null;
	return { width: h.width, height: h.height };
}

// Runs the tool on item.bmp and keeps what it gives, timing it; item.t0 is
// when it began, until the item is shown.
function run(item) {
	const t = performance.now();
	item.t0 = t;
	item.result = convert(item.bmp);
	const u = performance.now();
	performance.measure('dbpix-convert', { start: t, end: u });
	item.grid = pixels(item.result.listing);
	performance.measure('dbpix-read', { start: u, end: performance.now() });
	item.problems = item.kind === 'bmp' ? problems(item.bmp, item.grid) : [];
	item.size = size(item.bmp);
	return item;
}

// An item for the picture pic ({ data, width, height }) remade with the
// options o; throws a RangeError when it cannot be made.
function made(name, kind, pic, o, prefix = nameprefix(name)) {
	const item = { id: ++ids, name, kind, pic, opts: { ...o }, prefix };
	item.bmp = remake(pic, item.opts).bmp;
	return run(item);
}

// An item for the picture pic opened, remade with the options o but for
// invert, which is set so that the background the picture shows (or g,
// when given) is 0.
function found(name, pic, o, prefix, g = ground(pic, o.threshold, o.alpha)) {
	const item = made(name, 'image', pic, { ...o, invert: g === 'dark' }, prefix);
	item.ground = g;
	return item;
}

// What was found of the ink of item, a picture remade, in words, for the
// invert option as it stands; null for any other item.
export function inkwords(item) {
	if (!item.ground)
		return null;
	const inv = item.opts.invert;
	if (item.ground === 'clear')
		return `Most of its border is transparent, taken as background and written as 0s; its ${inv ? 'light' : 'dark'} pixels are ink${inv ? ' (Invert is on)' : ''}.`;
	if (item.ground === 'dark')
		return inv
			? 'Most of its border is dark, so its light pixels are taken as ink and its background is written as 0s (Invert is on). Untick Invert to take the dark pixels as ink.'
			: 'Most of its border is dark: with Invert off, its dark pixels are ink and its background is written as 1s.';
	return inv
		? 'Most of its border is light: with Invert on, its light pixels are ink and its background is written as 1s.'
		: 'Most of its border is light, so its dark pixels are taken as ink and its background is written as 0s.';
}

// Remakes item with its options changed to o; throws as made does, leaving
// the item as it was. A picture edited by hand is remade as one more edit,
// undone as the others are.
export function redo(item, o) {
	if (item.pencil && !item.pic) {
		const was = item.opts.pad;
		item.opts.pad = o.pad ?? was;
		try {
			return inked(item);
		} catch (e) {
			item.opts.pad = was;
			throw e;
		}
	}
	const bmp = remake(item.pic, { ...item.opts, ...o }).bmp;
	Object.assign(item.opts, o);
	if (item.pencil) {
		const { width, bits } = topfirst(pixels(convert(bmp).listing));
		item.pencil.replace(width, bits, 'options');
		return inked(item);
	}
	item.bmp = bmp;
	return run(item);
}

// The pixels of a listing's picture as a picture decoded from a file.
function pixelsof({ width, rows }) {
	const data = new Uint8ClampedArray(width * 40).fill(255);
	rows.forEach((r, k) => {
		const y = 9 - k; // the first row written is the bottom one
		for (let x = 0; x < width; x++)
			if (r[x] === '1')
				data.fill(0, 4 * (y * width + x), 4 * (y * width + x) + 3);
	});
	return { data, width, height: 10 };
}

// The pixels of rows ('0' and '1', top first, width each) as a picture
// decoded from a file.
function pixelsrows(rows, width) {
	const data = new Uint8ClampedArray(width * rows.length * 4).fill(255);
	rows.forEach((r, y) => {
		for (let x = 0; x < width; x++)
			if (r[x] === '1')
				data.fill(0, 4 * (y * width + x), 4 * (y * width + x) + 3);
	});
	return { data, width, height: rows.length };
}

// Items for the C arrays in text, each named after its array; width as
// for readcarray. Throws an Error saying what is wrong.
function fromcarray(text, width) {
	let pics;
	try {
		pics = readcarray(text, width);
	} catch (e) {
		throw new Error(`not a C array of a picture: ${e.message}.`);
	}
	return pics.map((p) => made(p.name, 'listing', pixelsrows(p.rows, p.width), defaults));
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
		return made(pics.length > 1 && base === name ? `${name}-${p.prefix}` : base, 'listing',
			pixelsof(p), defaults, own ? p.prefix : nameprefix(base));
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
// picture remade with the options o; blob, when given, holds the same bytes
// for the browser to decode. Throws an Error whose message says what is
// wrong with the file.
export async function fromfile(file, bytes, o, order, width = 0, blob = null) {
	const name = basename(file);
	if (bytes.length === 0)
		throw new Error('the file is empty.');
	if (bytes.length > biggest)
		throw new Error(`too big: ${bytes.length} bytes, and this page takes at most ${biggest}.`);
	// What the tool would take, or refuse with its own words.
	if ((bytes[0] === 0x42 && bytes[1] === 0x4d) || /\.bmp$/i.test(file))
		return [run({ id: ++ids, name, kind: 'bmp', bytes, bmp: bytes, prefix: nameprefix(name) })];
	if (istext(bytes))
		return fromlisting(name, new TextDecoder().decode(bytes), order, width);
	let pic;
	try {
		pic = await decode(bytes, blob);
	} catch (e) {
		// Wider than a canvas: read in strips, for what would fit.
		if (!e.tiles)
			throw e;
		const all = await decodetiles(bytes);
		const g = ground(all, o.threshold, o.alpha);
		const opts = { ...o, invert: g === 'dark' };
		throw Object.assign(e, { wide: { name, bytes, pic: all, opts, ground: g, width: columns(all, opts) } });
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
	const n = frames(bytes);
	if (n > 1) {
		const all = await allframes(bytes);
		if (all && all.length > 1)
			return all.map((p, k) => one(`${name}-${k + 1}`, p));
		return [Object.assign(one(name, pic), { note: `it holds ${n} frames, and this browser gives only the first: that one was taken.` })];
	}
	return [one(name, pic)];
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

// The bytes item's listing holds, alone, in the bit order order.
export function bytesof(item, order) {
	return binary(item.result.listing, order);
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

// The ten rows of grid (readback.mjs's, bottom row first) top row first.
function topfirst({ width, bits }) {
	const top = new Uint8Array(width * 10);
	for (let k = 0; k < 10; k++)
		top.set(bits.subarray(k * width, Math.min(bits.length, (k + 1) * width)), (9 - k) * width);
	return { width, bits: top };
}

// Writes item.bmp from the pixels of its pencil, padded with blank columns
// to a multiple of its pad option, and runs the tool on it; throws a
// RangeError, leaving the item as it was, when it is too wide.
function inked(item) {
	const p = item.pencil, pad = item.opts.pad;
	const w = Math.ceil(p.width / pad) * pad;
	if (w > widest)
		throw new RangeError(`${p.width} pixels wide, ${w} once padded; dbpix reads at most ${widest}.`);
	const ink = new Uint8Array(w * 10);
	for (let y = 0; y < 10; y++)
		ink.set(p.bits.subarray(y * p.width, (y + 1) * p.width), y * w);
	item.bmp = writebmp(ink, w);
	return run(item);
}

// The pixel at column x of row y (the top row 0) of item: 1 for ink.
export function pixelat(item, x, y) {
	if (item.pencil)
		return item.pencil.get(x, y);
	const { width, bits } = item.grid;
	return x >= 0 && x < width && y >= 0 && y < 10 ? bits[(9 - y) * width + x] ?? 1 : 0;
}

// Edits item by what(pencil), a function that returns whether it changed
// anything, and writes its BMP anew; the pencil is made at the first edit
// from the pixels of the listing. Returns whether anything changed; throws a
// RangeError, the edit undone, when the picture would be too wide.
export function edit(item, what) {
	if (!item.pencil) {
		const { width, bits } = topfirst(item.grid);
		item.pencil = new Pencil(width, bits);
		item.was = { kind: item.kind, bmp: item.bmp };
		if (item.kind === 'bmp')
			item.opts = { ...defaults };
	}
	if (!what(item.pencil))
		return false;
	if (item.kind === 'bmp')
		item.kind = 'drawn';
	try {
		inked(item);
	} catch (e) {
		item.pencil.drop();
		inked(item);
		throw e;
	}
	return true;
}

// Undoes (back) or redoes the last edit of item; returns whether there was
// one. With every edit undone a picture is what it was before the first.
export function undo(item, back = true) {
	if (!item.pencil || !(back ? item.pencil.undo() : item.pencil.redo()))
		return false;
	if (item.was && item.pencil.done.length === 0) {
		item.kind = item.was.kind;
		item.bmp = item.was.bmp;
		run(item);
	} else {
		if (item.kind === 'bmp')
			item.kind = 'drawn';
		inked(item);
	}
	return true;
}

// The columns of item's picture before padding: all those of its listing
// until it is edited.
export function drawnwidth(item) {
	return item.pencil?.width ?? item.grid.width;
}

// Whether item has an edit to undo and one to redo: { undo, redo }.
export function history(item) {
	return { undo: !!item.pencil?.done.length, redo: !!item.pencil?.undone.length };
}

// The name of the next item made of nothing but the page: base, then base2...
const names = new Map();
function named(base) {
	const n = (names.get(base) ?? 0) + 1;
	names.set(base, n);
	return n === 1 ? base : `${base}${n}`;
}

// A blank picture of width columns, padded to a multiple of pad; throws a
// RangeError when it is too wide.
export function blank(width, pad = defaults.pad) {
	if (!(width >= 1 && width <= cropwidth(pad)))
		throw new RangeError(`${width} columns: a blank picture has 1 to ${cropwidth(pad)}.`);
	const name = named('blank');
	const item = { id: ++ids, name, kind: 'drawn', prefix: nameprefix(name), opts: { ...defaults, pad } };
	item.pencil = new Pencil(width);
	return inked(item);
}

// An item of the text t (as drawtext takes it, with pad, the multiple its
// width is padded to), its notes what the user should know of it; throws as
// textof does.
export function fromtext(t) {
	const r = textof(t, 'text');
	const name = named('text');
	const item = { id: ++ids, name, kind: 'text', prefix: nameprefix(name), opts: { ...defaults, pad: t.pad } };
	item.pencil = new Pencil(r.width, r.bits);
	return settext(item, t, r);
}

// Draws the text item anew from t, its edits replaced by the new text (as
// one more edit, undone as the others are); throws as textof does, leaving
// the item as it was.
export function retext(item, t) {
	const r = textof(t, item.name);
	item.opts.pad = t.pad;
	item.pencil.replace(r.width, r.bits, 'text');
	return settext(item, t, r);
}

// The text t drawn, or why not: an Error when there is no text, a
// RangeError when it is too wide, whose wide is the text as a picture too
// wide, as fromfile's is, named name.
function textof(t, name) {
	if ([...t.text].length === 0)
		throw new Error('no text: type a line to draw it.');
	try {
		return drawtext({ ...t, most: cropwidth(t.pad) });
	} catch (e) {
		if (e.wide) {
			const { width, bits } = e.wide;
			const data = new Uint8ClampedArray(width * 40).fill(255);
			for (let k = 0; k < bits.length; k++)
				if (bits[k])
					data.fill(0, 4 * k, 4 * k + 3);
			const opts = { ...defaults, fit: 'top', pad: t.pad };
			e.wide = { name, pic: { data, width, height: 10 }, opts, width };
		}
		throw e;
	}
}

// Keeps t and what drawing it gave on item, and writes its BMP.
function settext(item, t, r) {
	item.text = { ...t };
	item.base = r.base;
	item.notes = r.notes;
	return inked(item);
}

// What was made of item, in a sentence or two of plain words.
export function words(item) {
	const { status } = item.result;
	if (status === 254)
		return 'dbpix refused the file: it does not begin with the letters BM, as every BMP does.';
	if (status !== 0)
		return `dbpix stopped with exit status ${status}.`;
	const w = item.grid.width, n = Math.ceil(w / 8);
	const rows = w > 0 ? `ten labelled rows of ${n} DB ${n === 1 ? 'line' : 'lines'} each` : 'ten labels and no DB lines, as the width it read is not above 0';
	let first;
	if (item.kind === 'bmp')
		first = `dbpix read this BMP as it is and wrote ${rows}.`;
	else if (item.kind === 'image')
		first = `The picture, ${item.pic.width} × ${item.pic.height} pixels, was made into a BMP ${w} pixels wide and ten high, and dbpix wrote ${rows}.`;
	else if (item.kind === 'listing')
		first = `The listing was drawn as a picture ${w} pixels wide and ten high, and from that dbpix wrote ${rows}.`;
	else if (item.kind === 'text')
		first = `The text was drawn as a picture ${w} pixels wide and ten high, and from that dbpix wrote ${rows}.`;
	else
		first = `The picture drawn by hand, ${w} pixels wide and ten high, was written as a BMP, and from that dbpix wrote ${rows}.`;
	const k = item.problems.length;
	return k === 0 ? first : `${first} It cannot tell you ${k === 1 ? 'one thing' : `${k} things`} about the file: see below.`;
}

// The prefix p, or, when another item than self has it, p numbered (_2, _3
// and on, before a closing _ROW): its own. Case counts for nothing, as in
// the assemblers that fold it.
function free(p, self = null) {
	const taken = (q) => items.some((i) => i !== self && i.prefix.toLowerCase() === q.toLowerCase());
	if (!taken(p))
		return p;
	const [, stem, row = ''] = /^(.*?)(_ROW)?$/.exec(p);
	for (let n = 2; ; n++)
		if (!taken(`${stem}_${n}${row}`))
			return `${stem}_${n}${row}`;
}

// Puts the new items made after at (at the end when null), in their order,
// each under a prefix of its own.
export function insert(made, at = null) {
	let k = at ?? items.length;
	for (const item of made) {
		item.prefix = free(item.prefix);
		items.splice(k++, 0, item);
	}
}

// Puts n in the place of old, under old's labels.
export function replace(old, n) {
	n.prefix = old.prefix;
	items[items.indexOf(old)] = n;
}

// Moves the item at k by d places.
export function move(k, d) {
	items.splice(k + d, 0, ...items.splice(k, 1));
}

// Takes the item at k out of the list, and gives it.
export function drop(k) {
	return items.splice(k, 1)[0];
}

// Gives item the label prefix p; throws an Error saying why not when p makes
// no label or another item has it.
export function rename(item, p) {
	if (!goodprefix(p))
		throw new Error(`${p}: not a label prefix; a label starts with a letter or _, then letters, digits or _.`);
	const other = items.find((i) => i !== item && i.prefix.toLowerCase() === p.toLowerCase());
	if (other)
		throw new Error(`${p}: already the labels of ${other.name}; each picture needs labels of its own.`);
	item.prefix = p;
}

// The listing of item as text, restyled with o (see syntax.mjs's restyle).
export function listingtext(item, o) {
	return restyle(ascii.decode(item.result.listing), o);
}

// Every item's listing in the list's order, each under its own labels, in
// the syntax and bit order of o: one file that assembles.
export function combined(o) {
	return items.map((item) => listingtext(item, { ...o, prefix: item.prefix })).join('');
}
