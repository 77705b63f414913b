// What the page holds: one item a picture, each with the BMP the tool reads
// and what the tool made of it. A BMP is taken as it is; any other picture,
// and a listing read back, is remade into a BMP first.
import { inverted, problems, readbmp } from './bmpinfo.mjs';
import { convert } from './core.mjs';
import { biggest, decode } from './decode.mjs';
import { pixels, readlisting } from './readback.mjs';
import { columns, defaults, remake, widest } from './remake.mjs';
import { nameprefix } from './syntax.mjs';
import { badsplit, cropwidth, pieces } from './wide.mjs';

let ids = 0;

// The file name without its last extension.
export function basename(file) {
	return file.replace(/\.[^.]*$/, '') || file;
}

// An item holds: id, name, kind ('bmp' as opened, 'image' remade from a
// picture, 'listing' remade from a listing read back), prefix (its labels),
// bmp (what the tool reads), bytes (the file opened, when there was one), pic
// and opts (the picture and the options it was remade with), result (what
// the tool printed, its status and listing), grid (the pixels of the
// listing, see readback.mjs), size (the BMP's, when a browser can show it),
// problems (what the tool cannot tell of a BMP).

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

// Remakes item with its options changed to o; throws as made does, leaving
// the item as it was.
export function redo(item, o) {
	const bmp = remake(item.pic, { ...item.opts, ...o }).bmp;
	Object.assign(item.opts, o);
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

// Items for the listing text, named after name; order as for readlisting.
// Throws an Error saying why text is not a listing, or a RangeError when a
// picture in it is too wide.
export function fromlisting(name, text, order) {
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
// listing's pictures, or any other picture remade with the options o.
// Throws an Error whose message says what is wrong with the file.
export async function fromfile(file, bytes, o, order) {
	const name = basename(file);
	if (bytes.length === 0)
		throw new Error('the file is empty.');
	if (bytes.length > biggest)
		throw new Error(`too big: ${bytes.length} bytes, and this page takes at most ${biggest}.`);
	// What the tool would take, or refuse with its own words.
	if ((bytes[0] === 0x42 && bytes[1] === 0x4d) || /\.bmp$/i.test(file))
		return [run({ id: ++ids, name, kind: 'bmp', bytes, bmp: bytes, prefix: nameprefix(name) })];
	if (istext(bytes))
		return fromlisting(name, new TextDecoder().decode(bytes), order);
	const pic = await decode(bytes);
	let item;
	try {
		item = made(name, 'image', pic, o);
	} catch (e) {
		throw e instanceof RangeError ? Object.assign(e, { wide: { name, bytes, pic, opts: { ...o }, width: columns(pic, o) } }) : e;
	}
	item.bytes = bytes; // shown beside the BMP made of it
	return [item];
}

// A picture too wide for the tool, as fromfile's RangeError holds it in its
// wide: { name, bytes, pic, opts, width }, width the columns it makes.

// The item of the first columns of the too wide picture w that the tool
// reads once padded to a multiple of pad.
export function cropped(w, pad) {
	const item = made(w.name, 'image', w.pic, { ...w.opts, pad, from: 0, span: cropwidth(pad) });
	item.bytes = w.bytes;
	return item;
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
		item.bytes = w.bytes;
		return item;
	});
}

// The width the too wide picture w is best split into: as few pieces as
// can be, as even as can be, each a multiple of its pad.
export function splitwidth(w) {
	const pad = w.opts.pad;
	const n = Math.ceil(w.width / cropwidth(pad));
	return Math.min(cropwidth(pad), Math.ceil(w.width / n / pad) * pad);
}

// An item remade from the BMP item with the options o: the picture as the
// browser sees it, its ink kept where the tool sees it, or where the eye
// does when the ink is at index 0.
export async function remadebmp(item, o = defaults) {
	const pic = await decode(item.bytes);
	const swap = item.problems.some((p) => p.code === 'ink0');
	const n = made(item.name, 'image', pic, { ...o, invert: inverted(item.bytes, swap) }, item.prefix);
	n.bytes = item.bytes;
	return n;
}
