// One item of the page: a picture, the BMP the tool reads and what the tool
// made of it, and the run that makes the one of the other. Every item is
// made and run here, whatever it was made from.
import { problems, readbmp } from '../pictures/bmpinfo.mjs';
import { compile, convert } from '../module/core.mjs';
import { pixels } from '../listing/readback.mjs';
import { ground, remake, toowide, widest, writebmp } from '../pictures/remake.mjs';
import { nameprefix } from '../listing/syntax.mjs';

let ids = 0;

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
// drawn from, as drawtext takes it) and notes (what to know of it); a
// listing read from a C array, carray (true).

// A new item of the fields given, with an id of its own.
export function newitem(fields) {
	return { id: ++ids, ...fields };
}

// Gets the tool ready before the first picture: its module compiled.
export function warm() {
	return compile();
}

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
export function run(item) {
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

// The picture width x height, as one decoded from a file is ({ data,
// width, height }, RGBA), black where ink(x, y), y the top row 0, is true
// and white elsewhere: how bits of any kind are given to remake. ink may
// be the bits themselves, 1 for ink, top row first, width a row.
export function picture(width, height, ink) {
	const data = new Uint8ClampedArray(width * height * 4);
	// A pixel at a time, as four bytes in the machine's own order.
	const px = new Uint32Array(data.buffer).fill(0xffffffff);
	const bits = typeof ink === 'function' ? null : ink;
	for (let y = 0, i = 0; y < height; y++)
		for (let x = 0; x < width; x++, i++)
			if (bits ? bits[i] : ink(x, y))
				px[i] = black;
	return { data, width, height };
}
const black = new Uint32Array(new Uint8Array([0, 0, 0, 255]).buffer)[0];

// The picture of bits as picture() gives it, its pixels made the first time
// they are read: a text too wide is offered to be cropped or split, which
// the person may never ask for, and a line of 60,000 letters is 14 MB.
export function later(width, height, bits) {
	let data = null;
	return { width, height, get data() {
		return (data ??= picture(width, height, bits).data);
	} };
}

// An item for the picture pic ({ data, width, height }) remade with the
// options o; throws a RangeError when it cannot be made.
export function made(name, kind, pic, o, prefix = nameprefix(name)) {
	const item = newitem({ name, kind, pic, opts: { ...o }, prefix });
	item.bmp = remake(pic, item.opts).bmp;
	return run(item);
}

// An item for the picture pic opened, remade with the options o but for
// invert, which is set so that the background the picture shows (or g,
// when given) is 0.
export function found(name, pic, o, prefix, g = ground(pic, o.threshold, o.alpha)) {
	const item = made(name, 'image', pic, { ...o, invert: g === 'dark' }, prefix);
	item.ground = g;
	return item;
}

// The ten rows of grid (readback.mjs's, bottom row first) top row first.
export function topfirst({ width, bits }) {
	const top = new Uint8Array(width * 10);
	for (let k = 0; k < 10; k++)
		top.set(bits.subarray(k * width, Math.min(bits.length, (k + 1) * width)), (9 - k) * width);
	return { width, bits: top };
}

// Writes item.bmp from the pixels of its pencil, padded with blank columns
// to a multiple of its pad option, and runs the tool on it; throws a
// RangeError, leaving the item as it was, when it is too wide.
export function inked(item) {
	const p = item.pencil, pad = item.opts.pad;
	const w = Math.ceil(p.width / pad) * pad;
	if (w > widest)
		throw new RangeError(`${toowide(p.width, pad)}.`);
	const ink = new Uint8Array(w * 10);
	for (let y = 0; y < 10; y++)
		ink.set(p.bits.subarray(y * p.width, (y + 1) * p.width), y * w);
	item.bmp = writebmp(ink, w);
	return run(item);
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
